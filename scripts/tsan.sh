#!/usr/bin/env bash
# The scene-build and kernel tests under ThreadSanitizer, in build-tsan/: the model kernel's
# faces and edges are read from several threads while a scene's geometry is made, and a
# model is read on a thread of its own. Any report fails the test that made it; the only
# suppressions are those of tests/tsan.supp, each with its reason.
#   scripts/tsan.sh    builds the test executables of the worker pool, the kernel and the
#                      scene graph and runs the worker pool's, the kernel's (but the
#                      deepest file reads, see below) and the scene graph's tests
# Not part of CI (time: about 35 minutes to build on two busy cores, a few to test). JOBS sets the parallel build jobs and tests (default: the number of
# cores).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi
jobs="${JOBS:-$(nproc)}"

bash scripts/install-deps.sh
# -O1 -g1 as in scripts/sanitize.sh: exact reports with their file and line, tests several
# times faster than at -O0. The benchmarks are not needed by these tests.
cmake -S . -B build-tsan -G Ninja -DTARVIO_SANITIZE_THREAD=ON -DTARVIO_BENCHMARKS=OFF \
    -DTARVIO_PCH=ON -DTARVIO_UNITY_TESTS=ON -DTARVIO_UNITY_LIBRARIES=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

TARGETS=(foundation_tests kernel_tests scenegraph_tests)
# Of the foundation's tests, the worker pool's: the others run on one thread, and the
# restart test of the C library's huge pages checks glibc's own allocator, which
# ThreadSanitizer replaces with its own.
POOL_TESTS='^(Rows/RunParallelRuns|RunParallelTest|UsableProcessorCountTest)(\.|$)'
# Of the kernel's tests, all but the reads of files nested as deeply as a file may nest:
# they recurse further on the large stack they are given than ThreadSanitizer's own record
# of a thread's calls holds, and its runtime stops in an internal check there.
KERNEL_SKIPPED='^(ArchiveFailedRead|ArchiveDepth)(\.|$)'

build_began=$SECONDS
cmake --build build-tsan -j"$jobs" --target "${TARGETS[@]}"
echo "thread sanitizer build: $(awk "BEGIN { print ($SECONDS - $build_began) / 60 }") min"

# halt_on_error makes the first report fail its test; second_deadlock_stack gives both
# stacks of a lock-order report.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/tests/tsan.supp"
# The display and renderer settings of scripts/test.sh, for the scene graph's GL tests.
run_tests() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -screen 1 640x480x16" \
        env LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
        TARVIO_TEST_DISPLAY=1 TARVIO_NO_NETWORK=1 \
        ctest --test-dir build-tsan --no-tests=error --output-on-failure --timeout 900 \
        -j"$jobs" "$@"
}
tests_began=$SECONDS
run_tests -L '^foundation$' -R "$POOL_TESTS"
run_tests -L '^kernel$' -E "$KERNEL_SKIPPED"
run_tests -L '^scenegraph$'
echo "thread sanitizer tests: $(awk "BEGIN { print ($SECONDS - $tests_began) / 60 }") min"
