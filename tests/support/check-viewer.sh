#!/usr/bin/env bash
# The viewer program is built without the main program's application and frame:
#   check-viewer.sh <QuorbelEye program> <QuorbelEye source folder>
# Fails, naming what it found, when the program holds or asks for a symbol of theApp or of a
# CMainFrame outside the viewer's namespace, links the frame's library, or a source includes a
# header of the frame's layers.
set -euo pipefail
program=$1
sources=$2
status=0
symbols=$(nm -C "$program" | sed -E 's/QuorbelEye::CMainFrame(::~?CMainFrame)?//g' |
    grep -E '(^|[^[:alnum:]_])(theApp|CMainFrame)([^[:alnum:]_]|$)' || true)
if [ -n "$symbols" ]; then
    echo "main program symbols in the viewer:"
    echo "$symbols" | head -20
    status=1
fi
if readelf -d "$program" | grep -q 'NEEDED.*libQuorbelLib'; then
    echo "the viewer links the main program's library"
    status=1
fi
includes=$(grep -rn -E '#include "Quorbel/(shell|browser|taskpane)/' "$sources" || true)
if [ -n "$includes" ]; then
    echo "includes of the main program's frame:"
    echo "$includes"
    status=1
fi
[ $status -eq 0 ] && echo "the viewer holds nothing of the main frame"
exit $status
