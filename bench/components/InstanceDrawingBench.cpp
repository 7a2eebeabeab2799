// A root component of 10^5 instances of a one-face definition (a unit square with its four
// edges), drawn by DrawContents with every screen pass on (faces, edges, strokes,
// annotations) through a view and drawing helper that only count, beside a loop issuing the
// same helper calls per instance directly. Reported: time per instance, helper calls per
// instance (the same in both, which shows the loop does the drawing's work) and allocations
// per frame, counted by the replaced global operator new.

#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdgeSettings.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeModelView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>

namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;

constexpr int kInstances = 100000;
constexpr int kRowLength = 400;

constexpr int kLines = 1; // GL_LINES
constexpr int kQuads = 7; // GL_QUADS
constexpr int kModelView = 5888;

// A drawing helper that counts the calls of a drawing and keeps the state its getters
// answer. Calls it does not take over fall through to the recording helper, whose log then
// shows them (and allocates).
class CountingHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    long calls = 0;

    void Begin(int) override { ++calls; }
    void End() override { ++calls; }
    void Vertex(const CPoint3d&) override { ++calls; }
    void Vertex3d(double, double, double) override { ++calls; }
    void Normal(const CVector3d&) override { ++calls; }
    void Normal3d(double, double, double) override { ++calls; }
    void PushMatrix(int) override { ++calls; }
    void PopMatrix(int) override { ++calls; }
    void MultMatrix(int, const double[16]) override { ++calls; }
    void SetColor(CColor color) override
    {
        ++calls;
        m_color = color;
    }
    CColor GetColor() override { return m_color; }
    void SetLineWidth(double width) override
    {
        ++calls;
        m_lineWidth = width;
    }
    double GetLineWidth() override { return m_lineWidth; }
    void SetLineStipple(uint16_t pattern) override
    {
        ++calls;
        m_lineStipple = pattern;
    }
    uint16_t GetLineStipple() override { return m_lineStipple; }
    void SetLightingEnabled(bool on) override
    {
        ++calls;
        m_lighting = on;
    }
    bool IsLightingEnabled() override { return m_lighting; }
    void SetTwoSidedLighting(bool on) override
    {
        ++calls;
        m_twoSided = on;
    }
    bool IsTwoSidedLighting() override { return m_twoSided; }
    void SetFrontFace(int winding) override
    {
        ++calls;
        m_frontFace = winding;
    }
    int GetFrontFace() override { return m_frontFace; }
    void SetPolygonOffsetEnabled(bool on) override
    {
        ++calls;
        m_offset = on;
    }
    bool IsPolygonOffsetEnabled() override { return m_offset; }
    void SetPolygonOffset(float factor, float units) override
    {
        ++calls;
        m_offsetFactor = factor;
        m_offsetUnits = units;
    }
    void GetPolygonOffset(float* factor, float* units) override
    {
        *factor = m_offsetFactor;
        *units = m_offsetUnits;
    }

private:
    CColor m_color{255, 255, 255, 255};
    double m_lineWidth = 1.0;
    uint16_t m_lineStipple = 0;
    bool m_lighting = false;
    bool m_twoSided = false;
    int m_frontFace = 2305;
    bool m_offset = false;
    float m_offsetFactor = 0.0f;
    float m_offsetUnits = 0.0f;
};

// A view that turns its drawing calls into the counting helper's calls, as a GL view does
// (a line is Begin, two vertices and End; a transform applied to GL is a matrix push and
// multiply), and keeps its own colour and polygon offsets; the other stacks are the fake
// view's.
class CountingView : public tarvio::testing::FakeModelView
{
public:
    CountingView() { SetDrawingHelper(&counting); }

    CountingHelper counting;

