# The view subsystems (render/, scenegraph/, shadows/) call each other in circles, as the
# model kernel's folders do: each is an OBJECT library, and the one static library viewcore
# gathers them and carries their usage requirements. Programs and tests link it whole
# together with the model kernel it draws, so no start-up registration is dropped:
#     target_link_libraries(<target> PRIVATE tarvio::viewcore_whole)
# The api/ folders stay header-only INTERFACE libraries below the kernel.
set(TARVIO_VIEW_FOLDERS render scenegraph shadows)

set(view_parts)
foreach(folder IN LISTS TARVIO_VIEW_FOLDERS)
    if(TARGET ${folder})
        list(APPEND view_parts ${folder})
    endif()
endforeach()

if(view_parts)
    add_library(viewcore STATIC)
    add_library(tarvio::viewcore ALIAS viewcore)
    target_link_libraries(viewcore PUBLIC ${view_parts})

    add_library(viewcore_whole INTERFACE)
    add_library(tarvio::viewcore_whole ALIAS viewcore_whole)
    target_link_libraries(viewcore_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,viewcore>")
    if(TARGET modelkernel_whole)
        target_link_libraries(viewcore_whole INTERFACE tarvio::modelkernel_whole)
    endif()
endif()
