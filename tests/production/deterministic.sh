#!/usr/bin/env bash
# Assembles the production a second time and compares every file, bytes by
# SHA-256, with build/production: generation must not depend on the run.
#   deterministic.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$source_dir/scripts/assemble_production.sh" "$source_dir" "$build" "$work/production" > /dev/null
(cd "$build/production" && find . -type f ! -name '*.log' | sort | xargs sha256sum) > "$work/first.sum"
(cd "$work/production" && find . -type f ! -name '*.log' | sort | xargs sha256sum) > "$work/second.sum"
if ! diff "$work/first.sum" "$work/second.sum"; then
  echo "the two assemblies differ (lines above: < first, > second)"
  exit 1
fi
echo "$(wc -l < "$work/first.sum") files identical, datapack.dat $(cut -c1-16 <<< "$(grep datapack.dat "$work/first.sum")")"
