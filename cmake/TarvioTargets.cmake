# Helpers that give every target of the project the same defaults.

# Sanitizer flags of scripts/sanitize.sh, applied to every target of the project.
set(TARVIO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
# Flags of scripts/tsan.sh: ThreadSanitizer, which cannot be combined with the two above.
set(TARVIO_THREAD_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)

# Defaults of one target: includes start at the repository root, warnings on, assertions on,
# sanitizers when asked for.
function(tarvio_target_defaults target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        return()
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
        -Woverloaded-virtual)
    # The optimised build types define NDEBUG, which turns every assert() into nothing; the
    # build CI runs is optimised, so the checks are switched back on after it.
    if(TARVIO_ASSERTIONS)
        target_compile_options(${target} PRIVATE -UNDEBUG)
    endif()
    if(TARVIO_SANITIZE)
        target_compile_options(${target} PRIVATE ${TARVIO_SANITIZER_FLAGS})
        if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
            target_link_options(${target} PRIVATE ${TARVIO_SANITIZER_FLAGS})
        endif()
    endif()
    if(TARVIO_SANITIZE_THREAD)
        target_compile_options(${target} PRIVATE ${TARVIO_THREAD_SANITIZER_FLAGS})
        if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
            target_link_options(${target} PRIVATE ${TARVIO_THREAD_SANITIZER_FLAGS})
        endif()
    endif()
endfunction()

# Precompiled headers (docs/architecture.md, "Build time"). Most of a source's compile time
# is the parsing of the standard headers and the project's widest headers, which every source
# includes again; each library with several sources and each test executable parses them once
# into a precompiled header instead. The sources still include what they use: build with
# -DTARVIO_PCH=OFF to check that every source compiles on its own.
option(TARVIO_PCH "Precompile the standard and widest headers of each library and test" OFF)

# The standard headers that the project's sources include most.
set(TARVIO_PCH_STANDARD_HEADERS
    <algorithm>
    <array>
    <cmath>
    <cstdint>
    <cstring>
    <deque>
    <functional>
    <map>
    <memory>
    <optional>
    <ostream>
    <set>
    <sstream>
    <string>
    <string_view>
    <tuple>
    <unordered_map>
    <vector>
)

# tarvio_precompile_headers(<target> [headers...])
# Precompiles the standard headers and the given ones for the C++ sources of the target.
# Project headers are given by their path below the repository root.
function(tarvio_precompile_headers target)
    if(NOT TARVIO_PCH)
        return()
    endif()
    set(headers)
    foreach(header IN LISTS TARVIO_PCH_STANDARD_HEADERS ARGN)
        if(NOT header MATCHES "^<")
            set(header ${PROJECT_SOURCE_DIR}/${header})
        endif()
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The wxWidgets headers that nearly every source of the shell and of its tests includes, by
# itself or through the shell's own headers: the string, the event and window classes, the
# controls, bitmaps, images and device contexts. They add half again to the lines a source
# parses (from 80,000 to 125,000 with the standard headers); the tests on wx precompile them
# with GoogleTest and the standard headers.
set(TARVIO_PCH_WX_HEADERS
    <wx/string.h>
    <wx/event.h>
    <wx/window.h>
    <wx/control.h>
    <wx/bitmap.h>
    <wx/image.h>
    <wx/dc.h>
)

# tarvio_share_precompiled_headers(<donor> <targets...>)
# The targets use the precompiled header of the donor instead of making their own, which
# spares compiling the same header once per target. The targets must be compiled with the
# donor's flags and definitions (as the folders gathered into one library are): where they
# differ, GCC finds the header unusable, warns (-Winvalid-pch) and parses its text instead.
function(tarvio_share_precompiled_headers donor)
    if(NOT TARVIO_PCH)
        return()
    endif()
    get_target_property(donor_headers ${donor} PRECOMPILE_HEADERS)
    if(NOT donor_headers)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        if(NOT target STREQUAL donor)
            set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS)
            target_precompile_headers(${target} REUSE_FROM ${donor})
        endif()
    endforeach()
endfunction()

