# The view subsystems (render/, scenegraph/, shadows/, tools/) call each other in circles, as the
# model kernel's folders do: each is an OBJECT library, and the one static library viewcore
# gathers them and carries their usage requirements. Programs and tests link it whole
# together with the model kernel it draws, so no start-up registration is dropped:
#     target_link_libraries(<target> PRIVATE tarvio::viewcore_whole)
# The api/ folders stay header-only INTERFACE libraries below the kernel.
set(TARVIO_VIEW_FOLDERS render scenegraph shadows tools)

tarvio_gather_whole(viewcore FOLDERS ${TARVIO_VIEW_FOLDERS} BELOW modelkernel_whole)
foreach(part IN LISTS viewcore_PARTS)
    # The view's fuzz target draws what a model file holds: fuzz builds instrument the view.
    tarvio_fuzz_instrument(${part})
endforeach()
# The view folders precompile the same standard headers with the same flags: they share one
# header, made with the first folder that has one.
foreach(part IN LISTS viewcore_PARTS)
    get_target_property(headers ${part} PRECOMPILE_HEADERS)
    if(headers)
        tarvio_share_precompiled_headers(${part} ${viewcore_PARTS})
        break()
    endif()
endforeach()
