#include "gfx/vlGfxShaderConstant.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlGfxStateModifierList, Core::vlDataList,
                       &vlGfxStateModifierList::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* vlGfxStateModifierList::k_data = nullptr;

void vlGfxStateModifierList::arkRegisterInitialize()
{
    // The elements are state modifiers: a field of its own describes them.
    Core::vlEnumMetaField* element = Core::vlEnumMetaField::_instantiateFromPool(nullptr);
    element->setMetaEnumGetter(&getVL_GFX_STATE_MODIFIERMetaEnum);
    element->setFieldName("VL_GFX_STATE_MODIFIER");
    element->validate();
    Core::vlReplaceInheritedMemoryField(_Meta, "_data", element,
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
    element->release();
}

namespace
{
const Core::vlArkRegisterCall kvlGfxShaderConstantDependencies[] = {
    &vlGfxStateModifierList::arkRegister, &Core::vlUnsignedIntList::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderConstant, Core::vlNamedObject,
                       &vlGfxShaderConstant::arkRegisterInitialize, nullptr,
                       kvlGfxShaderConstantDependencies)

Core::vlEnumMetaField* vlGfxShaderConstant::k_dataType = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_baseRegister = nullptr;
Core::vlStringMetaField* vlGfxShaderConstant::k_parameterName = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_elementSize = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_vectorWidth = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_elementIndex = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_elementCount = nullptr;
Core::vlObjectRefMetaField* vlGfxShaderConstant::k_modifiers = nullptr;
Core::vlUnsignedIntMetaField* vlGfxShaderConstant::k_reserved = nullptr;
Core::vlBoolMetaField* vlGfxShaderConstant::k_cachingEnabled = nullptr;
Core::vlIntMetaField* vlGfxShaderConstant::k_stateFieldHandle = nullptr;
Core::vlIntMetaField* vlGfxShaderConstant::k_parameterNameHandle = nullptr;
Core::vlObjectRefMetaField* vlGfxShaderConstant::k_cachedValue = nullptr;

void vlGfxShaderConstant::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlGfxShaderConstant, dataType, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_SHADER_CONSTANT_DATA_TYPEMetaEnum);
                     f->setDefault(VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR)),
        VL_FIELD(vlGfxShaderConstant, baseRegister, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlGfxShaderConstant, parameterName, Core::vlStringMetaField,
                     f->setDefault("")),
        VL_FIELD_SET(vlGfxShaderConstant, elementSize, Core::vlUnsignedIntMetaField,
                     f->setDefault(1)),
        VL_FIELD_SET(vlGfxShaderConstant, vectorWidth, Core::vlUnsignedIntMetaField,
                     f->setDefault(4)),
        VL_FIELD(vlGfxShaderConstant, elementIndex, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlGfxShaderConstant, elementCount, Core::vlUnsignedIntMetaField,
                     f->setDefault(1)),
        VL_FIELD_SET(vlGfxShaderConstant, modifiers, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlGfxStateModifierList::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD(vlGfxShaderConstant, reserved, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlGfxShaderConstant, cachingEnabled, Core::vlBoolMetaField),
        VL_FIELD_SET(vlGfxShaderConstant, stateFieldHandle, Core::vlIntMetaField, f->setDefault(-1);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlGfxShaderConstant, parameterNameHandle, Core::vlIntMetaField,
                     f->setDefault(-1);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlGfxShaderConstant, cachedValue, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlUnsignedIntList::getClassTypeLazy());
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderDefine, Core::vlNamedObject,
                       &vlGfxShaderDefine::arkRegisterInitialize, nullptr, nullptr)

Core::vlObjectRefMetaField* vlGfxShaderDefine::k_value = nullptr;
Core::vlBoolMetaField* vlGfxShaderDefine::k_enabledState = nullptr;

void vlGfxShaderDefine::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlGfxShaderDefine, value, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlObject::getClassTypeLazy())),
        VL_FIELD_SET(vlGfxShaderDefine, enabledState, Core::vlBoolMetaField, f->setDefault(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlGfxShaderDefine::setValue(Core::vlObject* value)
{
    Core::vlObject::ref(value);
    Core::vlObject* old = _value;
    _value = value;
    Core::vlObject::release(old);
}

VL_GFX_IMPLEMENT_CLASS(vlTextureSamplerSource, Core::vlNamedObject,
                       &vlTextureSamplerSource::arkRegisterInitialize, nullptr, nullptr)

Core::vlUnsignedIntMetaField* vlTextureSamplerSource::k_textureUnit = nullptr;
Core::vlUnsignedIntMetaField* vlTextureSamplerSource::k_samplerNumber = nullptr;
Core::vlUnsignedIntMetaField* vlTextureSamplerSource::k_reserved = nullptr;

void vlTextureSamplerSource::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlTextureSamplerSource, textureUnit, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlTextureSamplerSource, samplerNumber, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlTextureSamplerSource, reserved, Core::vlUnsignedIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlGfxShaderConstantListDependencies[] = {
    &vlGfxShaderConstant::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderConstantList, Core::vlObjectList, nullptr, nullptr,
                       kvlGfxShaderConstantListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlGfxShaderDefineListDependencies[] = {
    &vlGfxShaderDefine::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderDefineList, Core::vlObjectList, nullptr, nullptr,
                       kvlGfxShaderDefineListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlTextureSamplerSourceListDependencies[] = {
    &vlTextureSamplerSource::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTextureSamplerSourceList, Core::vlObjectList, nullptr, nullptr,
                       kvlTextureSamplerSourceListDependencies)

} // namespace Vor::Gfx
