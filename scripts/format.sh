#!/usr/bin/env bash
# Formats the tracked C and C++ files with clang-format 14 and the repository's .clang-format.
#   scripts/format.sh           rewrites every file that is not formatted
#   scripts/format.sh --check   changes nothing; lists the unformatted files and fails if any
# Files given after the options limit the run to those files.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi

format=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 &&
        "$candidate" --version | grep -q "version 14\."; then
        format="$candidate"
        break
    fi
done
if [ -z "$format" ]; then
    echo "format.sh: clang-format 14 is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.inl')
else
    # A source tree without git (an exported archive): every C and C++ file outside the
    # build folders.
    mapfile -t files < <(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune \
        -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \
        -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.inl' \) -print | sort)
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$check" -eq 1 ]; then
    # One clang-format per batch of files, batches in parallel; each finding names its file.
    mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
        xargs -0 -r -P"$jobs" -n40 "$format" --dry-run --Werror 2>&1 |
        grep -E '^[^ ]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u || true)
    if [ ${#unformatted[@]} -gt 0 ]; then
        printf 'not formatted: %s\n' "${unformatted[@]}"
        echo "${#unformatted[@]} file(s) not formatted; run scripts/format.sh to format them"
        exit 1
    fi
    echo "all ${#files[@]} files formatted"
else
    printf '%s\0' "${files[@]}" | xargs -0 -r -P"$jobs" -n40 "$format" -i
fi
