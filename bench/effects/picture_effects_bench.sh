#!/usr/bin/env bash
# Frame times of glow, layer, bumpheight and motion over the mask, with one
# frame copy (copyref) and one full-screen pass plus a copy (passref) to
# compare with, at 1024 x 576 through quorin --bench, headless:
#   bench/effects/picture_effects_bench.sh [BUILD_DIR] [more quorin switches]
# Needs the targets quorin and make_mask built in BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r bench/effects/picture_production/. "$work"
"$build/tools/make_mask" "$work/duvova/meshes/naamari_meta_open.lwo" > /dev/null
cp "$work/duvova/meshes/naamari_meta_open.lwo" "$work/duvova/meshes/naamari_meta_close2.lwo"
cd "$work"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/app/quorin" --bench --fps 30 --to 16 --size 1024x576 "$@" 2> >(grep -v "not found\|^$" >&2)
