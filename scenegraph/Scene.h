#pragma once

// The per-view engine scene of a model: the engine graph of the model as one view draws it.
// The view makes one Scene for its model at its first scene-graph refresh and deletes it
// before it lets go of that model (the scene's nodes point at the model's entities). The
// Scene owns what the traversal, the render-pass delegates and the shaders share for the
// model: the root with its five pass nodes, the model graph, the attribute pool, the pass
// settings, the shader factory and library, and the frustum-cull traversal with its
// back-edge sorter.
//
// It keeps the graph current by listening to the model (undo events and named
// notifications): listening only marks what changed, and the next traversal rebuilds it.
// Interface thread only.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "kernel/CDBListener.h"
#include "render/RenderStage.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/ModelGraph.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/ShaderFactory.h"
#include "velmoraext/ShaderLibrary.h"

#include <array>
#include <cstdint>
#include <memory>

namespace orlend::model
{
class CTarvioModel;
} // namespace orlend::model

namespace orlend::render
{
class IModelView;
class RenderSurface;
} // namespace orlend::render

namespace Vor::Gfx
{
class vlVisualContext;
} // namespace Vor::Gfx

namespace Vor::Sg
{
class vlBoundingBoxesMaker;
class vlCommonTraversal;
class vlFrustCullTraversal;
class vlGroup;
} // namespace Vor::Sg

namespace Vor::tarvio
{
class ConfigureTraversal;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

// The scene's state handed to the render stages and, through the pass settings and the
// factory, to the passes and shaders.
class SceneContext : public IStageSceneContext
{
public:
    // The pass nodes in the order they hang under the root.
    enum Pass : int
    {
        kShadingPass = 0,
        kImageOverlayPass = 1,
        kHighlightPass = 2,
        kBackEdgesPass = 3,
        kDrawEdgesPass = 4,
        kPassCount = 5
    };

    SceneContext();
    virtual ~SceneContext();
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    // Binds the context to the model: its options, a new bounding-boxes maker, the options
    // to the attribute pool and the filled shader library. False (nothing changed) for a
    // null model, or when the maker cannot be made (then the pool and library are left).
    bool SetModel(orlend::model::CTarvioModel* model);
    // Stores the thirteen library slots from the factory.
    void FillShaderLibrary();

    // IStageSceneContext
    orlend::model::CTarvioModel* GetModel() override { return m_model; }
    orlend::appearance::CRenderingOptions* GetRenderingOptions() override { return m_options; }
    // The frame: the graph brought up to date, the pool's frame begun, the pass settings,
    // pass enables and sorter modes set, the library attached and the shaders prepared,
    // then the traversal applied to the root.
    Vor::Sg::VL_TRAVERSAL_RETURN Traverse(Vor::Sg::vlCommonTraversal* traversal) override;

    // The root group and its five pass nodes.
    void BuildRoot();
    void BuildPassTree();
    // Builds the root when there is none, then applies the model graph's changes; bounds
    // are computed again when anything changed. True when the root was built or anything
    // changed.
    bool UpdateGraph();
    void UpdatePassEnables();
    void ConfigureSorter(Vor::Sg::vlCommonTraversal* traversal);

    void SetFrameFlags(int32_t flags, float size)
    {
        m_frameFlags = flags;
        m_levelOfDetailSize = size;
    }
    int32_t GetFrameFlags() const { return m_frameFlags; }
    float GetLevelOfDetailSize() const { return m_levelOfDetailSize; }

    Vor::Sg::vlGroup* GetRoot() const { return m_root.get(); }
    ModelGraph& GetModelGraph() { return m_modelGraph; }
    AttributePool& GetAttributePool() { return m_attributePool; }
    PassSettings& GetPassSettings() { return m_passSettings; }
    ShaderFactory& GetShaderFactory() { return m_shaderFactory; }
    Vor::tarvio::ShaderLibrary& GetShaderLibrary() { return m_shaderLibrary; }
    Vor::Gfx::vlVisualContext* GetVisualContext() const { return m_visualContext.get(); }
    Vor::tarvio::ConfigureTraversal* GetPassNode(Pass pass) const { return m_passes[pass]; }

private:
    orlend::model::CTarvioModel* m_model = nullptr;
    orlend::appearance::CRenderingOptions* m_options = nullptr;
    Vor::Core::vlSmartPointer<Vor::Sg::vlGroup> m_root;
    ModelGraph m_modelGraph;
    Vor::Core::vlSmartPointer<Vor::Gfx::vlVisualContext> m_visualContext;
    Vor::Core::vlSmartPointer<Vor::Sg::vlBoundingBoxesMaker> m_boundsMaker;
    AttributePool m_attributePool;
    PassSettings m_passSettings;
    ShaderFactory m_shaderFactory;
    Vor::tarvio::ShaderLibrary m_shaderLibrary;
    int32_t m_frameFlags = -1;
    float m_levelOfDetailSize = 0.0f;
    // Owned by the root group.
    std::array<Vor::tarvio::ConfigureTraversal*, kPassCount> m_passes{};
};

class SceneImpl;

class Scene : public orlend::model::CDBListener, public orlend::IObserver
{
public:
    explicit Scene(orlend::model::CTarvioModel* model);
    // The view that made the scene (not owned); it only identifies the scene's view.
    Scene(orlend::render::IModelView* view, orlend::model::CTarvioModel* model);
    // Unregisters from the model's undo manager and from every notification, then frees the
    // engine state.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    orlend::model::CTarvioModel* GetModel() const;
    orlend::render::IModelView* GetView() const { return m_view; }

