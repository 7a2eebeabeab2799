/*
 * Registers the shader parameter classes with the engine's run-time type system and implements the
 * parts of them that own references or keep state. A constant can remember the last value sent:
 * enableCaching prepares the storage, and updateCachedValue then tells the caller whether a new
 * value has to go out. Handles are looked up once and kept. Setters for objects hold counted
 * references, and the list classes at the end add only a typed element.
 */
#include "gfx/vlGfxShaderConstant.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlString.h"

#include <cstring>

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
    // Swaps the inherited description of _data for one whose elements are the modifier
    // enumeration, and stores the new field's key in k_data.
    Core::vlReplaceInheritedMemoryField(_Meta, "_data", element,
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
    element->release();
}

namespace
{
// The modifiers and cachedValue fields refer to these two classes, hence they are registered
// first. The null entry ends the table.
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

void vlGfxShaderConstant::setParameterName(const char* name)
{
    _parameterName =
        Core::vlInternalStringPool::getDefault()->setString(name != nullptr ? name : "");
}

void vlGfxShaderConstant::setModifiers(vlGfxStateModifierList* modifiers)
{
    // The new list is referenced before the old one is released, so setting the same list again
    // takes its count from 1 to 2 and back, not through 0.
    Core::vlObject::ref(modifiers);
    vlGfxStateModifierList* old = _modifiers;
    _modifiers = modifiers;
    Core::vlObject::release(old);
}

int vlGfxShaderConstant::getStateFieldHandle(vlVisualContext* context)
{
    // A handle of 0 or more is returned without consulting the context, even if a different one is
    // passed. A negative result is not final: the next call with a context looks the name up
    // again.
    if (_stateFieldHandle >= 0 || context == nullptr)
        return _stateFieldHandle;
    _stateFieldHandle = static_cast<int32_t>(context->getStateFieldHandle(getName()));
    return _stateFieldHandle;
}

void vlGfxShaderConstant::enableCaching(unsigned bytes)
{
    if (_cachedValue == nullptr)
        _cachedValue = Core::vlUnsignedIntList::_instantiate(getMemoryPool());
    // Sizes are expected in multiples of four, since a remainder is dropped: 64 bytes give 16
    // words, 18 bytes give 4.
    const uint32_t words = bytes / 4;
    _cachedValue->setCount(words);
    if (words > 0)
        std::memset(_cachedValue->getData(), 0, words * sizeof(uint32_t));
    _cachingEnabled = true;
    // Also applies when caching is enabled a second time, so the next value is sent even if it is
    // all zeros like the fresh cache.
    _cacheHoldsValue = false;
}

void vlGfxShaderConstant::disableCaching()
{
    Core::vlObject::release(_cachedValue);
    _cachedValue = nullptr;
    _cachingEnabled = false;
    _cacheHoldsValue = false;
}

bool vlGfxShaderConstant::updateCachedValue(const void* data, unsigned bytes)
{
    // Both tests are needed: cachedValue is marked non-persistent while cachingEnabled is not, so
    // the flag can be set without a list.
    if (!_cachingEnabled || _cachedValue == nullptr)
        return true;
    const uint32_t words = bytes / 4;
    if (words > _cachedValue->getCount())
    {
        // A value larger than the cache: it grows, and holds no value until this one is sent.
        _cachedValue->setCount(words);
        _cacheHoldsValue = false;
    }
    // Fetched after the possible growth, because setCount may move the storage.
    uint32_t* cache = _cachedValue->getData();
    // Compares bits, not numbers: 0.0 and -0.0 count as different. Only the words passed in are
    // compared, so 4 words against a cache of 16 leave the other 12 out.
    if (_cacheHoldsValue && std::memcmp(cache, data, words * 4) == 0)
        return false;
    std::memcpy(cache, data, words * 4);
    // The value counts as sent from here on, so a caller that receives true must really send it.
    _cacheHoldsValue = true;
    return true;
}

VL_GFX_IMPLEMENT_CLASS(vlGfxShaderDefine, Core::vlNamedObject,
                       &vlGfxShaderDefine::arkRegisterInitialize, nullptr, nullptr)

void vlGfxShaderDefine::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlGfxShaderDefine);
}

void vlGfxShaderDefine::setValue(Core::vlObject* value)
{
    // Same order as in setModifiers, for the same reason.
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
// Registers the element class ahead of its list; the two tables below do likewise.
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

// No initialise function is passed, as the list has no fields of its own to register.
VL_GFX_IMPLEMENT_CLASS(vlTextureSamplerSourceList, Core::vlObjectList, nullptr, nullptr,
                       kvlTextureSamplerSourceListDependencies)

} // namespace Vor::Gfx
