// Background-picture placement against the reference values of
// tests/generators/background_placement.py, the camera's image shift, the projector, and
// drawing on the recording view: upload, veil, frame, the missing-image message and the
// fog rule, with the view's state balanced afterwards.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/PictureProjector.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using namespace orlend::model;
using orlend::appearance::CRenderingOptions;
using orlend::scenes::CCamera;
using orlend::scenes::CViewDefinition;
using tarvio::testing::FakeModelView;
using Lines = std::vector<std::string>;

// Checks where a background picture is placed and what drawing it sends to the view. The placement
// tests compare aspect, transform and extents with a fixture file and with small cases worked by
// hand, then follow the placement into a camera and a projector. The drawing tests use a fake view
// whose helper logs its calls as text, and search that log for textures, corners and colours. The
// log keeps growing until it is taken, so a test empties it before the draw it wants to judge.
CDib* Picture(int width, int height)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(width, height, ImageRep::kPixelRGB).release()));
    return dib;
}

// One row of the reference file: the inputs, then the expected aspect and transform, the bounds in
// the view, and the three values of GetViewPlacement. The reader extracts the fields one after the
// other, so their order in the file is fixed.
struct PlacementCase
{
    double width, height, dx, dy, viewWidth, viewHeight;
    double aspect, scale, tx, ty;
    double left, right, bottom, top;
    double shiftScale, shiftX, shiftY;
};

std::vector<PlacementCase> ReadPlacementCases()
{
    std::vector<PlacementCase> cases;
    // The fixture is found through the environment. If the variable is unset the list stays empty,
    // and the caller's count of eight cases fails instead of the test passing on nothing.
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    if (root == nullptr)
    {
        return cases;
    }
    std::ifstream in(std::string(root) + "/tests/fixtures/appearance/background_placement.txt");
    std::string line;
    while (std::getline(in, line))
    {
        // rfind with position 0 can match only at the start of the line, so this skips whatever is
        // not a case row.
        if (line.rfind("case ", 0) != 0)
        {
            continue;
        }
        std::istringstream fields(line.substr(5));
        // The classic locale keeps the point as the decimal sign, whatever the global locale is.
        fields.imbue(std::locale::classic());
        PlacementCase c{};
        fields >> c.width >> c.height >> c.dx >> c.dy >> c.viewWidth >> c.viewHeight >> c.aspect >>
            c.scale >> c.tx >> c.ty >> c.left >> c.right >> c.bottom >> c.top >> c.shiftScale >>
            c.shiftX >> c.shiftY;
        cases.push_back(c);
    }
    return cases;
}

TEST(BackgroundPlacement, MatchesTheReferenceValues)
{
    const std::vector<PlacementCase> cases = ReadPlacementCases();
    ASSERT_EQ(cases.size(), 8u) << "tests/fixtures/appearance/background_placement.txt";
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " offset " << c.dx << ","
                                        << c.dy << " view " << c.viewWidth << "x" << c.viewHeight);
        CBackgroundImage picture;
        picture.SetImage(Picture(static_cast<int>(c.width), static_cast<int>(c.height)));
        picture.SetOffset(c.dx, c.dy);
        EXPECT_NEAR(picture.GetAspectRatio(), c.aspect, 1e-12);
        const PlacementTransform transform = picture.GetPlacementTransform();
        EXPECT_NEAR(transform.scale, c.scale, 1e-12);
        EXPECT_NEAR(transform.tx, c.tx, 1e-12);
        EXPECT_NEAR(transform.ty, c.ty, 1e-12);
        CViewDefinition view;
        view.SetViewportSize(static_cast<int32_t>(c.viewWidth), static_cast<int32_t>(c.viewHeight));
        double bounds[4] = {};
        // The outputs come in the order left, right, bottom, top, which the four checks below
        // follow.
        picture.GetViewExtents(view, bounds[0], bounds[1], bounds[2], bounds[3]);
        EXPECT_NEAR(bounds[0], c.left, 1e-12);
        EXPECT_NEAR(bounds[1], c.right, 1e-12);
        EXPECT_NEAR(bounds[2], c.bottom, 1e-12);
        EXPECT_NEAR(bounds[3], c.top, 1e-12);
        double shift[3] = {};
        // A view without height gets the ratio 0 instead of a division by zero.
        const double e = c.viewHeight > 0 ? c.viewWidth / c.viewHeight : 0.0;
        picture.GetViewPlacement(e, shift[0], shift[1], shift[2]);
        EXPECT_NEAR(shift[0], c.shiftScale, 1e-12);
        EXPECT_NEAR(shift[1], c.shiftX, 1e-12);
        EXPECT_NEAR(shift[2], c.shiftY, 1e-12);
    }
}

