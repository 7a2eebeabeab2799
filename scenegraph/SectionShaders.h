#pragma once

// The shaders of section planes: clip planes, cuts and the plane symbols.
//
// ClipPlaneShader cuts everything below its node on one side of the node's plane: it turns
// the plane into an eye-space clip plane on the next free clip-plane unit (nested components
// with section planes take units 0, 1, 2 ...; none beyond the sixth or the context's limit).
// SectionCutShader draws the cut lines of a component's active plane, building them at the
// node's first visit. SectionPlaneShader draws a section plane's symbol: the translucent quad
// and the outline, in the colour of its state.

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "scenegraph/ShaderBase.h"
#include "velmoraext/GroupingKeys.h"

#include <cstdint>

namespace tarvio::graphics
{

class ClipPlaneShader : public Vor::tarvio::ClipPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ClipPlaneShader)
    // The distance the eye-space plane is moved toward the removed side, so that what lies
    // on the plane itself is drawn.
    static constexpr float kPlaneTolerance = 0.001f;

    ClipPlaneShader(AttributePool* pool, PassSettings* settings);
    ~ClipPlaneShader() override;
    // The children's result; the contents are drawn uncut when the options hide section
    // cuts or no clip-plane unit is left.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ClipPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // Appends the clip plane and its unit's on state to the list; nothing when cuts are off
    // or no unit is free.
    void AppendClipPlane(const Vor::tarvio::ClipPlane* node, Vor::Sg::vlCommonTraversal* traversal,
                         Vor::Attrs::vlNonRefCountedAttrList* list);
    // One above the highest unit holding a clip plane in force, 0 when none; -1 when that
    // reaches the clip-plane limit.
    static int32_t NextClipPlaneIndex(Vor::Sg::vlCommonTraversal* traversal);
    // The number of clip-plane units the shader uses: at most six, fewer when the render
    // context has fewer. The context is asked once per process (at the first clip plane with
    // a context); without one the limit is six.
    static int32_t GetClipPlaneLimit(Vor::Sg::vlCommonTraversal* traversal);
    // The plane (a, b, c, d) of model space in the eye space of the model-view matrix: the
    // normal by the transpose of the matrix's adjoint, normalised, through the image of the
    // plane's point nearest the origin (a plane whose normal is not of unit length is first
    // scaled to one), facing so that it keeps the images of the points it kept, also under a
    // mirroring matrix. Not moved by the tolerance.
    static Vor::Math::vlVec4f EyeSpacePlane(const Vor::Math::vlVec4f& plane,
                                            const Vor::Math::vlMatrix44f& modelView);
};

class SectionCutShader : public Vor::tarvio::SectionCutShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(SectionCutShader)
    SectionCutShader(AttributePool* pool, PassSettings* settings);
    ~SectionCutShader() override;
    // Always 0. Nothing is drawn without options, in render mode 0, or when section cuts or
    // their edges are off.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionCut* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The cut colour and the cut width.
    void AppendCutAttributes(Vor::Attrs::vlNonRefCountedAttrList* list);
};

class SectionPlaneShader : public Vor::tarvio::SectionPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(SectionPlaneShader)
    SectionPlaneShader(AttributePool* pool, PassSettings* settings);
    ~SectionPlaneShader() override;
    // Always 0.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // Selected planes always; others when section planes are shown and the plane is.
    bool IsPlaneShown(const Vor::tarvio::SectionPlaneProperty& property,
                      Vor::Sg::vlCommonTraversal* traversal) const;
    // The outline's colour index: highlight when selected, else the active colour for the
    // active plane while cuts are shown, else the inactive colour.
    int32_t GetOutlineColorIndex(const Vor::tarvio::SectionPlaneProperty& property) const;
    void DrawQuad(Vor::tarvio::SectionPlane* node, Vor::Sg::vlCommonTraversal* traversal);
    void DrawOutline(Vor::tarvio::SectionPlane* node, Vor::Sg::vlCommonTraversal* traversal);
};

} // namespace tarvio::graphics
