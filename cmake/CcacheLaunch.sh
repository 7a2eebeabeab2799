#!/bin/sh
# The compiler launcher: runs the compile through ccache. A precompiled header records the
# absolute paths of the headers it was made from, so it is cached without the base directory
# that lets checkouts in other folders share hits: one taken from another checkout's compile
# would make this checkout compile that checkout's headers.
for argument in "$@"; do
    case "$argument" in
    *.gch)
        unset CCACHE_BASEDIR CCACHE_NOHASHDIR
        break
        ;;
    esac
done
exec "$TARVIO_CCACHE" "$@"
