#!/usr/bin/env bash
# Installs what is needed, builds the program and starts the viewer:
#   scripts/run.sh [model.tvo]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build

viewer=build/bin/tarvio-viewer
if [ ! -x "$viewer" ]; then
    echo "The viewer program is not built yet: this checkout holds its libraries and tests only."
    exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer" "$@"
else
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$viewer" "$@"
fi
