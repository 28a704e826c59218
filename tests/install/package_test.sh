#!/usr/bin/env bash
# The Debian package, built from BUILD_DIR and checked as a user meets it:
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
# cpack writes quorin_VERSION_amd64.deb; its listing holds the expected paths,
# its control fields the worked-out dependencies, and no file in it (the
# programs are stripped) names the source or build tree. Then it is installed
# with apt-get, checked like any installed quorin, and removed again. Needs
# root (or sudo): it installs into /usr.
set -euo pipefail
build_dir=$(cd "$1" && pwd -P)
source_dir=$(cd "$2" && pwd -P)
version=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "package_test: $*" >&2; exit 1; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if dpkg-query -W -f='${Status}' quorin 2> /dev/null | grep -q "install ok installed"; then
  fail "a quorin package is installed already: this test would remove it"
fi

tmp=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" = 1 ] && $SUDO dpkg --purge quorin > /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

start=$(date +%s.%N)
deb="$build_dir/quorin_${version}_amd64.deb"
rm -f "$build_dir"/quorin_*.deb
(cd "$build_dir" && cpack -G DEB > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack wrote no $deb"
built=$(date +%s.%N)

dpkg-deb -c "$deb" | awk '{ print $NF }' > "$tmp/listing"
for path in usr/bin/quorin usr/bin/quorin-script usr/bin/quorin-datapack usr/bin/hollow-lattice \
            usr/share/quorin/hollow-lattice/datapack.dat usr/share/quorin/hollow-lattice/README \
            usr/share/doc/quorin/authoring.md usr/share/man/man1/quorin.1.gz \
            usr/share/applications/quorin-hollow-lattice.desktop; do
  grep -qx "\./$path" "$tmp/listing" || fail "the package has no /$path"
done
for field in Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field field"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libmpg123 libpng16 libfreetype6; do
  grep -q "$library" <<< "$depends" || fail "Depends does not name $library: $depends"
done
dpkg-deb -x "$deb" "$tmp/contents"
if leaks=$(grep -rl -e "$source_dir" -e "$build_dir" "$tmp/contents"); then
  fail "packaged files name the source or build tree: $leaks"
fi

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$deb" > "$tmp/apt.log" 2>&1 ||
  { cat "$tmp/apt.log" >&2; fail "apt-get could not install the package"; }
installed=1
dpkg -L quorin | while read -r path; do [ -f "$path" ] && echo "$path"; done > "$tmp/files"
[ "$(command -v quorin)" = /usr/bin/quorin ] || fail "quorin is not /usr/bin/quorin on the PATH"
quorin --version
man -w quorin > /dev/null || fail "man -w quorin found nothing"
bash "$here/check_installed.sh" /usr "$source_dir" "$build_dir" "$version" "$tmp/files"

$SUDO dpkg --purge quorin > /dev/null
installed=0
[ ! -e /usr/bin/quorin ] && [ ! -e /usr/share/quorin ] || fail "removing the package left files behind"
end=$(date +%s.%N)
awk -v s="$start" -v b="$built" -v e="$end" -v size="$(stat -c %s "$deb")" \
  'BEGIN { printf "package_test: %d bytes; cpack %.1f s, checks, install and removal %.1f s\n", size, b - s, e - b }'
