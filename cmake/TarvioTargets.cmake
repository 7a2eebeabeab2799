# Helpers that give every target of the project the same defaults.

include(GoogleTest)

# Sanitizer flags of scripts/sanitize.sh, applied to every target of the project.
set(TARVIO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

# Defaults of one target: includes start at the repository root, warnings on, sanitizers
# when asked for.
function(tarvio_target_defaults target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        return()
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TARVIO_SANITIZE)
        target_compile_options(${target} PRIVATE ${TARVIO_SANITIZER_FLAGS})
        if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
            target_link_options(${target} PRIVATE ${TARVIO_SANITIZER_FLAGS})
        endif()
    endif()
endfunction()

# tarvio_library(<name> <STATIC|SHARED|OBJECT|INTERFACE> [sources...])
# Makes the library, its alias tarvio::<name> and applies the defaults.
function(tarvio_library name type)
    add_library(${name} ${type} ${ARGN})
    add_library(tarvio::${name} ALIAS ${name})
    tarvio_target_defaults(${name})
endfunction()

# tarvio_test(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT ...] [NO_DISCOVERY])
# A GoogleTest executable registered with CTest, one CTest test per GoogleTest case.
# ENVIRONMENT holds VAR=value entries for every test of the executable.
function(tarvio_test name)
    cmake_parse_arguments(ARG "NO_DISCOVERY" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvio_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
    if(NOT ARG_NO_DISCOVERY)
        tarvio_discover_tests(${name} ENVIRONMENT ${ARG_ENVIRONMENT})
    endif()
endfunction()

# tarvio_discover_tests(<executable> [PREFIX <prefix>] [ENVIRONMENT ...])
# Registers the tests of an executable once more, for example under another time zone or
# locale: call it once per setting with its own PREFIX.
function(tarvio_discover_tests name)
    cmake_parse_arguments(ARG "" "PREFIX" "ENVIRONMENT" ${ARGN})
    set(extra)
    if(ARG_PREFIX)
        list(APPEND extra TEST_PREFIX ${ARG_PREFIX})
    endif()
    string(MAKE_C_IDENTIFIER "${name}_${ARG_PREFIX}tests" list_name)
    gtest_discover_tests(${name}
        ${extra}
        TEST_LIST ${list_name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

    # The environment is set by a CTest include file that runs after discovery: passed
    # through gtest_discover_tests, the list would lose every entry after the first.
    set(environment TARVIO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        TARVIO_BINARY_DIR=${PROJECT_BINARY_DIR} ${ARG_ENVIRONMENT})
    set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_environment.cmake)
    file(WRITE ${environment_file}
        "if(${list_name})\n"
        "    set_tests_properties(\${${list_name}} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# tarvio_benchmark(<name> SOURCES ... [LIBRARIES ...])
# A Google Benchmark executable; built with everything, run by hand.
function(tarvio_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvio_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
