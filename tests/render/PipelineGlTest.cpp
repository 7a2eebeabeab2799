// The render pipeline drawn off screen through the plain-GL drawing helper: with the scene
// graph off, a frame drawn through the stage tree gives the legacy frame body's picture byte
// for byte, with and without shadows and transparency, and with a background picture.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CLocalTime.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "render/RenderPipeline.h"
#include "shadows/offscreen/CGLContext.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace render_pipeline_gl_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;

// The 200 by 150 size matters to the tests below. The 4 : 3 shape leaves the 2 : 1 background
// picture a band of 100 rows, and the viewport is larger than one 32 x 32 stipple tile both ways,
// so the pattern repeats on screen.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
// Coverage checks compare a pixel's red and green with this colour, so whatever a test draws has
// to differ from it there to be counted.
const CColor kBackground(250, 250, 250, 255);

// A view whose frame body is, on request, the stage tree instead of its legacy sequence.
class PipelineView : public orlend::render::CMorrelView
{
public:
    using CMorrelView::SetDrawPurpose;
    // Swapping just this body keeps whatever the view does around it the same for both pictures,
    // so a difference between two frames comes from the body alone.
    void DrawLegacyFrame(bool shadowsByDetail, bool useStencil) override
    {
        if (!throughStages)
        {
            CMorrelView::DrawLegacyFrame(shadowsByDetail, useStencil);
            return;
        }
        // The base body is skipped on this branch, so the edge settings are initialised for this
        // view here, before a stage can read them.
        GetNPREdgeSettings()->Init(this);
        // With no traversal and no scene given, the stages draw from the view's own options and
        // model, the same inputs the legacy body has.
        GetPipeline().Get()->Execute(nullptr, nullptr);
    }
    bool throughStages = false;
};

// One row of the frame comparison. The setup is a plain function pointer, so the lambdas in the
// table may not capture anything; they get the model as their argument.
struct FrameRow
{
    // Becomes the suffix of the generated test's name, so it must be unique among the rows and
    // hold only letters, digits and underscores.
    const char* name;
    void (*setup)(orlend::model::CTarvioModel& model);
};

