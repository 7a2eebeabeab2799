/*
 * Defines four attribute classes that carry data and leave the graphics context alone: a bundle of
 * material and render state parts, two holders of a single model pointer, and a display state with
 * fade values. Each class gives the engine a registration function whose table describes its
 * fields, and its constructor puts the members into a known state. MaterialAttr manages counted
 * references, so its parts are replaced through setters; the two pointer holders instead clear
 * their pointer when the engine resets their fields.
 */
#include "velmoraext/ViewerAttributes.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
// The types of MaterialAttr's parts, in field order.
const Core::vlArkRegisterCall kMaterialPartsFirst[] = {
    &Attrs::vlMaterialAttr::arkRegister,           &Attrs::vlColorAttr::arkRegister,
    &Attrs::vlTextureStateAttr::arkRegister,       &Attrs::vlTextureBindAttr::arkRegister,
    &Attrs::vlTextureMatrixStateAttr::arkRegister, &Attrs::vlTextureMatrixAttr::arkRegister,
    &Attrs::vlBlendStateAttr::arkRegister,         &Attrs::vlAlphaStateAttr::arkRegister,
    &Attrs::vlAlphaFunctionAttr::arkRegister,      &Attrs::vlDepthWriteStateAttr::arkRegister,
    &Attrs::vlStencilStateAttr::arkRegister,       nullptr};
} // namespace

// MaterialAttr also passes the registration functions of its part types, because its field table
// refers to those types. The list ends at its null entry, which must stay last. The other three
// classes have no such parts and pass null.
VL_IMPLEMENT_ENGINE_CLASS(MaterialAttr, Attrs::vlVisualAttribute, ::_tarvio_velmoraext_Init,
                          &MaterialAttr::arkRegisterInitialize, nullptr, kMaterialPartsFirst)
VL_IMPLEMENT_ENGINE_CLASS(LayerAttr, Attrs::vlAttr, ::_tarvio_velmoraext_Init,
                          &LayerAttr::arkRegisterInitialize, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(ComponentInstanceAttr, Attrs::vlAttr, ::_tarvio_velmoraext_Init,
                          &ComponentInstanceAttr::arkRegisterInitialize, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(GeometryStateAttr, Attrs::vlVisualAttribute, ::_tarvio_velmoraext_Init,
                          &GeometryStateAttr::arkRegisterInitialize, nullptr, nullptr)

// MaterialAttr

Core::vlObjectRefMetaField* MaterialAttr::k_material = nullptr;
// These pointers are null before registration; each belongs to the member of the same name in the
// field table below.
Core::vlObjectRefMetaField* MaterialAttr::k_color = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_texture_state = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_texture_bind = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_texture_matrix_state = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_texture_matrix = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_blend_state = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_alpha_state = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_alpha_function = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_depth_write_state = nullptr;
Core::vlObjectRefMetaField* MaterialAttr::k_stencil_state = nullptr;

// The parts must start as null, since a setter replaces the previous reference and would otherwise
// work on an undefined pointer. A null part means that the bundle holds nothing for that state.
MaterialAttr::MaterialAttr()
    : _material(nullptr), _color(nullptr), _texture_state(nullptr), _texture_bind(nullptr),
      _texture_matrix_state(nullptr), _texture_matrix(nullptr), _blend_state(nullptr),
      _alpha_state(nullptr), _alpha_function(nullptr), _depth_write_state(nullptr),
      _stencil_state(nullptr)
{
}

// A new part needs a row here, a null in the constructor, a setter, and its type in
// kMaterialPartsFirst. Its place in the table also fixes when it is released, as the next comment
// explains.
void MaterialAttr::arkRegisterInitialize()
{
    // The core releases reference fields last field first when the bundle is destroyed.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, material, Attrs::vlMaterialAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, color, Attrs::vlColorAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, texture_state, Attrs::vlTextureStateAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, texture_bind, Attrs::vlTextureBindAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, texture_matrix_state,
                                 Attrs::vlTextureMatrixStateAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, texture_matrix, Attrs::vlTextureMatrixAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, blend_state, Attrs::vlBlendStateAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, alpha_state, Attrs::vlAlphaStateAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, alpha_function, Attrs::vlAlphaFunctionAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, depth_write_state, Attrs::vlDepthWriteStateAttr),
        VL_VELMORAEXT_REF_FIELD_(MaterialAttr, stencil_state, Attrs::vlStencilStateAttr),
    };
    VL_REGISTER_FIELDS(fields);
}

