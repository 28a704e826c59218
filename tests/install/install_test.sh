#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, then the checks of an installed
# quorin on it:  install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build_dir=$1
source_dir=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"  # the capture may run as "nobody"
cmake --install "$build_dir" --prefix "$tmp/prefix" > "$tmp/install.log"
find "$tmp/prefix" -type f > "$tmp/files"
bash "$here/check_installed.sh" "$tmp/prefix" "$source_dir" "$build_dir" "$version" "$tmp/files"