# tarvio_library(<name> <STATIC|SHARED|OBJECT|INTERFACE> [sources...])
# Makes the library, its alias tarvio::<name> and applies the defaults. A library compiled in
# several translation units gets the precompiled standard headers: four sources or more, or
# with TARVIO_UNITY_LIBRARIES three compiles or more (batches and the sources compiled on
# their own). A header precompiled for one or two compiles costs more than it saves: making
# it takes about as long as parsing the headers it holds.
function(tarvio_library name type)
    add_library(${name} ${type} ${ARGN})
    add_library(tarvio::${name} ALIAS ${name})
    tarvio_target_defaults(${name})
    list(FILTER ARGN INCLUDE REGEX "\\.cpp$")
    list(LENGTH ARGN sources)
    set(compiles ${sources})
    if(TARVIO_UNITY_LIBRARIES)
        set(alone 0)
        foreach(source IN LISTS ARGN)
            get_filename_component(path ${source} ABSOLUTE)
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
            if(path IN_LIST TARVIO_UNITY_LIBRARY_SKIP)
                math(EXPR alone "${alone} + 1")
            endif()
        endforeach()
        math(EXPR compiles
            "(${sources} - ${alone} + ${TARVIO_UNITY_BATCH_SIZE} - 1) / ${TARVIO_UNITY_BATCH_SIZE} + ${alone}")
    endif()
    if(NOT type STREQUAL "INTERFACE" AND sources GREATER_EQUAL 4 AND compiles GREATER_EQUAL 3)
        tarvio_precompile_headers(${name})
    endif()
    if(TARVIO_UNITY_LIBRARIES AND NOT type STREQUAL "INTERFACE")
        tarvio_unity_batches(${name})
        # The sources may come from the library's subfolders too (target_sources()), so the
        # skip list is applied by full path in the scope of the folder that made the target.
        foreach(path IN LISTS TARVIO_UNITY_LIBRARY_SKIP)
            set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} TARGET_DIRECTORY ${name}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endforeach()
    endif()
endfunction()

# Build time of the test executables (docs/architecture.md, "Build time"): their sources are
# compiled in batches (unity builds), on a precompiled header that holds GoogleTest and the
# standard headers. -DTARVIO_UNITY_TESTS=OFF compiles every test source on its own, to check that it
# does. A batch is one translation unit: helpers of two sources in anonymous namespaces meet
# there, so a source that defines a helper name another source of the same executable
# defines too (or sets a macro before its includes) is compiled on its own instead: it is
# listed below, by its path under tests/. A batch that fails anyway (two new sources that
# meet after a merge) is compiled again one source at a time by the launcher
# cmake/unity_batch_compile.py, which names the batch in a note: the list only spares that
# second attempt, so a new source builds without it.
option(TARVIO_UNITY_TESTS "Compile the sources of each test executable in batches" OFF)
# The libraries made with tarvio_library() (the test support libraries among them) are
# batched the same way when this is on. Their sources that clash in a batch (file-local
# helpers or constants of the same name, a macro set before the includes) are compiled on
# their own: they are listed in TARVIO_UNITY_LIBRARY_SKIP, by their path below the repository
# root. Where a source calls a file-local helper whose name another source of the library
# gives to a helper of other parameters, the batch may compile and call the wrong one: such
# a source belongs in the list too.
option(TARVIO_UNITY_LIBRARIES "Compile the sources of each library in batches" OFF)
set(TARVIO_UNITY_LIBRARY_SKIP
    appearance/CDibFiles.cpp
    appearance/ShadowInfoNames.cpp
    components/CDefinitionList.cpp
    components/SectionPlaneDrawing.cpp
    dialogs/CGradientSliderCtrl.cpp
    dialogs/ShadowPS.cpp
    gfx/vlOglTextureDestinations.cpp
    gfx/vlOglTextureRegions.cpp
    gfx/vlOglTextures.cpp
    gfx/vlOglWindowContext.cpp
    gfx/vlPointSpriteExt.cpp
    gfx/vlVisualContextState.cpp
    gfx/vlWideLinesDrawer.cpp
    imageutils/GifReader.cpp
    imageutils/TgaReader.cpp
    imageutils/TgaSizeCheck.cpp
    kernel/FaceTextureState.cpp
    model/CMaterialManager.cpp
    model/MaterialManagerArchive.cpp
    model/ModelArchiveWrite.cpp
    operations/CSmoothNormalCache.cpp
    platform/wgl/WglExtensions.cpp
    platform/win32/RegistryHive.cpp
    render/DrawingHelperGL.cpp
    render/DrawingHelperGLDraw.cpp
    scenegraph/EdgeShaders.cpp
    scenegraph/ImageOverlayShader.cpp
    scenes/SunPosition.cpp
    shadows/picking/CPickHelper.cpp
    shadows/picking/CViewExtentsFinder.cpp
    shadows/shadows/ShadowVertexArrays.cpp
    shadows/shadows/ShadowVolumesBuilder.cpp
    tests/support/FakePickHelper.cpp
    tools/CCameraWalkTool.cpp
    velmoraext/GeometryShader.cpp
    velmoraext/LineNodes.cpp
    velmoraext/PlaneNodes.cpp
    viewer/CPanelHeader.cpp
)
set(TARVIO_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources compiled together in one batch")
set(TARVIO_UNITY_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/unity_batch_compile.py)
# The shell launcher in front of it, which hands it only the compiles that fail.
set(TARVIO_UNITY_SHELL_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/unity_batch_launch.sh)
if(TARVIO_UNITY_TESTS OR TARVIO_UNITY_LIBRARIES)
    # The system interpreter first: it starts faster than a version manager's shim.
    find_program(TARVIO_PYTHON3 python3 HINTS /usr/bin)
endif()

# tarvio_unity_batches(<target>)
# Compiles the target's sources in batches of TARVIO_UNITY_BATCH_SIZE, through the launcher
# that compiles a failing batch one source at a time.
function(tarvio_unity_batches target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${TARVIO_UNITY_BATCH_SIZE})
    # In a batch a source is an included file, so GCC takes a type in an anonymous namespace
    # for one declared in a header and warns for every member that uses it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # A batch whose sources clash still builds: the launcher compiles them one by one.
    if(TARVIO_PYTHON3)
        get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
        if(NOT launcher)
            set(launcher)
        endif()
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "sh;${TARVIO_UNITY_SHELL_LAUNCHER};${TARVIO_PYTHON3};${TARVIO_UNITY_LAUNCHER};${launcher}")
    endif()
