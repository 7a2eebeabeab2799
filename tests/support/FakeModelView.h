/*
 * Code under test reads its surroundings through getters that return fields of the public answers
 * struct, so a value a test assigns is seen at the next call. Some overrides write back into that
 * struct, among them SetModel, SetLineWidthScale and BeginItemBufferDrawing, so answers can change
 * during a run. State pushed by drawing code lives in private vectors instead, and each push needs
 * its matching pop. A typical test fills answers, calls MarkBalanced, runs the drawing code, then
 * inspects Calls, Helper and BalanceReport.
 */
#pragma once

// A model view for tests of the model's drawing code. It answers what the test sets
// (rendering options, model, camera, purpose, detail flags, suppressed entities...), keeps
// real stacks for the edit context and instance path, the inherited layer and material,
// draw modes, detail flags and polygon offsets, logs its drawing calls as text
// ("DrawLine(0 0 0, 1 0 0)", "SetColor(255 0 0 255)") and forwards the state calls to its
// RecordingDrawingHelper. BalanceReport covers its stacks, the drawing context's and the
// helper's.

#include "render/api/IModelView.h"
#include "tests/support/FakeDrawingBase.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <set>
#include <string>
#include <vector>

namespace tarvio::testing
{

// Drawing code should receive this as an IModelView; a test keeps the concrete type, since
// answers, Helper, Calls and ClearCalls are not overrides of that interface.
class FakeModelView : public FakeDrawingBase, public orlend::render::IModelView
{
public:
    using CColor = orlend::utils::CColor;
    using CPoint3d = orlend::geometry::CPoint3d;

    // What the view answers; tests set these directly.
    struct Answers
    {
        // The pointers start out null and their getters return them unchecked, so a test must set
        // those its drawing code dereferences and keep the objects alive for as long as the view
        // may hand them out.
        orlend::appearance::CRenderingOptions* renderingOptions = nullptr;
        orlend::model::CTarvioModel* model = nullptr;
        orlend::scenes::CViewDefinition* viewDefinition = nullptr;
        const orlend::scenes::CCamera* camera = nullptr;
        orlend::model::CTvoStyle* style = nullptr;
        orlend::NPREdgeSettings* nprEdgeSettings = nullptr;
        orlend::model::CMaterial* defaultMaterial = nullptr;
        orlend::render::ITextDrawingHelper* textDrawer = nullptr;
        const orlend::geometry::CTransformation* modelTransformation = nullptr;
        // Not only test input: BeginItemBufferDrawing overwrites it with 2.
        int drawingPurpose = 0;
        int drawStage = 0;
        int drawMode = 0;
        int transparencyMode = 0;
        // 511 has the nine lowest bits set, and it is the exact value IsFullDetail compares with.
        uint32_t detailFlags = 511;
        int minimumDetailCount = 0;
        bool edgeEffects = false;
        bool edgeModeWithDetail = false;
        bool plainColorEditMode = false;
        // Drives two getters at once: IsIdOutput returns it and IsScreenOutput returns its
        // opposite, so the two can never agree. It is independent of drawingPurpose.
        bool itemBufferFacesOnly = false;
        bool materialColorsHandled = false;
        // With the default, a viewport of 128 pixels spans 1.28 model units, and model x = 1 falls
        // on screen x = 100 by the mapping described at ModelToScreen.
        double pixelSize = 0.01; // model length of one pixel
        double pixelSizeScale = 1.0;
        double lineWidthScale = 1.0;
        CColor foreground{0, 0, 0, 255};
        CColor background{255, 255, 255, 255};
        int viewportWidth = 128;
        int viewportHeight = 128;
        // Entities the edit context hides.
        std::set<const orlend::model::CEntity*> suppressed;
    };

    FakeModelView();
    ~FakeModelView() override;

    Answers answers;

    // Always the view's own recorder, even while GetDrawingHelper returns a different helper.
    RecordingDrawingHelper& Helper() { return m_helper; }
    // The view's own drawing calls.
    const std::vector<std::string>& Calls() const { return m_calls; }
    int CountCalls(const std::string& prefix) const;
    // Empties only the view's log; the stacks, the colour and what the helper has recorded stay as
    // they are.
    void ClearCalls() { m_calls.clear(); }
    void MarkBalanced() override;
    std::string BalanceReport() const override;

