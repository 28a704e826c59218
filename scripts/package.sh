#!/usr/bin/env bash
# Builds the Debian package: installs what is needed, builds the programs,
# their man pages and the sample production in build/, and runs CPack's DEB
# generator there. Prints the package's path: build/quorin_VERSION_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh > /dev/null
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- quorin quorin-script datapack production man_pages
cd build
rm -f quorin_*.deb
cpack -G DEB > cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$PWD"/quorin_*_amd64.deb