// This setter and the ten after it go through replaceReference because the members are counted
// references that the core releases with the bundle. A plain assignment would leave the counts of
// the old and the new part out of balance. The setters are independent of each other, so the parts
// can be set in whatever order suits the caller.
void MaterialAttr::setMaterial(Attrs::vlMaterialAttr* part)
{
    detail::replaceReference(_material, part);
}
void MaterialAttr::setColor(Attrs::vlColorAttr* part)
{
    detail::replaceReference(_color, part);
}
void MaterialAttr::setTextureState(Attrs::vlTextureStateAttr* part)
{
    detail::replaceReference(_texture_state, part);
}
void MaterialAttr::setTextureBind(Attrs::vlTextureBindAttr* part)
{
    detail::replaceReference(_texture_bind, part);
}
void MaterialAttr::setTextureMatrixState(Attrs::vlTextureMatrixStateAttr* part)
{
    detail::replaceReference(_texture_matrix_state, part);
}
void MaterialAttr::setTextureMatrix(Attrs::vlTextureMatrixAttr* part)
{
    detail::replaceReference(_texture_matrix, part);
}
void MaterialAttr::setBlendState(Attrs::vlBlendStateAttr* part)
{
    detail::replaceReference(_blend_state, part);
}
void MaterialAttr::setAlphaState(Attrs::vlAlphaStateAttr* part)
{
    detail::replaceReference(_alpha_state, part);
}
void MaterialAttr::setAlphaFunction(Attrs::vlAlphaFunctionAttr* part)
{
    detail::replaceReference(_alpha_function, part);
}
void MaterialAttr::setDepthWriteState(Attrs::vlDepthWriteStateAttr* part)
{
    detail::replaceReference(_depth_write_state, part);
}
void MaterialAttr::setStencilState(Attrs::vlStencilStateAttr* part)
{
    detail::replaceReference(_stencil_state, part);
}

// Applying the bundle changes nothing in the context and does not apply its parts either. Code
// that wants their effect has to take the parts from the bundle and apply them itself.
void MaterialAttr::apply(Gfx::vlVisualContext*) {}
void MaterialAttr::synchronizeDefault(Gfx::vlVisualContext*) {}

// LayerAttr and ComponentInstanceAttr

Core::vlStructMetaField* LayerAttr::k_layer = nullptr;

// The pointer starts as null, the same state to which userResetFields returns it.
LayerAttr::LayerAttr() : _layer(nullptr) {}

void LayerAttr::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(LayerAttr, layer),
    };
    VL_REGISTER_FIELDS(fields);
}

// The base class resets its own fields first, then the pointer is cleared whatever fromFile says,
// so a layer address from before the reset is not kept. It is a plain assignment, unlike the
// counted parts of MaterialAttr.
void LayerAttr::userResetFields(bool fromFile)
{
    Attrs::vlAttr::userResetFields(fromFile);
    _layer = nullptr;
}

Core::vlStructMetaField* ComponentInstanceAttr::k_instance = nullptr;

ComponentInstanceAttr::ComponentInstanceAttr() : _instance(nullptr) {}

void ComponentInstanceAttr::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(ComponentInstanceAttr, instance),
    };
    VL_REGISTER_FIELDS(fields);
}

// Follows the same pattern as LayerAttr: the base reset comes first, then the instance pointer is
// cleared in both cases of fromFile.
void ComponentInstanceAttr::userResetFields(bool fromFile)
{
    Attrs::vlAttr::userResetFields(fromFile);
    _instance = nullptr;
}

// GeometryStateAttr

Core::vlEnumMetaField* GeometryStateAttr::k_state = nullptr;
Core::vlFloatMetaField* GeometryStateAttr::k_fadeWeight = nullptr;
Math::vlVec4fMetaField* GeometryStateAttr::k_fadeColor = nullptr;

// Creates the enum description on the first call and returns the same object afterwards, so all
// users of the state field share one description.
Core::vlMetaEnum* GeometryStateAttr::getGeometryStateMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"GEOMETRY_STATE_NORMAL", "GEOMETRY_STATE_FADED",
                                            "GEOMETRY_STATE_HIDDEN"};
        // Names and values are matched by position, and the count of 3 passed below covers both
        // arrays. A new state has to be added to both at the same index, and the count raised with
        // them.
        static const int32_t values[] = {GEOMETRY_STATE_NORMAL, GEOMETRY_STATE_FADED,
                                         GEOMETRY_STATE_HIDDEN};
        metaEnum = Core::vlMetaEnum::createMetaEnum("GeometryState", names, values, 3);
    }
    return metaEnum;
}

// Starts as normal with no fade weight; the fade colour is left to the default constructor of its
// own type.
GeometryStateAttr::GeometryStateAttr() : _state(GEOMETRY_STATE_NORMAL), _fadeWeight(0.0f) {}

void GeometryStateAttr::arkRegisterInitialize()
{
    // The state row hands over the getter, not the enum itself, so the description can be created
    // when it is first asked for. The default repeats the constructor's value, and the two must be
    // changed together. The fade rows set no default of their own here.
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(GeometryStateAttr, state, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&GeometryStateAttr::getGeometryStateMetaEnum);
                     f->setDefault(GEOMETRY_STATE_NORMAL)),
        VL_FIELD(GeometryStateAttr, fadeWeight, Core::vlFloatMetaField),
        VL_FIELD(GeometryStateAttr, fadeColor, Math::vlVec4fMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

// The state is only stored: applying the attribute neither hides nor fades anything, so that has
// to be done by code that reads the fields.
void GeometryStateAttr::apply(Gfx::vlVisualContext*) {}
void GeometryStateAttr::synchronizeDefault(Gfx::vlVisualContext*) {}

} // namespace Vor::tarvio
