#pragma once

// The viewer's shaders: one class per way of drawing a node kind of the scene graph. When a
// traversal reaches a shaded node, the node calls shade on the shader in its slot of the
// traversal's shader library. A shader keeps no per-node state; it holds the scene's
// attribute pool and pass settings (neither owned) and is made once per scene, by name,
// by the ShaderFactory, which owns it.
//
// Every shade begins by testing that the shader is enabled and that node and traversal are
// given, and otherwise returns 0 without visiting the node's children, so that a disabled
// shader hides its node with everything below it. The common body then visits the
// children in the state in force.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "velmoraext/BaseShader.h"

namespace Vor::Attrs
{
class vlAttrList;
class vlColorAttr;
class vlNonRefCountedAttrList;
} // namespace Vor::Attrs

namespace Vor::Sg
{
class vlGeometry;
} // namespace Vor::Sg

namespace Vor::tarvio
{
struct ComponentInstanceProperty;
struct EdgeProperty;
} // namespace Vor::tarvio

namespace orlend::model
{
class CComponent;
} // namespace orlend::model

namespace tarvio::graphics
{

class AttributePool;
class PassSettings;

// The two context pointers every shader is made with.
class ShaderContext
{
public:
    AttributePool* GetAttributePool() const { return m_pool; }
    PassSettings* GetPassSettings() const { return m_settings; }

protected:
    ShaderContext(AttributePool* pool, PassSettings* settings) : m_pool(pool), m_settings(settings)
    {
    }
    ~ShaderContext() = default;
    ShaderContext(const ShaderContext&) = delete;
    ShaderContext& operator=(const ShaderContext&) = delete;

private:
    AttributePool* m_pool;
    PassSettings* m_settings;
};

// A scratch geometry node and the geometry attributes made during the current frame, kept
// alive until the next frame begins; both made on first use.
class FrameGeometryKeeper
{
public:
    Vor::Sg::vlGeometry* GetScratchGeometry();
    // Keeps the attribute alive until ReleaseFrameAttrs.
    void KeepForFrame(Vor::Core::vlObject* attr);
    void ReleaseFrameAttrs();
    uint32_t GetKeptCount() const;

protected:
    FrameGeometryKeeper() = default;
    ~FrameGeometryKeeper();
    FrameGeometryKeeper(const FrameGeometryKeeper&) = delete;
    FrameGeometryKeeper& operator=(const FrameGeometryKeeper&) = delete;

private:
    Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> m_scratch;
    Vor::Core::vlSmartPointer<Vor::Attrs::vlAttrList> m_kept;
};

#define TARVIO_SHADER_NAME_(Class) static constexpr const char kName[] = #Class;

class RootComponentShader : public Vor::tarvio::RootComponentShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(RootComponentShader)
    RootComponentShader(AttributePool* pool, PassSettings* settings);
    ~RootComponentShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::RootComponent* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The attributes of the whole model for the pass (nothing in this base).
    virtual void AppendRootAttributes(const orlend::model::CComponent* component,
                                      Vor::Sg::vlCommonTraversal* traversal,
                                      Vor::Attrs::vlNonRefCountedAttrList* list);
};

class RootComponentBackEdgeShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME_(RootComponentBackEdgeShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentBackEdgeShader() override;
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class RootComponentStencilShader : public RootComponentShader
{
public:
    TARVIO_SHADER_NAME_(RootComponentStencilShader)
    using RootComponentShader::RootComponentShader;
    ~RootComponentStencilShader() override;
    void AppendRootAttributes(const orlend::model::CComponent* component,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list) override;
};

class ComponentDefinitionBasicShader : public Vor::tarvio::ComponentDefinitionShader,
                                       public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ComponentDefinitionBasicShader)
    ComponentDefinitionBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentDefinitionBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ComponentDefinitionFullShader : public ComponentDefinitionBasicShader
{
public:
    TARVIO_SHADER_NAME_(ComponentDefinitionFullShader)
    using ComponentDefinitionBasicShader::ComponentDefinitionBasicShader;
    ~ComponentDefinitionFullShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentDefinition* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ComponentInstanceShader : public Vor::tarvio::ComponentInstanceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ComponentInstanceShader)
    ComponentInstanceShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // The colour a selected instance takes (null until the pool gives one).
    virtual Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property);
};

