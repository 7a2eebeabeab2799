# The application shell: dialogs/ and viewer/ call each other, so each is an OBJECT library
# that links only libraries below it, never the other one; the one static library shell
# gathers them and carries their usage requirements. The program and the GUI tests link it
# whole, together with the view core it shows:
#     target_link_libraries(<target> PRIVATE tarvio::shell_whole)
set(TARVIO_SHELL_FOLDERS dialogs viewer)

tarvio_gather_whole(shell FOLDERS ${TARVIO_SHELL_FOLDERS} BELOW viewcore_whole)
# The shell's folders precompile the same standard headers with the same flags: they share
# one header, made with the first folder. wx's headers stay out of it: a batch of the shell's
# sources compiled in the same CPU time with them precompiled, and the header took twice as
# long to make.
if(shell_PARTS)
    tarvio_share_precompiled_headers(${shell_PARTS})
endif()
