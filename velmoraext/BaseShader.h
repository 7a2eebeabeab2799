#pragma once

// BaseShader and the thirteen shader interfaces. When a rendering traversal reaches one of
// the library's shaded nodes, the node's traversal function hands the node to the shader in
// the matching slot of the traversal's ShaderLibrary. The viewer implements the shaders and
// owns them; the library and the nodes only point to them.
//
// A shader is called even when it is disabled: enabled() is for the shader's own test (the
// viewer's shaders return at once when disabled). A shader that draws fills the node's
// scratch attribute lists, pushes them, visits the children with vlTraverseGroup, pops the
// lists and returns the children's result.

#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::Sg
{
class vlCommonTraversal;
}

namespace Vor::tarvio
{

class RootComponent;
class ComponentDefinition;
class ComponentInstanceGroup;
class EdgeGroup;
class FaceGroup;
class ImageFace;
class PolylineGroup;
class ConstructionLine;
class ConstructionPoint;
class ClipPlane;
class SectionCut;
class SectionPlane;
class ImageOverlay;

class VL_VELMORAEXT_API BaseShader
{
public:
    BaseShader() = default;
    BaseShader(const BaseShader&) = default;
    BaseShader& operator=(const BaseShader&) = default;
    virtual ~BaseShader();

    // Called by the viewer on every shader it made before each traversal; nothing by default.
    virtual void PrepareShadersForTraversal();

    bool enabled() const { return _enabled; }
    void set_enabled(bool enabled) { _enabled = enabled; }

private:
    bool _enabled = true;
};

// One interface per node type: shade(node, traversal) returns the traversal result (0 lets
// the traversal go on).
#define VL_VELMORAEXT_SHADER_INTERFACE_(Shader, Node)                                              \
    class VL_VELMORAEXT_API Shader : public BaseShader                                             \
    {                                                                                              \
    public:                                                                                        \
        Shader(const Shader&) = default;                                                           \
        Shader& operator=(const Shader&) = default;                                                \
        ~Shader() override;                                                                        \
        virtual Sg::VL_TRAVERSAL_RETURN shade(Node* node, Sg::vlCommonTraversal* traversal) = 0;   \
                                                                                                   \
    protected:                                                                                     \
        Shader() = default;                                                                        \
    };

VL_VELMORAEXT_SHADER_INTERFACE_(RootComponentShader, RootComponent)
VL_VELMORAEXT_SHADER_INTERFACE_(ComponentDefinitionShader, ComponentDefinition)
VL_VELMORAEXT_SHADER_INTERFACE_(ComponentInstanceShader, ComponentInstanceGroup)
VL_VELMORAEXT_SHADER_INTERFACE_(EdgeShader, EdgeGroup)
VL_VELMORAEXT_SHADER_INTERFACE_(FaceShader, FaceGroup)
VL_VELMORAEXT_SHADER_INTERFACE_(ImageFaceShader, ImageFace)
VL_VELMORAEXT_SHADER_INTERFACE_(PolylineShader, PolylineGroup)
VL_VELMORAEXT_SHADER_INTERFACE_(ConstructionLineShader, ConstructionLine)
VL_VELMORAEXT_SHADER_INTERFACE_(ConstructionPointShader, ConstructionPoint)
VL_VELMORAEXT_SHADER_INTERFACE_(ClipPlaneShader, ClipPlane)
VL_VELMORAEXT_SHADER_INTERFACE_(SectionCutShader, SectionCut)
VL_VELMORAEXT_SHADER_INTERFACE_(SectionPlaneShader, SectionPlane)
VL_VELMORAEXT_SHADER_INTERFACE_(ImageOverlayShader, ImageOverlay)

#undef VL_VELMORAEXT_SHADER_INTERFACE_

} // namespace Vor::tarvio