    void PushTransform(const CTransformation& transform, bool applyToGL) override
    {
        FakeModelView::PushTransform(transform, applyToGL);
        if (applyToGL)
        {
            double matrix[16];
            transform.ToMatrix4d(matrix);
            counting.PushMatrix(kModelView);
            counting.MultMatrix(kModelView, matrix);
        }
    }
    void PopTransform(bool applyToGL) override
    {
        FakeModelView::PopTransform(applyToGL);
        if (applyToGL)
        {
            counting.PopMatrix(kModelView);
        }
    }
    void DrawLine(const CPoint3d& start, const CPoint3d& end) override
    {
        counting.Begin(kLines);
        counting.Vertex(start);
        counting.Vertex(end);
        counting.End();
    }
    void SetLineWidth(double width) override
    {
        counting.SetLineWidth(std::max(1.0, width * answers.lineWidthScale));
    }
    double GetLineWidth() override { return counting.GetLineWidth(); }
    void SetLightingEnabled(bool enabled) override { counting.SetLightingEnabled(enabled); }
    void SetColor(CColor color) override
    {
        if (color.GetPacked() != 0)
        {
            m_color = color;
            counting.SetColor(color);
        }
    }
    CColor GetColor() override { return m_color; }
    bool SetMaterialColors(int, CColor) override { return answers.materialColorsHandled; }
    void ResetDrawState() override
    {
        SetLineWidth(1.0);
        counting.SetLineStipple(0);
        SetLightingEnabled(false);
        SetColor(answers.foreground);
    }
    void PushPolygonOffset(bool enabled, double factor, double units) override
    {
        if (m_offsetDepth < static_cast<int>(m_offsets.size()))
        {
            m_offsets[m_offsetDepth++] = {enabled, factor, units};
        }
        counting.SetPolygonOffsetEnabled(enabled);
        counting.SetPolygonOffset(float(factor), float(units));
    }
    void PopPolygonOffset() override
    {
        m_offsetDepth = std::max(0, m_offsetDepth - 1);
        const Offset previous = m_offsetDepth > 0 ? m_offsets[m_offsetDepth - 1] : Offset{};
        counting.SetPolygonOffsetEnabled(previous.enabled);
        counting.SetPolygonOffset(float(previous.factor), float(previous.units));
    }

private:
    struct Offset
    {
        bool enabled = false;
        double factor = 0.0;
        double units = 0.0;
    };
    CColor m_color{0, 0, 0, 255};
    std::array<Offset, 8> m_offsets{};
    int m_offsetDepth = 0;
};

// The kernel, a model whose root holds the instances in rows of kRowLength, and the view
// with edge effects, edge mode with detail and stroke settings, so that every pass draws.
struct Scene
{
    Scene()
    {
        InitializeModelKernel();
        model = std::make_unique<CTarvioModel>();
        SetCurrentModel(model.get());
        UndoRecordingSuspender suspender;
        CComponent& root = *model->GetRootComponent();
        CComponentDefinition* definition = CComponentDefinition::Create(u"Tile", 0);
        root.GetDefinitionList()->AddDefinition(definition, false);
        kerneltest::BuildPolygonFaceIn(*definition, topology, kerneltest::Square(0, 1));
        for (int index = 0; index < kInstances; ++index)
        {
            CComponentInstance* instance = definition->NewInstance();
            CTransformation shift;
            shift.SetToTranslation(
                CVector3d(2.0 * (index % kRowLength), 2.0 * (index / kRowLength), 0));
            instance->SetTransformation(shift);
            root.Add(instance);
        }
        view.answers.model = model.get();
        view.answers.renderingOptions = model->GetRenderingOptions();
        view.answers.edgeEffects = true;
        view.answers.edgeModeWithDetail = true;
        view.answers.nprEdgeSettings = &strokes;
    }

    std::unique_ptr<CTarvioModel> model;
    kerneltest::Topology topology;
    orlend::NPREdgeSettings strokes;
    CountingView view;
};

Scene& TheScene()
{
    static Scene* scene = new Scene; // left to the process's end: the kernel outlives main
    return *scene;
}

// Time per instance, helper calls per instance and allocations per frame.
void Report(benchmark::State& state, long calls, long allocations)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["per_instance"] = benchmark::Counter(
        kInstances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["calls_per_instance"] = static_cast<double>(calls) / (frames * kInstances);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_DrawContents(benchmark::State& state)
{
    Scene& scene = TheScene();
    CountingView& view = scene.view;
    CComponent& root = *scene.model->GetRootComponent();
    root.DrawContents(&view); // grows the stacks to their frame size
    if (!view.Calls().empty() || !view.Helper().Calls().empty() || !view.counting.Calls().empty())
    {
        state.SkipWithError("a drawing call fell through to the recording fakes");
        return;
    }
    view.counting.calls = 0;
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        root.DrawContents(&view);
    }
    Report(state, view.counting.calls, tarvio::testing::AllocationCount() - before);
}
BENCHMARK(BM_DrawContents)->Unit(benchmark::kMillisecond);

