// A frame of 1,000 screen labels drawn through the text caches of each kind (text pictures,
// outline line strips, filled outlines) beside a frame of 1,000 plain textured quads of the
// same size, into a framebuffer on the display the benchmark is started under (under
// scripts/test.sh's Xvfb: llvmpipe). The labels are built once; a frame only draws.

#define GL_GLEXT_PROTOTYPES 1

#include "annotations/GLTextCache.h"
#include "bench/annotations/CountedAllocations.h"
#include "tests/annotations/GlDrawingHelper.h"
#include "tests/support/GlTestContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

using namespace orlend::annotations;

constexpr int kLabels = 1000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The process's running total of page faults served without disk reads; callers subtract an
// earlier reading. The zeroed struct makes a failed call read as 0.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A context with a framebuffer of the frame's size and a pixel-unit projection.
struct Frame
{
    // A member is destroyed after the destructor's body, so the context still exists when ~Frame
    // deletes the GL objects.
    GlTestContext context;
    GLuint framebuffer = 0;
    GLuint colour = 0;

    // Returns false without a current context or with an incomplete framebuffer. On success the
    // framebuffer, viewport, projection and black colour stay set for the frames that follow.
    bool Open()
    {
        if (!context.isCurrent())
        {
            return false;
        }
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        // PlaceLabel resets whichever matrix is current, so the modelview must be left selected or
        // the projection would be lost.
        glMatrixMode(GL_MODELVIEW);
        glColor3ub(0, 0, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Frame()
    {
        // Still 0 when Open stopped before making anything, in which case there may be no context
        // to call GL in.
        if (framebuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(1, &colour);
            glDeleteFramebuffers(1, &framebuffer);
        }
    }
};

// Where label i goes: a grid over the frame.
void PlaceLabel(int i)
{
    glLoadIdentity();
    // Ten columns 100 pixels apart and 76 rows 10 pixels apart, so the top row starts at 750 of
    // 768. Later labels wrap onto earlier rows: label 765 is in column 5, row 76 % 76 = 0, at
    // (500, 0).
    glTranslated((i % 10) * 100.0, (i / 10) % 76 * 10.0, 0.0);
}

void BM_LabelsPerFrame(benchmark::State& state)
{
    Frame frame;
    if (!frame.Open())
    {
        state.SkipWithError("needs an X display with GLX and framebuffer objects");
        // SkipWithError only marks the run as failed; the function has to return by itself.
        return;
    }
    const int kind = int(state.range(0));
    annotationtest::GlDrawingHelper helper;
    helper.record = false;
    FontDescription font;
    font.faceName = u"Arial";
    font.size = 9;
    std::vector<std::unique_ptr<IGLTextCache>> labels;
    for (int i = 0; i < kLabels; ++i)
    {
        labels.emplace_back(NewGLTextCache(kind));
        const std::string text = "Label " + std::to_string(i);
        labels.back()->SetText(&helper, orlend::utils::orlend_ustring(text.begin(), text.end()), 0,
                               font);
    }
    // Read after the labels are built, so SetText's work stays out of the per-frame figures.
    // Anything a cache leaves until its first Draw still counts.
    const long faults = MinorFaults();
    const long allocations = AllocationCount();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kLabels; ++i)
        {
            PlaceLabel(i);
            labels[size_t(i)]->Draw(&helper);
        }
        // Waits until the drawing is complete; otherwise an iteration could time little more than
        // the queueing of commands.
        glFinish();
    }
    state.counters["faults/frame"] =
        benchmark::Counter(double(MinorFaults() - faults) / double(state.iterations()));
    state.counters["allocations/frame"] =
        benchmark::Counter(double(AllocationCount() - allocations) / double(state.iterations()));
    for (auto& label : labels)
    {
        // GL resources go while the frame's context is still alive; the frame, declared first, is
        // destroyed last.
        label->Release(&helper);
    }
}
// Runs once for each argument, which reaches NewGLTextCache as the kind.
BENCHMARK(BM_LabelsPerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond);

// The same frame of 1,000 quads of a label's size, each binding one texture.
void BM_PlainTexturedQuadsPerFrame(benchmark::State& state)
{
    Frame frame;
    if (!frame.Open())
    {
        state.SkipWithError("needs an X display with GLX and framebuffer objects");
        return;
    }
    // One opaque alpha byte per texel. Rows of 64 bytes also meet GL's default 4-byte row
    // alignment, so no padding is needed.
    std::vector<uint8_t> alpha(64 * 16, 255);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps; with only level 0 loaded the texture would be
    // incomplete and the quads would be drawn untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 64, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    const long faults = MinorFaults();
    const long allocations = AllocationCount();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        for (int i = 0; i < kLabels; ++i)
        {
            PlaceLabel(i);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBegin(GL_QUADS);
            // The whole 64 x 16 texture covers 64 x 16 units, one texel to a pixel under Open's
            // projection.
            glTexCoord2d(0, 0);
            glVertex2d(0, 0);
            glTexCoord2d(1, 0);
            glVertex2d(64, 0);
            glTexCoord2d(1, 1);
            glVertex2d(64, 16);
            glTexCoord2d(0, 1);
            glVertex2d(0, 16);
            glEnd();
        }
        glDisable(GL_TEXTURE_2D);
        glFinish();
    }
    state.counters["faults/frame"] =
        benchmark::Counter(double(MinorFaults() - faults) / double(state.iterations()));
    state.counters["allocations/frame"] =
        benchmark::Counter(double(AllocationCount() - allocations) / double(state.iterations()));
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_PlainTexturedQuadsPerFrame)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
