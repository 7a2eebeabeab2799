# The model kernel calls itself in circles across its folders. Each folder is an OBJECT
# library that links only libraries below the kernel (for their usage requirements), never
# another kernel folder; the one static library modelkernel gathers all of them and carries
# their usage requirements. Programs and tests link it whole, so no static registration of
# a persistent class is dropped by the linker:
#     target_link_libraries(<target> PRIVATE tarvio::modelkernel_whole)
set(TARVIO_KERNEL_FOLDERS kernel model components appearance scenes annotations operations)

# The project headers that most sources of the kernel folders include (three in four include
# the entity base, more than half the geometry below), precompiled with the standard headers.
set(TARVIO_KERNEL_PCH_HEADERS
    kernel/CEntity.h
    foundation/CColor.h
    geometry/CBoundingBox3d.h
    geometry/CPlane3d.h
    geometry/CTransformation.h
    platform/win32/WinTypes.h
)

tarvio_gather_whole(modelkernel FOLDERS ${TARVIO_KERNEL_FOLDERS})
foreach(part IN LISTS modelkernel_PARTS)
    tarvio_precompile_headers(${part} ${TARVIO_KERNEL_PCH_HEADERS})
    # A model file reaches every kernel folder: fuzz builds instrument them all.
    tarvio_fuzz_instrument(${part})
endforeach()
# The folders are compiled with the same flags and the same list: they share one header.
if(modelkernel_PARTS)
    tarvio_share_precompiled_headers(${modelkernel_PARTS})
endif()