// The helper calls the frame issues per instance, pass by pass as DrawContents walks them:
// the face pass (the transform, the lit square and the restored state), the edge pass
// (under the transform, every edge thin then thick) and the stroke pass (every edge once,
// in model coordinates). The helper is reached through the interface, as the drawing
// reaches it.
struct DirectTile
{
    orlend::render::IDrawingHelper& helper;
    const CPoint3d (&corners)[4];
    const CColor faceColor{225, 225, 200, 255};
    const CColor edgeColor{0, 0, 0, 255};

    void Line(const CPoint3d& start, const CPoint3d& end)
    {
        helper.Begin(kLines);
        helper.Vertex(start);
        helper.Vertex(end);
        helper.End();
    }
    void Faces(const double matrix[16])
    {
        helper.PushMatrix(kModelView);
        helper.MultMatrix(kModelView, matrix);
        helper.SetFrontFace(2305);
        helper.SetLightingEnabled(true);
        helper.SetColor(faceColor);
        helper.Begin(kQuads);
        helper.Normal3d(0, 0, 1);
        for (const CPoint3d& corner : corners)
        {
            helper.Vertex(corner);
        }
        helper.End();
        helper.SetLightingEnabled(false);
        helper.SetLineWidth(1);
        helper.SetLineStipple(0);
        helper.SetLightingEnabled(false);
        helper.SetColor(edgeColor);
        helper.SetFrontFace(2305);
        helper.PopMatrix(kModelView);
    }
    void Edges(const double matrix[16])
    {
        helper.PushMatrix(kModelView);
        helper.MultMatrix(kModelView, matrix);
        helper.SetLightingEnabled(false);
        for (int edge = 0; edge < 4; ++edge)
        {
            helper.SetColor(edgeColor);
            helper.SetLineWidth(1);
            helper.SetLineStipple(0);
            Line(corners[edge], corners[(edge + 1) % 4]);
            helper.SetLineStipple(0);
            helper.SetLineStipple(0);
            helper.SetLineWidth(3);
            Line(corners[edge], corners[(edge + 1) % 4]);
        }
        helper.SetLineStipple(0);
        helper.SetLineWidth(1);
        helper.PopMatrix(kModelView);
    }
    void Strokes(const CVector3d& shift)
    {
        for (int edge = 0; edge < 4; ++edge)
        {
            helper.SetColor(edgeColor);
            helper.SetLineStipple(0);
            helper.SetLineStipple(0);
            helper.SetLineWidth(3);
            Line(corners[edge] + shift, corners[(edge + 1) % 4] + shift);
        }
    }
};

void BM_SameCallsDirectly(benchmark::State& state)
{
    CountingHelper counting;
    orlend::render::IDrawingHelper* helper = &counting;
    benchmark::DoNotOptimize(helper);
    const CPoint3d corners[4] = {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0),
                                 CPoint3d(0, 1, 0)};
    DirectTile tile{*helper, corners};
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto place = [&](int index)
    {
        matrix[12] = 2.0 * (index % kRowLength);
        matrix[13] = 2.0 * (index / kRowLength);
    };
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        for (int index = 0; index < kInstances; ++index)
        {
            place(index);
            tile.Faces(matrix);
        }
        for (int index = 0; index < kInstances; ++index)
        {
            place(index);
            tile.Edges(matrix);
        }
        for (int index = 0; index < kInstances; ++index)
        {
            place(index);
            tile.Strokes(CVector3d(matrix[12], matrix[13], 0));
        }
        benchmark::ClobberMemory();
    }
    Report(state, counting.calls, tarvio::testing::AllocationCount() - before);
}
BENCHMARK(BM_SameCallsDirectly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
