#pragma once

// Vertex arrays: the abstract array (created as its OpenGL class) and the 1.1 array with
// blend weights, blend indices and point-sprite sizes.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

#define vlVertexArray_FIELDS(X)                                                                    \
    X(vdata, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                        \
      f->setMemTypeRef(vlGfxElementType<Core::vlMemoryRefMetaField>()))                            \
    X(numVerts, uint32_t, Core::vlUnsignedIntMetaField)                                            \
    X(vtype, uint32_t, Core::vlUnsignedIntMetaField)                                               \
    X(usageFlags, uint32_t, Core::vlUnsignedIntMetaField)

class VL_GFX_API vlVertexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlVertexArray)

    // The table of one memory block per vertex component ("_vdata"), null before the array
    // is configured.
    virtual Core::vlMemoryRef* getRawVertexData() const;

protected:
    VL_GFX_FIELD_MEMBERS(vlVertexArray)
};

class VL_GFX_API vlVertexArrayList : public Core::vlTObjectList<vlVertexArray>
{
    VL_ENGINE_CLASS(vlVertexArrayList)
};

#define vlVertexArray1_1_FIELDS(X)                                                                 \
    X(vertexFormat, vlVertexFormat, Core::vlStructMetaField,                                       \
      f->setStructSize(sizeof(vlVertexFormat)))                                                    \
    X(blendWeights, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>()))                                \
    X(blendIndices, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(blendIndex, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                 \
    X(pointSpriteSize, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                              \
      f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>()))                                \
    X(memPool, Core::vlMemoryPool*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());                               \
      f->setPersistent(false); f->setWeak(true))

class VL_GFX_API vlVertexArray1_1 : public vlVertexArray
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    VL_GFX_FIELD_KEYS(vlVertexArray1_1)

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

protected:
    VL_GFX_FIELD_MEMBERS(vlVertexArray1_1)
};

} // namespace Vor::Gfx
