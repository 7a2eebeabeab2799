# The linker of every executable and shared library. The test and benchmark executables each
# link the whole model kernel with its debug information, which the default linker (BFD ld)
# takes several seconds for; LLVM's lld links them in a fraction of that. "auto" takes lld
# when the compiler can use it and the default linker otherwise, so nothing depends on it.
set(TARVIO_LINKER auto CACHE STRING "Linker: auto (lld when present), lld, mold, gold or default")
set_property(CACHE TARVIO_LINKER PROPERTY STRINGS auto lld mold gold default)

include(CheckLinkerFlag)

set(tarvio_linker ${TARVIO_LINKER})
if(tarvio_linker STREQUAL "auto")
    check_linker_flag(CXX -fuse-ld=lld TARVIO_HAVE_LLD)
    if(TARVIO_HAVE_LLD)
        set(tarvio_linker lld)
    else()
        set(tarvio_linker default)
    endif()
endif()

if(NOT tarvio_linker STREQUAL "default")
    check_linker_flag(CXX -fuse-ld=${tarvio_linker} TARVIO_LINKER_${tarvio_linker}_WORKS)
    if(NOT TARVIO_LINKER_${tarvio_linker}_WORKS)
        message(FATAL_ERROR "The compiler cannot link with -fuse-ld=${tarvio_linker}")
    endif()
    add_link_options(-fuse-ld=${tarvio_linker})
endif()
message(STATUS "Linker: ${tarvio_linker}")
