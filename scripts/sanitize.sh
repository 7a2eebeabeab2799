#!/usr/bin/env bash
# The test suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
# build-asan/. Any report fails the test that made it; the only suppressions are those of
# tests/lsan.supp (third-party libraries' own allocations, each with its reason).
#   scripts/sanitize.sh          every test (long: run it before resolving work that reads
#                                outside files)
#   scripts/sanitize.sh --ci     the tests of the folders that read outside files (kernel,
#                                model, XML and zip, image utilities, the image files of the
#                                rendering library, the settings hives and records, HTTP
#                                responses, model files drawn by the view) with the replayed
#                                fuzz corpora: the part CI runs
#   --build-only / --test-only   with either of the above: only configure and build, or only
#                                run the tests of a build made before (scripts/test.sh builds
#                                while its suite runs, then tests)
# JOBS sets the parallel build jobs and tests (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scope=all
steps=both
for argument in "$@"; do
    case "$argument" in
    --ci) scope=ci ;;
    --build-only) steps=build ;;
    --test-only) steps=test ;;
    *)
        echo "usage: $0 [--ci] [--build-only | --test-only]" >&2
        exit 2
        ;;
    esac
done
jobs="${JOBS:-$(nproc)}"

if [ "$steps" != test ]; then
    bash scripts/install-deps.sh
fi
# -O1 keeps the sanitizers' reports exact and runs the tests several times faster than -O0;
# -g1 gives the reports their file and line at a fraction of the full debug information.
# Precompiled headers and batched test and library sources as in scripts/test.sh. The
# benchmarks stay configured: a test runs a tool of theirs (model_to_png); --ci builds none
# of them.
configure() {
    cmake -S . -B build-asan -G Ninja -DTARVIO_SANITIZE=ON \
        -DTARVIO_PCH=ON -DTARVIO_UNITY_TESTS=ON -DTARVIO_UNITY_LIBRARIES=ON \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
}

# The executables of the folders that read outside files, and their CTest labels.
CI_TARGETS=(kernel_tests model_tests classification_tests xml_tests imageutils_tests
    win32_tests gfx_tests shadows_view_fuzz_tests viewer_records_tests webdata_tests)
CI_LABELS='^(kernel|model|model/classification|xml|imageutils|platform/win32|viewer/records)$'
# Of the rendering library's tests, the suites of the image files and their fuzz corpus (a
# CTest test per suite, or per case as "Suite.Case").
CI_GFX_TESTS='^(ImageFileTest|All/TgaCases|All/ConvertedFiles)(\.|$)'
# Of the view's tests, the replay of the view fuzz target's corpus (model files drawn off
# screen) and the models nested as deeply as a file may nest them.
CI_VIEW_TESTS='^(ViewFuzzReplay|DeepNestingTest)(\.|$)'
# Of the HTTP client's tests, the replay of the HTTP response fuzz target's corpus and the
# table of response header lines.
CI_HTTP_TESTS='^(HttpResponseFuzzReplay|Table/ResponseHeaderTable)(\.|$)'

if [ "$steps" != test ]; then
    configure
    build_began=$SECONDS
    if [ "$scope" = ci ]; then
        cmake --build build-asan -j"$jobs" --target "${CI_TARGETS[@]}"
    else
        cmake --build build-asan -j"$jobs"
    fi
    echo "sanitizer build: $(awk "BEGIN { print ($SECONDS - $build_began) / 60 }") min"
fi
if [ "$steps" = build ]; then
    exit 0
fi
if [ ! -f build-asan/CTestTestfile.cmake ]; then
    echo "$0: build-asan/ holds no sanitizer build; run $0 --build-only first" >&2
    exit 1
fi

# Mesa unloads its software driver when a program closes its display or EGL connection, so
# by the time LeakSanitizer looks, the driver's own allocations come from a module that no
# longer exists and tests/lsan.supp cannot name it. Preloaded, the driver stays until the
# process ends (the sanitizer runtime then no longer comes first, which is harmless here:
# the driver replaces no allocation function).
mesa_driver="/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so"
preload=()
if [ -f "$mesa_driver" ]; then
    preload=("LD_PRELOAD=$mesa_driver")
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
# The display, renderer and network settings of scripts/test.sh: its second screen, of 16
# bits per pixel, is for the GL view's 16-bit display test; TARVIO_NO_NETWORK=1 keeps the
# HTTP client on 127.0.0.1.
run_tests() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -screen 1 640x480x16" \
        env "${preload[@]}" LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
        TARVIO_TEST_DISPLAY=1 TARVIO_NO_NETWORK=1 \
        ctest --test-dir build-asan --no-tests=error --output-on-failure --timeout 900 \
        -j"$jobs" "$@"
}
if [ "$scope" = ci ]; then
    run_tests -L "$CI_LABELS"
    run_tests -L '^gfx$' -R "$CI_GFX_TESTS"
    run_tests -L '^shadows$' -R "$CI_VIEW_TESTS"
    run_tests -L '^webdata$' -R "$CI_HTTP_TESTS"
else
    run_tests
fi
