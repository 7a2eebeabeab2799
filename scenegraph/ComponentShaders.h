#pragma once

// The shaders of the model's component nodes: the root, definitions and instances. They
// decide, before anything below is drawn, the state everything below inherits: the default
// layer and material, the line width, the shadow stencil switch, the faded or hidden look of
// geometry outside the component being edited, the turned pose of components that face the
// camera, the look of hidden and selected instances, and which subtrees are skipped.
//
// - RootComponentShader: the root's attributes in the shading, highlight and draw-edges
//   passes; RootComponentBackEdgeShader adds the dashed, unlit, blended, depth-test-free
//   state of the back-edges pass; RootComponentStencilShader draws the image-overlay pass's
//   faces into the stencil only (no colour), where the shading pass left their depth.
// - ComponentDefinitionBasicShader: the edit state, the size cull and the face-camera turn
//   of a definition's contents (image-overlay, back-edges and draw-edges passes);
//   ComponentDefinitionFullShader adds the selection box, the instance axes and the box
//   drawn in place of a component too small to show (shading and highlight passes).
// - ComponentInstanceShader: an instance group's material, layer, hidden stipples, shadow
//   stencil, mirrored winding and selection colour (as an override, so the whole selected
//   instance takes it); ComponentInstanceBackEdgeShader draws that colour translucent;
//   ComponentInstanceBasicShader only skips instances that are not shown (image overlay).

#include "scenegraph/ShaderBase.h"

namespace Vor::Math
{
class vlMatrix44f;
} // namespace Vor::Math

namespace orlend::model
{
class CComponentDefinition;
} // namespace orlend::model

namespace tarvio::graphics
{

class RootComponentShader : public Vor::tarvio::RootComponentShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(RootComponentShader)
    RootComponentShader(AttributePool* pool, PassSettings* settings);
    ~RootComponentShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::RootComponent* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The attributes of the whole model for the pass: the default layer (and its material
    // with colour by layer), line width 1, the shadow stencil test when face shadows are
    // drawn, and the inactive look when another component is being edited. Each step only
    // when what it needs exists.
    virtual void AppendRootAttributes(const orlend::model::CComponent* component,
                                      Vor::Sg::vlCommonTraversal* traversal,
                                      Vor::Attrs::vlNonRefCountedAttrList* list);
};

class RootComponentBackEdgeShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME(RootComponentBackEdgeShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentBackEdgeShader() override;
    // The base's attributes, then lighting, depth test and depth writes off, width 1, the
    // 0x0F0F stipple on and blending on.
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class RootComponentStencilShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME(RootComponentStencilShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentStencilShader() override;
    // Only: colour writes off, depth test and writes on, depth equal, the stencil marking 1.
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class ComponentDefinitionBasicShader : public Vor::tarvio::ComponentDefinitionShader,
                                       public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ComponentDefinitionBasicShader)
    ComponentDefinitionBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentDefinitionBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // 2 when the definition is not the component being edited (or there is no model, or the
    // options do not show the edit context); 0 when the traversal's instances are the model's
    // edit path (the edited instance itself); 1 for another instance of the edited definition.
    int32_t GetEditState(const orlend::model::CComponentDefinition* definition,
                         Vor::Sg::vlCommonTraversal* traversal) const;
    // False for a null definition, and for another instance of the edited definition while
    // such instances are hidden.
    bool IsDrawn(const orlend::model::CComponentDefinition* definition,
                 Vor::Sg::vlCommonTraversal* traversal) const;
    // Whether the node's box diagonal is shorter than the frame's level-of-detail size in
    // pixels at its centre; never for the component being edited or without a size.
    bool IsTooSmall(Vor::tarvio::ComponentDefinition* node,
                    Vor::Sg::vlCommonTraversal* traversal) const;
    // The edit state's look, and for face-camera definitions (not while one of their
    // instances is edited) the shadow stencil off in the lit pass and the turned model-view
    // matrix, with the instance's stored pose brought in step.
    void AppendDefinitionAttributes(const orlend::model::CComponentDefinition* definition,
                                    Vor::Sg::vlCommonTraversal* traversal,
                                    Vor::Attrs::vlNonRefCountedAttrList* list);
    // Stores the innermost instance's pose turned toward the viewer into the model, with
    // undo recording off and change notifications suppressed (both restored after), so that
    // drawing neither records an undo step nor rebuilds the graph.
    void UpdateFacingInstance(Vor::Sg::vlCommonTraversal* traversal) const;
};

class ComponentDefinitionFullShader : public ComponentDefinitionBasicShader
{
public:
    TARVIO_SHADER_NAME(ComponentDefinitionFullShader)
    using ComponentDefinitionBasicShader::ComponentDefinitionBasicShader;
    ~ComponentDefinitionFullShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // Draws the node's box in a pool colour at a line width; the node's list is left as it
    // was.
    void DrawBounds(Vor::tarvio::ComponentDefinition* node, Vor::Sg::vlCommonTraversal* traversal,
                    int colorIndex, int width);
    // Instance axes are on and the innermost instance lies in the component being edited.
    bool ShowsAxes(Vor::Sg::vlCommonTraversal* traversal) const;
};

class ComponentInstanceShader : public Vor::tarvio::ComponentInstanceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceShader)
    ComponentInstanceShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void AppendInstanceAttributes(const Vor::tarvio::ComponentInstanceProperty& property,
                                  Vor::Sg::vlCommonTraversal* traversal,
                                  Vor::Attrs::vlNonRefCountedAttrList* list,
                                  Vor::Attrs::vlNonRefCountedAttrList* overrides);
    // The colour a selected instance takes: the locked colour when locked, else the
    // highlight colour (null until the pool gives one).
    virtual Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property,
                          Vor::Sg::vlCommonTraversal* traversal);
};

class ComponentInstanceBackEdgeShader : public ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceBackEdgeShader)
    using ComponentInstanceShader::ComponentInstanceShader;
    ~ComponentInstanceBackEdgeShader() override;
    // The base's colour at alpha 0.25: a copy from the traversal's pool, so the pool's
    // shared colour keeps its alpha for the other passes and frames.
    Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property,
                          Vor::Sg::vlCommonTraversal* traversal) override;
};

// Keeps only the pass settings.
class ComponentInstanceBasicShader : public Vor::tarvio::ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME(ComponentInstanceBasicShader)
    ComponentInstanceBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    PassSettings* GetPassSettings() const { return m_settings; }

private:
    PassSettings* m_settings;
};

// The top model-view matrix turned about the component's own z axis, through its origin,
// until its y axis points away from the viewer; M itself when the z axis lies along the view.
Vor::Math::vlMatrix44f FaceCameraMatrix(const Vor::Math::vlMatrix44f& m);

} // namespace tarvio::graphics
