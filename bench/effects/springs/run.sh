#!/usr/bin/env bash
# Frame times of springy, springer and breaker, 40 frames each:
# bench/effects/springs/run.sh [BUILD_DIR] [more quorin switches]
exec "$(dirname "$0")/../run_production.sh" "$(dirname "$0")" "${1:-build}" --fps 10 --to 12 "${@:2}"