class ComponentInstanceBackEdgeShader : public ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME_(ComponentInstanceBackEdgeShader)
    using ComponentInstanceShader::ComponentInstanceShader;
    ~ComponentInstanceBackEdgeShader() override;
    Vor::Attrs::vlColorAttr*
    GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty& property) override;
};

// Keeps only the pass settings.
class ComponentInstanceBasicShader : public Vor::tarvio::ComponentInstanceShader
{
public:
    TARVIO_SHADER_NAME_(ComponentInstanceBasicShader)
    ComponentInstanceBasicShader(AttributePool* pool, PassSettings* settings);
    ~ComponentInstanceBasicShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ComponentInstanceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    PassSettings* GetPassSettings() const { return m_settings; }

private:
    PassSettings* m_settings;
};

class FaceShader : public Vor::tarvio::FaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(FaceShader)
    FaceShader(AttributePool* pool, PassSettings* settings);
    ~FaceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ImageFaceShader : public Vor::tarvio::ImageFaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ImageFaceShader)
    ImageFaceShader(AttributePool* pool, PassSettings* settings);
    ~ImageFaceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageFace* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class EdgeShaderSimple : public Vor::tarvio::EdgeShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(EdgeShaderSimple)
    EdgeShaderSimple(AttributePool* pool, PassSettings* settings);
    ~EdgeShaderSimple() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    virtual void AppendColorAttr(const Vor::tarvio::EdgeProperty& property,
                                 Vor::Sg::vlCommonTraversal* traversal,
                                 Vor::Attrs::vlNonRefCountedAttrList* list);
    virtual void AppendStippleAttrs(const Vor::tarvio::EdgeProperty& property,
                                    Vor::Sg::vlCommonTraversal* traversal,
                                    Vor::Attrs::vlNonRefCountedAttrList* list);
};

class EdgeShaderBackEdges : public EdgeShaderSimple, public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME_(EdgeShaderBackEdges)
    using EdgeShaderSimple::EdgeShaderSimple;
    ~EdgeShaderBackEdges() override;
    void PrepareShadersForTraversal() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class EdgeShaderFancy : public Vor::tarvio::EdgeShader,
                        public ShaderContext,
                        public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME_(EdgeShaderFancy)
    EdgeShaderFancy(AttributePool* pool, PassSettings* settings);
    ~EdgeShaderFancy() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void PrepareShadersForTraversal() override;
};

class PolylineShader : public Vor::tarvio::PolylineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(PolylineShader)
    PolylineShader(AttributePool* pool, PassSettings* settings);
    ~PolylineShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::PolylineGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ConstructionLineShader : public Vor::tarvio::ConstructionLineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ConstructionLineShader)
    ConstructionLineShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionLineShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionLine* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ConstructionPointShader : public Vor::tarvio::ConstructionPointShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ConstructionPointShader)
    ConstructionPointShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionPointShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionPoint* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ClipPlaneShader : public Vor::tarvio::ClipPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(ClipPlaneShader)
    ClipPlaneShader(AttributePool* pool, PassSettings* settings);
    ~ClipPlaneShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ClipPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class SectionCutShader : public Vor::tarvio::SectionCutShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(SectionCutShader)
    SectionCutShader(AttributePool* pool, PassSettings* settings);
    ~SectionCutShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionCut* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class SectionPlaneShader : public Vor::tarvio::SectionPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME_(SectionPlaneShader)
    SectionPlaneShader(AttributePool* pool, PassSettings* settings);
    ~SectionPlaneShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ImageOverlayShader : public Vor::tarvio::ImageOverlayShader,
                           public ShaderContext,
                           public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME_(ImageOverlayShader)
    ImageOverlayShader(AttributePool* pool, PassSettings* settings);
    ~ImageOverlayShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageOverlay* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void PrepareShadersForTraversal() override;
};

#undef TARVIO_SHADER_NAME_

} // namespace tarvio::graphics
