#pragma once

// Particle arrays: a fixed number of particles animated in closed form. Each particle keeps
// its start values with velocities and accelerations; an update evaluates every attribute at
// the current time (constant, linear or quadratic, as the format says) into an internal vertex
// array, drawn as plain vertices or as point sprites. The helper fills particles with random
// start values (positions in shapes, velocities in cones or away from a centre).

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlParticle.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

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

    void setParticlePositionCoord(VL_GFX_PARTICLE_COORD coord)
    {
        _position = coord;
    }
    void setParticleColorCoord(VL_GFX_PARTICLE_COORD coord)
    {
        _color = coord;
    }
    void setParticleWidthCoord(VL_GFX_PARTICLE_COORD coord)
    {
        _width = coord;
    }
    void setParticleHeightCoord(VL_GFX_PARTICLE_COORD coord)
    {
        _height = coord;
    }
    void setParticleTextureCoord(VL_GFX_PARTICLE_COORD coord)
    {
        _textureCoord = coord;
    }
    void setParticlePrimitive(VL_GFX_DRAW type)
    {
        _primType = type;
    }
    void setParticleSpriteType(int32_t type)
    {
        _spriteType = type;
    }
    void setParticleSpriteSizeSpace(int32_t space)
    {
        _spriteSpace = space;
    }
    VL_GFX_PARTICLE_COORD getParticlePositionCoord() const
    {
        return _position;
    }
    VL_GFX_PARTICLE_COORD getParticleColorCoord() const
    {
        return _color;
    }
    VL_GFX_PARTICLE_COORD getParticleWidthCoord() const
    {
        return _width;
    }
    VL_GFX_PARTICLE_COORD getParticleHeightCoord() const
    {
        return _height;
    }
    VL_GFX_PARTICLE_COORD getParticleTextureCoord() const
    {
        return _textureCoord;
    }
    VL_GFX_DRAW getParticlePrimitive() const
    {
        return _primType;
    }
    int32_t getParticleSpriteType() const
    {
        return _spriteType;
    }
    int32_t getParticleSpriteSizeSpace() const
    {
        return _spriteSpace;
    }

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

    // Bytes of one particle record when none is set.
    static constexpr unsigned kParticleBytes = sizeof(vlParticle);

    // An evaluation routine: rewrites particles first to first + count - 1 at time t from the
    // particle block (records of `dataSize` bytes) into the vertex array, or through the
    // point-sprite extension when one is given.
    using UpdateFunction = void (*)(float t, unsigned count, unsigned first,
                                    const unsigned char* particles, unsigned dataSize,
                                    vlVertexArray* array, vlPointSpriteExt* sprites);
    // Entries of the routine table: position (linear, quadratic) x colour x width (none or
    // constant, linear, quadratic) x sprite coordinates (one, two).
    static constexpr unsigned kUpdateTableSize = 36;
    static UpdateFunction updateRoutine(unsigned entry);
    // The table entry of a format and the sprite coordinates of its vertex format; -1 when
    // the position is neither linear nor quadratic.
    static int updateTableEntry(const vlParticleFormat& format, unsigned spriteCoords);

    void userDestruct() override;
    void userResetFields(bool fromFile) override;
    void postFileRead() override;

    // Answers the bytes taken (0 on failure).
    virtual unsigned configure(const vlParticleFormat* format, unsigned maxNum, float lifeStart,
                               float lifeEnd, Core::vlContext* context);
    // Stores the particle after the last one; answers its index, -1 when the array is full.
    virtual int appendParticle(vlParticle* particle);
    // Copies the particle into slot `index`; refused (false) at or beyond the capacity.
    virtual bool setParticle(vlParticle* particle, unsigned index);
    virtual vlParticle* getEditableParticle(unsigned index);
    virtual void commitParticleEdits(const vlParticle& particle);
    virtual bool updateParticle(float time, unsigned count, unsigned first,
                                VL_GFX_PARTICLE_ARRAY_LIFE* life);
    virtual void renderParticle();
    virtual void setPrimLengthArray(vlPrimLengthArray* array, unsigned strips, unsigned first);
    // The capacity.
    virtual unsigned getParticleCount() const
    {
        return _maxNum;
    }
    virtual vlParticleFormat* getParticleFormat() const
    {
        return _particleFormat;
    }
    virtual float getParticleCurrentTime() const
    {
        return _currentTime;
    }
    virtual void setParticleArrayLifeStart(float time)
    {
        _particleLifeStart = time;
    }
    virtual void setParticleArrayLifeEnd(float time)
    {
        _particleLifeEnd = time;
    }
    virtual float getParticleArrayLifeStart() const
    {
        return _particleLifeStart;
    }
    virtual float getParticleArrayLifeEnd() const
    {
        return _particleLifeEnd;
    }
    virtual void reset();

    // The number of particles stored so far and the internal vertex array.
    unsigned getStoredCount() const
    {
        return _arrayIndex;
    }
    vlVertexArray* getInternalVertexArray() const
    {
        return _internalVertexArray;
    }
    vlPointSpriteExt* getPointSpriteInterface() const
    {
        return _pointSpriteInterface;
    }

protected:
    void allocateUpdateObj(const vlVertexFormat& format);
    bool usesSprites() const;
    vlParticle* particleAt(unsigned index) const;
    void writeConstantAttributes(unsigned count, unsigned first);
    void evaluateGenerally(float t, unsigned count, unsigned first);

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

    void setParticleArray(vlParticleArray* array);
    vlParticleArray* getParticleArray() const
    {
        return _particleArray;
    }
    void setRandomScale(const Math::vlVec4f& scale)
    {
        _randomVector = scale;
    }
    const Math::vlVec4f& getRandomScale() const
    {
        return _randomVector;
    }
    void setGlobalRandomNumber(bool global)
    {
        _globalRandomNumber = global;
    }
    bool getGlobalRandomNumber() const
    {
        return _globalRandomNumber;
    }

    // Random offsets added to the start values, velocities or accelerations of a component.
    void setParticle(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component, const Math::vlVec4f& base);
    void setParticleVelocity(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                             const Math::vlVec4f& base);
    void setParticleAcceleration(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                                 const Math::vlVec4f& base);
    // Positions: added inside a box; set inside a sphere, a cylinder or a cone.
    void setParticlePositionCuboid(const Math::vlVec3f& corner, const Math::vlVec3f& size);
    void setParticlePositionSphere(const Math::vlVec3f& center, float radius);
    void setParticlePositionCylinder(const Math::vlVec3f& center, const Math::vlVec3f& axis,
                                     float radius);
    void setParticlePositionCone(const Math::vlVec3f& apex, const Math::vlVec3f& axis, float angle);
    // Velocities: set in a cone; added away from a centre (within a radius).
    void setParticleVelocityCone(const Math::vlVec3f& direction, float angle);
    void setParticleVelocitySphere(const Math::vlVec3f& center);
    void setParticleVelocitySphere(const Math::vlVec3f& center, float radius);

    // The random vector of `base`: the scale times unit random numbers, plus `base`.
    Math::vlVec4f generateVector(const Math::vlVec4f& base) const;

protected:
    // Runs `change` on every particle up to the capacity, appending reset particles where
    // none is stored yet, and commits each.
    template <class Change>
    void forEachParticle(Change change);
    // Adds a random vector of `base` to a component's start value (order 0), velocity (1) or
    // acceleration (2).
    void changeComponent(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT component,
                         const Math::vlVec4f& base, int order);

    VL_GFX_FIELD_MEMBERS(vlParticleArrayHelper)
};

} // namespace Vor::Gfx
