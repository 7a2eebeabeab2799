#pragma once

// Shader parameters: constants with their state modifiers, defines and texture sampler
// sources.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlGfxStateModifierList : public Core::vlTDataList<VL_GFX_STATE_MODIFIER>
{
    VL_ENGINE_CLASS(vlGfxStateModifierList)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_data = nullptr;
};

#define vlGfxShaderConstant_FIELDS(X)                                                              \
    X(dataType, VL_GFX_SHADER_CONSTANT_DATA_TYPE, Core::vlEnumMetaField,                           \
      f->setMetaEnumGetter(&getVL_GFX_SHADER_CONSTANT_DATA_TYPEMetaEnum);                          \
      f->setDefault(VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR))                                \
    X(baseRegister, uint32_t, Core::vlUnsignedIntMetaField)                                        \
    X(parameterName, const char*, Core::vlStringMetaField, f->setDefault(""))                      \
    X(elementSize, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(1))                       \
    X(vectorWidth, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(4))                       \
    X(elementIndex, uint32_t, Core::vlUnsignedIntMetaField)                                        \
    X(elementCount, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(1))                      \
    X(modifiers, vlGfxStateModifierList*, Core::vlObjectRefMetaField,                              \
      f->setReferencedClass(vlGfxStateModifierList::getClassTypeLazy());                           \
      f->setCreatedWithObject(true))                                                               \
    X(reserved, uint32_t, Core::vlUnsignedIntMetaField)                                            \
    X(cachingEnabled, bool, Core::vlBoolMetaField)                                                 \
    X(stateFieldHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false)) \
    X(parameterNameHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1);                       \
      f->setPersistent(false))                                                                     \
    X(cachedValue, Core::vlUnsignedIntList*, Core::vlObjectRefMetaField,                           \
      f->setReferencedClass(Core::vlUnsignedIntList::getClassTypeLazy());                          \
      f->setPersistent(false))

class VL_GFX_API vlGfxShaderConstant : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlGfxShaderConstant)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlGfxShaderConstant)

    void setDataType(VL_GFX_SHADER_CONSTANT_DATA_TYPE type) { _dataType = type; }
    VL_GFX_SHADER_CONSTANT_DATA_TYPE getDataType() const { return _dataType; }
    void setBaseRegister(uint32_t value) { _baseRegister = value; }
    uint32_t getBaseRegister() const { return _baseRegister; }
    // The name is interned in the engine's default string pool.
    void setParameterName(const char* name);
    const char* getParameterName() const { return _parameterName; }
    void setElementSize(uint32_t value) { _elementSize = value; }
    uint32_t getElementSize() const { return _elementSize; }
    void setVectorWidth(uint32_t value) { _vectorWidth = value; }
    uint32_t getVectorWidth() const { return _vectorWidth; }
    void setElementIndex(uint32_t value) { _elementIndex = value; }
    uint32_t getElementIndex() const { return _elementIndex; }
    void setElementCount(uint32_t value) { _elementCount = value; }
    uint32_t getElementCount() const { return _elementCount; }
    void setReserved(uint32_t value) { _reserved = value; }
    uint32_t getReserved() const { return _reserved; }
    void setParameterNameHandle(int32_t handle) { _parameterNameHandle = handle; }
    int32_t getParameterNameHandle() const { return _parameterNameHandle; }
    // Keeps a counted reference to the list (null: none).
    void setModifiers(vlGfxStateModifierList* modifiers);
    vlGfxStateModifierList* getModifiers() const { return _modifiers; }

    bool getCachingEnabled() const { return _cachingEnabled; }
    // The state field that feeds the constant: the cached handle, else (with a context) the
    // context's handle of the constant's name, remembered.
    int getStateFieldHandle(vlVisualContext* context);
    // A cache of `bytes` bytes, zeroed. It holds no value yet: the first value is always
    // sent, since a program's parameters may start from initialisers or defaults.
    void enableCaching(unsigned bytes);
    void disableCaching();
    // Whether the value must be sent: always without caching; with caching, false when the
    // bytes equal the value last sent, else the cache takes them and the answer is true.
    bool updateCachedValue(const void* data, unsigned bytes);
    const Core::vlUnsignedIntList* getCachedValue() const { return _cachedValue; }

protected:
    VL_GFX_FIELD_MEMBERS(vlGfxShaderConstant)
    // Whether the cache holds a value that was sent.
    bool _cacheHoldsValue = false;
};

#define vlGfxShaderDefine_FIELDS(X)                                                                \
    X(value, Core::vlObject*, Core::vlObjectRefMetaField,                                          \
      f->setReferencedClass(Core::vlObject::getClassTypeLazy()))                                   \
    X(enabledState, bool, Core::vlBoolMetaField, f->setDefault(true))

class VL_GFX_API vlGfxShaderDefine : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlGfxShaderDefine)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlGfxShaderDefine)

    // Stores the value (a reference on the new one, the old one released).
    void setValue(Core::vlObject* value);
    Core::vlObject* getValue() const { return _value; }
    void setEnabledState(bool enabled) { _enabledState = enabled; }
    bool getEnabledState() const { return _enabledState; }

protected:
    VL_GFX_FIELD_MEMBERS(vlGfxShaderDefine)
};

#define vlTextureSamplerSource_FIELDS(X)                                                           \
    X(textureUnit, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(samplerNumber, uint32_t, Core::vlUnsignedIntMetaField)                                       \
    X(reserved, uint32_t, Core::vlUnsignedIntMetaField)

class VL_GFX_API vlTextureSamplerSource : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlTextureSamplerSource)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlTextureSamplerSource)

    void setTextureUnit(uint32_t unit) { _textureUnit = unit; }
    uint32_t getTextureUnit() const { return _textureUnit; }
    void setSamplerNumber(uint32_t sampler) { _samplerNumber = sampler; }
    uint32_t getSamplerNumber() const { return _samplerNumber; }
    void setReserved(uint32_t value) { _reserved = value; }
    uint32_t getReserved() const { return _reserved; }

protected:
    VL_GFX_FIELD_MEMBERS(vlTextureSamplerSource)
};

class VL_GFX_API vlGfxShaderConstantList : public Core::vlTObjectList<vlGfxShaderConstant>
{
    VL_ENGINE_CLASS(vlGfxShaderConstantList)
};

class VL_GFX_API vlGfxShaderDefineList : public Core::vlTObjectList<vlGfxShaderDefine>
{
    VL_ENGINE_CLASS(vlGfxShaderDefineList)
};

class VL_GFX_API vlTextureSamplerSourceList : public Core::vlTObjectList<vlTextureSamplerSource>
{
    VL_ENGINE_CLASS(vlTextureSamplerSourceList)
};

} // namespace Vor::Gfx
