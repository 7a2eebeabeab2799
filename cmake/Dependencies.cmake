# Every third-party library of the project, as imported targets named dep::<name>.
# Their include folders are SYSTEM, so their warnings do not show in our build.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
if(TARVIO_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

# tarvio_pkg_dependency(<name> <pkg-config module>): dep::<name> from pkg-config.
function(tarvio_pkg_dependency name module)
    string(TOUPPER "TARVIO_PC_${name}" prefix)
    string(REPLACE "-" "_" prefix ${prefix})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${module})
    add_library(dep::${name} ALIAS PkgConfig::${prefix})
endfunction()

tarvio_pkg_dependency(tinyxml tinyxml)
tarvio_pkg_dependency(minizip minizip)
tarvio_pkg_dependency(zlib zlib)
tarvio_pkg_dependency(libjpeg libjpeg)
tarvio_pkg_dependency(libpng libpng)
tarvio_pkg_dependency(libtiff libtiff-4)
tarvio_pkg_dependency(rsvg librsvg-2.0)
tarvio_pkg_dependency(cairo cairo)
tarvio_pkg_dependency(freetype freetype2)
tarvio_pkg_dependency(fontconfig fontconfig)
tarvio_pkg_dependency(gtk gtk+-3.0)
tarvio_pkg_dependency(curl libcurl)
tarvio_pkg_dependency(gl gl)
tarvio_pkg_dependency(glu glu)
tarvio_pkg_dependency(egl egl)
tarvio_pkg_dependency(x11 x11)

# TinyXML is built with its STL interface; its header needs the same switch.
set_property(TARGET PkgConfig::TARVIO_PC_TINYXML APPEND PROPERTY
    INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

# FreeImage ships no pkg-config module.
find_path(TARVIO_FREEIMAGE_INCLUDE FreeImage.h REQUIRED)
find_library(TARVIO_FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(tarvio_freeimage INTERFACE IMPORTED GLOBAL)
set_target_properties(tarvio_freeimage PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${TARVIO_FREEIMAGE_INCLUDE}
    INTERFACE_LINK_LIBRARIES ${TARVIO_FREEIMAGE_LIBRARY})
add_library(dep::freeimage ALIAS tarvio_freeimage)

# wxWidgets 3.2 on GTK3, from wx-config.
find_program(TARVIO_WX_CONFIG NAMES wx-config REQUIRED)
execute_process(COMMAND ${TARVIO_WX_CONFIG} --cxxflags core,base,html,gl,aui
    OUTPUT_VARIABLE wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TARVIO_WX_CONFIG} --libs core,base,html,gl,aui
    OUTPUT_VARIABLE wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(wx_cxxflags UNIX_COMMAND "${wx_cxxflags}")
separate_arguments(wx_libs UNIX_COMMAND "${wx_libs}")
set(wx_includes)
set(wx_definitions)
set(wx_options)
foreach(flag IN LISTS wx_cxxflags)
    if(flag MATCHES "^-I(.*)")
        list(APPEND wx_includes ${CMAKE_MATCH_1})
    elseif(flag MATCHES "^-D(.*)")
        list(APPEND wx_definitions ${CMAKE_MATCH_1})
    else()
        list(APPEND wx_options ${flag})
    endif()
endforeach()
add_library(tarvio_wx INTERFACE IMPORTED GLOBAL)
set_target_properties(tarvio_wx PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${wx_includes}"
    INTERFACE_COMPILE_DEFINITIONS "${wx_definitions}"
    INTERFACE_COMPILE_OPTIONS "${wx_options}"
    INTERFACE_LINK_LIBRARIES "${wx_libs}")
add_library(dep::wx ALIAS tarvio_wx)