endfunction()
set(TARVIO_UNITY_SKIP
    annotations/TextCacheGlTest.cpp
    annotations/TextDrawPickTest.cpp
    annotations/TextOcclusionGlTest.cpp
    annotations/TextToImageTest.cpp
    appearance/BackgroundImageTest.cpp
    appearance/MaterialTest.cpp
    appearance/StyleTest.cpp
    appearance/TextureTest.cpp
    appearance/WatermarkManagerTest.cpp
    appearance/WatermarkTest.cpp
    components/ComponentTestSupport.cpp
    components/DrawingElementTest.cpp
    components/InstanceTest.cpp
    foundation/PreferencesTest.cpp
    foundation/ProcessStateTest.cpp
    foundation/UnitsSettingsTest.cpp
    foundation/VariantTest.cpp
    geometry/LineIntervalTest.cpp
    geometry/PlaneTest.cpp
    geometry/QuaternionTest.cpp
    geometry/TransformationTest.cpp
    imageutils/ImageFixtures.cpp
    imageutils/JpegExifCheckTest.cpp
    kernel/AllocationProbe.cpp
    kernel/LoopGeometryTest.cpp
    kernel/TopologyRingTest.cpp
    kernel/TopologyValidityTest.cpp
    lunatra/EulaLinkTest.cpp
    model/LayerArchiveTest.cpp
    model/MaterialManagerTest.cpp
    model/ModelFileTest.cpp
    model/ModelHeadReadersTest.cpp
    model/ModelValidityTest.cpp
    model/RelationshipTest.cpp
    operations/ScreenSortTest.cpp
    render/DrawOperationsTest.cpp
    render/RenderPipelineTest.cpp
    scenegraph/EdgeShadersGlTest.cpp
    scenegraph/ImageOverlayShaderGlTest.cpp
    scenegraph/LineShadersTest.cpp
    scenegraph/SceneLegacyGlTest.cpp
    scenegraph/SectionShadersGlTest.cpp
    scenegraph/WindowViewGlTest.cpp
    scenes/CameraTest.cpp
    scenes/SunPositionTest.cpp
    shadows/ShadowGroundWalkTest.cpp
    shadows/ZpassPlusSetupTest.cpp
    tools/CameraStepsTest.cpp
    tools/CameraWalkToolTest.cpp
    tools/CameraZoomToolTest.cpp
    xml/XmlInputTest.cpp
    xml/XmlOutputTest.cpp
)

