# How much debug information the compilers write. "full" is what the build type gives
# (-g for RelWithDebInfo and Debug); "lines" (-g1) keeps functions and line tables, enough
# for backtraces and the sanitizers' reports, and makes objects a quarter of the size and
# links much shorter; "split" (-gsplit-dwarf) writes the full information into .dwo files
# beside the objects, which the linker does not read; "none" writes none. scripts/test.sh
# builds with "lines".
set(TARVIO_DEBUG_INFO full CACHE STRING "Debug information: full, lines, split or none")
set_property(CACHE TARVIO_DEBUG_INFO PROPERTY STRINGS full lines split none)

if(TARVIO_DEBUG_INFO STREQUAL "lines")
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-g1>)
elseif(TARVIO_DEBUG_INFO STREQUAL "split")
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gsplit-dwarf>)
elseif(TARVIO_DEBUG_INFO STREQUAL "none")
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-g0>)
elseif(NOT TARVIO_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "TARVIO_DEBUG_INFO is full, lines, split or none, not ${TARVIO_DEBUG_INFO}")
endif()