TEST(BackgroundPlacement, ExplicitExtentsZoomThePicture)
{
    CBackgroundImage picture;
    picture.SetImage(Picture(40, 30));
    CViewDefinition view;
    view.SetViewportSize(160, 90);
    double frustum[4] = {};
    view.GetNearPlaneExtents(frustum[0], frustum[1], frustum[2], frustum[3], true);
    if (frustum[1] == 0.0)
    {
        GTEST_SKIP() << "the default view has no frustum";
    }
    // Half the frustum on each side means that the view shows half as much, a zoom by two.
    view.SetExplicitExtents(true, frustum[0] / 2, frustum[1] / 2, frustum[2] / 2, frustum[3] / 2);
    double bounds[4] = {};
    picture.GetViewExtents(view, bounds[0], bounds[1], bounds[2], bounds[3]);
    // The full 16:9 view of height 1 reaches from -0.8889 to 0.8889 and from -0.5 to 0.5. Halved
    // by the zoom, the left edge is at -16/9/4 = -0.4444 and the top at 0.25.
    EXPECT_NEAR(bounds[0], -16.0 / 9.0 / 4.0, 1e-12);
    EXPECT_NEAR(bounds[3], 0.25, 1e-12);
}

TEST(BackgroundPlacement, CameraTakesTheAreaAspect)
{
    CBackgroundImage picture;
    picture.SetImage(Picture(30, 30));
    picture.SetOffset(1.0, 0.0);
    CCamera camera;
    picture.ApplyToCamera(camera);
    EXPECT_TRUE(camera.HasImageShift());
    // In units of its height the square picture reaches 0.5 to each side of its centre. Moved by
    // 1.0 it reaches 1.5 from the view centre, so a centred area that holds it is 3 wide and 1
    // high.
    EXPECT_DOUBLE_EQ(camera.GetAspectRatio(), 3.0);
    // The view centre is the picture centre plus the offset.
    EXPECT_DOUBLE_EQ(picture.GetViewCentre().x, 1.5);
    // This is the way back: the square picture's own centre is (0.5, 0.5), so choosing it as the
    // view centre brings the offset to zero.
    picture.SetViewCentre(0.5, 0.5);
    EXPECT_DOUBLE_EQ(picture.GetPlacement().x, 0.0);
}

TEST(BackgroundPlacement, ProjectorMapsThroughThePlacement)
{
    CCamera camera;
    camera.SetEyeTargetUp({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    camera.SetFieldOfView(90.0);
    camera.SetAspectRatio(2.0);
    // g = 1, f = 1/2: a point one unit right and one up at depth 2.
    const PictureProjector plain(nullptr, camera);
    const orlend::geometry::CPoint3d onCamera = plain.Project({1, 2, 1});
    // One right at depth 2 is 1/2, and times f = 1/2 this gives 0.25. The height works out the
    // same way.
    EXPECT_NEAR(onCamera.x, 2.0 * 0.5 / 4.0, 1e-12);
    EXPECT_NEAR(onCamera.y, 1.0 / 4.0, 1e-12);
    CBackgroundImage picture;
    picture.SetImage(Picture(40, 20));
    const PictureProjector placed(&picture, camera);
    const orlend::geometry::CPoint3d inPicture = placed.Project({1, 2, 1});
    // In units of its height the 40 x 20 picture is 2 wide and 1 high. With a picture, positions
    // count from its corner instead of its centre, which adds 1.0 and 0.5.
    EXPECT_NEAR(inPicture.x, onCamera.x + 1.0, 1e-12);
    EXPECT_NEAR(inPicture.y, onCamera.y + 0.5, 1e-12);
    // A point in the eye's plane is left unprojected.
    EXPECT_NEAR(plain.Project({1, 0, 0}).x, 0.5, 1e-12);
}

class BackgroundDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.answers.renderingOptions = &m_options;
        m_view.answers.viewDefinition = &m_definition;
        m_definition.SetViewportSize(160, 90);
        m_options.SetPictureBehindShown(true);
        m_options.SetPictureInFrontShown(true);
        // Fog suppresses the background picture, so it has to be off for the tests that expect
        // calls.
        m_options.SetDisplayFog(false);
        m_view.MarkBalanced();
    }

    Lines HelperCalls() { return m_view.Helper().Take(); }
    // The texture creations of the log, taken from it.
    Lines Uploads()
    {
        Lines uploads;
        // Take empties the whole log, so the calls that are not about textures are gone afterwards
        // too.
        for (const std::string& call : m_view.Helper().Take())
        {
            if (call.rfind("CreateTexture(", 0) == 0 || call.rfind("DeleteTexture(", 0) == 0)
            {
                uploads.push_back(call);
            }
        }
        return uploads;
    }
    std::vector<std::string> Colors()
    {
        std::vector<std::string> colors;
        // Unlike Uploads this leaves the log as it is, so it sees every colour since the last
        // Take.
        for (const std::string& call : m_view.Helper().Calls())
        {
            if (call.rfind("SetColor(", 0) == 0)
            {
                colors.push_back(call);
            }
        }
        return colors;
    }

    // The options and the definition are declared before the view, which gets pointers to both in
    // SetUp, so they are destroyed after it.
    CRenderingOptions m_options;
    CViewDefinition m_definition;
    FakeModelView m_view;
};

