#pragma once

// The viewer's own attributes. They travel on the traversal's attribute stacks, where the
// viewer's shaders read them (getTop); none of them changes the render context itself.
//
// MaterialAttr bundles the engine attributes of one material; the shaders take the parts out
// and push or list them one by one. Each part is referenced by its setter (null allowed) and
// released by the bundle.
// LayerAttr and ComponentInstanceAttr name the model layer and component instance in force
// (not owned, not reference-counted).
// GeometryStateAttr says whether the geometry below draws normally, faded towards a colour,
// or not at all (see GeometryShader).

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlMetaEnum.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "velmoraext/ModelForward.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API MaterialAttr : public Attrs::vlVisualAttribute
{
    VL_ENGINE_CLASS(MaterialAttr)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_material;
    static Core::vlObjectRefMetaField* k_color;
    static Core::vlObjectRefMetaField* k_texture_state;
    static Core::vlObjectRefMetaField* k_texture_bind;
    static Core::vlObjectRefMetaField* k_texture_matrix_state;
    static Core::vlObjectRefMetaField* k_texture_matrix;
    static Core::vlObjectRefMetaField* k_blend_state;
    static Core::vlObjectRefMetaField* k_alpha_state;
    static Core::vlObjectRefMetaField* k_alpha_function;
    static Core::vlObjectRefMetaField* k_depth_write_state;
    static Core::vlObjectRefMetaField* k_stencil_state;

    MaterialAttr();

    Attrs::vlMaterialAttr* getMaterial() const { return _material; }
    void setMaterial(Attrs::vlMaterialAttr* part);
    Attrs::vlColorAttr* getColor() const { return _color; }
    void setColor(Attrs::vlColorAttr* part);
    Attrs::vlTextureStateAttr* getTextureState() const { return _texture_state; }
    void setTextureState(Attrs::vlTextureStateAttr* part);
    Attrs::vlTextureBindAttr* getTextureBind() const { return _texture_bind; }
    void setTextureBind(Attrs::vlTextureBindAttr* part);
    Attrs::vlTextureMatrixStateAttr* getTextureMatrixState() const { return _texture_matrix_state; }
    void setTextureMatrixState(Attrs::vlTextureMatrixStateAttr* part);
    Attrs::vlTextureMatrixAttr* getTextureMatrix() const { return _texture_matrix; }
    void setTextureMatrix(Attrs::vlTextureMatrixAttr* part);
    Attrs::vlBlendStateAttr* getBlendState() const { return _blend_state; }
    void setBlendState(Attrs::vlBlendStateAttr* part);
    Attrs::vlAlphaStateAttr* getAlphaState() const { return _alpha_state; }
    void setAlphaState(Attrs::vlAlphaStateAttr* part);
    Attrs::vlAlphaFunctionAttr* getAlphaFunction() const { return _alpha_function; }
    void setAlphaFunction(Attrs::vlAlphaFunctionAttr* part);
    Attrs::vlDepthWriteStateAttr* getDepthWriteState() const { return _depth_write_state; }
    void setDepthWriteState(Attrs::vlDepthWriteStateAttr* part);
    Attrs::vlStencilStateAttr* getStencilState() const { return _stencil_state; }
    void setStencilState(Attrs::vlStencilStateAttr* part);

    // Nothing: the bundle's parts are pushed one by one.
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Attrs::vlMaterialAttr* _material;
    Attrs::vlColorAttr* _color;
    Attrs::vlTextureStateAttr* _texture_state;
    Attrs::vlTextureBindAttr* _texture_bind;
    Attrs::vlTextureMatrixStateAttr* _texture_matrix_state;
    Attrs::vlTextureMatrixAttr* _texture_matrix;
    Attrs::vlBlendStateAttr* _blend_state;
    Attrs::vlAlphaStateAttr* _alpha_state;
    Attrs::vlAlphaFunctionAttr* _alpha_function;
    Attrs::vlDepthWriteStateAttr* _depth_write_state;
    Attrs::vlStencilStateAttr* _stencil_state;
};

class VL_VELMORAEXT_API LayerAttr : public Attrs::vlAttr
{
    VL_ENGINE_CLASS(LayerAttr)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlStructMetaField* k_layer;

    LayerAttr();

    void setLayer(const orlend::model::CLayer* layer) { _layer = layer; }
    const orlend::model::CLayer* getLayer() const { return _layer; }

    // Forgets the layer.
    void userResetFields(bool fromFile) override;

protected:
    const orlend::model::CLayer* _layer;
};

class VL_VELMORAEXT_API ComponentInstanceAttr : public Attrs::vlAttr
{
    VL_ENGINE_CLASS(ComponentInstanceAttr)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlStructMetaField* k_instance;

    ComponentInstanceAttr();

    void setInstance(const orlend::model::CComponentInstance* instance) { _instance = instance; }
    const orlend::model::CComponentInstance* getInstance() const { return _instance; }

    // Forgets the instance.
    void userResetFields(bool fromFile) override;

protected:
    const orlend::model::CComponentInstance* _instance;
};

enum GeometryState : int32_t
{
    GEOMETRY_STATE_NORMAL = 0,
    GEOMETRY_STATE_FADED = 1,
    GEOMETRY_STATE_HIDDEN = 2
};

class VL_VELMORAEXT_API GeometryStateAttr : public Attrs::vlVisualAttribute
{
    VL_ENGINE_CLASS(GeometryStateAttr)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlEnumMetaField* k_state;
    static Core::vlFloatMetaField* k_fadeWeight;
    static Math::vlVec4fMetaField* k_fadeColor;

    // The meta enum "GeometryState", made on the first call.
    static Core::vlMetaEnum* getGeometryStateMetaEnum();

    GeometryStateAttr();

    void setState(GeometryState state) { _state = state; }
    GeometryState getState() const { return _state; }
    // 0 draws in the fade colour, 1 in the colour in force.
    void setFadeWeight(float weight) { _fadeWeight = weight; }
    float getFadeWeight() const { return _fadeWeight; }
    void setFadeColor(const Math::vlVec4f& color) { _fadeColor = color; }
    const Math::vlVec4f& getFadeColor() const { return _fadeColor; }

    // Nothing: GeometryShader reads the attribute.
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    GeometryState _state;
    float _fadeWeight;
    Math::vlVec4f _fadeColor;
};

} // namespace Vor::tarvio
