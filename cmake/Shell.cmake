# The application shell: dialogs/ and viewer/ call each other, so each is an OBJECT library
# that links only libraries below it, never the other one; the one static library shell
# gathers them and carries their usage requirements. The program and the GUI tests link it
# whole, together with the view core it shows:
#     target_link_libraries(<target> PRIVATE tarvio::shell_whole)
set(TARVIO_SHELL_FOLDERS dialogs viewer)

set(shell_parts)
foreach(folder IN LISTS TARVIO_SHELL_FOLDERS)
    if(TARGET ${folder})
        list(APPEND shell_parts ${folder})
    endif()
endforeach()

if(shell_parts)
    add_library(shell STATIC)
    add_library(tarvio::shell ALIAS shell)
    target_link_libraries(shell PUBLIC ${shell_parts})

    add_library(shell_whole INTERFACE)
    add_library(tarvio::shell_whole ALIAS shell_whole)
    target_link_libraries(shell_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,shell>")
    if(TARGET viewcore_whole)
        target_link_libraries(shell_whole INTERFACE tarvio::viewcore_whole)
    endif()
endif()