TEST_F(BackgroundDrawing, PictureVeilAndFrame)
{
    CBackgroundImage picture;
    picture.SetImage(Picture(40, 30));
    // The flags ask, in this order, for the picture pass, for the missing-image message and for
    // the layer in front.
    picture.Draw(m_view, true, false, false);
    // Tile sides are powers of two, so the 40 x 30 picture needs a tile of 64 x 32.
    const Lines calls = m_view.Helper().Calls();
    // One RGBA tile of the 40 x 30 picture, drawn.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("CreateTexture(64x32", 0) == 0; }),
              1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BindTexture(1)"), calls.end());
    // The 4:3 picture fills the 16:9 view's height.
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), "Ortho(5889, -0.888889, 0.888889, -0.5, 0.5, -1, 1)"),
        calls.end());
    // At height 1 the 4:3 picture is 4/3 wide, which puts its corners at 0.666667 and 0.5 from the
    // centre, inside the view's 0.888889.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Vertex(-0.666667, -0.5, 0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Vertex(0.666667, 0.5, 0)"), calls.end());
    // The frame in red at half alpha.
    const std::string frameColor =
        tarvio::testing::CallText("SetColor", tarvio::testing::ColorText({1.0, 0.0, 0.0, 0.5}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), frameColor), calls.end());
    EXPECT_EQ(m_view.BalanceReport(), "");
    // Uploaded once; a change of the option flag makes new tiles.
    m_view.Helper().Take();
    picture.Draw(m_view, true, false, false);
    EXPECT_TRUE(Uploads().empty());
    picture.SetOptionFlag(false);
    picture.Draw(m_view, true, false, false);
    const Lines again = Uploads();
    ASSERT_EQ(again.size(), 2u);
    // The old tile is deleted before its replacement is made, so a changed flag leaves no texture
    // behind.
    EXPECT_EQ(again[0], "DeleteTexture(1)");
    EXPECT_EQ(again[1].rfind("CreateTexture(64x32", 0), 0u);
    // Textures are released through the helper that made them, and its list of live ones shows
    // whether one was forgotten.
    picture.ReleaseTextures(&m_view.Helper());
    EXPECT_TRUE(m_view.Helper().LiveTextures().empty());
}

struct VeilRow
{
    double opacity;
    int alpha;
};

TEST_F(BackgroundDrawing, VeilAlphaFollowsTheOptionOpacity)
{
    CBackgroundImage picture;
    picture.SetImage(Picture(40, 30));
    // A plain 255 * (1 - opacity) would give 255 and 252 for the first two rows. Both expect 250,
    // so the veil stops there and never quite hides the picture, while an opacity above 1 ends at
    // 0 instead of going negative.
    for (const VeilRow row : {VeilRow{0.0, 250}, VeilRow{0.01, 250}, VeilRow{1.2, 0}})
    {
        for (bool inFront : {false, true})
        {
            // The other layer gets 0.5, which belongs to none of the expected alphas, so reading
            // the wrong layer's option fails the test.
            if (inFront)
            {
                m_options.SetPictureInFrontOpacity(row.opacity);
                m_options.SetPictureBehindOpacity(0.5);
            }
            else
            {
                m_options.SetPictureBehindOpacity(row.opacity);
                m_options.SetPictureInFrontOpacity(0.5);
            }
            m_view.Helper().Take();
            picture.Draw(m_view, true, false, inFront);
            // The veil is drawn before the frame, so its colour is the first one after the log was
            // emptied.
            const std::vector<std::string> colors = Colors();
            ASSERT_FALSE(colors.empty());
            // The leading space matters: for alpha 0, the ending "0)" alone would also match 250.
            const std::string alpha = " " + std::to_string(row.alpha) + ")";
            EXPECT_TRUE(colors[0].size() > alpha.size() &&
                        colors[0].compare(colors[0].size() - alpha.size(), alpha.size(), alpha) ==
                            0)
                << row.opacity << " " << colors[0];
        }
    }
}

