#pragma once

// The shaders of faces, image faces, polylines and construction geometry.

#include "scenegraph/ShaderBase.h"
#include "velmoraext/FaceNodes.h"

#include <cstdint>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::model
{
class CLayer;
class CMaterial;
} // namespace orlend::model

namespace tarvio::graphics
{

// Draws a face group: both sides of its faces, each with the material of that side (or the
// one inherited, or the default), textured only at full texture detail and never while faded,
// and the stippled highlight of selected faces, as the pass's overlay mode allows.
class FaceShader : public Vor::tarvio::FaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(FaceShader)
    FaceShader(AttributePool* pool, PassSettings* settings);
    ~FaceShader() override;
    // Always 0: a face group has no children to visit.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // False without options or in RenderMode 0; else whether the group is shown.
    bool IsGroupShown(const Vor::tarvio::FaceProperty& property,
                      Vor::Sg::vlCommonTraversal* traversal) const;
    // Lit, pushed back by offset 3, stippled when hidden, without the shadow stencil in the
    // lit pass when the faces receive no shadows; then the back side and the front side.
    void DrawBothSides(Vor::tarvio::FaceGroup* node, Vor::Sg::vlCommonTraversal* traversal);
    void DrawSide(Vor::tarvio::FaceGroup* node, Vor::tarvio::FaceSide side,
                  Vor::Sg::vlCommonTraversal* traversal);
    // The side's material attributes by RenderMode (nothing for modes 0 and 4).
    void AppendSideMaterial(Vor::tarvio::FaceGroup* node, Vor::tarvio::FaceSide side,
                            Vor::Sg::vlCommonTraversal* traversal,
                            Vor::Attrs::vlNonRefCountedAttrList* list);
    // The front side again in the highlight colour through the staggered-dots stipple.
    void DrawHighlight(Vor::tarvio::FaceGroup* node, Vor::Sg::vlCommonTraversal* traversal);
};

// Draws a picture placed in the model: the side that faces the viewer, pulled forward or
// pushed back as the picture lies in front of or behind what it is glued to, always with its
// texture.
class ImageFaceShader : public Vor::tarvio::ImageFaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ImageFaceShader)
    ImageFaceShader(AttributePool* pool, PassSettings* settings);
    ~ImageFaceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageFace* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // The side whose normal faces the viewer in eye space; the test flips with the winding.
    Vor::tarvio::FaceSide GetSide(Vor::tarvio::ImageFace* node,
                                  Vor::Sg::vlCommonTraversal* traversal) const;
    void AppendOffset(Vor::tarvio::FaceSide side, Vor::Sg::vlCommonTraversal* traversal,
                      Vor::Attrs::vlNonRefCountedAttrList* list);
    // Every part of the side's material bundle (nothing without a material).
    void AppendMaterial(Vor::tarvio::ImageFace* node, Vor::tarvio::FaceSide side,
                        Vor::Attrs::vlNonRefCountedAttrList* list);
};

// Dispatches the geometry of one side of the group, built on first use: the clustered
// geometry under depth-sorted transparency (the frame's model box computed once, by the first
// group that needs it), else the bulk geometry. Nothing without rendering options.
void DrawFaceGeometry(Vor::tarvio::FaceGroup* node, Vor::tarvio::FaceSide side,
                      PassSettings* settings, Vor::Sg::vlCommonTraversal* traversal);

// The colour a polyline or guide draws in: the highlight colour when selected; with colour by
// layer the colour of the layer's material (or, on the default layer, of the material in
// force); else the element's own material's colour; the pool colour of the default index when
// none of these gives one. Unlike faces, these elements do not take an enclosing instance's
// material. Null without a pool.
Vor::Attrs::vlColorAttr* GetPolylineColorAttr(const orlend::model::CMaterial* material,
                                              const orlend::model::CLayer* layer, bool selected,
                                              AttributePool* pool,
                                              const orlend::appearance::CRenderingOptions* options,
                                              Vor::Sg::vlCommonTraversal* traversal,
                                              int defaultIndex);
template <class Property>
Vor::Attrs::vlColorAttr* GetPolylineColorAttr(const Property& property, AttributePool* pool,
                                              const orlend::appearance::CRenderingOptions* options,
                                              Vor::Sg::vlCommonTraversal* traversal,
                                              int defaultIndex)
{
    return GetPolylineColorAttr(property.material, property.layer, property.selected != 0, pool,
                                options, traversal, defaultIndex);
}

// Draws a group of 3D polylines in their colour, stippled 0x3333 when hidden (and shown).
class PolylineShader : public Vor::tarvio::PolylineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(PolylineShader)
    PolylineShader(AttributePool* pool, PassSettings* settings);
    ~PolylineShader() override;
    // Always 0.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::PolylineGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void DrawGroup(Vor::tarvio::PolylineGroup* node, Vor::Sg::vlCommonTraversal* traversal);
};

// Draws a guide line, always stippled with its own pattern (0x0F0F for a pattern the pool does
// not hold); selected guides show even on hidden layers or while guides are hidden.
class ConstructionLineShader : public Vor::tarvio::ConstructionLineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ConstructionLineShader)
    ConstructionLineShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionLineShader() override;
    // Always 0.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionLine* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void DrawLine(Vor::tarvio::ConstructionLine* node, Vor::Sg::vlCommonTraversal* traversal);
    // The pool's stipple index of a pattern: 0x3333 1, 0x8888 2, 0x1C47 3, any other 0.
    static int GetStippleIndex(uint16_t pattern);
};

// Draws a guide point (2 pixels wide, 1 when hidden) and its short guide line, stippled 0x0F0F
// (0x3333 when hidden); shown as guide lines are.
class ConstructionPointShader : public Vor::tarvio::ConstructionPointShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ConstructionPointShader)
    ConstructionPointShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionPointShader() override;
    // Always 0.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionPoint* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void DrawPoint(Vor::tarvio::ConstructionPoint* node, Vor::Sg::vlCommonTraversal* traversal);
    void DrawPointGeometry(Vor::tarvio::ConstructionPoint* node,
                           Vor::Sg::vlCommonTraversal* traversal);
    void DrawLineGeometry(Vor::tarvio::ConstructionPoint* node,
                          Vor::Sg::vlCommonTraversal* traversal);
};

} // namespace tarvio::graphics
