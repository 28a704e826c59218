#!/usr/bin/env bash
# Frame times of glow, layer, bumpheight and motion over the mask, with one
# frame copy (copyref) and one full-screen pass plus a copy (passref) to
# compare with:
#   bench/effects/picture_effects_bench.sh [BUILD_DIR] [more quorin switches]
exec "$(dirname "$0")/run_production.sh" "$(dirname "$0")/picture_production" "${1:-build}" --fps 30 --to 16 "${@:2}"
