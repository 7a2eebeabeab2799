// A scene of 10,000 geometry nodes of 100 triangles each, 100 nodes under each of 100
// transforms, traversed by the frustum-culling traversal, sorted and replayed through the
// OpenGL context; beside it, in the same run, the same vertex arrays drawn straight through
// the context under the same matrices. Milliseconds per frame up to glFinish and heap
// allocations per frame (traversal, sorting and replay), measured once warm; and the
// traversal with its sorting alone.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxLibrary.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GlTestWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <chrono>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace
{

// Times one scene three ways in a single run, so that the cost of the scene graph can be read
// against plain drawing. buildScene makes the tree and also keeps its matrices and vertex arrays
// in flat lists, which lets the direct loop draw the same data without walking the tree.
// BM_SceneFrame opens the window and context, then hands three frame functions to measure, which
// warms up and averages. The engine has to be started and its libraries registered before the
// context is made.
constexpr int kTransforms = 100;
// nodeGeometry lays nodes out by node % 10 and node / 10, so a count other than 100 changes the
// shape of the grid.
constexpr int kNodesPerTransform = 100;
constexpr int kTriangles = 100;
constexpr int kFrameSide = 256;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A node's triangles: a small fan of slivers around its place in a 10 x 10 grid cell.
vlSmartPointer<Attrs::vlGeometryAttr> nodeGeometry(int node, vlVisualContext* context)
{
    // The fans do not overlap: centres are 0.018 apart and the radius is 0.008. Node 37, for
    // example, has its centre at x = -0.09 + 0.018 * 7 = 0.036 and y = -0.09 + 0.018 * 3 = -0.036.
    vlSmartPointer<Attrs::vlGeometryAttr> attr(Attrs::vlGeometryAttr::_instantiateRef());
    vlVertexFormat format;
    format.setHasPositions(true);
    attr->configureVertexArray(format, 3 * kTriangles, 0, context);
    const float cx = -0.09f + 0.018f * static_cast<float>(node % 10);
    const float cy = -0.09f + 0.018f * static_cast<float>(node / 10);
    for (unsigned t = 0; t < kTriangles; ++t)
    {
        // 0.0628 is about a hundredth of a full turn, so 100 triangles go once around the centre.
        // Each spans 0.05 radians, which leaves a thin gap before the next.
        const float a = 0.0628f * static_cast<float>(t);
        attr->setPosition(3 * t, Math::vlVec3f(cx, cy, -2));
        attr->setPosition(3 * t + 1,
                          Math::vlVec3f(cx + 0.008f * std::cos(a), cy + 0.008f * std::sin(a), -2));
        attr->setPosition(3 * t + 2, Math::vlVec3f(cx + 0.008f * std::cos(a + 0.05f),
                                                   cy + 0.008f * std::sin(a + 0.05f), -2));
    }
    // The count here is in triangles, not vertices: 100 triangles read the 300 positions set
    // above.
    attr->configurePrimitive(VL_GFX_DRAW_TRIANGLES, kTriangles, 0, 0);
    return attr;
}

struct Scene
{
    // attrs holds the same attribute objects that the tree's nodes use, in building order: node n
    // under transform t is at t * 100 + n, and its matrix is places[t]. The direct loop depends on
    // this order.
    vlSmartPointer<vlGroup> root;
    std::vector<Math::vlMatrix44f> places;
    std::vector<vlSmartPointer<Attrs::vlGeometryAttr>> attrs;
};

Scene buildScene(vlVisualContext* context)
{
    Scene scene;
    scene.root = vlGroup::_instantiateRef();
    for (int t = 0; t < kTransforms; ++t)
    {
        vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
        // Transforms sit 0.18 apart and a cell's fans span about 0.178, so neighbouring cells stay
        // separate. Transform 57 goes to x = -0.8 + 0.18 * 7 = 0.46 and y = -0.8 + 0.18 * 5 = 0.1.
        place->getMatrix().makeTranslation(-0.8f + 0.18f * static_cast<float>(t % 10),
                                           -0.8f + 0.18f * static_cast<float>(t / 10), 0);
        scene.places.push_back(place->getMatrix());
        for (int n = 0; n < kNodesPerTransform; ++n)
        {
            vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
            scene.attrs.push_back(nodeGeometry(n, context));
            node->addGeometryAttr(scene.attrs.back().get());
            place->appendChild(node.get());
        }
        scene.root->appendChild(place.get());
    }
    // Runs once the whole tree is in place, because the culling traversal relies on bounds that
    // cover the finished geometry.
    vlBoundingBoxesMaker::apply(scene.root.get());
    return scene;
}

struct Measure
{
    // Both values are means per frame, built up by adding a share of each measured frame.
    double ms = 0;
    double allocations = 0;
};

template <class Frame>
Measure measure(int frames, Frame frame)
{
    // Two frames first: pools, lists and caches grow to the scene's size.
    for (int warm = 0; warm < 2; ++warm)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame();
        glFinish();
    }
    Measure result;
    for (int i = 0; i < frames; ++i)
    {
        // The clear is issued before the clock starts, but the glFinish below waits for it too.
        // That holds for all three frame functions, so the comparison stays even.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const long before = tarvio::testing::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        // Adding time / frames gives the mean directly: ten frames of 5 ms add 0.5 each and end at
        // 5. With zero frames the loop is skipped and the result stays 0.
        result.ms += seconds(start) * 1000 / frames;
        result.allocations +=
            static_cast<double>(tarvio::testing::AllocationCount() - before) / frames;
    }
    return result;
}

