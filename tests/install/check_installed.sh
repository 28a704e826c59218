#!/usr/bin/env bash
# Checks an installed quorin as its user meets it:
#   check_installed.sh PREFIX SOURCE_DIR BUILD_DIR VERSION FILE_LIST
# FILE_LIST names every installed file, one per line.
# The files are there, no installed text file names the source or build tree,
# `quorin --version` prints VERSION, man finds the pages (with their extra
# sections), the desktop entry is valid and names an installed launcher and
# icon, and the launcher plays the installed production: a one-second headless
# capture, started from a temporary directory, with the installed tree
# read-only to it (as root the capture runs as "nobody").
set -euo pipefail
prefix=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd -P)
build_dir=$(cd "$3" && pwd -P)
version=$4
mapfile -t installed < "$5"
fail() { echo "check_installed: $*" >&2; exit 1; }

expected=(
  bin/quorin bin/quorin-script bin/quorin-datapack bin/hollow-lattice
  share/quorin/hollow-lattice/datapack.dat share/quorin/hollow-lattice/README
  share/applications/quorin-hollow-lattice.desktop
  share/icons/hicolor/256x256/apps/quorin-hollow-lattice.png
  share/man/man1/quorin.1.gz share/man/man1/quorin-script.1.gz share/man/man1/quorin-datapack.1.gz
)
# Every guide of docs/ (the authors' guide, the effects reference).
for guide in "$source_dir"/docs/*.md; do expected+=("share/doc/quorin/$(basename "$guide")"); done
for path in "${expected[@]}"; do [ -f "$prefix/$path" ] || fail "$prefix/$path is missing"; done
for program in quorin quorin-script quorin-datapack hollow-lattice; do
  [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not executable"
done
for unwanted in datapack make_music make_meshes make_pictures make_glyphs make_mask make_dialog_picture; do
  [ ! -e "$prefix/bin/$unwanted" ] || fail "$prefix/bin/$unwanted is installed"
done

# Text files only (the man pages unpacked): the unstripped programs of a
# plain install carry the source paths in their debugging information.
if leaks=$(grep -lI -e "$source_dir" -e "$build_dir" "${installed[@]}"); then
  fail "installed files name the source or build tree: $leaks"
fi
for file in "${installed[@]}"; do
  case $file in
    *.gz) if zcat "$file" | grep -q -e "$source_dir" -e "$build_dir"; then fail "$file names the source or build tree"; fi ;;
  esac
done

shown=$("$prefix/bin/quorin" --version)
case $shown in
  "quorin $version" | "quorin $version (git "*")") ;;
  *) fail "quorin --version printed '$shown', not quorin $version" ;;
esac
"$prefix/bin/quorin-datapack" --help | grep -q "quorin-datapack list PACK" || fail "quorin-datapack --help"

for page in quorin quorin-script quorin-datapack; do
  found=$(MANPATH="$prefix/share/man" man -w "$page") || fail "man -w $page found nothing"
  [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man -w $page gave $found"
done
page=$(zcat "$prefix/share/man/man1/quorin.1.gz")
for section in SYNOPSIS FILES KEYS '"EXIT STATUS"'; do
  grep -qx "\.SH $section" <<< "$page" || fail "quorin(1) has no $section section"
done
grep -qF '\-\-capture' <<< "$page" || fail "quorin(1) does not list --capture"

entry="$prefix/share/applications/quorin-hollow-lattice.desktop"
desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
grep -qx "Exec=hollow-lattice" "$entry" || fail "$entry does not start hollow-lattice"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the icon $icon is not installed"

# The launcher leaves authoring off: a play of the installed production
# writes neither comments nor a file list into its folder.
config=$("$prefix/bin/quorin-datapack" extract "$prefix/share/quorin/hollow-lattice/datapack.dat" config.txt)
for word in "comments 0" "makefilelist 0"; do
  grep -qx "$word" <<< "$config" || fail "the installed production's config.txt does not say '$word'"
done

# The capture. The installed files are read-only to the player: root runs it
# as "nobody"; anyone else owns a temporary prefix and takes its write
# permission away for the run. The frames go where the player was started.
work=$(mktemp -d)
readonly_files=0
cleanup() {
  [ "$readonly_files" = 1 ] && chmod -R u+w "$prefix"
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
mkdir "$work/home" "$work/run"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work/home" "$work/run"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
elif [ -O "$prefix" ]; then
  chmod -R a-w "$prefix"
  readonly_files=1
else
  fail "$prefix is neither root's to lend nor ours to lock"
fi
log="$work/capture.log"
if ! (cd "$work/run" && env HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" \
        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${as_player[@]}" \
        "$prefix/bin/hollow-lattice" --capture frames --fps 10 --from 20 --to 21 --size 320x180) > "$log" 2>&1; then
  cat "$log" >&2
  fail "the capture of the installed production failed"
fi
frames=$(ls "$work/run/frames" | grep -c '^frame_.*\.png$' || true)
[ "$frames" -eq 10 ] || fail "the capture wrote $frames frames, not 10"
[ -s "$work/run/frames/soundtrack.wav" ] || fail "the capture wrote no soundtrack"
# 0:20 is the vases scene: a production that did not load would be black.
brightness=$(convert "$work/run/frames/frame_000009.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v b="$brightness" 'BEGIN { exit !(b > 0.02) }' || fail "the captured frame is black (mean $brightness)"
if grep -qi "not found\|cannot\|error" "$log"; then
  cat "$log" >&2
  fail "the capture complained"
fi
if [ -n "$(find "${installed[@]}" "$prefix/share/quorin/hollow-lattice" -newer "$log" -print -quit)" ] ||
   [ "$(ls "$prefix/share/quorin/hollow-lattice")" != "$(printf 'README\ndatapack.dat')" ]; then
  fail "the run wrote into the installed tree"
fi
echo "check_installed: $prefix is complete; the capture from it took $(grep -o "in [0-9.]* s" "$log" | head -1 | cut -c4-)"
