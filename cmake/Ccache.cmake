# Use ccache when it is installed. The base directory is the checkout and the directory is
# left out of the hash, so a fresh clone in another folder still hits the cache. The
# sloppiness lets sources compiled on a precompiled header hit the cache too (ccache's
# manual, "Precompiled headers"): the header is made just before them, and ccache cannot see
# the macros it defines. Precompiled headers are cached for their own checkout only
# (CcacheLaunch.sh says why).
find_program(TARVIO_CCACHE ccache)
if(TARVIO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        TARVIO_CCACHE=${TARVIO_CCACHE} sh ${CMAKE_CURRENT_LIST_DIR}/CcacheLaunch.sh)
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
