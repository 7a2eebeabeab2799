#include "gfx/vlParticleArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlParticleFormat, Core::vlObject, &vlParticleFormat::arkRegisterInitialize,
                       nullptr, nullptr)

Core::vlEnumMetaField* vlParticleFormat::k_position = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_color = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_width = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_height = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_textureCoord = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_primType = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_spriteType = nullptr;
Core::vlEnumMetaField* vlParticleFormat::k_spriteSpace = nullptr;

Core::vlMetaEnum* vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_COORD, vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST);
}

void vlParticleFormat::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlParticleFormat, position, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);
                     f->setDefault(VL_GFX_PARTICLE_COORD_NONE)),
        VL_FIELD_SET(vlParticleFormat, color, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);
                     f->setDefault(VL_GFX_PARTICLE_COORD_NONE)),
        VL_FIELD_SET(vlParticleFormat, width, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);
                     f->setDefault(VL_GFX_PARTICLE_COORD_NONE)),
        VL_FIELD_SET(vlParticleFormat, height, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);
                     f->setDefault(VL_GFX_PARTICLE_COORD_NONE)),
        VL_FIELD_SET(vlParticleFormat, textureCoord, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum);
                     f->setDefault(VL_GFX_PARTICLE_COORD_NONE)),
        VL_FIELD_SET(vlParticleFormat, primType, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_DRAWMetaEnum);
                     f->setDefault(VL_GFX_DRAW_POINTS)),
        VL_FIELD_SET(vlParticleFormat, spriteType, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_TYPEMetaEnum);
                     f->setDefault(vlPointSpriteExt::VL_GFX_SPRITE_TYPE_POINTS)),
        VL_FIELD_SET(vlParticleFormat, spriteSpace, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum);
                     f->setDefault(vlPointSpriteExt::VL_GFX_SPRITE_SIZE_WORLD_COORDINATE)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlParticleArrayDependencies[] = {
    &vlParticleFormat::arkRegister, &vlVertexArray::arkRegister,     &vlVisualContext::arkRegister,
    &vlPointSpriteExt::arkRegister, &vlPrimLengthArray::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArray, Core::vlObject, &vlParticleArray::arkRegisterInitialize,
                       nullptr, kvlParticleArrayDependencies)

Core::vlObjectRefMetaField* vlParticleArray::k_particleFormat = nullptr;
Core::vlUnsignedIntMetaField* vlParticleArray::k_maxNum = nullptr;
Core::vlUnsignedIntMetaField* vlParticleArray::k_arrayIndex = nullptr;
Core::vlFloatMetaField* vlParticleArray::k_particleLifeStart = nullptr;
Core::vlFloatMetaField* vlParticleArray::k_particleLifeEnd = nullptr;
Core::vlFloatMetaField* vlParticleArray::k_currentTime = nullptr;
Core::vlUnsignedIntMetaField* vlParticleArray::k_particleDataSize = nullptr;
Core::vlMemoryRefMetaField* vlParticleArray::k_particleArray = nullptr;
Core::vlObjectRefMetaField* vlParticleArray::k_internalVertexArray = nullptr;
Core::vlObjectRefMetaField* vlParticleArray::k_context = nullptr;
Core::vlObjectRefMetaField* vlParticleArray::k_pointSpriteInterface = nullptr;
Core::vlUnsignedIntMetaField* vlParticleArray::k_particleOffset = nullptr;
Core::vlUnsignedIntMetaField* vlParticleArray::k_particleNum = nullptr;
Core::vlIntMetaField* vlParticleArray::k_primLengthArrayNum = nullptr;
Core::vlIntMetaField* vlParticleArray::k_primLengthArrayOffset = nullptr;
Core::vlObjectRefMetaField* vlParticleArray::k_primLengthArray = nullptr;
Core::vlBoolMetaField* vlParticleArray::k_setConstant = nullptr;
Core::vlBoolMetaField* vlParticleArray::k_configured = nullptr;
Core::vlRawRefMetaField* vlParticleArray::k_updateFunction = nullptr;

Core::vlMetaEnum* vlParticleArray::getVL_GFX_PARTICLE_ARRAY_LIFEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_LIFE, vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST);
}

void vlParticleArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlParticleArray, particleFormat, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlParticleFormat::getClassTypeLazy())),
        VL_FIELD(vlParticleArray, maxNum, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlParticleArray, arrayIndex, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlParticleArray, particleLifeStart, Core::vlFloatMetaField),
        VL_FIELD_SET(vlParticleArray, particleLifeEnd, Core::vlFloatMetaField, f->setDefault(1.0f)),
        VL_FIELD_SET(vlParticleArray, currentTime, Core::vlFloatMetaField, f->setPersistent(false)),
        VL_FIELD(vlParticleArray, particleDataSize, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlParticleArray, particleArray, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>())),
        VL_FIELD_SET(vlParticleArray, internalVertexArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                     f->setPersistent(false)),
        VL_FIELD_SET(vlParticleArray, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVisualContext::getClassTypeLazy());
                     f->setPersistent(false)),
        VL_FIELD_SET(vlParticleArray, pointSpriteInterface, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlPointSpriteExt::getClassTypeLazy());
                     f->setPersistent(false)),
        VL_FIELD(vlParticleArray, particleOffset, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlParticleArray, particleNum, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlParticleArray, primLengthArrayNum, Core::vlIntMetaField),
        VL_FIELD(vlParticleArray, primLengthArrayOffset, Core::vlIntMetaField),
        VL_FIELD_SET(vlParticleArray, primLengthArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlPrimLengthArray::getClassTypeLazy())),
        VL_FIELD_SET(vlParticleArray, setConstant, Core::vlBoolMetaField, f->setPersistent(false)),
        VL_FIELD_SET(vlParticleArray, configured, Core::vlBoolMetaField, f->setPersistent(false)),
        VL_FIELD_SET(vlParticleArray, updateFunction, Core::vlRawRefMetaField,
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlParticleArrayHelperDependencies[] = {&vlParticleArray::arkRegister,
                                                                      nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArrayHelper, Core::vlObject,
                       &vlParticleArrayHelper::arkRegisterInitialize, nullptr,
                       kvlParticleArrayHelperDependencies)

Core::vlObjectRefMetaField* vlParticleArrayHelper::k_particleArray = nullptr;
Math::vlVec4fMetaField* vlParticleArrayHelper::k_randomVector = nullptr;
Core::vlBoolMetaField* vlParticleArrayHelper::k_globalRandomNumber = nullptr;

Core::vlMetaEnum* vlParticleArrayHelper::getVL_GFX_PARTICLE_ARRAY_HELPER_COMPONENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT, vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST);
}

void vlParticleArrayHelper::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlParticleArrayHelper, particleArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlParticleArray::getClassTypeLazy())),
        VL_FIELD_SET(vlParticleArrayHelper, randomVector, Math::vlVec4fMetaField,
                     f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f))),
        VL_FIELD(vlParticleArrayHelper, globalRandomNumber, Core::vlBoolMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
