// A frame of about 100,000 edges (the edges of a 224 x 224 grid of unit squares, seen in
// perspective from above) through the fancy edge shader with profiles and depth cue, beside
// the simple edge shader drawing the same edge group, in the same process and run. Each
// frame resets the traversal and shades the one group; reported per frame: the time and the
// allocations (operator new).

#include "appearance/CRenderingOptions.h"
#include "kernel/CEdge.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EdgeShaders.h"
#include "scenegraph/PassSettings.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

namespace tg = tarvio::graphics;
using Vor::Core::vlSmartPointer;

// Compares two edge shaders on one shared edge group, without opening a window or a GL context.
// EdgeFrame builds the model, grid, options, group and traversal once; RunFrames then makes a
// shader of the given type and has it shade that group again and again. The group carries the
// edges in two forms, a list of model edges and a ready-made line geometry. main has to start the
// engine before the first benchmark asks for the frame.
constexpr int kGrid = 224;

// Everything the shaders work on. The constructor's order matters: the kernel and libraries are
// set up first, and the model is made current before the grid is built.
struct EdgeFrame
{
    EdgeFrame()
    {
        orlend::model::InitializeModelKernel();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        Vor::tarvio::PixelSizeScale::Register();
        model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        grid = kerneltest::BuildGrid(kGrid);

        options = std::make_unique<orlend::appearance::CRenderingOptions>();
        options->SetEdgeDisplayMode(1);
        options->SetEdgeColorMode(0);
        options->SetDrawSilhouettes(true);
        options->SetSilhouetteWidth(3);
        options->SetDrawDepthQue(true);
        options->SetDepthQueWidth(6);
        // The pool and the settings receive plain pointers to the options, which this object owns,
        // so the options must stay alive as long as a shader uses either.
        pool.SetRenderingOptions(options.get());
        settings.model = model;
        settings.options = options.get();

        list = Vor::tarvio::EdgeList::_instantiateRef();
        for (orlend::model::CEdge* edge : grid.edges)
        {
            list->append(edge);
        }
        group = Vor::tarvio::EdgeGroup::_instantiateRef();
        group->setEdgeProperty(Vor::tarvio::EdgeProperty());
        group->setEdgeList(list.get());
        // The prepared segments the simple shader draws.
        vlSmartPointer<Vor::Sg::vlGeometry> geometry = Vor::Sg::vlGeometry::_instantiateRef();
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            Vor::Attrs::vlGeometryAttr::_instantiateRef();
        Vor::Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        // Two vertices per edge with no sharing: a grid of 224 squares a side has 2 * 224 * 225 =
        // 100,800 edges, hence 201,600 vertices.
        const auto count = static_cast<unsigned>(2 * grid.edges.size());
        attr->configureVertexArray(format, count, 1, nullptr);
        for (unsigned i = 0; i < count / 2; ++i)
        {
            const orlend::geometry::CPoint3d a = grid.edges[i]->GetStartPosition();
            const orlend::geometry::CPoint3d b = grid.edges[i]->GetEndPosition();
            // Edge i fills vertices 2i and 2i + 1, the order that a line list without indices
            // expects.
            attr->setPosition(2 * i,
                              Vor::Math::vlVec3f(static_cast<float>(a.x), static_cast<float>(a.y),
                                                 static_cast<float>(a.z)));
            attr->setPosition(2 * i + 1,
                              Vor::Math::vlVec3f(static_cast<float>(b.x), static_cast<float>(b.y),
                                                 static_cast<float>(b.z)));
        }
        attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, count / 2, 0, 0);
        geometry->addGeometryAttr(attr.get());
        group->appendChild(geometry.get());