    // The view's scales: line widths and depth offsets through the attribute pool, the
    // pixel size of auto-scaled markers through the traversal.
    void SetLineWidthScale(double scale);
    void SetPolygonOffsetScale(double scale);
    void SetPixelSizeScale(double scale);
    double GetLineWidthScale() const { return m_lineWidthScale; }
    double GetPolygonOffsetScale() const { return m_polygonOffsetScale; }
    double GetPixelSizeScale() const { return m_pixelSizeScale; }

    // The camera, 16 doubles each in OpenGL's element order.
    void SetViewMatrix(const double matrix[16]);
    void SetProjectionMatrix(const double matrix[16]);
    void SetModelView(const double matrix[16]) { SetViewMatrix(matrix); }
    void SetProjection(const double matrix[16]) { SetProjectionMatrix(matrix); }
    const double* GetModelView() const { return m_modelView; }
    const double* GetProjection() const { return m_projection; }

    // The frame's detail word and level-of-detail size (pixels below which a definition is
    // too small; 0 none), before every scene-graph frame.
    void SetFrameFlags(int flags, float size);
    int GetFrameFlags() const;
    float GetFrameSize() const;
    // The same as SetFrameFlags, under the name the view's model drawing uses.
    void SetDetail(uint32_t flags, float minimumSize)
    {
        SetFrameFlags(static_cast<int>(flags), minimumSize);
    }
    uint32_t GetDetailFlags() const { return static_cast<uint32_t>(GetFrameFlags()); }
    float GetMinimumSize() const { return GetFrameSize(); }

    // Whether frames go through the engine graph: the stages get the scene's state and
    // traversal, and the view's model drawing is handed to the scene. On by default (one
    // switch for the process); off, the stages get the context without the scene's state and
    // draw the model through the view's own drawing.
    static void SetFramesThroughGraph(bool on);
    static bool GetFramesThroughGraph();

    // One frame through the scene's own scene-graph stage, or through the caller's stage.
    void Render(orlend::render::RenderSurface* surface, const ViewFrustumInfo& frustum);
    void RenderWithStage(RenderStage* stage, orlend::render::RenderSurface* surface,
                         const ViewFrustumInfo& frustum);
    const ViewFrustumInfo& GetFrustumInfo() const;
    // The view's model drawing: a frame through the scene's own stage on the surface; false
    // (nothing drawn, the view draws the model itself) without a surface, and while frames
    // do not go through the graph.
    bool Draw(orlend::render::RenderSurface* surface, const ViewFrustumInfo& frustum);
    // The same on the surface and window of the scene's last frame.
    bool Draw();

    // CDBListener: an operation ended (committed, undone, redone or dropped).
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    // An entity erased into, or removed under, undo recording: its component no longer
    // draws it, even when no change was posted for it.
    void OnEntityErased(orlend::model::CEntity* entity) override;
    void OnEntityRemoved(orlend::model::CEntity* entity,
                         orlend::model::IEntityContainer* container) override;
    // IObserver
    void OnNotification(const char* name, void* data) override;

    SceneContext& GetContext();
    Vor::Sg::vlFrustCullTraversal* GetTraversal() const;

private:
    void Construct(orlend::model::CTarvioModel* model);
    void OnEntityDeleted(orlend::model::CEntity* entity);
    bool IsMaterialOfModel(const orlend::model::CMaterial* material) const;

    std::unique_ptr<SceneImpl> m_impl;
    orlend::ObserverRegistration m_observers{this};
    orlend::render::IModelView* m_view = nullptr;
    double m_lineWidthScale = 1.0;
    double m_polygonOffsetScale = 1.0;
    double m_pixelSizeScale = 1.0;
    double m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace tarvio::graphics
