#!/usr/bin/env bash
# Frame times of the lit effects (a 200 x 64 lathe surface with three lights,
# the same lit by projectors, 20 letters with two lights):
#   bench/effects/lit_effects_bench.sh [BUILD_DIR] [more quorin switches]
exec "$(dirname "$0")/run_production.sh" "$(dirname "$0")/lit_production" "${1:-build}" --fps 30 --to 30 "${@:2}"
