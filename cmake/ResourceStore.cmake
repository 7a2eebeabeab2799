# tarvio_resource_store(<target> <list file>)
# Embeds the files named by the list file into <target> as a resource store that registers
# itself at start-up (viewer/ResourceStore.h). Each line of the list is "TYPE ID PATH", the
# path relative to the list file; blank lines and lines starting with # are skipped. The
# store is regenerated when the list or one of its files changes.
function(tarvio_resource_store target list_file)
    get_filename_component(list_file ${list_file} ABSOLUTE)
    get_filename_component(base ${list_file} DIRECTORY)
    file(STRINGS ${list_file} lines)
    set(inputs ${list_file})
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        separate_arguments(fields UNIX_COMMAND "${line}")
        list(GET fields 2 path)
        list(APPEND inputs ${base}/${path})
    endforeach()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} -DOUTPUT=${output}
            -DSTORE=${target} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
        DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
        COMMENT "Embedding the resources of ${target}")
    target_sources(${target} PRIVATE ${output})
endfunction()
