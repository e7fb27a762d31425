#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test under Wine.
# Usage: scripts/test.sh [ctest arguments...]     e.g. scripts/test.sh -R ZFKBasic
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh"
bash "$here/build.sh"
ctest --test-dir "$PIX_BUILD" --output-on-failure -j "$(nproc)" "$@"
