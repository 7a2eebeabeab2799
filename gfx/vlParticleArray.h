#pragma once

// Particle arrays: their format, the array and its helper.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlParticle.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

#define vlParticleFormat_FIELDS(X)                                                                 \
    X(position, VL_GFX_PARTICLE_COORD, Core::vlEnumMetaField,                                      \
      f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);                   \
      f->setDefault(VL_GFX_PARTICLE_COORD_NONE))                                                   \
    X(color, VL_GFX_PARTICLE_COORD, Core::vlEnumMetaField,                                         \
      f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);                   \
      f->setDefault(VL_GFX_PARTICLE_COORD_NONE))                                                   \
    X(width, VL_GFX_PARTICLE_COORD, Core::vlEnumMetaField,                                         \
      f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);                   \
      f->setDefault(VL_GFX_PARTICLE_COORD_NONE))                                                   \
    X(height, VL_GFX_PARTICLE_COORD, Core::vlEnumMetaField,                                        \
      f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);                   \
      f->setDefault(VL_GFX_PARTICLE_COORD_NONE))                                                   \
    X(textureCoord, VL_GFX_PARTICLE_COORD, Core::vlEnumMetaField,                                  \
      f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);                   \
      f->setDefault(VL_GFX_PARTICLE_COORD_NONE))                                                   \
    X(primType, VL_GFX_DRAW, Core::vlEnumMetaField, f->setMetaEnumGetter(&getVL_GFX_DRAWMetaEnum); \
      f->setDefault(VL_GFX_DRAW_POINTS))                                                           \
    X(spriteType, int32_t, Core::vlEnumMetaField,                                                  \
      f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_TYPEMetaEnum);                      \
      f->setDefault(vlPointSpriteExt::VL_GFX_SPRITE_TYPE_POINTS))                                  \
    X(spriteSpace, int32_t, Core::vlEnumMetaField,                                                 \
      f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum);                \
      f->setDefault(vlPointSpriteExt::VL_GFX_SPRITE_SIZE_WORLD_COORDINATE))

class VL_GFX_API vlParticleFormat : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleFormat)
    VL_ENGINE_CLASS_FIELDS

#define vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST(X)                                             \
    X(VL_GFX_PARTICLE_COORD_NONE, 0)                                                               \
    X(VL_GFX_PARTICLE_COORD_CONSTANT, 1)                                                           \
    X(VL_GFX_PARTICLE_COORD_LINEAR, 2)                                                             \
    X(VL_GFX_PARTICLE_COORD_QUADRATIC, 3)
    enum VL_GFX_PARTICLE_COORD : int32_t
    {
        vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_COORDMetaEnum();

    VL_GFX_FIELD_KEYS(vlParticleFormat)

protected:
    VL_GFX_FIELD_MEMBERS(vlParticleFormat)
};

#define vlParticleArray_FIELDS(X)                                                                  \
    X(particleFormat, vlParticleFormat*, Core::vlObjectRefMetaField,                               \
      f->setReferencedClass(vlParticleFormat::getClassTypeLazy()))                                 \
    X(maxNum, uint32_t, Core::vlUnsignedIntMetaField)                                              \
    X(arrayIndex, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(particleLifeStart, float, Core::vlFloatMetaField)                                            \
    X(particleLifeEnd, float, Core::vlFloatMetaField, f->setDefault(1.0f))                         \
    X(currentTime, float, Core::vlFloatMetaField, f->setPersistent(false))                         \
    X(particleDataSize, uint32_t, Core::vlUnsignedIntMetaField)                                    \
    X(particleArray, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                \
      f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>()))                                \
    X(internalVertexArray, vlVertexArray*, Core::vlObjectRefMetaField,                             \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setPersistent(false))                                                                     \
    X(context, vlVisualContext*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setPersistent(false))                                                                     \
    X(pointSpriteInterface, vlPointSpriteExt*, Core::vlObjectRefMetaField,                         \
      f->setReferencedClass(vlPointSpriteExt::getClassTypeLazy());                                 \
      f->setPersistent(false))                                                                     \
    X(particleOffset, uint32_t, Core::vlUnsignedIntMetaField)                                      \
    X(particleNum, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(primLengthArrayNum, int32_t, Core::vlIntMetaField)                                           \
    X(primLengthArrayOffset, int32_t, Core::vlIntMetaField)                                        \
    X(primLengthArray, vlPrimLengthArray*, Core::vlObjectRefMetaField,                             \
      f->setReferencedClass(vlPrimLengthArray::getClassTypeLazy()))                                \
    X(setConstant, bool, Core::vlBoolMetaField, f->setPersistent(false))                           \
    X(configured, bool, Core::vlBoolMetaField, f->setPersistent(false))                            \
    X(updateFunction, void*, Core::vlRawRefMetaField, f->setPersistent(false))

class VL_GFX_API vlParticleArray : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleArray)
    VL_ENGINE_CLASS_FIELDS

#define vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST(X)                                         \
    X(VL_GFX_PARTICLE_ARRAY_ACTIVE, 0)                                                             \
    X(VL_GFX_PARTICLE_ARRAY_DEAD, 1)                                                               \
    X(VL_GFX_PARTICLE_ARRAY_NOTACTIVE, 2)
    enum VL_GFX_PARTICLE_ARRAY_LIFE : int32_t
    {
        vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_ARRAY_LIFEMetaEnum();

    VL_GFX_FIELD_KEYS(vlParticleArray)

protected:
    VL_GFX_FIELD_MEMBERS(vlParticleArray)
};

#define vlParticleArrayHelper_FIELDS(X)                                                            \
    X(particleArray, vlParticleArray*, Core::vlObjectRefMetaField,                                 \
      f->setReferencedClass(vlParticleArray::getClassTypeLazy()))                                  \
    X(randomVector, Math::vlVec4f, Math::vlVec4fMetaField,                                         \
      f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f)))                                        \
    X(globalRandomNumber, bool, Core::vlBoolMetaField)

class VL_GFX_API vlParticleArrayHelper : public Core::vlObject
{
    VL_ENGINE_CLASS(vlParticleArrayHelper)
    VL_ENGINE_CLASS_FIELDS

#define vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST(X)                       \
    X(VL_GFX_PARTICLE_ARRAY_HELPER_POSITION, 0)                                                    \
    X(VL_GFX_PARTICLE_ARRAY_HELPER_COLOR, 1)                                                       \
    X(VL_GFX_PARTICLE_ARRAY_HELPER_SIZE, 2)
    enum VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT : int32_t
    {
        vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_PARTICLE_ARRAY_HELPER_COMPONENTMetaEnum();

    VL_GFX_FIELD_KEYS(vlParticleArrayHelper)

protected:
    VL_GFX_FIELD_MEMBERS(vlParticleArrayHelper)
};

} // namespace Vor::Gfx
