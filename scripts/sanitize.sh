#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
# Not part of CI (it takes long); run it before resolving work that reads outside files.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DTARVIO_SANITIZE=ON -DTARVIO_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    env LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory TARVIO_TEST_DISPLAY=1 \
    ctest --test-dir build-asan --no-tests=error --output-on-failure --timeout 900 -j"$(nproc)"
