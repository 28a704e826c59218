#!/usr/bin/env bash
# Rewrites the production's golden frames (tests/production/golden/) from the
# current build, after a deliberate change to the production or an effect:
#   bash scripts/golden.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p tests/production/golden
bash scripts/build.sh "$build" -- production production_tests
QUORIN_UPDATE_GOLDEN=1 "$build/tests/production/production_tests" --gtest_filter='*Golden*'
git status --short tests/production/golden