        // Above the grid's centre, looking down, a 60 degree frustum from 1 to 1000.
        traversal = Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        Vor::Math::vlMatrix44f view;
        // Moves the grid's centre (112, 112) onto the view axis, 200 units in front of the eye.
        view.makeTranslation(-kGrid / 2.0f, -kGrid / 2.0f, -200.0f);
        traversal->setViewMatrix(view);
        const float n = 1.0f;
        const float f = 1000.0f;
        // About the tangent of 30 degrees, half the horizontal angle. At distance 200 the view
        // reaches about 115 to either side but only about 87 up and down, so the grid's half side
        // of 112 fits across and runs past the top and bottom.
        const float e = 0.577f;
        // Written column by column, as OpenGL lays matrices out. Depth -1 maps to (1.002 - 2.002)
        // / 1 = -1 and depth -1000 to (1002 - 2) / 1000 = 1.
        const float frustum[16] = {1 / e,
                                   0,
                                   0,
                                   0,
                                   0,
                                   1 / e * 800.0f / 600.0f,
                                   0,
                                   0,
                                   0,
                                   0,
                                   -(f + n) / (f - n),
                                   -1,
                                   0,
                                   0,
                                   -2 * f * n / (f - n),
                                   0};
        traversal->setProjectionMatrix(Vor::Math::vlMatrix44f(frustum));
        // The size matches the 800 / 600 aspect in the matrix. The matrices and this call are
        // given once, and RunFrames only resets the traversal between frames, so it counts on them
        // lasting through a reset.
        traversal->start(800, 600);
    }

    orlend::model::CTarvioModel* model = nullptr;
    kerneltest::Topology grid;
    std::unique_ptr<orlend::appearance::CRenderingOptions> options;
    tg::AttributePool pool;
    tg::PassSettings settings;
    vlSmartPointer<Vor::tarvio::EdgeList> list;
    vlSmartPointer<Vor::tarvio::EdgeGroup> group;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal;
};

// Built on the first call rather than at static initialisation, because the constructor needs the
// engine that main starts. The object is never deleted, so its destructor does not run at exit.
EdgeFrame& Frame()
{
    // Made once and kept with the process, so that both benchmarks reuse the same memory.
    static EdgeFrame* frame = new EdgeFrame();
    return *frame;
}

// Shader must be constructible from the pool and the settings and offer PrepareShadersForTraversal
// and shade. The frame is fetched before the loop, which keeps the cost of building it out of the
// measured time.
template <class Shader>
void RunFrames(benchmark::State& state)
{
    EdgeFrame& frame = Frame();
    Shader shader(&frame.pool, &frame.settings);
    long allocations = 0;
    for (auto _ : state)
    {
        shader.PrepareShadersForTraversal();
        frame.traversal->reset();
        // The count covers shade alone, whereas the benchmark's time also includes the preparation
        // and the reset. There is no warm-up, so allocations made while first growing are part of
        // the average.
        const long before = tarvio::testing::AllocationCount();
        shader.shade(frame.group.get(), frame.traversal.get());
        allocations += tarvio::testing::AllocationCount() - before;
    }
    state.counters["edges"] = static_cast<double>(frame.grid.edges.size());
    // The traversal is reset for each frame, so this is the package count of the last frame, not a
    // sum.
    state.counters["packages/frame"] =
        frame.traversal->getSorter()->getRenderPackageList()->getCount();
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_FancyEdgeFrame(benchmark::State& state)
{
    RunFrames<tg::EdgeShaderFancy>(state);
}
// The count is fixed at ten, so both shaders average over the same number of frames.
BENCHMARK(BM_FancyEdgeFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SimpleEdgeFrame(benchmark::State& state)
{
    RunFrames<tg::EdgeShaderSimple>(state);
}
BENCHMARK(BM_SimpleEdgeFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The engine is started here rather than in a benchmark because both benchmarks share one
    // frame that stays in use between them.
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    tarvio_velmoraext_Set_Initialized(true);
    // Lives until main returns, so it is in force when the first benchmark builds the model and
    // the grid.
    orlend::model::UndoRecordingSuspender suspender;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The grid, its model and the engine stay with the process.
    return 0;
}