# Optimisation of the test executables' own sources in the optimised build types. Most of a
# test source's compile time goes to optimising the code GoogleTest's macros expand to; -Og
# keeps the few loops of the tests themselves fast (the work they check is in the optimised
# libraries) at less compile time than -O1, which takes three quarters of the time of -O2.
# -O0 is no cheaper: nothing is inlined, so every helper of GoogleTest and the templates is
# compiled out. Empty keeps the build type's level.
set(TARVIO_TEST_OPTIMIZATION -Og CACHE STRING "Optimisation of the test executables' sources")
# A test batch grows to several hundred megabytes of compiler memory, and GCC collects its
# garbage each time the heap has grown past its threshold (by default an eighth of the
# memory, at most 128 MB): a tenth of a batch's time. The tests' sources raise the
# threshold, so a batch is collected once or never; a batch then takes a third more memory
# (the largest about 1.5 GB).
set(TARVIO_TEST_GC_FLAGS "$<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-heapsize=2097152>")

# The precompiled headers the test executables share, GoogleTest and the standard headers:
# one with the flags of the tests of the model kernel, one with those of the others. Each is
# built once by a program of one empty source, with the same flags as the tests, instead of
# once per test executable. Tests on wxWidgets share a third, which holds the wx headers too
# (TARVIO_PCH_WX_HEADERS): wx's definitions (_FILE_OFFSET_BITS) change the standard headers,
# so theirs is compiled with them. The holders are executables, as the tests
# are, so the header is compiled for position-independent executables as the tests use it.
# No project header is in them: each would make every test depend on it, so that touching one
# kernel header rebuilt every test, and parsing the kernel's common headers in each batch costs
# a batch no measurable time beside compiling its tests.
set(TARVIO_TEST_PCH_WX_LIBRARIES tarvio::shell tarvio::viewer tarvio::dialogs tarvio::lunatra
    dep::wx)

