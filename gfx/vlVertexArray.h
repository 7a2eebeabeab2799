#pragma once

// Vertex arrays: the abstract array (created as its OpenGL class) and the 1.1 array with
// blend weights, blend indices and point-sprite sizes.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlVertexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_vdata;
    static Core::vlUnsignedIntMetaField* k_numVerts;
    static Core::vlUnsignedIntMetaField* k_vtype;
    static Core::vlUnsignedIntMetaField* k_usageFlags;

    // The table of one memory block per vertex component ("_vdata"), null before the array
    // is configured.
    virtual Core::vlMemoryRef* getRawVertexData() const;

protected:
    Core::vlMemoryRef _vdata;
    uint32_t _numVerts;
    uint32_t _vtype;
    uint32_t _usageFlags;
};

class VL_GFX_API vlVertexArrayList : public Core::vlTObjectList<vlVertexArray>
{
    VL_ENGINE_CLASS(vlVertexArrayList)
};

class VL_GFX_API vlVertexArray1_1 : public vlVertexArray
{
    VL_ENGINE_ABSTRACT_CLASS(vlVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlStructMetaField* k_vertexFormat;
    static Core::vlMemoryRefMetaField* k_blendWeights;
    static Core::vlMemoryRefMetaField* k_blendIndices;
    static Core::vlUnsignedIntMetaField* k_blendIndex;
    static Core::vlMemoryRefMetaField* k_pointSpriteSize;
    static Core::vlObjectRefMetaField* k_memPool;

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

protected:
    vlVertexFormat _vertexFormat;
    Core::vlMemoryRef _blendWeights;
    Core::vlMemoryRef _blendIndices;
    uint32_t _blendIndex;
    Core::vlMemoryRef _pointSpriteSize;
    Core::vlMemoryPool* _memPool;
};

} // namespace Vor::Gfx
