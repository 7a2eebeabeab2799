#pragma once

// Index arrays and primitive-length arrays, with their OpenGL and 1.1 classes.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

#define vlIndexArray_FIELDS(X)                                                                     \
    X(indexData, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                    \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(numIndices, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(dataSize, VL_GFX_INDEX_DATA_SIZE, Core::vlEnumMetaField,                                     \
      f->setMetaEnumGetter(&getVL_GFX_INDEX_DATA_SIZEMetaEnum);                                    \
      f->setDefault(VL_GFX_INDEX_SIZE_16_BIT))                                                     \
    X(usageFlags, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(memPool, Core::vlMemoryPool*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());                               \
      f->setPersistent(false); f->setWeak(true))

class VL_GFX_API vlIndexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlIndexArray)

protected:
    VL_GFX_FIELD_MEMBERS(vlIndexArray)
};

class VL_GFX_API vlIndexArrayList : public Core::vlTObjectList<vlIndexArray>
{
    VL_ENGINE_CLASS(vlIndexArrayList)
};

#define vlOglIndexArray_FIELDS(X)                                                                  \
    X(editCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0);                         \
      f->setPersistent(false))                                                                     \
    X(vboDataSize, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                \
    X(vbo, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))              \
    X(vboNeedsUpdate, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))   \
    X(indexMin, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                   \
    X(indexMax, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))

class VL_GFX_API vlOglIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlOglIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlOglIndexArray)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglIndexArray)
};

#define vlPrimLengthArray_FIELDS(X)                                                                \
    X(lengthData, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                   \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(numStrips, uint32_t, Core::vlUnsignedIntMetaField)                                           \
    X(dataSize, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(32))

class VL_GFX_API vlPrimLengthArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlPrimLengthArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlPrimLengthArray)

protected:
    VL_GFX_FIELD_MEMBERS(vlPrimLengthArray)
};

class VL_GFX_API vlPrimLengthArray1_1 : public vlPrimLengthArray
{
    VL_ENGINE_CLASS(vlPrimLengthArray1_1)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_lengthData = nullptr;
};

} // namespace Vor::Gfx
