#!/usr/bin/env bash
# Installs what is needed, builds everything (benchmarks included) and runs every test
# inside one virtual X display with Mesa's software renderer; its second screen, of 16 bits
# per pixel, is for the GL view's 16-bit display test. TARVIO_TEST_DISPLAY tells the
# tests that need the display that this run started one, so they fail instead of skipping;
# --no-tests=error fails a run that found no test at all. TARVIO_NO_NETWORK=1 makes the HTTP
# client refuse every connection outside 127.0.0.1, so no test reaches an outside host.
# Then the sanitizer build of the tests of the folders that read outside files
# (scripts/sanitize.sh --ci) runs those tests again.
set -euo pipefail
export TARVIO_NO_NETWORK=1
cd "$(dirname "$0")/.."
# The run's temporary files (the programs' operation logs among them) go to a folder of its
# own, removed at the end, so repeated runs leave nothing in the system's temporary folder.
TMPDIR="$(mktemp -d)"
export TMPDIR

# Each stage's wall-clock minutes, printed as a table when the run ends (also when a stage
# fails), so every log shows where its time went.
stage_names=()
stage_seconds=()
stage_began=$SECONDS
stage_done() {
    stage_names+=("$1")
    stage_seconds+=($((SECONDS - stage_began)))
    stage_began=$SECONDS
}
print_stages() {
    local i
    echo "== stage minutes =="
    for i in "${!stage_names[@]}"; do
        printf '%-20s %6.1f\n' "${stage_names[$i]}" "$(awk "BEGIN { print ${stage_seconds[$i]} / 60 }")"
    done
    if [ $((SECONDS - stage_began)) -gt 0 ]; then
        printf '%-20s %6.1f\n' "(unfinished)" "$(awk "BEGIN { print ($SECONDS - $stage_began) / 60 }")"
    fi
    printf '%-20s %6.1f\n' total "$(awk "BEGIN { print $SECONDS / 60 }")"
}
trap 'print_stages; rm -rf "$TMPDIR"' EXIT

bash scripts/install-deps.sh
stage_done install
# Precompiled headers, the sources of the tests and libraries compiled in batches and line
# tables only for debug information keep the cold build within its time
# (docs/architecture.md, "Build time").
cmake -S . -B build -G Ninja -DTARVIO_PCH=ON -DTARVIO_UNITY_TESTS=ON -DTARVIO_UNITY_LIBRARIES=ON \
    -DTARVIO_DEBUG_INFO=lines
stage_done configure
cmake --build build
stage_done build

xvfb-run -a -s "-screen 0 1280x1024x24 -screen 1 640x480x16" \
    env LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory TARVIO_TEST_DISPLAY=1 \
    ctest --test-dir build --no-tests=error --output-on-failure --timeout 300 -j"$(nproc)"
stage_done suite

# The tests of the folders that read outside files, with the replayed fuzz corpora, under the
# address, undefined-behaviour and leak sanitizers, in build-asan/: any report fails the run.
bash scripts/sanitize.sh --ci
stage_done sanitizer

