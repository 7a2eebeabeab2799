# Use ccache when it is installed. The base directory is the checkout and the directory is
# left out of the hash, so a fresh clone in another folder still hits the cache. The
# sloppiness lets sources compiled on a precompiled header hit the cache too (ccache's
# manual, "Precompiled headers"): the header is made just before them, and ccache cannot see
# the macros it defines. Precompiled headers are cached for their own checkout only
# (CcacheLaunch.sh says why).
# The environment is set by the system's env where there is one: it starts in a millisecond,
# where `cmake -E env` takes a tenth of a second of CPU, for each of the build's 550 steps.
find_program(TARVIO_CCACHE ccache)
find_program(TARVIO_ENV env HINTS /usr/bin /bin)
if(TARVIO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(env ${CMAKE_COMMAND} -E env)
    if(TARVIO_ENV)
        set(env ${TARVIO_ENV})
    endif()
    set(launcher ${env} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        TARVIO_CCACHE=${TARVIO_CCACHE} sh ${CMAKE_CURRENT_LIST_DIR}/CcacheLaunch.sh)
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