    // Logged by name alone, so a test can count refreshes but cannot check their arguments.
    void Refresh(int, int, int, int, bool) override { Log("Refresh"); }
    void SetDrawingHelper(orlend::render::IDrawingHelper* helper) override;
    orlend::render::IDrawingHelper* GetDrawingHelper() override { return m_drawingHelper; }
    orlend::model::CTarvioModel* GetModel() override { return answers.model; }
    // Replaces the model the test put into answers, and GetModel returns the new one from then on.
    void SetModel(orlend::model::CTarvioModel* model) override { answers.model = model; }
    orlend::scenes::CViewDefinition* GetViewDefinition() override { return answers.viewDefinition; }
    const orlend::scenes::CViewDefinition* GetViewDefinition() const override
    {
        return answers.viewDefinition;
    }
    // Accepted and dropped without a log entry, so a test cannot observe the call.
    void SetViewportSizeOverride(int, int) override {}
    void GetViewportSize(int& width, int& height) override;
    orlend::geometry::CPoint2d MapPoint2d(const orlend::geometry::CPoint2d& point) override;
    orlend::geometry::CPoint2d UnmapPoint2d(const orlend::geometry::CPoint2d& point) override;
    void SetFrustumOverride(double, double, double, double) override {}
    void GetFrustum(double& left, double& right, double& bottom, double& top) override;
    bool ScreenPointToRay(int x, int y, orlend::geometry::CLine3d& ray) override;
    double PixelsToModel(double pixels, const CPoint3d& at) override;
    double SetPixelSizeScale(double scale) override;
    double GetPixelSizeScale() override { return answers.pixelSizeScale; }
    void PixelsToModelPerAxis(orlend::geometry::CVector3d& size, double pixels,
                              const CPoint3d& at) override;
    // Orthographic: screen x, y are the model x, y divided by the pixel size; depth is z.
    bool ModelToScreen(const CPoint3d& model, CPoint3d& screen) override;
    bool ScreenToModel(const CPoint3d& screen, CPoint3d& model) override;
    int GetDrawMode() override { return answers.drawMode; }

    uint32_t GetDetailFlags() override;
    void PushDetailFlags(uint32_t flags) override { m_detailFlags.push_back(flags); }
    uint32_t PopDetailFlags() override;
    // An equality test, not a mask: 255 fails because a bit is missing, and 1023 fails because
    // there is one too many.
    bool IsFullDetail() override { return GetDetailFlags() == 511; }
    int GetMinimumDetailCount() override { return answers.minimumDetailCount; }
    // The three draw times are constant zeros, which keeps decisions based on timing the same from
    // run to run.
    double GetLastDrawTime() override { return 0.0; }
    double GetLastFullDetailDrawTime() override { return 0.0; }
    double GetAverageDrawTime() override { return 0.0; }
    void SetTimerInterval(double) override {}
    void SetCamera(const orlend::scenes::CCamera& camera, double transitionSeconds) override;
    bool IsAccelerated() override { return false; }
    bool HasEdgeEffects() override { return answers.edgeEffects; }
    bool IsEdgeModeWithDetail() override { return answers.edgeModeWithDetail; }

    void DrawPoint(const CPoint3d& point, double size) override;
    void DrawPolylineDepthCued(const std::vector<CPoint3d>& points, bool thick) override;
    void DrawStyledLine(const CPoint3d& start, const CPoint3d& end, CColor color, double width,
                        uint16_t stipple) override;
    void DrawLine(const CPoint3d& start, const CPoint3d& end) override;
    void DrawEdgeWithEnds(const CPoint3d& start, const CPoint3d& end, bool startMark,
                          bool endMark) override;
    void DrawBoxFaces(const orlend::geometry::CBoundingBox3d& box, const CPoint3d& eye,
                      CColor facing, CColor other, double width, uint16_t stipple) override;
    void DrawBox(const orlend::geometry::CBoundingBox3d& box, double width) override;
    void DrawRay(const orlend::geometry::CLine3d& ray, uint16_t stipple, bool bothWays,
                 CColor color, double width) override;
    void DrawScreenText(const orlend::utils::orlend_ustring& text, int x, int y,
                        int alignment) override;
    void ResetDrawState() override;
    void SetLineWidth(double width) override;
    // Reads the view's own recorder rather than the helper GetDrawingHelper returns, so a width
    // set only on another installed helper does not show here.
    double GetLineWidth() override { return m_helper.GetLineWidth(); }
    void SetLightingEnabled(bool enabled) override;
    void PushPolygonOffset(bool enabled, double factor, double units) override;
    void PopPolygonOffset() override;

