#pragma once

// The vertex array on OpenGL buffer objects.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexArray.h"

namespace Vor::Gfx
{

class VL_GFX_API vlOglVertexArray1_1 : public vlVertexArray1_1
{
    VL_ENGINE_CLASS(vlOglVertexArray1_1)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlBoolMetaField* k_vertexShaderBlendingEnabled;
    static Core::vlUnsignedCharMetaField* k_internalWeightCount;
    static Core::vlMemoryRefMetaField* k_initialPositions;
    static Core::vlMemoryRefMetaField* k_initialNormals;
    static Core::vlMemoryRefMetaField* k_initialTangents;
    static Core::vlMemoryRefMetaField* k_initialBinormals;
    static Core::vlIntMetaField* k_vbo;
    static Core::vlBoolMetaField* k_vboNeedsUpdate;
    static Core::vlIntMetaField* k_vboPosOffset;
    static Core::vlIntMetaField* k_vboNormOffset;
    static Core::vlIntMetaField* k_vboColorOffset;
    static Core::vlIntMetaField* k_vboStride;
    static Core::vlMemoryRefMetaField* k_vboTexOffset;
    static Core::vlIntMetaField* k_vboDataSize;
    static Core::vlUnsignedIntMetaField* k_indexMin;
    static Core::vlUnsignedIntMetaField* k_indexMax;
    static Core::vlIntMetaField* k_varIndex;
    static Core::vlUnsignedIntMetaField* k_vertexBytes;
    static Core::vlUnsignedCharMetaField* k_editCount;

protected:
    bool _vertexShaderBlendingEnabled;
    uint8_t _internalWeightCount;
    Core::vlMemoryRef _initialPositions;
    Core::vlMemoryRef _initialNormals;
    Core::vlMemoryRef _initialTangents;
    Core::vlMemoryRef _initialBinormals;
    int32_t _vbo;
    bool _vboNeedsUpdate;
    int32_t _vboPosOffset;
    int32_t _vboNormOffset;
    int32_t _vboColorOffset;
    int32_t _vboStride;
    Core::vlMemoryRef _vboTexOffset;
    int32_t _vboDataSize;
    uint32_t _indexMin;
    uint32_t _indexMax;
    int32_t _varIndex;
    uint32_t _vertexBytes;
    uint8_t _editCount;
};

class VL_GFX_API vlNonRefCountedOglVertexArray1_1List
    : public Core::vlTNonRefCountedObjectList<vlOglVertexArray1_1>
{
    VL_ENGINE_CLASS(vlNonRefCountedOglVertexArray1_1List)

    vlNonRefCountedOglVertexArray1_1List() = default;
};

} // namespace Vor::Gfx
