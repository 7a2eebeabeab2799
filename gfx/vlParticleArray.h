#pragma once

// Particle arrays: their format, the array and its helper.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlParticle.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

class VL_GFX_API vlParticleFormat : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleFormat)
    VL_ENGINE_CLASS_FIELDS

    #define vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST(X) \
        X(VL_GFX_PARTICLE_COORD_NONE, 0) \
        X(VL_GFX_PARTICLE_COORD_CONSTANT, 1) \
        X(VL_GFX_PARTICLE_COORD_LINEAR, 2) \
        X(VL_GFX_PARTICLE_COORD_QUADRATIC, 3)
    enum VL_GFX_PARTICLE_COORD : int32_t
    {
        vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_COORDMetaEnum();

    static Core::vlEnumMetaField* k_position;
    static Core::vlEnumMetaField* k_color;
    static Core::vlEnumMetaField* k_width;
    static Core::vlEnumMetaField* k_height;
    static Core::vlEnumMetaField* k_textureCoord;
    static Core::vlEnumMetaField* k_primType;
    static Core::vlEnumMetaField* k_spriteType;
    static Core::vlEnumMetaField* k_spriteSpace;

protected:
    VL_GFX_PARTICLE_COORD _position;
    VL_GFX_PARTICLE_COORD _color;
    VL_GFX_PARTICLE_COORD _width;
    VL_GFX_PARTICLE_COORD _height;
    VL_GFX_PARTICLE_COORD _textureCoord;
    VL_GFX_DRAW _primType;
    int32_t _spriteType;
    int32_t _spriteSpace;
};

class VL_GFX_API vlParticleArray : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleArray)
    VL_ENGINE_CLASS_FIELDS

    #define vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST(X) \
        X(VL_GFX_PARTICLE_ARRAY_ACTIVE, 0) \
        X(VL_GFX_PARTICLE_ARRAY_DEAD, 1) \
        X(VL_GFX_PARTICLE_ARRAY_NOTACTIVE, 2)
    enum VL_GFX_PARTICLE_ARRAY_LIFE : int32_t
    {
        vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_ARRAY_LIFEMetaEnum();

    static Core::vlObjectRefMetaField* k_particleFormat;
    static Core::vlUnsignedIntMetaField* k_maxNum;
    static Core::vlUnsignedIntMetaField* k_arrayIndex;
    static Core::vlFloatMetaField* k_particleLifeStart;
    static Core::vlFloatMetaField* k_particleLifeEnd;
    static Core::vlFloatMetaField* k_currentTime;
    static Core::vlUnsignedIntMetaField* k_particleDataSize;
    static Core::vlMemoryRefMetaField* k_particleArray;
    static Core::vlObjectRefMetaField* k_internalVertexArray;
    static Core::vlObjectRefMetaField* k_context;
    static Core::vlObjectRefMetaField* k_pointSpriteInterface;
    static Core::vlUnsignedIntMetaField* k_particleOffset;
    static Core::vlUnsignedIntMetaField* k_particleNum;
    static Core::vlIntMetaField* k_primLengthArrayNum;
    static Core::vlIntMetaField* k_primLengthArrayOffset;
    static Core::vlObjectRefMetaField* k_primLengthArray;
    static Core::vlBoolMetaField* k_setConstant;
    static Core::vlBoolMetaField* k_configured;
    static Core::vlRawRefMetaField* k_updateFunction;

protected:
    vlParticleFormat* _particleFormat;
    uint32_t _maxNum;
    uint32_t _arrayIndex;
    float _particleLifeStart;
    float _particleLifeEnd;
    float _currentTime;
    uint32_t _particleDataSize;
    Core::vlMemoryRef _particleArray;
    vlVertexArray* _internalVertexArray;
    vlVisualContext* _context;
    vlPointSpriteExt* _pointSpriteInterface;
    uint32_t _particleOffset;
    uint32_t _particleNum;
    int32_t _primLengthArrayNum;
    int32_t _primLengthArrayOffset;
    vlPrimLengthArray* _primLengthArray;
    bool _setConstant;
    bool _configured;
    void* _updateFunction;
};

class VL_GFX_API vlParticleArrayHelper : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleArrayHelper)
    VL_ENGINE_CLASS_FIELDS

    #define vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST(X) \
        X(VL_GFX_PARTICLE_ARRAY_HELPER_POSITION, 0) \
        X(VL_GFX_PARTICLE_ARRAY_HELPER_COLOR, 1) \
        X(VL_GFX_PARTICLE_ARRAY_HELPER_SIZE, 2)
    enum VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT : int32_t
    {
        vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_ARRAY_HELPER_COMPONENTMetaEnum();

    static Core::vlObjectRefMetaField* k_particleArray;
    static Math::vlVec4fMetaField* k_randomVector;
    static Core::vlBoolMetaField* k_globalRandomNumber;

protected:
    vlParticleArray* _particleArray;
    Math::vlVec4f _randomVector;
    bool _globalRandomNumber;
};

} // namespace Vor::Gfx
