#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 (address and undefined-behaviour sanitizers, in
# build-fuzz/) and runs one of them for the given number of seconds:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh --list
# The target starts from its kept corpus under tests/fixtures/ and collects what it learns in
# build-fuzz/corpus/TARGET; inputs that make it fail land in build-fuzz/artifacts/TARGET/.
# A finding becomes a fixture: copy it beside the kept corpus, where the target's replay test
# runs it with every build. JOBS sets the build's parallel jobs (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each target: its executable below the build folder and its kept corpus.
declare -A BINARY=(
    [model_file_fuzz]=tests/model/model_file_fuzz
    [kernel_archive_fuzz]=tests/kernel/kernel_archive_fuzz
    [xml_reader_fuzz]=tests/xml/xml_reader_fuzz
    [zip_reader_fuzz]=tests/xml/zip_reader_fuzz
    [win32_registry_fuzz]=tests/platform/win32/win32_registry_fuzz
    [gfx_image_file_fuzz]=tests/gfx/gfx_image_file_fuzz
    [schema_filter_fuzz]=tests/model/classification/schema_filter_fuzz
    [webdata_text_fuzz]=tests/webdata/webdata_text_fuzz
    [http_response_fuzz]=tests/webdata/http_response_fuzz
    [view_fuzz]=tests/shadows/view_fuzz
    [settings_records_fuzz]=tests/viewer/records/settings_records_fuzz
    [texture_decode_fuzz]=tests/imageutils/texture_decode_fuzz
)
declare -A CORPUS=(
    [model_file_fuzz]=tests/fixtures/model/file
    [kernel_archive_fuzz]=tests/fixtures/kernel/archive
    [xml_reader_fuzz]=tests/fixtures/xml/reader
    [zip_reader_fuzz]=tests/fixtures/xml/zip
    [win32_registry_fuzz]=tests/fixtures/win32/registry
    [gfx_image_file_fuzz]=tests/fixtures/gfx/imagefiles
    [schema_filter_fuzz]=tests/fixtures/classification/filter
    [webdata_text_fuzz]=tests/fixtures/webdata
    [http_response_fuzz]=tests/fixtures/webdata_http
    [view_fuzz]=tests/fixtures/shadows/view
    [settings_records_fuzz]=tests/fixtures/viewer/records
    [texture_decode_fuzz]=tests/fixtures/imageutils/texture
)

usage() {
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]   (targets: $0 --list)" >&2
    exit 2
}

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${!BINARY[@]}" | sort
    exit 0
fi
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[ -n "${BINARY[$target]:-}" ] || { echo "unknown fuzz target: $target" >&2; usage; }
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number: $seconds" >&2; usage; }

# clang 14 with its runtime libraries (libFuzzer, the sanitizers), installed on first use.
if ! command -v clang++-14 >/dev/null 2>&1 ||
    ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO="sudo"
    fi
    echo "Installing clang 14 and its runtime libraries"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
        clang-14 libclang-rt-14-dev
fi

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DFUZZ=ON -DTARVIO_BENCHMARKS=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
fi
cmake --build "$build" -j"${JOBS:-3}" --target "$target"

work="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$work" "$artifacts"

# Leaks count as findings; a slow input (a second and more) or a large allocation too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0}"
# The view's target draws with Mesa's software renderer: on one thread, so a run keeps to one
# core beside the builds and runs of others.
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
# The targets that load model files find their support files through the source folder.
export TARVIO_SOURCE_DIR="${TARVIO_SOURCE_DIR:-$(pwd)}"
exec "$build/${BINARY[$target]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" \
    "$work" "${CORPUS[$target]}"
