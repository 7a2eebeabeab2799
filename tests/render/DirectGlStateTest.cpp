// The direct-GL part both drawing helpers share. The GL version parse and the stencil-wrap
// rule as pure logic; then, on an off-screen context with no display, each helper (the plain
// one, and the engine one on a recording render context with the same GL context current)
// sending the same GL on the points where the two once went their own ways: two-sided
// lighting, the draw and read buffers under a framebuffer object, and the separate stencil
// operations; and the one point where they still differ, the read-back of what cannot be
// read.

#include "render/DirectGlState.h"

#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "render/DrawingHelperGL.h"
#include "render/DrawingHelperVelmora.h"
#include "shadows/offscreen/CGLContext.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <memory>
#include <string>

namespace rendertest
{

namespace
{

using orlend::render::IDrawingHelper;
using Recording = Vor::Gfx::test::RecordingVisualContext;
using tarvio::graphics::DirectGlState;
using tarvio::graphics::DrawingHelperGL;
using tarvio::graphics::DrawingHelperVelmora;

// ---- pure logic ----

struct VersionRow
{
    const char* name;
    const char* text;
    int major;
    int minor;
};

class VersionParse : public testing::TestWithParam<VersionRow>
{
};

TEST_P(VersionParse, TakesTheLeadingIntegersOfTheFirstTwoPieces)
{
    int major = -1;
    int minor = -1;
    DirectGlState::ParseGLVersion(GetParam().text, &major, &minor);
    EXPECT_EQ(major, GetParam().major);
    EXPECT_EQ(minor, GetParam().minor);
}

// The rows from "TrailingDot" on are texts the engine helper's parser once read otherwise.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionParse,
    testing::Values(VersionRow{"Mesa", "4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
                    VersionRow{"ThreePieces", "2.1.2 Vendor 9", 2, 1},
                    VersionRow{"OnePiece", "3", 1, 0}, VersionRow{"Null", nullptr, 1, 0},
                    VersionRow{"NoDigits", "x.y", 0, 0}, VersionRow{"TrailingDot", "3.", 1, 0},
                    VersionRow{"EmptyPieceBetween", "2..1", 2, 1},
                    VersionRow{"LeadingDot", ".5", 1, 0}, VersionRow{"LeadingSpace", " 2.1", 2, 1},
                    VersionRow{"Sign", "+3.0", 3, 0}),
    [](const testing::TestParamInfo<VersionRow>& row) { return std::string(row.param.name); });

TEST(StencilWrapRule, FromVersionOnePointFour)
{
    EXPECT_FALSE(DirectGlState::HasStencilWrap(0, 9));
    EXPECT_FALSE(DirectGlState::HasStencilWrap(1, 3));
    EXPECT_TRUE(DirectGlState::HasStencilWrap(1, 4));
    EXPECT_TRUE(DirectGlState::HasStencilWrap(1, 10));
    EXPECT_TRUE(DirectGlState::HasStencilWrap(2, 0));
}

// ---- both helpers on one GL context ----

constexpr int kSize = 16;

GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const char* GlText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

// The engine helper on version facts of the test's choosing.
class EngineHelper : public DrawingHelperVelmora
{
public:
    EngineHelper(Vor::Gfx::vlVisualContext* context, const char* version)
        : DrawingHelperVelmora(context, version, GlText(GL_VENDOR), GlText(GL_RENDERER),
                               GlText(GL_EXTENSIONS))
    {
    }
};

enum class Kind
{
    kPlain,
    kEngine
};

class BothHelpers : public GfxTest, public testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::libVLAttrs_arkRegister();
        // Preferring hardware gives the context drawn through a framebuffer object.
        context_.reset(static_cast<orlend::shadows::CGLContext*>(
            orlend::shadows::CreateOffScreenGLContext(true, kSize, kSize, 24, 8, 8, 24)));
        ASSERT_NE(context_, nullptr);
        helper_ = Make(GlText(GL_VERSION));
        ASSERT_NE(helper_, nullptr);
        ASSERT_EQ(glGetError(), GL_NO_ERROR);
    }
    void TearDown() override
    {
        helper_.reset();
        recording_ = nullptr;
        context_.reset();
        GfxTest::TearDown();
    }
    // A helper of the test's kind on the version text.
    std::unique_ptr<IDrawingHelper> Make(const char* version)
    {
        if (GetParam() == Kind::kPlain)
        {
            return std::make_unique<DrawingHelperGL>(context_.get(), version, GlText(GL_VENDOR),
                                                     GlText(GL_RENDERER), GlText(GL_EXTENSIONS));
        }
        if (recording_.get() == nullptr)
        {
            recording_ = Recording::create();
        }
        return std::make_unique<EngineHelper>(recording_.get(), version);
    }
    bool FramebufferBound() { return Integer(GL_FRAMEBUFFER_BINDING) != 0; }

