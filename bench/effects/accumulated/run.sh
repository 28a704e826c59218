#!/usr/bin/env bash
# Frame times of meshi, twist and cubetube with 1 and 4 sub-frames per frame
# and rings of 8, at 1024 x 576: bench/effects/accumulated/run.sh [BUILD_DIR]
# (quorin, make_music and make_mask built there). Works in a scratch copy.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../../build}" && pwd)"
work="$(mktemp -d /tmp/quorin-accumulated-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp -r "$here"/demo.qrn "$here"/config.txt "$here"/timeline.txt "$here"/fx "$work"
mkdir -p "$work/duvova/meshes"
"$build/tools/make_mask" "$work/duvova/meshes/naamari_meta_open.lwo" > /dev/null
cp "$work/duvova/meshes/naamari_meta_open.lwo" "$work/duvova/meshes/paeae4.lwo"
"$build/tools/make_music" --seconds 20 "$work/duvova/dodazovar.mp3" > /dev/null
cd "$work"
: > datapack.dat  # the glyph sets and other missing files stay quiet
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/quorin" --bench --fps 30 --to 12 --size 1024x576
