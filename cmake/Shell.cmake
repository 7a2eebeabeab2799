# The application shell: dialogs/ and viewer/ call each other, so each is an OBJECT library
# that links only libraries below it, never the other one; the one static library shell
# gathers them and carries their usage requirements. The program and the GUI tests link it
# whole, together with the view core it shows:
#     target_link_libraries(<target> PRIVATE tarvio::shell_whole)
set(TARVIO_SHELL_FOLDERS dialogs viewer)

tarvio_gather_whole(shell FOLDERS ${TARVIO_SHELL_FOLDERS} BELOW viewcore_whole)
