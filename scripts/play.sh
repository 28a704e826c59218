#!/usr/bin/env bash
# Installs what is needed, builds the engine, assembles the sample production
# with its generated assets in build/production/ and plays it there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The program, the authors' tools, the generators and the production; the
# tests share this build directory.
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- production quorin-script
cd build/production
exec ../app/quorin "$@"
