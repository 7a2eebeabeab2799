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

set(kernel_parts)
foreach(folder IN LISTS TARVIO_KERNEL_FOLDERS)
    if(TARGET ${folder})
        list(APPEND kernel_parts ${folder})
        tarvio_precompile_headers(${folder} ${TARVIO_KERNEL_PCH_HEADERS})
    endif()
endforeach()

if(kernel_parts)
    # A model file reaches every kernel folder: fuzz builds instrument them all.
    foreach(part IN LISTS kernel_parts)
        tarvio_fuzz_instrument(${part})
    endforeach()
    add_library(modelkernel STATIC)
    add_library(tarvio::modelkernel ALIAS modelkernel)
    # Linking an OBJECT library directly puts its objects into the archive; consumers of
    # modelkernel only inherit the usage requirements.
    target_link_libraries(modelkernel PUBLIC ${kernel_parts})

    add_library(modelkernel_whole INTERFACE)
    add_library(tarvio::modelkernel_whole ALIAS modelkernel_whole)
    target_link_libraries(modelkernel_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,modelkernel>")
endif()
