#!/usr/bin/env bash
# Holds the program's layers, lowest first: the catalogue and the picture routines; the workers;
# ui/; picture/; browser/ beside taskpane/; shell/. A folder includes its own level and those
# below; browser/ and taskpane/ may also include shell/, which is the same library.
#   check-layers.sh <source root>
# Prints each include that reaches up a layer and fails when there is one.
set -euo pipefail
root=$1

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
    echo "include across the layers: ${entry%% *}: #include \"${entry#* }\""
    status=1
done <"$found"
exit $status
