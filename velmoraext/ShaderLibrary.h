#pragma once

// ShaderLibrary: the thirteen shader slots a traversal dispatches the shaded nodes to, and
// the run-time traversal field "_shaderLibrary" that attaches a library to a traversal.
// PixelSizeScale: the run-time traversal field "_pixelScale" (1.0 by default), the factor
// by which auto-scaled markers grow.
//
// The library points to its shaders and owns none of them. Every slot starts null; a null
// slot (or a traversal without a library) skips the nodes of its class and their subtrees.
// Both Register functions run once per engine start, before the first traversal; before it
// the getters answer null and 1.0 and the setters do nothing.

#include "velmoraext/BaseShader.h"

namespace Vor::Core
{
class vlMetaField;
}

namespace Vor::tarvio
{

class VL_VELMORAEXT_API ShaderLibrary
{
public:
    ShaderLibrary() = default;
    ShaderLibrary(const ShaderLibrary&) = default;
    ShaderLibrary& operator=(const ShaderLibrary&) = default;
    ~ShaderLibrary() = default;

    // Appends "_shaderLibrary" (a raw pointer, not reference-counted, default null, not
    // persistent) to the traversal meta object.
    static void Register();
    static ShaderLibrary* GetShaderLibrary(const Sg::vlTraversal* traversal);
    static void SetShaderLibrary(ShaderLibrary* library, Sg::vlTraversal* traversal);

    // Sets the enabled flag of every shader in the library (the empty slots are skipped).
    void SetAllShadersEnabled(bool enabled);

    RootComponentShader* root_component_shader() const { return _rootComponent; }
    void set_root_component_shader(RootComponentShader* s) { _rootComponent = s; }
    ComponentDefinitionShader* component_definition_shader() const { return _componentDefinition; }
    void set_component_definition_shader(ComponentDefinitionShader* s) { _componentDefinition = s; }
    ComponentInstanceShader* component_instance_shader() const { return _componentInstance; }
    void set_component_instance_shader(ComponentInstanceShader* s) { _componentInstance = s; }
    EdgeShader* edge_shader() const { return _edge; }
    void set_edge_shader(EdgeShader* s) { _edge = s; }
    FaceShader* face_shader() const { return _face; }
    void set_face_shader(FaceShader* s) { _face = s; }
    ImageFaceShader* image_face_shader() const { return _imageFace; }
    void set_image_face_shader(ImageFaceShader* s) { _imageFace = s; }
    PolylineShader* polyline_shader() const { return _polyline; }
    void set_polyline_shader(PolylineShader* s) { _polyline = s; }
    ConstructionLineShader* construction_line_shader() const { return _constructionLine; }
    void set_construction_line_shader(ConstructionLineShader* s) { _constructionLine = s; }
    ConstructionPointShader* construction_point_shader() const { return _constructionPoint; }
    void set_construction_point_shader(ConstructionPointShader* s) { _constructionPoint = s; }
    ClipPlaneShader* clip_plane_shader() const { return _clipPlane; }
    void set_clip_plane_shader(ClipPlaneShader* s) { _clipPlane = s; }
    SectionCutShader* section_cut_shader() const { return _sectionCut; }
    void set_section_cut_shader(SectionCutShader* s) { _sectionCut = s; }
    SectionPlaneShader* section_plane_shader() const { return _sectionPlane; }
    void set_section_plane_shader(SectionPlaneShader* s) { _sectionPlane = s; }
    ImageOverlayShader* image_overlay_shader() const { return _imageOverlay; }
    void set_image_overlay_shader(ImageOverlayShader* s) { _imageOverlay = s; }

private:
    RootComponentShader* _rootComponent = nullptr;
    ComponentDefinitionShader* _componentDefinition = nullptr;
    ComponentInstanceShader* _componentInstance = nullptr;
    EdgeShader* _edge = nullptr;
    FaceShader* _face = nullptr;
    ImageFaceShader* _imageFace = nullptr;
    PolylineShader* _polyline = nullptr;
    ConstructionLineShader* _constructionLine = nullptr;
    ConstructionPointShader* _constructionPoint = nullptr;
    ClipPlaneShader* _clipPlane = nullptr;
    SectionCutShader* _sectionCut = nullptr;
    SectionPlaneShader* _sectionPlane = nullptr;
    ImageOverlayShader* _imageOverlay = nullptr;
};

class VL_VELMORAEXT_API PixelSizeScale
{
public:
    // Appends "_pixelScale" (a float, default 1.0, not persistent) to the traversal meta
    // object.
    static void Register();
    // The traversal's value; 1.0 when the field is not registered.
    static float GetValue(Sg::vlTraversal* traversal);
    // Does nothing when the field is not registered.
    static void SetValue(float value, Sg::vlTraversal* traversal);

protected:
    PixelSizeScale() = default;
    ~PixelSizeScale() = default;
};

} // namespace Vor::tarvio
