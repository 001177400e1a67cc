#!/usr/bin/env bash
# Holds the program's layers, lowest first: the catalogue and the picture routines; the workers;
# ui/; picture/; browser/ beside taskpane/; shell/. A folder includes its own level and those
# below; browser/ and taskpane/ may also include shell/, which is the same library.
#   check-layers.sh <source root> [known includes]
# The known includes file lists "<file> <included header>" pairs still waiting to be moved down;
# one not found on the tree any more is reported too, so the list only shrinks.
set -euo pipefail
root=$1
known=${2:-/dev/null}

level_of() {
    case $1 in
    catalogue | image) echo 0 ;;
    workers) echo 1 ;;
    ui) echo 2 ;;
    picture) echo 3 ;;
    browser | taskpane) echo 4 ;;
    shell) echo 5 ;;
    *) echo -1 ;;
    esac
}

found=$(mktemp)
trap 'rm -f "$found"' EXIT
cd "$root"
for file in Quorbel/*/*.cpp Quorbel/*/*.h; do
    [ -e "$file" ] || continue
    folder=${file#Quorbel/}
    folder=${folder%%/*}
    own=$(level_of "$folder")
    [ "$own" -ge 0 ] || continue
    { grep -n -o -E '^[[:space:]]*#include "Quorbel/[a-z]+/[^"]+"' "$file" || true; } | while IFS= read -r line; do
        header=${line#*\"}
        header=${header%\"}
        target=${header#Quorbel/}
        target=${target%%/*}
        theirs=$(level_of "$target")
        [ "$theirs" -gt "$own" ] || continue
        [ "$target" = shell ] && { [ "$folder" = browser ] || [ "$folder" = taskpane ]; } && continue
        echo "$file:${line%%:*} $header"
    done
done >"$found"

status=0
while IFS= read -r entry; do
    pair="${entry%% *}"
    pair="${pair%:*} ${entry#* }"
    if ! grep -qxF "$pair" "$known"; then
        echo "include across the layers: ${entry%% *}: #include \"${entry#* }\""
        status=1
    fi
done <"$found"
while IFS= read -r pair; do
    case $pair in '' | '#'*) continue ;; esac
    if ! sed -E 's/:[0-9]+ / /' "$found" | grep -qxF "$pair"; then
        echo "no longer on the tree, remove it from the known includes: $pair"
        status=1
    fi
done <"$known"
exit $status
