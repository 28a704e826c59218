#!/usr/bin/env bash
# Frame times of meshi, twist and cubetube with 1 and 4 sub-frames per frame
# and rings of 8: bench/effects/accumulated/run.sh [BUILD_DIR] [more quorin switches]
exec "$(dirname "$0")/../run_production.sh" "$(dirname "$0")" "${1:-build}" --fps 30 --to 12 "${@:2}"
