#!/bin/sh
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test: unit tests, the renderer against libvterm, and the real binary in tmux.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
