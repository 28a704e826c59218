#!/usr/bin/env bash
# Assembles a playable production from production/ and the asset generators:
#   assemble_production.sh SOURCE_DIR BUILD_DIR OUT_DIR
# OUT_DIR receives the text files of SOURCE_DIR/production, the generated
# meshes, glyphs, pictures and music, the datapack.txt of a listing run and
# datapack.dat packed from it. Everything is written beside OUT_DIR first and
# moved into place only when every step succeeded.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
out=$3
stage="$out.partial"
listing="$out.listing"
tools="$build/tools"
rm -rf "$stage" "$listing"
mkdir -p "$stage"
music=
trap '[ -n "$music" ] && kill "$music" 2> /dev/null; rm -rf "$stage" "$listing"' EXIT
# In a sanitizer build the programs report the system libraries' own
# allocations (fontconfig, the GL driver) at exit: those are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

start=$(date +%s.%N)
cp -r "$source_dir/production/." "$stage"
# The music takes longest: it is made while the other generators run.
mkdir -p "$stage/duvova"
"$tools/make_music" "$stage/duvova/dodazovar.mp3" > /dev/null &
music=$!
"$tools/make_meshes" "$stage" > /dev/null
"$tools/make_pictures" "$stage" > /dev/null
"$tools/make_glyphs" "$stage" > /dev/null
wait "$music" || { music=; echo "assemble: make_music failed" >&2; exit 1; }
music=
generated=$(date +%s.%N)

# The listing run: a few frames at the end with makefilelist on; every file is
# requested while the effects load, so the list is the whole production.
mkdir -p "$listing"
cp -rl "$stage/." "$listing"
rm "$listing/config.txt"
sed 's/^makefilelist 0/makefilelist 1/' "$stage/config.txt" > "$listing/config.txt"
grep -q '^makefilelist 1' "$listing/config.txt" || { echo "assemble: config.txt has no 'makefilelist 0' line" >&2; exit 1; }
(cd "$listing" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/app/quorin" --bench --from 295.95 --size 64x36 > listing.log 2>&1) || {
  echo "assemble: the listing run failed:" >&2
  cat "$listing/listing.log" >&2
  exit 1
}
cp "$listing/datapack.txt" "$stage/datapack.txt"

# The pack finds a record by substring, so no name may be part of a name
# requested before it (the earlier record would be found instead), unless
# both name the same file ("./a" and "a").
awk '{ name = $0; sub(/^\.\//, "", name)
       for (i = 1; i < NR; i++) if (index(seen[i], $0) && plain[i] != name) {
         printf "assemble: %s is found inside %s\n", $0, seen[i]; bad = 1 }
       seen[NR] = $0; plain[NR] = name } END { exit bad }' "$stage/datapack.txt" >&2
(cd "$stage" && "$tools/datapack" build datapack.dat --list datapack.txt > /dev/null)

rm -rf "$out"
mv "$stage" "$out"
end=$(date +%s.%N)
awk -v s="$start" -v g="$generated" -v e="$end" -v out="$out" -v size="$(stat -c %s "$out/datapack.dat")" \
  'BEGIN { printf "assembled %s: assets %.1f s, listing and pack %.1f s, datapack.dat %d bytes\n", out, g - s, e - g, size }'
