#!/bin/sh
# The compiler launcher of the batched sources (TARVIO_UNITY_TESTS, TARVIO_UNITY_LIBRARIES):
#     sh unity_batch_launch.sh <python3> <unity_batch_compile.py> <compile command...>
# Runs the compile itself, which costs a shell's start instead of Python's for each of the
# build's compiles. Only a compile that fails is handed to unity_batch_compile.py, which
# runs it again and compiles a failing batch one source at a time; the first attempt's
# output is dropped, since the second prints the same.
python=$1
batch_compile=$2
shift 2
output=$(mktemp) || exec "$python" "$batch_compile" "$@"
if "$@" >"$output" 2>&1; then
    cat "$output"
    rm -f "$output"
    exit 0
fi
rm -f "$output"
exec "$python" "$batch_compile" "$@"