TEST_F(BackgroundDrawing, MessageOnlyWithoutTheFullImage)
{
    CBackgroundImage picture;
    picture.SetFile(u"/srv/a.jpg", Picture(400, 300), PictureSource::kLinked);
    picture.Draw(m_view, false, true, false);
    // The full image is held: uploaded, but no message.
    EXPECT_FALSE(Uploads().empty());
    // Without the full image only the reduced copy is left, which a linked picture keeps with a
    // longer side of 128: 400 x 300 becomes 128 x 96, in a tile of 128 x 128.
    picture.SetImage(nullptr);
    picture.Draw(m_view, true, false, false);
    // The reduced copy (128 x 96) is drawn in the picture pass.
    const Lines uploads = Uploads();
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().rfind("CreateTexture(128x128", 0), 0u) << uploads.back();
    // Remembered so that the last checks can show that the message pass deletes its own tiles and
    // leaves those of the picture.
    const std::vector<uint32_t> pictureTiles = m_view.Helper().LiveTextures();

    picture.Draw(m_view, false, true, false);
    const Lines calls = HelperCalls();
    // Half the 160-pixel view wide, centred, its bottom on the centre line.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Ortho(5889, -80, 80, -45, 45, -1, 1)"),
              calls.end());
    // This projection counts in pixels: the message is 160 / 2 = 80 wide, so its left edge is at
    // -40.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Translate(5889, -40, 0, 0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetColor(255 0 0 255)"), calls.end());
    // The text's tiles are made, drawn and deleted within the pass.
    const auto made =
        std::count_if(calls.begin(), calls.end(),
                      [](const std::string& call) { return call.rfind("CreateTexture(", 0) == 0; });
    // The two counts can be compared because Uploads emptied the log before this draw, so both
    // cover the message pass alone.
    const auto deleted =
        std::count_if(calls.begin(), calls.end(),
                      [](const std::string& call) { return call.rfind("DeleteTexture(", 0) == 0; });
    EXPECT_GT(made, 0);
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(m_view.Helper().LiveTextures(), pictureTiles);
    EXPECT_EQ(m_view.BalanceReport(), "");
}

TEST_F(BackgroundDrawing, FogAndHiddenLayersDrawNothing)
{
    CBackgroundImage picture;
    picture.SetFile(u"/srv/a.jpg", Picture(40, 30), PictureSource::kLinked);
    // With the full image gone, both the reduced copy and the message would be due, so an empty
    // log is the work of the fog.
    picture.SetImage(nullptr);
    m_options.SetDisplayFog(true);
    m_view.Helper().Take();
    picture.Draw(m_view, true, false, false);
    picture.Draw(m_view, false, true, false);
    EXPECT_TRUE(HelperCalls().empty());
    m_options.SetDisplayFog(false);
    m_options.SetPictureInFrontShown(false);
    // Fog is off again and the last flag picks the front layer, so only its hidden state can keep
    // this draw empty.
    picture.Draw(m_view, true, false, true);
    EXPECT_TRUE(HelperCalls().empty());
}

TEST_F(BackgroundDrawing, GreyPictureIsUploadedInColour)
{
    auto* grey = new CDib;
    ASSERT_TRUE(grey->SetImageRep(MakeImage(20, 10, ImageRep::kPixelGray).release()));
    // Makes sure that the image really has one byte per pixel, since otherwise the upload would
    // not meet the grey case at all.
    ASSERT_EQ(grey->GetImageRep()->GetBytesPerPixel(), 1);
    CBackgroundImage picture;
    picture.SetImage(grey);
    EXPECT_TRUE(picture.EnsureUploaded(&m_view.Helper()));
    EXPECT_TRUE(picture.GetGLImage().IsValid());
    picture.ReleaseTextures(&m_view.Helper());
    EXPECT_TRUE(m_view.Helper().LiveTextures().empty());
}

TEST_F(BackgroundDrawing, PictureWithoutSizeDrawsNothing)
{
    CBackgroundImage picture;
    m_view.Helper().Take();
    picture.Draw(m_view, true, true, false);
    EXPECT_TRUE(HelperCalls().empty());
    // Without an image there is nothing to upload, and the result says so instead of leaving the
    // caller with an empty texture.
    EXPECT_FALSE(picture.EnsureUploaded(&m_view.Helper()));
}

} // namespace
} // namespace appearancetest
