/*
 * Attaches a set of shaders and a pixel scale to a traversal through two fields that are added to
 * the traversal class at run time. The Register functions share appendTraversalField, which builds
 * a field, links it to its static key and appends it; the getters and setters then reach a
 * traversal's value through that key. A null key means that the field is not registered, which is
 * why each accessor tests it first. The destructors of the shader classes are also defined here.
 */
#include "velmoraext/ShaderLibrary.h"

#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

namespace Vor::tarvio
{

namespace
{

// The two run-time fields, kept as the fields' keys: the core stores each field into its key
// when it is appended and clears the key when it shuts down, so a later engine start
// registers the field afresh instead of reading a field that no longer exists.
Core::vlRawRefMetaField* shaderLibraryField = nullptr;
Core::vlFloatMetaField* pixelScaleField = nullptr;

template <class Field>
void appendTraversalField(Field*& key, const char* name, void (*configure)(Field*))
{
    // A key that is already set makes a second Register call harmless: it does not append the same
    // field name twice.
    if (key != nullptr)
        return;
    Field* field = Field::_instantiateFromPool(nullptr);
    // The key is still null on this path, so a later Register call tries again.
    if (field == nullptr)
        return;
    field->setFieldName(name);
    field->setPersistent(false);
    // Name, persistence, default and key are all set before the append, because the append
    // validates the field and fills the key.
    configure(field);
    field->setKey(reinterpret_cast<Core::vlMetaField**>(&key));
    Sg::vlTraversal::getClassMetaSafe()->appendRunTimeFieldAndValidate(field);
    // The traversal meta object holds the field from here on.
    Core::vlObject::release(field);
}

} // namespace

BaseShader::~BaseShader() = default;

void BaseShader::PrepareShadersForTraversal() {}

// A destructor defaulted outside its class is an ordinary function, so its code is emitted once,
// here, and not in every source that includes the header.
#define VL_VELMORAEXT_SHADER_DESTRUCTOR_(Shader) Shader::~Shader() = default;
VL_VELMORAEXT_SHADER_DESTRUCTOR_(RootComponentShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ComponentDefinitionShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ComponentInstanceShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(EdgeShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(FaceShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ImageFaceShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(PolylineShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ConstructionLineShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ConstructionPointShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ClipPlaneShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(SectionCutShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(SectionPlaneShader)
VL_VELMORAEXT_SHADER_DESTRUCTOR_(ImageOverlayShader)
#undef VL_VELMORAEXT_SHADER_DESTRUCTOR_

void ShaderLibrary::Register()
{
    appendTraversalField<Core::vlRawRefMetaField>(shaderLibraryField, "_shaderLibrary",
                                                  [](Core::vlRawRefMetaField* field)
                                                  { field->setDefault(nullptr); });
}

ShaderLibrary* ShaderLibrary::GetShaderLibrary(const Sg::vlTraversal* traversal)
{
    if (shaderLibraryField == nullptr || traversal == nullptr)
        return nullptr;
    // The cast is unchecked, so the field must hold nothing but a ShaderLibrary pointer or null.
    return static_cast<ShaderLibrary*>(shaderLibraryField->getValue(traversal));
}

void ShaderLibrary::SetShaderLibrary(ShaderLibrary* library, Sg::vlTraversal* traversal)
{
    if (shaderLibraryField == nullptr || traversal == nullptr)
        return;
    // The traversal takes no reference to the library. The caller keeps it alive while the
    // traversal uses it, or sets null before destroying it.
    shaderLibraryField->setValue(traversal, library);
}

void ShaderLibrary::SetAllShadersEnabled(bool enabled)
{
    // The loop reaches only the slots listed here, so a slot added to the class needs an entry in
    // this array too. The common base pointer lets one loop serve all the shader types.
    BaseShader* const shaders[] = {_rootComponent,
                                   _componentDefinition,
                                   _componentInstance,
                                   _edge,
                                   _face,
                                   _imageFace,
                                   _polyline,
                                   _constructionLine,
                                   _constructionPoint,
                                   _clipPlane,
                                   _sectionCut,
                                   _sectionPlane,
                                   _imageOverlay};
    for (BaseShader* shader : shaders)
        if (shader != nullptr)
            shader->set_enabled(enabled);
}

void PixelSizeScale::Register()
{
    appendTraversalField<Core::vlFloatMetaField>(pixelScaleField, "_pixelScale",
                                                 [](Core::vlFloatMetaField* field)
                                                 { field->setDefault(1.0f); });
}

float PixelSizeScale::GetValue(Sg::vlTraversal* traversal)
{
    // The fallback equals the field's default, so a caller can multiply by the result whether or
    // not the field exists. A null traversal gets 1.0 as well.
    if (pixelScaleField == nullptr || traversal == nullptr)
        return 1.0f;
    return pixelScaleField->getValue(traversal);
}

void PixelSizeScale::SetValue(float value, Sg::vlTraversal* traversal)
{
    if (pixelScaleField == nullptr || traversal == nullptr)
        return;
    // The value is passed on as it is, with no check for zero or negative factors.
    pixelScaleField->setValue(traversal, value);
}

} // namespace Vor::tarvio
