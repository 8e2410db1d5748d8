#!/bin/sh
# quietly.sh COMMAND [ARGUMENT ...]: runs the command with what it says kept aside, and shows
# the end of it only if the command fails, with its exit status.
set -u
said=$(mktemp)
status=0
"$@" >"$said" 2>&1 </dev/null || status=$?
if [ "$status" -ne 0 ]; then
    echo "$* failed; the end of what it said:" >&2
    tail -n 40 "$said" >&2
fi
rm -f "$said"
exit "$status"
