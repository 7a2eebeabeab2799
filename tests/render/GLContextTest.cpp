// The window GL context on the fake driver: creation with its steps and error codes, the
// attempts of MakeCurrent, the multisample probe and the answers about the format.

#include "render/CGLWinBaseGLContext.h"
#include "render/GLContextError.h"
#include "tests/render/GLConfigFixture.h"

#include <gtest/gtest.h>

namespace render_tests
{

namespace
{

using namespace orlend::render;

// Each test starts with a driver that offers exactly one format. Format numbers count from 1, so
// format 1 is formats[0], and a test that changes formats[0] before Create changes what the
// context reports.
class WindowContextTest : public GLConfigTest
{
protected:
    WindowContextTest() { fake_.formats = {FakeFormat()}; }

    // The error is preset to -1 so that a kGLErrorNone seen by a test was really written by the
    // creation. The device context is moved in, so it belongs to the callee even when creation
    // fails, and the tests count its release. The 200 by 100 size is the one the size tests
    // measure against.
    std::unique_ptr<CGLWinBaseGLContext> Create(int format, int& error, HWND window = nullptr)
    {
        error = -1;
        auto dc = std::make_unique<CClientDC>(window != nullptr ? window : FakeWgl::Window());
        return CGLWinBaseGLContext::CreateForWindow(std::move(dc), format, 200, 100, error);
    }
};

// A caller can't rely on the error code here: it reads kGLErrorNone although no context came back,
// so the pointer has to be tested. The device context is still given back, and the window keeps
// its chance of a pixel format because none is set.
TEST_F(WindowContextTest, FormatZeroGivesNullAndDeletesTheDeviceContext)
{
    int error = -1;
    EXPECT_EQ(Create(0, error), nullptr);
    EXPECT_EQ(error, kGLErrorNone);
    EXPECT_EQ(fake_.releasedDCs, 1);
    EXPECT_EQ(fake_.setPixelFormatCalls, 0);
}

// A failing step of creation and the code it leaves.
struct StepRow
{
    const char* name;
    void (*arrange)(FakeWgl&);
    int error;
    // One only when the failing step comes after the GL context was made, as in NotMadeCurrent;
    // the other rows stop before there is anything to delete.
    int deletedContexts;
};

// Two rows fail with kGLErrorNone, since a format that cannot be described has no code of its own.
// A makeCurrentFailures of -1 outlasts every attempt, while a positive value is the number of
// calls that fail before one succeeds.
const StepRow kStepRows[] = {
    {"FormatNotDescribed", [](FakeWgl& f) { f.failDescribe = 1; }, kGLErrorNone, 0},
    {"SetPixelFormatRefused", [](FakeWgl& f) { f.setPixelFormatSucceeds = false; },
     kGLErrorSelectPixelFormat, 0},
    {"NoWglContext", [](FakeWgl& f) { f.createContextSucceeds = false; }, kGLErrorCreateContext, 0},
    {"NotMadeCurrent", [](FakeWgl& f) { f.makeCurrentFailures = -1; }, kGLErrorMakeCurrent, 1},
    {"DescriptionThrows", [](FakeWgl& f) { f.describeThrows = 1; }, kGLErrorNone, 0},
};

class CreationStep : public WindowContextTest, public testing::WithParamInterface<StepRow>
{
};

TEST_P(CreationStep, FailsWithItsCode)
{
    GetParam().arrange(fake_);
    int error = -1;
    EXPECT_EQ(Create(1, error), nullptr);
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(fake_.releasedDCs, 1) << "the device-context object goes with the context";
    EXPECT_EQ(fake_.deletedContexts, GetParam().deletedContexts);
}

INSTANTIATE_TEST_SUITE_P(Rows, CreationStep, testing::ValuesIn(kStepRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(WindowContextTest, WindowWithoutDeviceContextGivesErrorOne)
{
    int error = -1;
    // Only the address matters: it is a handle that differs from FakeWgl::Window(), so the fake
    // has no device context for it.
    static char otherWindow;
    EXPECT_EQ(Create(1, error, reinterpret_cast<HWND>(&otherWindow)), nullptr);
    EXPECT_EQ(error, kGLErrorNoDC);
}

// The driver's answers are set before creation and differ from one another, so that a getter
// returning its neighbour's value shows: 120 against 96 for the two resolutions, 8 against 24 for
// the stencil and colour bits.
TEST_F(WindowContextTest, CreatedContextIsCurrentAndAnswers)
{
    fake_.formats[0].stencil = 8;
    fake_.bitsPerPixel = 24;
    fake_.dpiX = 120;
    fake_.dpiY = 96;
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(error, kGLErrorNone);
    EXPECT_EQ(fake_.pixelFormatSet, 1);
    EXPECT_TRUE(context->IsCurrent());
    EXPECT_TRUE(context->IsAccelerated());
    EXPECT_EQ(context->GetStencilBits(), 8);
    EXPECT_TRUE(context->HasStencilBuffer());
    EXPECT_EQ(context->GetColorDepth(), 24);
    int x = 0;
    int y = 0;
    context->GetResolution(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(context->GetWindow(), FakeWgl::Window());
    EXPECT_EQ(context->GetDeviceContext(), FakeWgl::Dc());
    EXPECT_EQ(context->GetRenderingContext(), FakeWgl::Context());
    EXPECT_FALSE(context->CheckRendererFamily());
    EXPECT_EQ(context->GetRequestedWidth(), 0);
    EXPECT_EQ(context->GetScale(), 1.0);
    EXPECT_EQ(context->ReadImage(), nullptr);
    EXPECT_FALSE(context->Create());
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_TRUE(context->GetMaxSize(&width, &height));
    EXPECT_EQ(width, 4096);
}

TEST_F(WindowContextTest, ResizeOnlyShrinks)
{
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    // Each refusal exceeds one dimension by a single pixel, so width and height are both checked.
    // The viewport still reads -1 afterwards: a refused size must not reach GL.
    EXPECT_FALSE(context->Resize(201, 100));
    EXPECT_FALSE(context->Resize(200, 101));
    EXPECT_EQ(fake_.viewportWidth, -1);
    EXPECT_TRUE(context->Resize(150, 80));
    EXPECT_EQ(fake_.viewportWidth, 150);
    EXPECT_EQ(fake_.viewportHeight, 80);
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(height, 80);
    // The limit is the present size, not the one at creation: 200 by 100 was fine at first but is
    // refused once the context has shrunk to 150 by 80.
    EXPECT_FALSE(context->Resize(200, 100)) << "a window context never grows";
}

TEST_F(WindowContextTest, MakeCurrentTriesAHundredAndTwoTimes)
{
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->MakeCurrent());
    // Creation left the context current, so this is cleared and the counter reset to make the
    // calls below count from nothing.
    fake_.current = nullptr;
    fake_.makeCurrentCalls = 0;
    // The last attempt is the one that succeeds: 101 failed calls, then the 102nd works.
    fake_.makeCurrentFailures = 101;
    EXPECT_TRUE(context->MakeCurrent());
    EXPECT_EQ(fake_.makeCurrentCalls, 102);
    fake_.current = nullptr;
    fake_.makeCurrentCalls = 0;
    // One failure more uses up all the attempts. The count stops at 102, so there is no further
    // try.
    fake_.makeCurrentFailures = 102;
    EXPECT_FALSE(context->MakeCurrent());
    EXPECT_EQ(fake_.makeCurrentCalls, 102);
    EXPECT_FALSE(context->IsCurrent());
}

// Destroy leaves an object that may still be called: handles become null, bit counts 0 and the
// resolution -1.
TEST_F(WindowContextTest, DestroyedContextAnswersFromWhatIsLeft)
{
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->Destroy());
    EXPECT_EQ(fake_.deletedContexts, 1);
    EXPECT_EQ(fake_.releasedDCs, 1);
    EXPECT_FALSE(context->MakeCurrent());
    EXPECT_FALSE(context->IsCurrent());
    EXPECT_FALSE(context->IsAccelerated());
    EXPECT_EQ(context->GetStencilBits(), 0);
    EXPECT_EQ(context->GetColorDepth(), 0);
    EXPECT_EQ(context->GetWindow(), nullptr);
    EXPECT_EQ(context->GetDeviceContext(), nullptr);
    EXPECT_EQ(context->GetRenderingContext(), nullptr);
    EXPECT_EQ(context->ChoosePixelFormat(1, 0, 24, 8, 8, 24), 0);
    int x = 0;
    int y = 0;
    context->GetResolution(&x, &y);
    EXPECT_EQ(x, -1);
    // Nothing to compare; the call only has to return without a device context.
    context->SwapBuffers();
    // Runs the destructor after an explicit Destroy, which must find nothing left to give back.
    context.reset();
    EXPECT_EQ(fake_.deletedContexts, 1) << "nothing is released twice";
    EXPECT_EQ(fake_.releasedDCs, 1);
}

TEST_F(WindowContextTest, ChoosePixelFormatBuildsTheRequest)
{
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    // Drops requests recorded during creation, so that entry 0 belongs to the call below.
    fake_.arbRequests.clear();
    EXPECT_EQ(context->ChoosePixelFormat(1, 0, 24, 8, 8, 24), 1);
    ASSERT_FALSE(fake_.arbRequests.empty());
    EXPECT_EQ(FakeWgl::AttributeOf(fake_.arbRequests[0], WGL_DEPTH_BITS_ARB), 24);
    EXPECT_EQ(FakeWgl::AttributeOf(fake_.arbRequests[0], WGL_SWAP_METHOD_ARB),
              WGL_SWAP_EXCHANGE_ARB);
}

// The driver's multisample formats and the count the probe finds.
struct ProbeRow
{
    const char* name;
    void (*arrange)(FakeWgl&);
    int samples;
};

FakeFormat WithSamples(int samples)
{
    FakeFormat format;
    format.samples = samples;
    return format;
}

// The context always sits on format 1, and the rows append candidates after it. With 2 and 4
// samples on offer the result is 4; with only 2 it is 2; where any condition fails it is 0.
const ProbeRow kProbeRows[] = {
    {"NoExtension", [](FakeWgl& f) { f.formats.push_back(WithSamples(4)); }, 0},
    {"FourSamples",
     [](FakeWgl& f)
     {
         // The leading space separates the name from those already in the extension string.
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(2));
         f.formats.push_back(WithSamples(4));
     },
     4},
    {"OnlyTwoSamples",
     [](FakeWgl& f)
     {
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(2));
     },
     2},
    {"NoEntryPoints",
     [](FakeWgl& f)
     {
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(4));
         // The extension is named but its functions cannot be fetched, so the name alone must not
         // be enough.
         f.arbEntryPoints = false;
     },
     0},
    {"OtherSwapMethod",
     [](FakeWgl& f)
     {
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(4));
         // One property that differs from the context's own format rules the candidate out,
         // whatever its sample count.
         f.formats.back().swapMethod = WGL_SWAP_COPY_ARB;
     },
     0},
    {"OtherDepth",
     [](FakeWgl& f)
     {
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(4));
         f.formats.back().depth = 16;
     },
     0},
    {"FailingQueryEndsTheProbe",
     [](FakeWgl& f)
     {
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(WithSamples(4));
         f.formats.push_back(WithSamples(2));
         // Formats with 4 and 2 samples exist, yet a failed query yields 0 and not a partial
         // result.
         f.failAttributeQueryFrom = 1;
     },
     0},
};

class Probe : public WindowContextTest, public testing::WithParamInterface<ProbeRow>
{
};

TEST_P(Probe, FindsTheSamplesOfTheSameProperties)
{
    // Must come before Create, because the context is built from what the driver offers at that
    // moment.
    GetParam().arrange(fake_);
    int error = -1;
    auto context = Create(1, error);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetSampleCount(), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(Rows, Probe, testing::ValuesIn(kProbeRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace

} // namespace render_tests
