# Registers the tests of one GoogleTest executable with CTest, run by CTest before the tests
# (the include file that tarvio_discover_tests() writes calls it when the executable is newer
# than the list it wrote last time). Each GoogleTest suite becomes one CTest test, run in one
# process with --gtest_filter=<suite>.*: starting a test executable costs about a tenth of a
# second of CPU before its first case runs, far more than most cases take. The suites named
# in CASE_SUITES (the executable's suites whose cases need a fresh process each) get one
# CTest test per case instead.
#
# tarvio_register_test_suites(EXECUTABLE <path> WORKING_DIRECTORY <dir> OUTPUT <file>
#     LIST <variable> TIMEOUT <seconds> [PREFIX <prefix>] [CASE_SUITES <suites>...])
# Writes to OUTPUT the add_test() calls and sets LIST, in that file, to the names of the
# tests, so that the include files after it can give them properties.

# CTest reads this file with the oldest policies; the functions keep the ones they need.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)

# The output of a suite whose every case was skipped: no case passed, and only the list of
# the skipped ones follows (a failed case would be listed after it, and so not match). A
# suite with some cases skipped and the others passed has passed.
set(TARVIO_SUITE_SKIPPED_REGEX "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

function(tarvio_register_test_suites)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXECUTABLE;WORKING_DIRECTORY;OUTPUT;LIST;TIMEOUT;PREFIX"
        "CASE_SUITES")
    execute_process(
        COMMAND "${arg_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
        TIMEOUT ${arg_TIMEOUT}
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${arg_EXECUTABLE} failed (${result}):\n"
            "${output}${errors}")
    endif()

    # The listing holds a line per suite ("Suite." or "Suite/0.  # TypeParam = int") and
    # below it a line per case, indented ("  Case" or "  Case/3  # GetParam() = ...").
    # Suite and case names are C identifiers with "/" and digits; the comments are dropped
    # before the lines are split, as they can hold any character.
    string(REGEX REPLACE "[ \t]*#[^\n]*" "" output "${output}")
    string(REPLACE ";" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")

    set(script "")
    set(names)
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            if(NOT suite IN_LIST arg_CASE_SUITES)
                _tarvio_add_suite_test("${arg_PREFIX}${suite}" "${suite}.*" "${suite}")
            endif()
        elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND suite IN_LIST arg_CASE_SUITES)
            set(case "${CMAKE_MATCH_1}")
            _tarvio_add_suite_test("${arg_PREFIX}${suite}.${case}" "${suite}.${case}"
                "${suite}.${case}")
        endif()
    endforeach()
    string(APPEND script "set(${arg_LIST} [==[${names}]==])\n")
    file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()

# Appends to the caller's script one test: <name> runs the executable's cases that <filter>
# selects; <what> is a suite or a case, and says when they are all disabled.
macro(_tarvio_add_suite_test name filter what)
    string(APPEND script "add_test([==[${name}]==] [==[${arg_EXECUTABLE}]==] "
        "[==[--gtest_filter=${filter}]==])\n")
    if("${what}" MATCHES "^DISABLED_|\\.DISABLED_")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
    if("${what}" MATCHES "\\.")
        set(skipped "\\[  SKIPPED \\]")
    else()
        set(skipped "${TARVIO_SUITE_SKIPPED_REGEX}")
    endif()
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY "
        "[==[${arg_WORKING_DIRECTORY}]==] SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
    list(APPEND names "${name}")
endmacro()

cmake_policy(POP)
