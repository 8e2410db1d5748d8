#!/bin/sh
# skip_unless_built.sh PATH WHAT [PATH WHAT ...] -- COMMAND [ARGUMENT ...]
# Runs the command if every PATH exists. Otherwise it names each missing part (WHAT says what
# it is and what makes it) and exits 77, which ctest counts as skipped (SKIP_RETURN_CODE 77);
# with LHA_NO_SKIP=1, as scripts/test.sh runs the tests, a missing part is a failure instead.
set -eu
missing=0
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    if [ ! -e "$1" ]; then
        echo "skipped: $1 is missing: $2" >&2
        missing=1
    fi
    shift 2
done
shift
if [ "$missing" -ne 0 ]; then
    if [ "${LHA_NO_SKIP:-}" = 1 ]; then
        echo "LHA_NO_SKIP=1: a part missing is a failure" >&2
        exit 1
    fi
    exit 77
fi
exec "$@"
