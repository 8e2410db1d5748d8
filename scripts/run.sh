#!/bin/sh
# Builds the guide (optimised) and runs it in this terminal.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/lha-guide
