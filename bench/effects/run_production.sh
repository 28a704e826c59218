#!/usr/bin/env bash
# Frame times of a small benchmark production through quorin --bench at
# 1024 x 576, headless, in a scratch copy with the generated assets every
# benchmark production here uses (glyphs, the mask mesh under the names the
# effects load, 20 s of music):
#   bench/effects/run_production.sh PRODUCTION_DIR [BUILD_DIR] [more quorin switches]
# Needs quorin, make_glyphs, make_mask and make_music built in BUILD_DIR (default build).
set -euo pipefail
production="$(cd "$1" && pwd)"
shift
cd "$(dirname "$0")/../.."
build="${1:-build}"
[ "${build:0:1}" = / ] || build="$PWD/$build"
shift || true
work="$(mktemp -d /tmp/quorin-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp -r "$production"/. "$work"
"$build/tools/make_glyphs" "$work" > /dev/null
mkdir -p "$work/duvova/meshes"
"$build/tools/make_mask" "$work/duvova/meshes/naamari_meta_open.lwo" > /dev/null
for copy in naamari_meta_close2.lwo paeae4.lwo; do
  [ -e "$work/duvova/meshes/$copy" ] || cp "$work/duvova/meshes/naamari_meta_open.lwo" "$work/duvova/meshes/$copy"
done
[ -e "$work/duvova/dodazovar.mp3" ] || "$build/tools/make_music" --seconds 20 "$work/duvova/dodazovar.mp3" > /dev/null
cd "$work"
[ -e datapack.dat ] || : > datapack.dat  # files the production does not have stay quiet
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$build/app/quorin" --bench --size 1024x576 "$@"