    std::unique_ptr<orlend::shadows::CGLContext> context_;
    Vor::Core::vlSmartPointer<Recording> recording_;
    std::unique_ptr<IDrawingHelper> helper_;
};

TEST_P(BothHelpers, VersionFactsAndTheWrapProbeComeFromTheOneParser)
{
    for (const char* text : {"3.", "2..1", "1.3", " 1.4"})
    {
        int expectedMajor = 0;
        int expectedMinor = 0;
        DirectGlState::ParseGLVersion(text, &expectedMajor, &expectedMinor);
        std::unique_ptr<IDrawingHelper> helper = Make(text);
        int major = -1;
        int minor = -1;
        helper->GetGLVersion(&major, &minor);
        EXPECT_EQ(major, expectedMajor) << text;
        EXPECT_EQ(minor, expectedMinor) << text;
        EXPECT_EQ(helper->SupportsStencilWrap(),
                  DirectGlState::HasStencilWrap(expectedMajor, expectedMinor))
            << text;
        EXPECT_EQ(helper->SupportsTwoSidedStencil(), expectedMajor > 1) << text;
    }
}

TEST_P(BothHelpers, TwoSidedLightingIsWhatGlHolds)
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    EXPECT_TRUE(helper_->IsTwoSidedLighting());
    helper_->SetTwoSidedLighting(false);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_TWO_SIDE), 0);
    EXPECT_FALSE(helper_->IsTwoSidedLighting());
    helper_->SetTwoSidedLighting(true);
    EXPECT_NE(Integer(GL_LIGHT_MODEL_TWO_SIDE), 0);
}

TEST_P(BothHelpers, DrawBufferUnderAFramebufferObjectIsItsAttachment)
{
    if (!FramebufferBound())
    {
        GTEST_SKIP() << "the off-screen context of this driver draws without a framebuffer object";
    }
    for (int buffer : {GL_BACK, GL_FRONT})
    {
        helper_->SetDrawBuffer(buffer);
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << buffer;
        EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0) << buffer;
        EXPECT_EQ(helper_->GetDrawBuffer(), buffer);
    }
}

TEST_P(BothHelpers, ReadPixelsUnderAFramebufferObjectReadTheAttachment)
{
    if (!FramebufferBound())
    {
        GTEST_SKIP() << "the off-screen context of this driver draws without a framebuffer object";
    }
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLint before = Integer(GL_READ_BUFFER);
    for (int buffer : {GL_BACK, GL_FRONT, 0})
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        helper_->ReadPixels(buffer, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << buffer;
        EXPECT_EQ(rgba[1], 255) << buffer;
        EXPECT_EQ(Integer(GL_READ_BUFFER), before) << buffer;
    }
}

TEST_P(BothHelpers, ReadPixelsRefuseWhatTheyCannotRead)
{
    // The plain helper sends an unknown format as 0, which GL answers with an error; the
    // engine helper reads nothing and leaves GL as it was. Neither writes into the buffer.
    uint8_t rgba[4] = {7, 7, 7, 7};
    helper_->ReadPixels(GL_BACK, 0, 0, 1, 1, 0x1234, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(glGetError(), GetParam() == Kind::kPlain ? GL_INVALID_ENUM : GL_NO_ERROR);
    EXPECT_EQ(rgba[0], 7) << "nothing read";
    helper_->ReadPixels(GL_BACK, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_P(BothHelpers, SeparateStencilOperationsPassUnmappedAndReadTheBackForAnyOtherFace)
{
    if (!helper_->SupportsTwoSidedStencil())
    {
        GTEST_SKIP() << "the driver has no separate stencil operations";
    }
    helper_->SetStencilOpSeparate(GL_BACK, GL_INVERT, GL_ZERO, GL_INCR_WRAP);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_FAIL), GL_INVERT);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_ZERO);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_INCR_WRAP);
    int fail = 0;
    int zpass = 0;
    int zfail = 0;
    helper_->GetStencilOpSeparate(GL_FRONT_AND_BACK, &fail, &zpass, &zfail);
    EXPECT_EQ(fail, GL_INVERT);
    EXPECT_EQ(zpass, GL_ZERO);
    EXPECT_EQ(zfail, GL_INCR_WRAP);
    helper_->GetStencilOpSeparate(GL_FRONT, &fail, &zpass, &zfail);
    EXPECT_EQ(fail, GL_KEEP) << "the front face is untouched";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BothHelpers, testing::Values(Kind::kPlain, Kind::kEngine),
                         [](const testing::TestParamInfo<Kind>& row)
                         { return std::string(row.param == Kind::kPlain ? "Plain" : "Engine"); });

} // namespace
} // namespace rendertest
