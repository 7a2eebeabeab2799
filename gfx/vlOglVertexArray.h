#pragma once

// The vertex array on OpenGL buffer objects.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexArray.h"

namespace Vor::Gfx
{

#define vlOglVertexArray1_1_FIELDS(X)                                                              \
    X(vertexShaderBlendingEnabled, bool, Core::vlBoolMetaField, f->setPersistent(false))           \
    X(internalWeightCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0))               \
    X(initialPositions, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                             \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialNormals, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                               \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialTangents, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                              \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(initialBinormals, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                             \
      f->setMemTypeRef(vlGfxElementType<Math::vlVec4fMetaField>()))                                \
    X(vbo, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))              \
    X(vboNeedsUpdate, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))   \
    X(vboPosOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                        \
    X(vboNormOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                       \
    X(vboColorOffset, int32_t, Core::vlIntMetaField, f->setPersistent(false))                      \
    X(vboStride, int32_t, Core::vlIntMetaField, f->setPersistent(false))                           \
    X(vboTexOffset, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                 \
      f->setMemTypeRef(vlGfxElementType<Core::vlIntMetaField>());                                  \
      f->setPersistent(false))                                                                     \
    X(vboDataSize, int32_t, Core::vlIntMetaField, f->setPersistent(false))                         \
    X(indexMin, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(999999);                     \
      f->setPersistent(false))                                                                     \
    X(indexMax, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                   \
    X(varIndex, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))         \
    X(vertexBytes, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                \
    X(editCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0); f->setPersistent(false))

class VL_GFX_API vlOglVertexArray1_1 : public vlVertexArray1_1
{
    VL_ENGINE_CLASS(vlOglVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlOglVertexArray1_1)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglVertexArray1_1)
};

class VL_GFX_API vlNonRefCountedOglVertexArray1_1List
    : public Core::vlTNonRefCountedObjectList<vlOglVertexArray1_1>
{
    VL_ENGINE_CLASS(vlNonRefCountedOglVertexArray1_1List)

    vlNonRefCountedOglVertexArray1_1List() = default;
};

} // namespace Vor::Gfx
