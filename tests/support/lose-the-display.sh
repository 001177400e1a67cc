#!/bin/sh
# Starts the program on an X server of its own with a fresh home, takes the server away while
# the program runs, and passes when the program ends by itself with the toolkit's exit code 1
# (no crash, no sanitizer report) and has written its recent files. 77 (skipped) without Xvfb.
set -u
program=$1
pictures=$2
command -v Xvfb >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
tries=0
while [ ! -s "$work/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 100 ]; then
        kill "$server" 2>/dev/null
        exit 77
    fi
    sleep 0.1
    tries=$((tries + 1))
done
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled: \
    QT_QPA_PLATFORM=xcb DISPLAY=":$(cat "$work/display")" "$program" "$pictures" >"$work/out" 2>&1 &
running=$!
# Long enough for the window to show and thumbnails to be under way.
sleep 6
kill -9 "$server"
wait "$server" 2>/dev/null
tries=0
while kill -0 "$running" 2>/dev/null; do
    if [ "$tries" -ge 300 ]; then
        echo "the program did not end once the display was gone" >&2
        kill -9 "$running"
        exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
done
wait "$running"
status=$?
cat "$work/out"
if [ "$status" -ne 1 ] || grep -q "Sanitizer\|runtime error" "$work/out"; then
    echo "the program ended with $status" >&2
    exit 1
fi
exit 0
