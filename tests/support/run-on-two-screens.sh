#!/bin/sh
# Runs a command under an X server of its own with two screens side by side (two-screens.conf)
# and gives back the command's exit code; 77 (the test is skipped) when no such server starts,
# as where the dummy video driver is missing or the server may not be started by this user.
set -u
conf="$(cd "$(dirname "$0")" && pwd)/two-screens.conf"
display=
for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || exit 77
log=$(mktemp)
Xorg ":$display" -config "$conf" -noreset -nolisten tcp -logfile "$log" >/dev/null 2>&1 &
server=$!
tries=0
while [ ! -e "/tmp/.X11-unix/X$display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 100 ]; then
        kill "$server" 2>/dev/null
        cat "$log" >&2
        rm -f "$log"
        exit 77
    fi
    sleep 0.1
    tries=$((tries + 1))
done
DISPLAY=":$display" "$@"
status=$?
kill "$server"
wait "$server" 2>/dev/null
rm -f "$log"
exit "$status"
