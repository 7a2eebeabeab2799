/*
 * Checks that the driver info handed out by an installed provider follows the drawing helper that
 * is current at the time of the question: a lambda reads a local pointer, and the test moves that
 * pointer between null and two helpers without installing the provider again.
 */
#include "viewer/DrawingHelperDriverInfo.h"

#include "foundation/HookSlot.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

namespace
{

using orlend::webservices::GetCurrentGraphicsDriverInfo;
using orlend::webservices::InstallGraphicsDriverInfoProvider;

// The report's driver texts follow whichever helper is current, and there are none without
// one.
TEST(DrawingHelperDriverInfo, AnswersTheCurrentHelper)
{
    tarvio::testing::RecordingDrawingHelper first;
    first.SetExtensions({"GL_ARB_multitexture"});
    tarvio::testing::RecordingDrawingHelper second;
    // Declared before the hook because the lambda holds a reference to it; locals are destroyed in
    // reverse order, so the hook goes first.
    orlend::render::IDrawingHelper* current = nullptr;
    orlend::utils::ScopedHook installed(
        InstallGraphicsDriverInfoProvider,
        orlend::viewer::MakeDrawingHelperDriverInfoProvider([&current] { return current; }));

    EXPECT_EQ(GetCurrentGraphicsDriverInfo(), nullptr);

    current = &first;
    orlend::webservices::IGraphicsDriverInfo* info = GetCurrentGraphicsDriverInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetGLVersion(), first.GetGLVersionString());
    EXPECT_EQ(info->GetGLVendor(), u"Recording");
    EXPECT_EQ(info->GetGLRenderer(), u"RecordingDrawingHelper");
    EXPECT_TRUE(info->IsGLExtensionSupported(u"GL_ARB_multitexture"));
    EXPECT_FALSE(info->IsGLExtensionSupported(u"GL_EXT_paletted_texture"));

    current = &second;
    EXPECT_FALSE(GetCurrentGraphicsDriverInfo()->IsGLExtensionSupported(u"GL_ARB_multitexture"));

    // An empty provider takes over from the installed one, so the answer is null although current
    // still points at second.
    InstallGraphicsDriverInfoProvider({});
    EXPECT_EQ(GetCurrentGraphicsDriverInfo(), nullptr);
}

} // namespace
