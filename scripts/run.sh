#!/usr/bin/env bash
# Installs what is needed, builds the program and starts the viewer:
#   scripts/run.sh [model.tvo]
# Without a display (no DISPLAY), the viewer runs inside a virtual X display.
set -euo pipefail

# A model named relative to where the script was started keeps naming it after the change
# of folder below.
arguments=()
for argument in "$@"; do
    if [[ "$argument" != -* && "$argument" != /* && -e "$argument" ]]; then
        argument="$(cd "$(dirname "$argument")" && pwd)/$(basename "$argument")"
    fi
    arguments+=("$argument")
done

cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
# Only the program and its support files: the tests and benchmarks are built by test.sh.
cmake --build build --target tarvio-viewer language_catalogs

viewer=build/bin/tarvio-viewer
if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer" "${arguments[@]}"
else
    echo "No DISPLAY: the viewer runs inside a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$viewer" "${arguments[@]}"
fi
