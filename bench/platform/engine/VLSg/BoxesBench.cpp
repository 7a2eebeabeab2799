// One box of 12 triangles shared by 10,000 transforms (a 100 x 100 grid, half of it outside
// the view), drawn into a 1024 x 1024 framebuffer object: per frame the frustum-culling
// traversal is reset, applied and its display list replayed through the OpenGL context.
// Beside it, in the same run and on the same framebuffer, raw GL draws the instances the
// traversal kept, one matrix load and one draw call each from a buffer object holding the
// same box. Milliseconds per frame up to glFinish, and heap allocations per frame once warm
// (the traversal should take none).

#define GL_GLEXT_PROTOTYPES 1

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
#include <GL/glext.h>
#include <chrono>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace
{

constexpr int kSide = 100;
constexpr int kFrame = 1024;

// The box's 36 corners (12 triangles), half a side 0.004 about the origin.
std::vector<float> boxCorners()
{
    const float h = 0.004f;
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::vector<float> out;
    for (const auto& f : faces)
        for (int k : {0, 1, 2, 0, 2, 3})
        {
            const int c = f[k];
            out.insert(out.end(),
                       {(c & 1) != 0 ? h : -h, (c & 2) != 0 ? h : -h, (c & 4) != 0 ? h : -h});
        }
    return out;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Measure
{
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
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const long before = tarvio::testing::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        result.ms += seconds(start) * 1000 / frames;
        result.allocations +=
            static_cast<double>(tarvio::testing::AllocationCount() - before) / frames;
    }
    return result;
}

// A framebuffer object of kFrame x kFrame with colour and depth, bound while it lives.
struct Framebuffer
{
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;

    bool create()
    {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kFrame, kFrame);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kFrame, kFrame);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Framebuffer()
    {
        if (framebuffer == 0)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
    }
};

void BM_BoxesFrame(benchmark::State& state)
{
    GlTestWindow window(64, 64);
    if (!window.isOpen())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Core::vlRefVelmora(3710);
    Vor::libVLGfx_arkRegister();
    Vor::libVLSg_arkRegister();
    Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    {
        vlSmartPointer<vlOglVisualContext> context(vlOglVisualContext::_instantiateRef());
        vlRenderDestinationFormat format;
        format.type = VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL;
        format.width = window.width();
        format.height = window.height();
        context->createRenderDestination(&format);
        context->setNativeWindowHandle(window.window());
        context->setNativeDeviceHandle(window.dc());
        if (context->open() != Core::kSuccess)
        {
            state.SkipWithError("the context did not open");
            return;
        }
        Framebuffer target;
        if (!target.create())
        {
            state.SkipWithError("no framebuffer object");
            return;
        }
        context->setViewport(0, 0, kFrame, kFrame, 0, 1);
        glEnable(GL_DEPTH_TEST);

        // The shared box.
        const std::vector<float> corners = boxCorners();
        vlSmartPointer<Attrs::vlGeometryAttr> box(Attrs::vlGeometryAttr::_instantiateRef());
        vlVertexFormat vertexFormat;
        vertexFormat.setHasPositions(true);
        box->configureVertexArray(vertexFormat, 36, 0, context.get());
        for (unsigned v = 0; v < 36; ++v)
            box->setPosition(v, Math::vlVec3f(&corners[3 * v]));
        box->configurePrimitive(VL_GFX_DRAW_TRIANGLES, 12, 0, 0);
        vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
        node->addGeometryAttr(box.get());

        // 10,000 transforms in a grid over -1 to 1; the camera sees its lower half.
        vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
        std::vector<Math::vlMatrix44f> places;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
                place->getMatrix().makeTranslation(-0.99f + 0.02f * static_cast<float>(x),
                                                   -0.99f + 0.02f * static_cast<float>(y), -2);
                places.push_back(place->getMatrix());
                place->appendChild(node.get());
                root->appendChild(place.get());
            }
        vlBoundingBoxesMaker::apply(root.get());
        Math::vlMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 0, 1, 10);
        const Math::vlMatrix44f view;

        vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
        const auto graphFrame = [&]
        {
            traversal->reset();
            traversal->bind(context.get());
            traversal->start(0, 0);
            traversal->setProjectionMatrix(projection);
            traversal->setViewMatrix(view);
            context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);
            context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, view);
            context->setViewMatrixHint(view);
            context->setTexture(-1, 0);
            traversal->apply(root.get());
            traversal->getDisplayList()->apply(context.get());
        };
        graphFrame();
        // The instances the traversal kept, for raw GL: those whose box meets the view.
        std::vector<Math::vlMatrix44f> kept;
        for (const Math::vlMatrix44f& place : places)
            if (place(3, 1) - 0.004f <= 0.0f)
                kept.push_back(place);
        const uint32_t culled = traversal->getCulledCount();
        const uint32_t packages = traversal->getSorter()->getRenderPackageList()->getCount();

        // Raw GL: the box in a buffer object of its own, one load and one draw per instance.
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
                     corners.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const auto rawFrame = [&]
        {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(projection.getValue());
            glMatrixMode(GL_MODELVIEW);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            for (const Math::vlMatrix44f& place : kept)
            {
                glLoadMatrixf(place.getValue());
                glDrawArrays(GL_TRIANGLES, 0, 36);
            }
            glDisableClientState(GL_VERTEX_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        };

        const int frames = static_cast<int>(state.range(0));
        Measure graph, raw;
        for (auto _ : state)
        {
            graph = measure(frames, graphFrame);
            // Raw GL starts from the state the display list's tail left.
            context->setVertexArray(static_cast<vlVertexArray*>(nullptr));
            raw = measure(frames, rawFrame);
            state.SetIterationTime(graph.ms / 1000);
        }
        glDeleteBuffers(1, &buffer);
        state.counters["graph_ms"] = graph.ms;
        state.counters["raw_gl_ms"] = raw.ms;
        state.counters["graph_to_raw"] = raw.ms > 0 ? graph.ms / raw.ms : 0;
        state.counters["graph_allocations"] = graph.allocations;
        state.counters["raw_gl_allocations"] = raw.allocations;
        state.counters["drawn"] = static_cast<double>(packages);
        state.counters["raw_drawn"] = static_cast<double>(kept.size());
        state.counters["culled"] = static_cast<double>(culled);
        traversal = nullptr;
        context->setVertexArray(static_cast<vlVertexArray*>(nullptr));
    }
    wglMakeCurrent(nullptr, nullptr);
    Core::vlReleaseVelmora();
}
BENCHMARK(BM_BoxesFrame)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
