#!/usr/bin/env bash
# Counts how the command ids of tools/CommandIds.h are spread over the program's sources (tests
# left out), at a revision (default: the work tree):
#   named:    ids named in two or more files besides tools/CommandIds.h (a row and its handler
#             are two);
#   repeated: command ids named on a line with a text (a string literal, submenu titles of the
#             menu-bar layout left out) in a file other than the command table, i.e. a
#             command whose text is written a second time. The window ids (names ending in
#             "Id") are not commands and have no row.
#   scripts/command-id-count.sh [revision] [--list]
set -euo pipefail
cd "$(dirname "$0")/.."

revision=""
list=0
for arg in "$@"; do
    case "$arg" in
    --list) list=1 ;;
    *) revision="$arg" ;;
    esac
done

ids_file="tools/CommandIds.h"
if [ -n "$revision" ]; then
    ids=$(git show "$revision:$ids_file")
else
    ids=$(cat "$ids_file")
fi
names=$(printf '%s\n' "$ids" | sed -n 's/^inline constexpr int \([A-Za-z_0-9]*\) = .*/\1/p')

grep_ids() {
    # git grep over the revision (or the work tree), sources only, tests and the ids file left out.
    git grep "$@" $revision -- '*.cpp' '*.h' ':!tests/' ':!bench/' ":!$ids_file" || true
}

total=0
named=0
repeated=0
for name in $names; do
    total=$((total + 1))
    files=$(grep_ids -l -w "$name" | sed "s/^$revision://" | sort -u | wc -l)
    if [ "$files" -ge 2 ]; then
        named=$((named + 1))
        if [ "$list" = 1 ]; then echo "named in $files files: $name"; fi
    fi
    case "$name" in
    *Id) continue ;;
    esac
    texts=$(grep_ids -w "$name" | sed "s/^$revision://" | grep -v '^tools/CommandTable.h:' |
        sed 's/Sub("[^"]*"//g' | grep -c '"[^"]\+"' || true)
    if [ "$texts" -gt 0 ]; then
        repeated=$((repeated + 1))
        if [ "$list" = 1 ]; then echo "with a text elsewhere: $name"; fi
    fi
done
echo "ids: $total, named in two or more files: $named, with a text outside the table: $repeated"
