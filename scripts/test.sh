#!/usr/bin/env bash
# Installs what is needed, builds everything (benchmarks included) and runs every test
# on virtual X displays (three, below) with Mesa's software renderer; each display's second
# screen, of 16 bits per pixel, is for the GL view's 16-bit display test. TARVIO_TEST_DISPLAY tells the
# tests that need the display that this run started one, so they fail instead of skipping;
# --no-tests=error fails a run that found no test at all. TARVIO_NO_NETWORK=1 makes the HTTP
# client refuse every connection outside 127.0.0.1, so no test reaches an outside host.
# The sanitizer build of the tests of the folders that read outside files (scripts/sanitize.sh
# --ci --build-only) runs beside the suite, at the lowest priority, so it takes only the cores
# the suite leaves idle (its display-locked tests run one at a time, and its last minutes
# are a few long tests); then those tests run again under the sanitizers.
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
    for i in "${!beside_names[@]}"; do
        printf '%-20s %6.1f  (beside the suite)\n' "${beside_names[$i]}" \
            "$(awk "BEGIN { print ${beside_seconds[$i]} / 60 }")"
    done
    printf '%-20s %6.1f\n' total "$(awk "BEGIN { print $SECONDS / 60 }")"
}
# A stage that ran beside the others: its own minutes, left out of the sum of the table.
beside_names=()
beside_seconds=()
stage_beside() {
    beside_names+=("$1")
    beside_seconds+=("$2")
}
# The background sanitizer build, stopped with its compilers when the run ends before it.
sanitizer_pid=""
stop_sanitizer_build() {
    if [ -n "$sanitizer_pid" ]; then
        kill -- -"$sanitizer_pid" 2>/dev/null || true
        wait "$sanitizer_pid" 2>/dev/null || true
        sanitizer_pid=""
    fi
}
trap 'stop_sanitizer_build; print_stages; rm -rf "$TMPDIR"' EXIT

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

# The sanitizer build, started in a process group of its own (so that it can be stopped with
# its compilers) with its output in a file: it would otherwise cut into the suite's lines.
sanitizer_log="$TMPDIR/sanitizer-build.log"
sanitizer_time="$TMPDIR/sanitizer-build.seconds"
set -m
(
    began=$SECONDS
    status=0
    nice -n 19 bash scripts/sanitize.sh --ci --build-only || status=$?
    echo $((SECONDS - began)) >"$sanitizer_time"
    exit "$status"
) >"$sanitizer_log" 2>&1 &
sanitizer_pid=$!
set +m

# The end-to-end tests (TARVIO_E2E_DISPLAY) and the shell's window tests (TARVIO_VIEWER_DISPLAY)
# each run on a virtual display of their own, of the same screens, one test at a time; the
# other tests' windows and pointer stay on the last (DISPLAY). So the tests of the three
# displays run side by side, and the tests without a display beside them. Each level of
# `nest` names the display it started, then starts the next one, or runs the suite after
# "--". The servers' keys are all in one authority file.
export TARVIO_SUITE_SCREENS="-screen 0 1280x1024x24 -screen 1 640x480x16"
export TARVIO_SUITE_AUTHORITY="$TMPDIR/Xauthority"
touch "$TARVIO_SUITE_AUTHORITY"
# shellcheck disable=SC2016
export TARVIO_SUITE_NEST='if [ "$1" = -- ]; then shift; exec "$@"; fi
    export "$1=$DISPLAY"; shift
    exec xvfb-run -a -f "$TARVIO_SUITE_AUTHORITY" -s "$TARVIO_SUITE_SCREENS" bash -c "$TARVIO_SUITE_NEST" nest "$@"'
suite_status=0
xvfb-run -a -f "$TARVIO_SUITE_AUTHORITY" -s "$TARVIO_SUITE_SCREENS" bash -c "$TARVIO_SUITE_NEST" nest \
    TARVIO_E2E_DISPLAY TARVIO_VIEWER_DISPLAY -- \
    env LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory TARVIO_TEST_DISPLAY=1 \
    ctest --test-dir build --no-tests=error --output-on-failure --timeout 300 -j"$(nproc)" ||
    suite_status=$?
stage_done suite
if [ "$suite_status" -ne 0 ]; then
    echo "The suite failed; the sanitizer build is stopped." >&2
    exit "$suite_status"
fi

sanitizer_status=0
wait "$sanitizer_pid" || sanitizer_status=$?
sanitizer_pid=""
stage_done "sanitizer build wait"
if [ -f "$sanitizer_time" ]; then
    stage_beside "sanitizer build" "$(cat "$sanitizer_time")"
fi
if [ "$sanitizer_status" -ne 0 ]; then
    echo "== the sanitizer build failed; the last lines of its log ==" >&2
    tail -n 200 "$sanitizer_log" >&2
    exit "$sanitizer_status"
fi
echo "== the sanitizer build (its log's last lines) =="
tail -n 3 "$sanitizer_log"

# The tests of the folders that read outside files, with the replayed fuzz corpora, under the
# address, undefined-behaviour and leak sanitizers, in build-asan/: any report fails the run.
bash scripts/sanitize.sh --ci --test-only
stage_done "sanitizer tests"