    void SetColorRGBA(double red, double green, double blue, double alpha) override;
    // Logged always; the unset colour (0) reaches neither the view's colour nor the helper.
    void SetColor(CColor color) override;
    CColor GetColor() override { return m_color; }
    void BindDrawable(void*, int, int) override { Log("BindDrawable"); }
    bool SetMaterialColors(int face, CColor color) override;
    void MakeCurrent() override { Log("MakeCurrent"); }

    // The edit context pushes the entity with the current edit mode; tests set other modes
    // with PushEditMode.
    void PushEditContext(orlend::model::CEntity* entity) override;
    void PopEditContext() override;
    int GetActivePathDepth() override { return static_cast<int>(m_path.size()); }
    // Returns a reference to the live path, which changes with later edit contexts; copy it to
    // keep the path of a given moment.
    const orlend::render::InstancePathList& GetActivePath() override { return m_path; }
    // Modes 0 and 1 both count as outside, and an empty stack reads as 0. After BeginEditContext
    // alone the answer is therefore still false; after PushEditMode(2) it is true until that mode
    // is popped or covered by 0 or 1.
    bool IsInEditContext() override { return TopEditMode() != 0 && TopEditMode() != 1; }
    // Colours pass through unfaded, so a test can compare logged colours with the ones it
    // supplied.
    CColor FadeColorForEditContext(CColor color) override { return color; }
    // Matches by address: a hidden entity does not hide its children or its owner unless they are
    // in the set as well.
    bool IsSuppressedByEditContext(const orlend::model::CEntity* entity) override
    {
        return answers.suppressed.count(entity) != 0;
    }
    int TopEditMode() override { return m_editModes.empty() ? 0 : m_editModes.back(); }
    void PushEditMode(int mode) override { m_editModes.push_back(mode); }
    void PopEditMode() override;
    // Pushes mode 0 on top of whatever is there and leaves the instance path alone. If mode 2 was
    // active, IsInEditContext turns false until EndEditContext uncovers it again.
    void BeginEditContext(orlend::model::CTarvioModel*) override { PushEditMode(0); }
    void EndEditContext() override { PopEditMode(); }
    double GetLineWidthScale() override { return answers.lineWidthScale; }
    void SetLineWidthScale(double scale) override { answers.lineWidthScale = scale; }
    // Level of detail stays off whatever SetLODEnabled is given.
    bool GetLODEnabled() override { return false; }
    void SetLODEnabled(bool) override {}

    orlend::model::CLayer* TopLayer() override;
    // A null layer is stored like any other and needs its own PopLayer.
    void PushLayer(orlend::model::CLayer* layer) override { m_layers.push_back(layer); }
    void PopLayer() override;
    void PushDrawObject(orlend::model::CEntity* object) override { m_objects.push_back(object); }
    void PopDrawObject() override;
    orlend::model::CEntity* TopDrawObject() override;
    void ResetTransformStacks() override;

    orlend::appearance::CRenderingOptions* GetRenderingOptions() override
    {
        return answers.renderingOptions;
    }
    orlend::model::CTvoStyle* GetStyle() override { return answers.style; }
    CColor GetForegroundColor() override { return answers.foreground; }
    CColor GetBackgroundColor() override { return answers.background; }
    CColor GetAxisColor(int axis) override;
    CColor GetAxisAlignedColor(const CPoint3d& start, const CPoint3d& end) override;
    void ApplyFog(bool on) override;
    void ResetOpenGL() override { Log("ResetOpenGL"); }
    void GetResolution(int& x, int& y) override;
    bool IsOffscreenOutput() override { return false; }
    void SetOffscreenOutput(bool) override {}

