#!/bin/sh
# Makes the tests' Wine prefix (create) or ends its server (end):
#     wine_prefix.sh create|end WINE WINESERVER
# The prefix is WINEPREFIX, one per build directory: made once, since Wine's first start is
# slow, and made afresh when it is unfinished or from another version of Wine. Its server
# stays up between the tests for a while, so that each start of a Windows program is quick.
set -eu
action=$1
wine=$2
wineserver=$3
made="$WINEPREFIX/made-by"
case "$action" in
    create)
        version=$("$wine" --version)
        if [ "$(cat "$made" 2>/dev/null)" != "$version" ]; then
            "$wineserver" -k 2>/dev/null || true
            rm -rf "$WINEPREFIX"
            mkdir -p "$WINEPREFIX"
            "$wine" wineboot --init </dev/null >/dev/null 2>&1
            echo "$version" > "$made"
        fi
        # A server already running keeps running; the option only matters to a new one.
        "$wineserver" -p60 2>/dev/null || true
        ;;
    end)
        "$wineserver" -k 2>/dev/null || true
        ;;
esac