void BM_SceneFrame(benchmark::State& state)
{
    GlTestWindow window(kFrameSide, kFrameSide);
    if (!window.isOpen())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    // The pool class is named before vlRefVelmora starts the engine.
    Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Core::vlRefVelmora(3710);
    Vor::libVLGfx_arkRegister();
    Vor::libVLSg_arkRegister();
    Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    {
        // The inner block makes the smart pointers to the context, scene and traversal go out of
        // scope before the engine is released below. The window is declared outside it and so
        // outlives the context.
        vlSmartPointer<vlOglVisualContext> context(vlOglVisualContext::_instantiateRef());
        vlRenderDestinationFormat format;
        format.type = VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL;
        format.width = window.width();
        format.height = window.height();
        // The destination format and both native handles are given to the context before open uses
        // them.
        context->createRenderDestination(&format);
        context->setNativeWindowHandle(window.window());
        context->setNativeDeviceHandle(window.dc());
        if (context->open() != Core::kSuccess)
        {
            state.SkipWithError("the context did not open");
            return;
        }
        context->setViewport(0, 0, kFrameSide, kFrameSide, 0, 1);
        Math::vlMatrix44f projection;
        // The grid reaches from about -0.90 to 0.90 in x and y and lies at z = -2, between the
        // planes at 1 and 10. With an identity view the whole scene is inside the frustum, so
        // culling tests the nodes without dropping them.
        projection.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
        const Math::vlMatrix44f view;
        const Scene scene = buildScene(context.get());
        vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
        const int frames = static_cast<int>(state.range(0));
        Measure graph, straight, traverse;
        const auto traverseOnly = [&]
        {
            // The traversal object is reused between frames, so it is reset first, and it gets its
            // matrices before apply because culling needs them.
            traversal->reset();
            traversal->bind(context.get());
            traversal->start(0, 0);
            traversal->setProjectionMatrix(projection);
            traversal->setViewMatrix(view);
            traversal->apply(scene.root.get());
        };
        for (auto _ : state)
        {
            // The traversal and sorting alone, without drawing.
            traverse = measure(frames, traverseOnly);
            graph = measure(frames,
                            [&]
                            {
                                traversal->reset();
                                traversal->bind(context.get());
                                traversal->start(0, 0);
                                traversal->setProjectionMatrix(projection);
                                traversal->setViewMatrix(view);
                                // The context needs the matrices as well: the traversal's copies
                                // serve culling, while the replay draws through the context.
                                context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);
                                context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, view);
                                context->setViewMatrixHint(view);
                                traversal->apply(scene.root.get());
                                traversal->getDisplayList()->apply(context.get());
                            });
            straight =
                measure(frames,
                        [&]
                        {
                            context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);
                            // Runs on across the transforms without being reset, matching the
                            // building order of scene.attrs.
                            size_t a = 0;
                            for (const Math::vlMatrix44f& place : scene.places)
                            {
                                Math::vlMatrix44f modelView;
                                modelView.multiply(place, view);
                                context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, modelView);
                                for (int n = 0; n < kNodesPerTransform; ++n)
                                {
                                    context->setVertexArray(scene.attrs[a++]->getVertexArray());
                                    // Without an index array the draw takes the vertices in
                                    // sequence, three to a triangle.
                                    context->setIndexArray(nullptr);
                                    context->draw(VL_GFX_DRAW_TRIANGLES, kTriangles, 0);
                                }
                            }
                            // Unbinds the last vertex array so that the context is not left with
                            // it after the frame.
                            context->setVertexArray(static_cast<vlVertexArray*>(nullptr));
                        });
            // The benchmark's own time is the mean graph frame in seconds; the other two measures
            // appear only as counters.
            state.SetIterationTime(graph.ms / 1000);
        }
        state.counters["graph_ms"] = graph.ms;
        state.counters["straight_ms"] = straight.ms;
        state.counters["graph_to_straight"] = straight.ms > 0 ? graph.ms / straight.ms : 0;
        state.counters["traverse_ms"] = traverse.ms;
        state.counters["traverse_allocations"] = traverse.allocations;
        state.counters["graph_allocations"] = graph.allocations;
        state.counters["straight_allocations"] = straight.allocations;
        // The direct loop never touches the traversal, so this is still the package count of the
        // last graph frame. It has to be read before the traversal is released.
        state.counters["packages"] =
            static_cast<double>(traversal->getSorter()->getRenderPackageList()->getCount());
        traversal = nullptr;
    }
    // Leaves no GL context current on this thread before the engine is released and the window is
    // destroyed.
    wglMakeCurrent(nullptr, nullptr);
    Core::vlReleaseVelmora();
}
// The argument is the number of measured frames. One iteration is enough, as measure does the
// repeating and averaging.
BENCHMARK(BM_SceneFrame)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