    bool IsScreenOutput() override { return !answers.itemBufferFacesOnly; }
    bool IsIdOutput() override { return answers.itemBufferFacesOnly; }
    void NextItemId(CColor& color, const orlend::model::CEntity* entity) override;
    // Goes through SetColor, so item colours update GetColor too and appear in the log as SetColor
    // entries, not under a name of their own.
    void SetItemBufferColor(CColor color) override { SetColor(color); }
    int GetDrawPurpose() override { return answers.drawingPurpose; }
    orlend::NPREdgeSettings* GetNPREdgeSettings() override { return answers.nprEdgeSettings; }
    int GetTransparencyMode() override { return answers.transparencyMode; }
    bool IsItemBufferSuspended() override { return m_itemBufferSuspended; }
    void SetItemBufferSuspended(bool suspended) override;
    bool IsEdgeModeForScreen() override;
    // Always succeeds, so a caller's branch for a refused item buffer is not reached with this
    // view. It changes only what GetDrawPurpose reports; IsIdOutput still follows
    // itemBufferFacesOnly, which the test sets separately.
    bool BeginItemBufferDrawing() override
    {
        answers.drawingPurpose = 2;
        return true;
    }

    const orlend::scenes::CCamera* GetCamera() const override { return answers.camera; }
    int GetDrawStage() override { return answers.drawStage; }
    orlend::render::ITextDrawingHelper* GetTextDrawingHelper() override
    {
        return answers.textDrawer;
    }
    const orlend::geometry::CTransformation* GetModelTransformation() override
    {
        return answers.modelTransformation;
    }
    void ApplyMaterial(orlend::model::CMaterial* material, bool front) override;
    // Hands back the same material, null included, so a test sees exactly the materials the
    // drawing code chose.
    orlend::model::CMaterial* SubstituteMaterial(orlend::model::CMaterial* material, bool) override
    {
        return material;
    }
    orlend::model::CMaterial* GetDefaultMaterial() override { return answers.defaultMaterial; }
    bool IsPlainColorEditMode() override { return answers.plainColorEditMode; }

private:
    // The arguments of one PushPolygonOffset call, kept together so that a pop can bring back the
    // enclosing setting whole.
    struct PolygonOffset
    {
        bool enabled;
        double factor;
        double units;
    };

    // Entries are appended in call order, so a test can check the sequence of calls as well as
    // their presence.
    void Log(std::string text) { m_calls.push_back(std::move(text)); }
    // Pops an element off a stack, counting a pop of an empty one.
    template <typename T>
    void PopFrom(std::vector<T>& stack);

    RecordingDrawingHelper m_helper;
    // Starts at the view's own recorder, so drawing code has a helper without any SetDrawingHelper
    // call.
    orlend::render::IDrawingHelper* m_drawingHelper = &m_helper;
    std::vector<std::string> m_calls;
    orlend::render::InstancePathList m_path;
    std::vector<int> m_editModes;
    std::vector<orlend::model::CLayer*> m_layers;
    std::vector<orlend::model::CEntity*> m_objects;
    std::vector<uint32_t> m_detailFlags;
    std::vector<PolygonOffset> m_polygonOffsets;
    // Has the same default as answers.foreground but is not tied to it: changing the foreground
    // leaves GetColor as it was.
    CColor m_color{0, 0, 0, 255};
    bool m_itemBufferSuspended = false;
    int m_nextItemId = 1;
    // Popping an empty std::vector is undefined behaviour, so such pops are counted instead of
    // carried out.
    int m_underflows = 0;
    // One depth for each of the six stacks above, and a new stack needs a field here to be
    // compared. The braces zero them, so an unmarked view is measured against empty stacks.
    struct Depths
    {
        size_t path, editModes, layers, objects, detailFlags, polygonOffsets;
    } m_balanced{};
};

} // namespace tarvio::testing