// Builds a model, an off-screen context and a view in a fixed state, and reads finished frames
// back as bytes. A test changes the model or its options, calls Look for the camera, then calls
// Frame for each picture it needs.
class PipelineGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the view is made and drawn: the comparison depends on frames going through
        // DrawLegacyFrame, which is where PipelineView chooses between the two bodies.
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 false);
        // The fixture holds this through a bare pointer and gives it up with Release in TearDown,
        // not with delete.
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        m_model->GetRootComponent();
        auto* context =
            orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        // A failed assertion leaves SetUp at this point with m_view still empty, which is why
        // TearDown tests it before using it.
        ASSERT_NE(context, nullptr);
        m_view = std::make_unique<PipelineView>();
        m_view->SetModel(m_model);
        m_view->SetGLContext(context);
        // The helper is made for the same context the view has just received, and both are in
        // place before InitGLState asks for GL work.
        m_view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
        m_view->InitGLState();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        // The options that shape the picture are set one by one, so the frames don't depend on
        // their defaults and each row of a table can change just what it is about.
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetBackgroundColor(kBackground);
        options->SetDrawHorizon(true);
        options->SetDrawGround(true);
        options->SetDisplayFog(false);
        options->SetDisplayMorrelAxes(true);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetRenderMode(2);
        orlend::appearance::CShadowInfo* info = m_model->GetShadowInfo();
        info->SetDisplayShadows(false);
        info->SetLight(80);
        info->SetDark(20);
        orlend::appearance::CLocalTime noon;
        // A fixed date and hour, not the clock, puts the sun in the same place on each run, so
        // shadows fall alike in the frames being compared.
        noon.Set(2026, 6, 21, 14, 0, 0);
        info->SetShadowTime(noon);
    }
    // Sets a perspective camera and applies its projection. It needs the viewport size from SetUp,
    // and it must run before Frame, since SetUp itself places no camera.
    void Look(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
    {
        orlend::scenes::CCamera camera(eye, target, up);
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        m_view->SetCamera(camera, 0.0);
        m_view->ApplyProjection();
    }
    void TearDown() override
    {
        if (m_view != nullptr)
        {
            m_view->SetDrawingHelper(nullptr); // the view leaves its helper to the test
        }
        // The view was given the model's pointer, so it is destroyed first, while the model still
        // exists.
        m_view.reset();
        // Cleared before the Release below, so the global current model doesn't go on pointing at
        // a model the fixture has given up.
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    // A box of the unit cube's topology from low to high, added to the component (the
    // model's root when none is given).
    void AddBox(const CPoint3d& low, const CPoint3d& high,
                orlend::model::CComponent* into = nullptr)
    {
        // Lives to the end of the function, so the whole addition of the box happens with undo
        // recording suspended.
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::AddBox(into != nullptr ? *into : *m_model->GetRootComponent(), low, high);
    }
    // Draws one frame through the chosen body and returns it as RGBA bytes, bottom row first, as
    // glReadPixels delivers it. Pixel (x, y) starts at byte (y * 200 + x) * 4; pixel (10, 75) is
    // at byte 60040.
    std::vector<uint8_t> Frame(bool throughStages)
    {
        m_view->throughStages = throughStages;
        m_view->Refresh(0, 0, kHeight, kWidth, false);
        // Waits until the drawing commands issued so far are complete, so the read below sees the
        // finished frame.
        glFinish();
        std::vector<uint8_t> bytes(kWidth * kHeight * 4);
        // Alignment 1 rules out padding between rows whatever value was set before, so the picture
        // fills the buffer's 200 * 150 * 4 = 120000 bytes exactly.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<PipelineView> m_view;
};

// Puts a 4 x 4 x 4 box two units above a wide flat slab and looks down at them from the side. The
// gap gives the upper box a face to cast a shadow on, which the shadow rows need to differ from
// the plain one.
class StagesMatchTheLegacyFrame : public PipelineGlTest,
                                  public ::testing::WithParamInterface<FrameRow>
{
protected:
    void SetUp() override
    {
        PipelineGlTest::SetUp();
        AddBox(CPoint3d(-10, -10, -1), CPoint3d(10, 10, 0));
        AddBox(CPoint3d(-2, -2, 2), CPoint3d(2, 2, 6));
        Look(CPoint3d(16, -26, 20), CPoint3d(0, 0, 1), CVector3d(0, 0, 1));
    }
};

TEST_P(StagesMatchTheLegacyFrame, ByteForByte)
{
    // The row's change is made once, after the common setup and before the first frame, so the
    // three frames below are drawn from the same state.
    GetParam().setup(*m_model);
    const std::vector<uint8_t> legacy = Frame(false);
    const std::vector<uint8_t> stages = Frame(true);
    // The picture is not empty: the boxes cover a good part of it.
    int covered = 0;
    // Steps by whole pixels and looks at red and green only. Any pixel that differs from the
    // background counts, so sky and ground count too in the rows that draw them.
    for (size_t i = 0; i < legacy.size(); i += 4)
    {
        covered +=
            legacy[i] != kBackground.GetRed() || legacy[i + 1] != kBackground.GetGreen() ? 1 : 0;
    }
    // Two blank pictures would also be equal; at least 3001 of the 30000 pixels must show
    // something before the comparison means anything.
    EXPECT_GT(covered, kWidth * kHeight / 10);
    int differing = 0;
    // Compares single bytes, alpha included, with no tolerance. Summing first gives one failure
    // with a count instead of one for each differing byte.
    for (size_t i = 0; i < legacy.size(); ++i)
    {
        differing += legacy[i] != stages[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // A third frame, through the legacy body again, catches GL or model state that the stages
    // change and leave behind, which the first comparison can't show.
    EXPECT_EQ(Frame(false), legacy) << "the legacy frame again after the stages";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StagesMatchTheLegacyFrame,
    ::testing::Values(FrameRow{"Plain", [](orlend::model::CTarvioModel&) {}},
                      FrameRow{"FaceShadows",
                               [](orlend::model::CTarvioModel& model)
                               {
                                   model.GetShadowInfo()->SetDisplayShadows(true);
                                   model.GetShadowInfo()->SetDisplayOnAllFaces(true);
                               }},
                      FrameRow{"GroundShadows",
                               [](orlend::model::CTarvioModel& model)
                               {
                                   model.GetShadowInfo()->SetDisplayShadows(true);
                                   model.GetShadowInfo()->SetDisplayOnGroundPlane(true);
                               }},
                      FrameRow{"ModelTransparency", [](orlend::model::CTarvioModel& model)
                               { model.GetRenderingOptions()->SetModelTransparency(true); }},
                      FrameRow{"NoAxesNoSky",
                               [](orlend::model::CTarvioModel& model)
                               {
                                   // With axes, sky and ground off, the boxes stand directly on
                                   // the clear colour, so this row compares the model's drawing
                                   // without those three.
                                   model.GetRenderingOptions()->SetDisplayMorrelAxes(false);
                                   model.GetRenderingOptions()->SetDrawHorizon(false);
                                   model.GetRenderingOptions()->SetDrawGround(false);
                               }}),
    [](const ::testing::TestParamInfo<FrameRow>& param) { return std::string(param.param.name); });

// A hidden instance shown with the hidden geometry fills its faces through the grid stipple:
// under a face that covers the whole viewport, exactly the pixels whose bit is set in the
// 32 x 32 pattern (rows from the window's bottom, the first byte's high bit leftmost) show
// the face, every other pixel keeps the clear colour.
TEST_F(PipelineGlTest, AHiddenInstanceShowsExactlyThePolygonStipple)
{
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    // Sky, ground and axes would colour pixels where the pattern has a clear bit, and each of them
    // would be counted as wrong, so they are turned off.
    options->SetDrawHorizon(false);
    options->SetDrawGround(false);
    options->SetDisplayMorrelAxes(false);
    options->SetDrawHidden(true);
    // Front and back get the same colour, so the result doesn't depend on which side of the slab's
    // faces is turned to the eye.
    options->SetFaceFrontColor(CColor(40, 80, 160, 255));
    options->SetFaceBackColor(CColor(40, 80, 160, 255));
    orlend::model::CComponentInstance* instance = nullptr;
    {
        // The suspender ends with this block, so the definition, its box and the instance are
        // added without undo recording, while the drawing below runs with recording as it was.
        const orlend::model::UndoRecordingSuspender suspender;
        auto* definition = orlend::model::CComponentDefinition::Create(
            u"Slab", orlend::model::kDefinitionComponent);
        m_model->GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
        // The slab reaches 1000 units from the centre. From 40 units above with a 45 degree field,
        // about 40 * tan(22.5) = 17 units are seen to each side along the measured axis, so no
        // edge of it comes into view.
        AddBox(CPoint3d(-1000, -1000, -1), CPoint3d(1000, 1000, 0), definition);
        instance = definition->NewInstance();
        m_model->GetRootComponent()->Add(instance);
        // The flag is set on the instance and not on its definition, because it is the hidden
        // instance that fills with the stipple.
        instance->SetHidden(true);
    }
    Look(CPoint3d(0, 0, 40), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
    const std::vector<uint8_t> pixels = Frame(true);
    const unsigned char* pattern = orlend::model::CComponentInstance::HiddenPolygonStipple();
    int wrong = 0;
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Each pattern row has 4 bytes. For x = 37, y = 33 the row is 1 and x % 32 is 5, so
            // the byte is number 4 and the mask is 0x80 >> 5 = 0x04.
            const unsigned char byte = pattern[(y % 32) * 4 + (x % 32) / 8];
            const bool bit = (byte & (0x80 >> (x % 8))) != 0;
            const uint8_t* p = &pixels[(y * kWidth + x) * 4];
            const bool background = p[0] == kBackground.GetRed() &&
                                    p[1] == kBackground.GetGreen() && p[2] == kBackground.GetBlue();
            drawn += background ? 0 : 1;
            // Counts both kinds of error: a set bit whose pixel kept the background, and a clear
            // bit whose pixel shows the face.
            wrong += bit == background ? 1 : 0;
        }
    }
    // Keeps the test from passing on an empty frame when the pattern has no set bits.
    EXPECT_GT(drawn, 0) << "the hidden instance is shown";
    EXPECT_EQ(wrong, 0);
}

// A 2 : 1 picture of one colour in the 4 : 3 view fills the view's width and the middle two
// thirds of its height; a small box stands in front of it.
class BackgroundPictureTest : public PipelineGlTest
{
protected:
    // Colour levels two frames of the same picture may differ by in any channel.
    static constexpr int kTolerance = 2;
    // Each channel lies at least 70 levels from the background's 250, far beyond the tolerance, so
    // no pixel can count as both picture and background.
    static constexpr int kPictureRed = 180;
    static constexpr int kPictureGreen = 60;
    static constexpr int kPictureBlue = 120;

    void SetUp() override
    {
        PipelineGlTest::SetUp();
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayMorrelAxes(false);
        options->SetPictureBehindShown(true);
        // At full opacity the picture isn't mixed with the background, so its pixels can be
        // compared with the constants directly.
        options->SetPictureBehindOpacity(1.0);
        auto* image = new orlend::imageutils::ImageRep;
        // The pixel word holds red in its lowest byte, then green, blue and alpha, so the three
        // constants give 0xFF783CB4. The size 64 x 32 makes the 2 : 1 shape.
        ASSERT_TRUE(image->CreateSolid(
            64, 32, 0xFF000000u | (kPictureBlue << 16) | (kPictureGreen << 8) | kPictureRed));
        auto* dib = new CDib;
        // The objects are handed on as a chain, pixels to dib, dib to picture, picture to model.
        // The test deletes none of them itself.
        ASSERT_TRUE(dib->SetImageRep(image));
        auto* picture = new orlend::model::CBackgroundImage;
        picture->SetImage(dib);
        m_model->SetBackgroundImage(picture);
        // From 40 units away this box covers only some ten pixels around the centre, so the
        // samples near the left and right borders see past it.
        AddBox(CPoint3d(-1, -1, -1), CPoint3d(1, 1, 1));
        Look(CPoint3d(0, -40, 0), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    }
    void TearDown() override
    {
        // The picture's textures go while their context is there.
        if (m_model != nullptr && m_model->GetBackgroundImage() != nullptr && m_view != nullptr)
        {
            m_model->GetBackgroundImage()->ReleaseTextures(m_view->GetDrawingHelper());
            m_model->SetBackgroundImage(nullptr);
        }
        // Runs last, because it detaches the drawing helper that the release of the textures above
        // still needs.
        PipelineGlTest::TearDown();
    }
    // Returns a pointer into the caller's buffer, valid only while that vector lives. Rows count
    // from the bottom, as in Frame.
    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[(y * kWidth + x) * 4];
    }
    // A difference of exactly the tolerance still passes, and alpha is ignored. The bytes are
    // promoted to int, so a value below the expected one gives a negative difference and not a
    // wrapped one.
    static bool Near(const uint8_t* p, int red, int green, int blue)
    {
        return std::abs(p[0] - red) <= kTolerance && std::abs(p[1] - green) <= kTolerance &&
               std::abs(p[2] - blue) <= kTolerance;
    }
    static bool IsPicture(const uint8_t* p)
    {
        return Near(p, kPictureRed, kPictureGreen, kPictureBlue);
    }
    static bool IsBackground(const uint8_t* p)
    {
        return Near(p, kBackground.GetRed(), kBackground.GetGreen(), kBackground.GetBlue());
    }
};

TEST_F(BackgroundPictureTest, ShowsBehindTheModelAlikeThroughBothPaths)
{
    const std::vector<uint8_t> legacy = Frame(false);
    const std::vector<uint8_t> stages = Frame(true);
    for (const auto* frame : {&legacy, &stages})
    {
        SCOPED_TRACE(frame == &legacy ? "legacy frame" : "stage tree");
        // Left and right of the box, in the middle band: the picture.
        EXPECT_TRUE(IsPicture(At(*frame, 10, kHeight / 2)));
        // The band is 200 / 2 = 100 rows high and centred, about rows 25 to 124, so rows 75 and 95
        // lie inside it.
        EXPECT_TRUE(IsPicture(At(*frame, kWidth - 10, kHeight / 2 + 20)));
        // Above and below the band: the background.
        EXPECT_TRUE(IsBackground(At(*frame, 10, 5)));
        // Row 145 is above the band and row 5 below it; a picture stretched to the full height
        // would fail both.
        EXPECT_TRUE(IsBackground(At(*frame, kWidth / 2, kHeight - 5)));
        // The box in front hides the picture at the centre.
        EXPECT_FALSE(IsPicture(At(*frame, kWidth / 2, kHeight / 2)));
    }
    int pictureRows = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        // Column 10 is clear of the box, so a break in the band would not come from the model.
        // Only the legacy frame is counted; the comparison below holds the stages to it.
        pictureRows += IsPicture(At(legacy, 10, y)) ? 1 : 0;
    }
    // Two thirds of the height, less the frame's lines at the band's edges.
    EXPECT_NEAR(pictureRows, kHeight * 2 / 3, 6);
    int differing = 0;
    for (size_t i = 0; i < legacy.size(); i += 4)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(legacy[i + c] - stages[i + c]) > kTolerance)
            {
                ++differing;
                // One channel is enough: leaving the loop counts a pixel once, however many of its
                // channels differ.
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differing by more than " << kTolerance << " levels";
}

TEST_F(BackgroundPictureTest, ItsDisplayFlagsAndTheIdentifierDrawingHideIt)
{
    const struct
    {
        const char* name;
        void (*setup)(orlend::model::CTarvioModel& model);
    } rows[] = {
        {"picture behind not shown", [](orlend::model::CTarvioModel& model)
         { model.GetRenderingOptions()->SetPictureBehindShown(false); }},
        {"fog on", [](orlend::model::CTarvioModel& model)
         { model.GetRenderingOptions()->SetDisplayFog(true); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row changes one option from the state in which the picture shows, and both bodies
        // must then leave it out.
        row.setup(*m_model);
        for (const bool throughStages : {false, true})
        {
            const std::vector<uint8_t> pixels = Frame(throughStages);
            EXPECT_FALSE(IsPicture(At(pixels, 10, kHeight / 2)));
        }
        // Undoes whichever option the row changed, so the next row, and the checks after the loop,
        // start with the picture shown again.
        m_model->GetRenderingOptions()->SetPictureBehindShown(true);
        m_model->GetRenderingOptions()->SetDisplayFog(false);
    }
    // Drawn on a cleared buffer, the picture pass of an identifier drawing leaves it clear.
    ASSERT_TRUE(IsPicture(At(Frame(false), 10, kHeight / 2)));
    // Purpose 0 is the control: the same call on the same cleared buffer must draw the picture, or
    // the identifier case would pass for the wrong reason.
    for (const int purpose : {static_cast<int>(orlend::render::kDrawEntityIds), 0})
    {
        SCOPED_TRACE(purpose);
        // Black is far outside the tolerance around the picture's colour, so a pixel that nothing
        // drew can't be taken for the picture.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_view->SetDrawPurpose(purpose);
        m_view->DrawPhotoOverlay(true, false);
        // Put back at once, so the identifier purpose doesn't reach the next round or the
        // teardown.
        m_view->SetDrawPurpose(0);
        glFinish();
        uint8_t pixel[4] = {};
        glReadPixels(10, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(IsPicture(pixel), purpose == 0);
    }
}

} // namespace
} // namespace render_pipeline_gl_tests