function(tarvio_test_optimization target)
    if(TARVIO_TEST_OPTIMIZATION AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
        target_compile_options(${target} PRIVATE ${TARVIO_TEST_OPTIMIZATION})
    endif()
    target_compile_options(${target} PRIVATE ${TARVIO_TEST_GC_FLAGS})
endfunction()

# tarvio_test_shared_headers()
# Makes the shared precompiled headers; called before the test folders are added.
function(tarvio_test_shared_headers)
    if(NOT TARVIO_PCH)
        return()
    endif()
    set(source ${PROJECT_BINARY_DIR}/tests/shared_pch_holder.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the shared precompiled header.\n")
    foreach(kind plain kernel wx)
        set(holder tarvio_test_pch_${kind})
        add_executable(${holder} EXCLUDE_FROM_ALL ${source})
        tarvio_target_defaults(${holder})
        tarvio_test_optimization(${holder})
        target_link_libraries(${holder} PRIVATE GTest::gmock GTest::gtest_main)
        set(extra)
        if(kind STREQUAL "kernel")
            target_link_libraries(${holder} PRIVATE tarvio::modelkernel_whole)
        elseif(kind STREQUAL "wx")
            target_link_libraries(${holder} PRIVATE dep::wx)
            set(extra ${TARVIO_PCH_WX_HEADERS})
        endif()
        tarvio_precompile_headers(${holder} <gtest/gtest.h> ${extra})
    endforeach()
endfunction()

# tarvio_test_build_settings(<target> <libraries...>)
# The optimisation, the unity batches and the precompiled header of one test executable.
function(tarvio_test_build_settings target)
    tarvio_test_optimization(${target})
    if(TARVIO_UNITY_TESTS)
        tarvio_unity_batches(${target})
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_filename_component(path ${source} ABSOLUTE)
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/tests ${path})
            if(path IN_LIST TARVIO_UNITY_SKIP)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    if(NOT TARVIO_PCH)
        return()
    endif()
    set(kind plain)
    if("tarvio::modelkernel_whole" IN_LIST ARGN OR "tarvio::kernel_test_objects" IN_LIST ARGN)
        set(kind kernel)
    endif()
    foreach(library IN LISTS TARVIO_TEST_PCH_WX_LIBRARIES)
        if(library IN_LIST ARGN)
            set(kind wx)
        endif()
    endforeach()
    target_precompile_headers(${target} REUSE_FROM tarvio_test_pch_${kind})
endfunction()

# tarvio_test(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT ...] [NO_DISCOVERY])
# A GoogleTest executable registered with CTest, one CTest test per GoogleTest suite
# (tarvio_discover_tests()).
# ENVIRONMENT holds VAR=value entries for every test of the executable.
function(tarvio_test name)
    cmake_parse_arguments(ARG "NO_DISCOVERY" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvio_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
    tarvio_test_build_settings(${name} ${ARG_LIBRARIES})
    if(NOT ARG_NO_DISCOVERY)
        tarvio_discover_tests(${name} ENVIRONMENT ${ARG_ENVIRONMENT})
    endif()
endfunction()

# tarvio_test_label(<variable>)
# The CTest label of the tests registered in the current folder: the folder's path below
# tests/ ("foundation", "platform/win32"), so `ctest -L '^kernel$'` runs one folder's tests.
function(tarvio_test_label variable)
    file(RELATIVE_PATH label ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    if(label STREQUAL "" OR label MATCHES "^\\.\\.")
        file(RELATIVE_PATH label ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(${variable} ${label} PARENT_SCOPE)
endfunction()

# The suites whose cases each need a fresh process, as <executable>:<suite>; every other
# suite runs as one CTest test (cmake/TarvioTestSuites.cmake). A suite belongs here when its
# cases pass one by one but fail when they share a process: a case that changes process-wide
# state it cannot put back (the locale, a counted allocator, a window system connection).
set(TARVIO_TEST_CASE_SUITES
)

set(TARVIO_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TarvioTestSuites.cmake)

# CTest starts the tests of a parallel run in the order of their cost, the longest first, from
# the seconds each took in the build folder's earlier runs (Testing/Temporary/
# CTestCostData.txt, which CTest keeps up to date after every run). A fresh build folder has
# no earlier run, so it starts from the measured times of cmake/TestCosts.txt (lines
# "<test> <runs> <seconds>", CTest's own format, the slowest tests of a suite run): the long
# tests and those that wait for the display's lock then start first instead of last, when
# nothing is left to run beside them. A test missing from the list just starts later.
set(TARVIO_TEST_COST_SEED ${CMAKE_CURRENT_LIST_DIR}/TestCosts.txt)
set(TARVIO_TEST_COST_DATA ${PROJECT_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
if(EXISTS ${TARVIO_TEST_COST_SEED} AND NOT EXISTS ${TARVIO_TEST_COST_DATA})
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/Testing/Temporary)
    file(COPY_FILE ${TARVIO_TEST_COST_SEED} ${TARVIO_TEST_COST_DATA})
endif()

# tarvio_discover_tests(<executable> [PREFIX <prefix>] [ENVIRONMENT ...])
# Registers the tests of an executable, one CTest test per GoogleTest suite ("<prefix>Suite",
# running --gtest_filter=Suite.*), or per case for the suites of TARVIO_TEST_CASE_SUITES
# ("<prefix>Suite.Case"). The executable lists its tests when CTest starts, so a new case
# needs no new configuration. Called again with another PREFIX, it registers the tests once
# more, for example under another time zone or locale.
function(tarvio_discover_tests name)
    cmake_parse_arguments(ARG "" "PREFIX" "ENVIRONMENT" ${ARGN})
    string(MAKE_C_IDENTIFIER "${name}_${ARG_PREFIX}tests" list_name)
    set(case_suites)
    foreach(entry IN LISTS TARVIO_TEST_CASE_SUITES)
        if(entry MATCHES "^${name}:(.+)$")
            list(APPEND case_suites ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_list.cmake)
    set(discovery_file ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_discovery.cmake)
    # The list is written again when the executable, this file or the script is newer.
    file(GENERATE OUTPUT ${discovery_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
    if(NOT EXISTS [==[${list_file}]==]
            OR NOT [==[${list_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==]
            OR NOT [==[${list_file}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE}
            OR NOT [==[${list_file}]==] IS_NEWER_THAN [==[${TARVIO_TEST_SUITES_SCRIPT}]==])
        include([==[${TARVIO_TEST_SUITES_SCRIPT}]==])
        tarvio_register_test_suites(
            EXECUTABLE [==[$<TARGET_FILE:${name}>]==]
            WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
            OUTPUT [==[${list_file}]==]
            LIST ${list_name}
            TIMEOUT 60
            PREFIX [==[${ARG_PREFIX}]==]
            CASE_SUITES [==[${case_suites}]==])
    endif()
    include([==[${list_file}]==])
else()
    add_test(${list_name}_NOT_BUILT ${list_name}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${discovery_file})

    # The environment and the label are set by a CTest include file that runs after the
    # list is read, as the folders' own include files (a RESOURCE_LOCK on the list) do.
    set(environment TARVIO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        TARVIO_BINARY_DIR=${PROJECT_BINARY_DIR} ${ARG_ENVIRONMENT})
    tarvio_test_label(label)
    set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_environment.cmake)
    file(WRITE ${environment_file}
        "if(${list_name})\n"
        "    set_tests_properties(\${${list_name}} PROPERTIES ENVIRONMENT [==[${environment}]==]\n"
        "        LABELS [==[${label}]==])\n"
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

# Flags of the libFuzzer builds (-DFUZZ=ON with clang): the fuzz executable links libFuzzer's
# driver, the libraries it exercises are instrumented for coverage only.
set(TARVIO_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined)
set(TARVIO_FUZZ_LIBRARY_FLAGS -fsanitize=fuzzer-no-link,address,undefined)

# tarvio_fuzz_instrument(<library>)
# Instruments a library for the fuzz targets that call it; nothing unless FUZZ is on.
function(tarvio_fuzz_instrument target)
    if(FUZZ)
        target_compile_options(${target} PRIVATE ${TARVIO_FUZZ_LIBRARY_FLAGS})
    endif()
endfunction()

# tarvio_fuzz_target(<name> SOURCES ... [LIBRARIES ...])
# A libFuzzer executable, built into the current binary folder when FUZZ is on, e.g.
#   build/tests/kernel/kernel_archive_fuzz tests/fixtures/kernel/archive
function(tarvio_fuzz_target name)
    if(NOT FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvio_target_defaults(${name})
    target_compile_options(${name} PRIVATE ${TARVIO_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${TARVIO_FUZZ_FLAGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# Gathers OBJECT folders that call each other in circles into one static library <name>
# carrying their usage requirements, and an INTERFACE library <name>_whole that links it
# whole (so no static registration is dropped) together with the gathered library below it,
# when there is one. Folders without a target yet are left out; with none, nothing is made.
#     tarvio_gather_whole(<name> FOLDERS <folder>... [BELOW <lower>_whole])
# The folders that were gathered are returned in <name>_PARTS.
function(tarvio_gather_whole name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "BELOW" "FOLDERS")
    set(parts)
    foreach(folder IN LISTS arg_FOLDERS)
        if(TARGET ${folder})
            list(APPEND parts ${folder})
        endif()
    endforeach()
    set(${name}_PARTS ${parts} PARENT_SCOPE)
    if(NOT parts)
        return()
    endif()
    add_library(${name} STATIC)
    add_library(tarvio::${name} ALIAS ${name})
    # Linking an OBJECT library directly puts its objects into the archive; consumers of the
    # static library only inherit the usage requirements.
    target_link_libraries(${name} PUBLIC ${parts})

    add_library(${name}_whole INTERFACE)
    add_library(tarvio::${name}_whole ALIAS ${name}_whole)
    target_link_libraries(${name}_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    if(arg_BELOW AND TARGET ${arg_BELOW})
        target_link_libraries(${name}_whole INTERFACE tarvio::${arg_BELOW})
    endif()
endfunction()
