#!/usr/bin/env bash
# Frame times of the lit effects (lathe surfaces, projected lights, 3-D text)
# at 1024 x 576 through quorin --bench, headless:
#   bench/effects/lit_effects_bench.sh [BUILD_DIR] [more quorin switches]
# Needs the targets quorin and make_glyphs built in BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r bench/effects/lit_production/. "$work"
"$build/tools/make_glyphs" "$work" > /dev/null
cd "$work"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/app/quorin" --bench --fps 30 --to 30 --size 1024x576 "$@"
