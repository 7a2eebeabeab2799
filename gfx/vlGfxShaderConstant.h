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

    static Core::vlMemoryRefMetaField* k_data;
};

class VL_GFX_API vlGfxShaderConstant : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlGfxShaderConstant)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlEnumMetaField* k_dataType;
    static Core::vlUnsignedIntMetaField* k_baseRegister;
    static Core::vlStringMetaField* k_parameterName;
    static Core::vlUnsignedIntMetaField* k_elementSize;
    static Core::vlUnsignedIntMetaField* k_vectorWidth;
    static Core::vlUnsignedIntMetaField* k_elementIndex;
    static Core::vlUnsignedIntMetaField* k_elementCount;
    static Core::vlObjectRefMetaField* k_modifiers;
    static Core::vlUnsignedIntMetaField* k_reserved;
    static Core::vlBoolMetaField* k_cachingEnabled;
    static Core::vlIntMetaField* k_stateFieldHandle;
    static Core::vlIntMetaField* k_parameterNameHandle;
    static Core::vlObjectRefMetaField* k_cachedValue;

    const Core::vlUnsignedIntList* getCachedValue() const { return _cachedValue; }

protected:
    VL_GFX_SHADER_CONSTANT_DATA_TYPE _dataType;
    uint32_t _baseRegister;
    const char* _parameterName;
    uint32_t _elementSize;
    uint32_t _vectorWidth;
    uint32_t _elementIndex;
    uint32_t _elementCount;
    vlGfxStateModifierList* _modifiers;
    uint32_t _reserved;
    bool _cachingEnabled;
    int32_t _stateFieldHandle;
    int32_t _parameterNameHandle;
    Core::vlUnsignedIntList* _cachedValue;
};

class VL_GFX_API vlGfxShaderDefine : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlGfxShaderDefine)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_value;
    static Core::vlBoolMetaField* k_enabledState;

    // Stores the value (a reference on the new one, the old one released).
    void setValue(Core::vlObject* value);
    Core::vlObject* getValue() const { return _value; }

protected:
    Core::vlObject* _value;
    bool _enabledState;
};

class VL_GFX_API vlTextureSamplerSource : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlTextureSamplerSource)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlUnsignedIntMetaField* k_textureUnit;
    static Core::vlUnsignedIntMetaField* k_samplerNumber;
    static Core::vlUnsignedIntMetaField* k_reserved;

protected:
    uint32_t _textureUnit;
    uint32_t _samplerNumber;
    uint32_t _reserved;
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
