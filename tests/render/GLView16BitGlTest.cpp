// The GL view on a 16-bit screen of the test display: the colour warning is shown at the
// first successful set-up only, and "Color_Warning" remembers it. The WGL layer opens its
// one X connection from $DISPLAY on first use, so this executable points DISPLAY at the
// display's second screen (which scripts/test.sh gives a depth of 16) before that happens.

#include "render/IGLContext.h"
#include "tests/render/GLViewGlFixture.h"

#include <cstdlib>
#include <string>

namespace render_tests
{

namespace
{

using namespace orlend::render;

const char kWarning[] =
    "WARNING: Tarvio has detected that you are using a 16 bit display setting.\n"
    "This setting may cause Tarvio to run poorly, including display\n"
    "issues (e.g., white squares around your cursors) and invalid face shadows.\n"
    "If you experience problems, try changing your display settings to\n"
    "True Color (24 bit).";

// The display name with screen 1 in place of the screen it names.
void PointDisplayAtScreenOne()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        return;
    }
    std::string name = display;
    const size_t colon = name.rfind(':');
    const size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    name += ".1";
    setenv("DISPLAY", name.c_str(), 1);
}

class GLView16BitTest : public GLViewGlTest
{
protected:
    static void SetUpTestSuite() { PointDisplayAtScreenOne(); }
};

TEST_F(GLView16BitTest, WarnsOnceAboutASixteenBitDisplay)
{
    ASSERT_EQ(Store().GetInt(u"Color_Warning", u"Color_Warning", 0), 0);
    SetUpView();
    EXPECT_EQ(view_.GetGLContext()->GetColorDepth(), 16);
    EXPECT_EQ(boxes_.texts, (std::vector<std::string>{kWarning}));
    EXPECT_EQ(Store().GetInt(u"Color_Warning", u"Color_Warning", 0), 1);

    // Another view on the same display says nothing more.
    GlTestWindow second(32, 32);
    TestWindowHost host(second);
    CBaseGLView view;
    view.SetWindowHost(&host);
    view.OnInitialUpdate();
    EXPECT_TRUE(view.HasOpenGL());
    EXPECT_EQ(boxes_.texts.size(), 1u);
    view.OnDestroy();
    view_.MakeCurrent();
}

} // namespace

} // namespace render_tests
