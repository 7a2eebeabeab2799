#include "gfx/vlGfxShaderConstant.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlGfxStateModifierList, Core::vlDataList,
                       &vlGfxStateModifierList::arkRegisterInitialize, nullptr, nullptr)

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

void vlGfxShaderConstant::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlGfxShaderConstant);
}

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderDefine, Core::vlNamedObject,
                       &vlGfxShaderDefine::arkRegisterInitialize, nullptr, nullptr)

void vlGfxShaderDefine::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlGfxShaderDefine);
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

void vlTextureSamplerSource::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlTextureSamplerSource);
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
