// The item buffer: its size from the viewport and the preferences, the identifier search
// about a point (pad, border rows, the row order, the background as identifier 0), a render
// without a picture to draw, and a render of an empty model on an off-screen context.

#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyle.h"
#include "appearance/NPREdge.h"
#include "appearance/NPREdgeSettings.h"
#include "components/CComponent.h"
#include "foundation/PreferenceServices.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CMorrelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"
#include "shadows/picking/CItemBuffer.h"
#include "shadows/picking/CRenderItemBufferView.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"
#include "xml/XmlVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shadowstest
{
namespace
{

using orlend::shadows::CItemBuffer;
using orlend::shadows::ItemIdToColor;

// The preferences are shared by the whole process, so a value set by one test or table row would
// otherwise reach the next. The fixture calls this before and after each test, and the size test
// also calls it between its rows.
void ResetPreferences()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

class ItemBufferTest : public ::testing::Test
{
protected:
    // The temporary home is a member, so it exists before this body runs and is removed only after
    // the destructor's body. Both resets therefore happen while it is in place.
    ItemBufferTest() { ResetPreferences(); }
    ~ItemBufferTest() override { ResetPreferences(); }

    // The value goes into the registry first and the preferences are loaded after it, so that the
    // load picks it up. A failed assertion leaves only this helper; the calling test carries on.
    void SetPreference(const char16_t* key, double value)
    {
        ASSERT_TRUE(orlend::prefs::GetPreferencesRegistry()->SetDouble(u"Preferences", key, value));
        orlend::prefs::Preferences::LoadAll();
    }

    tarvio::testing::ScopedTempHome m_home;
};

// The number has 0x7F in its top byte. That byte is dropped and the alpha is 255 regardless, while
// the lowest byte, 0x0C, becomes red, 0x0B green and 0x0A blue.
TEST_F(ItemBufferTest, IdentifiersBecomeTheirThreeLowBytes)
{
    const orlend::utils::CColor color = ItemIdToColor(0x0A0B0C + (0x7F << 24));
    EXPECT_EQ(color.GetRed(), 0x0C);
    EXPECT_EQ(color.GetGreen(), 0x0B);
    EXPECT_EQ(color.GetBlue(), 0x0A);
    EXPECT_EQ(color.GetAlpha(), 255);
    // The cast selects the overload for entities. A null entity gets red 0, as the background
    // does.
    EXPECT_EQ(ItemIdToColor(static_cast<const orlend::model::CEntity*>(nullptr)).GetRed(), 0);
}

TEST_F(ItemBufferTest, SizeFollowsTheViewportTheTargetAndTheLargestSide)
{
    // The rows without a target come out at half the viewport, so the default acts as a factor of
    // 0.5. A target of 1 keeps the full size, and 0.25 turns 1000 x 800 into 250 x 200.
    const struct
    {
        int width;
        int height;
        double target; // 0: the default
        int expectedWidth;
        int expectedHeight;
    } rows[] = {{1600, 900, 0, 800, 450},  {1000, 800, 0, 500, 400}, {900, 1600, 0, 450, 800},
                {1600, 900, 1, 1600, 900}, {640, 480, 0, 320, 240},  {1000, 800, 0.25, 250, 200}};
    for (const auto& row : rows)
    {
        if (row.target != 0)
        {
            SetPreference(u"ItemBufferReductionTarget", row.target);
        }
        orlend::scenes::CViewDefinition definition;
        definition.SetViewportSize(row.width, row.height);
        tarvio::testing::FakeModelView view;
        // The fake view hands out the address of the local definition, which is declared before
        // the view and the buffer and so outlives both.
        view.answers.viewDefinition = &definition;
        CItemBuffer buffer(&view, false, 0);
        // The size can be worked out without a render, so the fake view is enough here.
        buffer.UpdateSize();
        EXPECT_EQ(buffer.GetWidth(), row.expectedWidth) << row.width << " x " << row.height;
        EXPECT_EQ(buffer.GetHeight(), row.expectedHeight) << row.width << " x " << row.height;
        // The row after the target of 1 relies on the default again: without this reset 640 x 480
        // would stay at full size instead of giving 320 x 240.
        ResetPreferences();
    }
}

// A picture of 10 x 8 pixels at scale 1, all background but identifier 300 at one pixel.
class IdSearch : public ItemBufferTest
{
protected:
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 8;
    // It takes two bytes, 300 = 1 * 256 + 44, so a search that compared the red byte alone would
    // not be enough to tell it from 44.
    static constexpr int kId = 300;

    // Column x, screen row y (from the top).
    void Paint(int x, int y, int id)
    {
        // The picture is stored from the bottom row up while y counts from the top. Paint(4, 3),
        // for example, lands in row 8 - 1 - 3 = 4, at byte (4 * 10 + 4) * 4 = 176.
        const int row = kHeight - 1 - y;
        uint8_t* pixel = &m_pixels[static_cast<size_t>((row * kWidth + x) * 4)];
        // The bytes go in the order of ItemIdToColor, lowest first. The fourth byte is left at 0,
        // as it is no part of the identifier.
        pixel[0] = static_cast<uint8_t>(id & 0xFF);
        pixel[1] = static_cast<uint8_t>((id >> 8) & 0xFF);
        pixel[2] = static_cast<uint8_t>((id >> 16) & 0xFF);
    }
    // Hands the pixels over anew at each call, so it has to be called after painting for the
    // search to see the new pixels.
    CItemBuffer& Buffer()
    {
        m_buffer.SetPicture(kWidth, kHeight, 1.0, m_pixels);
        return m_buffer;
    }

    std::vector<uint8_t> m_pixels = std::vector<uint8_t>(kWidth * kHeight * 4, 0);
    // The buffer gets no view, because its picture is supplied by SetPicture and nothing is
    // rendered.
    CItemBuffer m_buffer{nullptr, false, 0};
};

TEST_F(IdSearch, TheSquareAboutThePointFindsTheIdentifier)
{
    Paint(4, 3, kId);
    // The search covers one pixel to each side, so about (4, 3) columns 3 to 5 and rows 2 to 4
    // match and a distance of two does not. Fractions are rounded first: (4.4, 3.4) becomes (4,
    // 3), while 5.6 becomes 6, whose square starts at column 5 and misses the pixel.
    const struct
    {
        double x;
        double y;
        bool found;
    } rows[] = {{4, 3, true},  {5, 3, true},  {3, 2, true},  {5, 4, true},     {6, 3, false},
                {4, 5, false}, {2, 3, false}, {4, 1, false}, {4.4, 3.4, true}, {5.6, 3, false}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(Buffer().IsIdNear(row.x, row.y, kId), row.found) << row.x << ", " << row.y;
    }
    // The screen row counts from the top: the same pixel mirrored is not found.
    EXPECT_FALSE(Buffer().IsIdNear(4, kHeight - 1 - 3 + 2, kId));
}

TEST_F(IdSearch, NothingWithinThePadOfTheBorder)
{
    // Identifiers painted on the border rows and columns and next to them.
    for (int x = 0; x < kWidth; ++x)
    {
        Paint(x, 0, kId);
        Paint(x, kHeight - 1, kId);
    }
    for (int y = 0; y < kHeight; ++y)
    {
        Paint(0, y, kId);
        Paint(kWidth - 1, y, kId);
    }
    // A point on the border has a square that reaches outside the picture, so the answer is false
    // even though the pixel itself is painted. One step further in, the square just fits: about
    // (1, 4) it covers columns 0 to 2 and finds the painted column 0.
    const struct
    {
        double x;
        double y;
        bool found;
    } rows[] = {{0, 4, false}, {9, 4, false}, {4, 0, false}, {4, 7, false},
                {1, 4, true},  {8, 4, true},  {4, 1, true},  {4, 6, true}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(Buffer().IsIdNear(row.x, row.y, kId), row.found) << row.x << ", " << row.y;
    }
}

TEST_F(IdSearch, TheBackgroundIsIdentifierZero)
{
    // Nothing is painted yet, so the zeroed pixels count as identifier 0 and can be found like any
    // other.
    EXPECT_TRUE(Buffer().IsIdNear(4, 4, 0));
    EXPECT_FALSE(Buffer().IsIdNear(4, 4, kId));
    // The scale maps viewport pixels onto picture pixels.
    Paint(2, 2, kId);
    // Called directly, since Buffer() would set the scale to 1. At 0.5 the point (4, 4) falls on
    // the painted pixel (2, 2). The point (12, 12) falls on (6, 6), which is inside the picture
    // but too far from that pixel.
    m_buffer.SetPicture(kWidth, kHeight, 0.5, m_pixels);
    EXPECT_TRUE(m_buffer.IsIdNear(4, 4, kId));
    EXPECT_FALSE(m_buffer.IsIdNear(12, 12, kId));
}

TEST_F(ItemBufferTest, ARenderThatCannotDrawLeavesNoPictureToTest)
{
    // A viewport of no size: nothing is drawn, the answer is false and nothing counts as
    // drawn.
    orlend::scenes::CViewDefinition definition;
    definition.SetViewportSize(0, 0);
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    CItemBuffer buffer(&view, false, 0);
    EXPECT_FALSE(buffer.Render());
    EXPECT_FALSE(buffer.HasPicture());
    // Without a picture even identifier 0 is not found, so a failed render cannot be taken for
    // empty background.
    EXPECT_FALSE(buffer.IsIdNear(0, 0, 0));
}

TEST_F(ItemBufferTest, AnEmptyModelRendersAsBackground)
{
    orlend::model::CTarvioModel model;
    orlend::render::CMorrelView source;
    source.SetModel(&model);
    source.GetViewDefinition()->SetViewportSize(64, 48);
    // With the default reduction the 64 x 48 viewport gives a buffer of 32 x 24.
    CItemBuffer buffer(&source, false, 0);
    ASSERT_TRUE(buffer.Render());
    ASSERT_NE(buffer.GetItemBufferView(), nullptr);
    ASSERT_TRUE(buffer.GetItemBufferView()->HasContext());
    EXPECT_EQ(buffer.GetWidth(), 32);
    EXPECT_EQ(buffer.GetHeight(), 24);
    // Counted in bytes, four for each pixel: 32 * 24 * 4 = 3072.
    EXPECT_GE(buffer.GetCapacity(), 32u * 24u * 4u);
    // The three bytes that carry the identifier are compared; the fourth is left out.
    for (size_t i = 0; i < 32u * 24u; ++i)
    {
        ASSERT_EQ(buffer.GetPixels()[i * 4], 0) << i;
        ASSERT_EQ(buffer.GetPixels()[i * 4 + 1], 0) << i;
        ASSERT_EQ(buffer.GetPixels()[i * 4 + 2], 0) << i;
    }
    EXPECT_TRUE(buffer.IsIdNear(30, 20, 0));
    // The array only grows.
    source.GetViewDefinition()->SetViewportSize(20, 20);
    // The new picture is 10 x 10 and needs just 400 bytes, yet the capacity must not fall below
    // the 3072 of the first render.
    ASSERT_TRUE(buffer.Render());
    EXPECT_GE(buffer.GetCapacity(), 32u * 24u * 4u);
    EXPECT_EQ(buffer.GetWidth(), 10);
    // The view lets go of the model while both still exist, before the locals are destroyed.
    source.SetModel(nullptr);
}

} // namespace
} // namespace shadowstest

namespace shadowstest
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Two boxes seen straight from above in parallel projection, one model unit per viewport
// pixel: each shows its top face only.
class TwoBoxes : public ItemBufferTest
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    // The camera looks straight down on (100, 50), and its height of 100 units fills the 100
    // pixels of the viewport. Model x and y thus equal the column and the row from the bottom, and
    // the tests can use model coordinates as pixel positions.
    void SetUp() override
    {
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        AddBox(CPoint3d(20, 20, 0), CPoint3d(80, 80, 10));
        AddBox(CPoint3d(120, 30, 0), CPoint3d(180, 70, 10));
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        m_source->SetViewportSize(0, 0, kWidth, kHeight);
        orlend::scenes::CCamera camera(CPoint3d(100, 50, 100), CPoint3d(100, 50, 0),
                                       CVector3d(0, 1, 0));
        camera.SetPerspective(false);
        camera.SetOrthoHeight(kHeight);
        m_source->SetCamera(camera, 0.0);
        // Axes, ground and horizon are switched off so that the boxes are all there is to draw and
        // the rest stays background.
        m_model->GetRenderingOptions()->SetDisplayMorrelAxes(false);
        m_model->GetRenderingOptions()->SetDrawGround(false);
        m_model->GetRenderingOptions()->SetDrawHorizon(false);
    }
    // The view goes first because it refers to the model. The model is then taken out of its place
    // as the current one before its reference is given up.
    void TearDown() override
    {
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    // Builds just the top face and its edges at the height of the upper corner, since nothing else
    // of the box would show from above. The z of the lower corner is not used.
    void AddBox(const CPoint3d& low, const CPoint3d& high)
    {
        // Holds off undo recording until the function returns, so that building the scene leaves
        // nothing to undo.
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::Topology topology;
        const double x0 = low.x;
        const double y0 = low.y;
        const double x1 = high.x;
        const double y1 = high.y;
        orlend::model::CFace* top = kerneltest::BuildPolygonFace(
            topology, {{x0, y0, high.z}, {x1, y0, high.z}, {x1, y1, high.z}, {x0, y1, high.z}}, {},
            CVector3d(0, 0, 1));
        orlend::model::CComponent& root = *m_model->GetRootComponent();
        root.Add(top);
        for (orlend::model::CEdge* edge : topology.edges)
        {
            root.Add(edge);
        }
        // The component now holds the face and the edges, so the builder's lists are emptied
        // before they go out of scope.
        topology.faces.clear();
        topology.edges.clear();
    }
    // The colour at an item-buffer pixel (column, row from the bottom) as an identifier.
    static int IdAt(const CItemBuffer& buffer, int x, int row)
    {
        // Puts the identifier together again with red as the lowest byte: 44, 1, 0 gives 44 + 256
        // = 300. The row counts from the bottom here, unlike the y that IsIdNear takes.
        const uint8_t* p = buffer.GetPixels() + (row * buffer.GetWidth() + x) * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
};

TEST_F(TwoBoxes, EachBoxCarriesExactlyItsIdentifierAndTheRestIsBackground)
{
    // Set before the buffer is made and rendered. At full size one buffer pixel is one viewport
    // pixel and one model unit, which the limits in the loop rely on.
    SetPreference(u"ItemBufferReductionTarget", 1.0);
    CItemBuffer buffer(m_source.get(), false, 0);
    ASSERT_TRUE(buffer.Render());
    ASSERT_EQ(buffer.GetWidth(), kWidth);
    ASSERT_EQ(buffer.GetHeight(), kHeight);
    // Rows count from the bottom, which is y = 0 of the model here.
    const int first = IdAt(buffer, 50, 50);
    const int second = IdAt(buffer, 150, 50);
    EXPECT_GE(first, orlend::render::CMorrelView::kFirstItemId);
    EXPECT_GE(second, orlend::render::CMorrelView::kFirstItemId);
    EXPECT_NE(first, second);
    for (int row = 0; row < kHeight; ++row)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Two pixels away from every outline, where edges may draw their own ids.
            const bool inFirst = x > 22 && x < 78 && row > 22 && row < 78;
            // Pixels close to an outline fall into none of the three cases and are not checked.
            // For the first box, whose left side is at 20, these are columns 18 to 22.
            const bool inSecond = x > 122 && x < 178 && row > 32 && row < 68;
            const bool outside = !(x >= 18 && x <= 82 && row >= 18 && row <= 82) &&
                                 !(x >= 118 && x <= 182 && row >= 28 && row <= 72);
            const int id = IdAt(buffer, x, row);
            if (inFirst)
            {
                ASSERT_EQ(id, first) << x << ", " << row;
            }
            else if (inSecond)
            {
                ASSERT_EQ(id, second) << x << ", " << row;
            }
            else if (outside)
            {
                ASSERT_EQ(id, 0) << x << ", " << row;
            }
        }
    }
    // Screen y runs downwards: the first box's centre at screen (50, 49).
    EXPECT_TRUE(buffer.IsIdNear(50, 49, first));
    // Screen row 49 is row 100 - 1 - 49 = 50 from the bottom, where the first box was probed.
    EXPECT_FALSE(buffer.IsIdNear(50, 49, second));
    // Column 100 lies in the gap between the boxes, which end at 80 and start at 120.
    EXPECT_TRUE(buffer.IsIdNear(100, 50, 0));
}

} // namespace
} // namespace shadowstest

namespace shadowstest
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// The pixels are not filled in, because the test looks at where strokes are drawn and not at their
// colours. The image passes to the dib, and the caller receives the dib as a raw pointer.
CDib* StrokePicture()
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    image->Create(4, 4, orlend::imageutils::ImageRep::kPixelRGBA);
    auto* dib = new CDib;
    dib->SetImageRep(image.release());
    return dib;
}

// A view that strokes through the recording helper with the test's style.
class StrokeView : public orlend::render::CMorrelView
{
public:
    orlend::model::CTvoStyle* GetStyle() override { return style; }
    // Points at the fixture's own style, which is declared before the view and so is destroyed
    // after it.
    orlend::model::CTvoStyle* style = nullptr;
};

// A wide face on z = 0 under a polyline at z = 1, and a narrow face on z = 5 across it, seen
// straight from above in parallel projection at one model unit per viewport pixel.
class StrokeGap : public ItemBufferTest
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // The faces overlap for x from 300 to 340, where the narrow one at z = 5 hides both the wide
    // one and the polyline that the test draws at z = 1.
    void SetUp() override
    {
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        AddFace({100, 140, 0}, {540, 340, 0});
        AddFace({300, 100, 5}, {340, 380, 5});
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetDisplayMorrelAxes(false);
        options->SetDrawGround(false);
        options->SetDrawHorizon(false);

        auto* edge = new orlend::NPREdge;
        // Two lengths with one proto each go with the two pictures set below.
        edge->SetLengths({100, 400});
        edge->SetNumProtos(1);
        edge->SetStrokeImages({StrokePicture(), StrokePicture()});
        edge->SetUseHalo(false);
        m_style.GetDocument().SetOption(1013, orlend::XmlVariant(edge));
        // Set before the view gets its model and its first size, so that GetStyle has an answer
        // from then on.
        m_view.style = &m_style;
        m_view.SetModel(m_model);
        m_helper = new tarvio::testing::RecordingDrawingHelper;
        m_view.SetDrawingHelper(m_helper);
        m_view.SetViewportSize(0, 0, kWidth, kHeight);
        // Selects the slow test, which samples the polyline piece by piece. The sample positions
        // at the end of the test depend on it.
        m_view.SetFastItemBufferTest(false);
        // Centred on (320, 240) with a height of 480 units for 480 pixels, so model x is screen x,
        // and y = 240 is the middle line in both.
        orlend::scenes::CCamera camera(CPoint3d(kWidth / 2.0, kHeight / 2.0, 100),
                                       CPoint3d(kWidth / 2.0, kHeight / 2.0, 0),
                                       CVector3d(0, 1, 0));
        camera.SetPerspective(false);
        camera.SetOrthoHeight(kHeight);
        m_view.SetCamera(camera, 0.0);
    }
    // The order matters: the settings let go of the edge first, the edge then gives back its
    // textures through the helper, and only after that does the view release its graphics and its
    // model.
    void TearDown() override
    {
        m_view.GetNPREdgeSettings()->Detach();
        if (orlend::NPREdge* edge = m_style.GetDocument().GetNPREdge())
        {
            edge->ReleaseTextures(m_helper);
        }
        m_view.ReleaseGraphics();
        m_view.SetModel(nullptr);
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    // All four corners take their height from the lower point, so the z of the upper one is not
    // used. As with the boxes, the edges are added along with the face and the builder's lists are
    // emptied at the end.
    void AddFace(const CPoint3d& low, const CPoint3d& high)
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::Topology topology;
        orlend::model::CFace* face = kerneltest::BuildPolygonFace(topology,
                                                                  {{low.x, low.y, low.z},
                                                                   {high.x, low.y, low.z},
                                                                   {high.x, high.y, low.z},
                                                                   {low.x, high.y, low.z}},
                                                                  {}, CVector3d(0, 0, 1));
        orlend::model::CComponent& root = *m_model->GetRootComponent();
        root.Add(face);
        for (orlend::model::CEdge* e : topology.edges)
        {
            root.Add(e);
        }
        topology.faces.clear();
        topology.edges.clear();
    }
    // The identifier the item buffer shows at a screen point.
    int IdAt(double x, double y) const
    {
        const CItemBuffer& buffer = *m_view.GetItemBuffer();
        // Scales the point and rounds to the nearest pixel, an exact half going down. With a
        // buffer half the viewport's size, (200, 240) becomes column 100 and 120 from the top,
        // which is row 240 - 1 - 120 = 119.
        const int column = static_cast<int>(x * buffer.GetScale() + 0.49);
        const int row = buffer.GetHeight() - 1 - static_cast<int>(y * buffer.GetScale() + 0.49);
        const uint8_t* p = buffer.GetPixels() + (row * buffer.GetWidth() + column) * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    orlend::model::CTarvioModel* m_model = nullptr;
    orlend::model::CTvoStyle m_style;
    StrokeView m_view;
    tarvio::testing::RecordingDrawingHelper* m_helper = nullptr;
};

TEST_F(StrokeGap, StrokesLeaveAGapExactlyWhereTheItemBufferShowsTheFace)
{
    // The buffer must be rendered before anything is read from it; a failure here ends the test
    // before the pointer is used.
    ASSERT_TRUE(m_view.BeginItemBufferDrawing());
    const CItemBuffer& buffer = *m_view.GetItemBuffer();
    // At x = 200 the wide face is alone, and at x = 320 the narrow one covers it.
    const int wide = IdAt(200, 240);
    const int narrow = IdAt(320, 240);
    ASSERT_GE(wide, orlend::render::CMorrelView::kFirstItemId);
    ASSERT_GE(narrow, orlend::render::CMorrelView::kFirstItemId);
    ASSERT_NE(wide, narrow);

    // The polyline takes the wide face's identifier, as if drawn with it.
    m_view.BeginItemIdPass();
    // Draws one value after another up to and including that of the wide face, so that this is the
    // last one given out when the polyline is drawn. If it were the third identifier, the loop
    // would run three times.
    for (int id = orlend::render::CMorrelView::kFirstItemId; id <= wide; ++id)
    {
        m_view.NextItemIdValue();
    }
    m_view.GetNPREdgeSettings()->Init(&m_view);
    m_view.GetNPREdgeSettings()->Begin();
    // Drops what Init and Begin have recorded, so that the calls read below come from the
    // polyline.
    m_helper->ClearCalls();
    m_view.DrawPolylineDepthCued({CPoint3d(150, 240, 1), CPoint3d(490, 240, 1)}, false);
    // Copied before End, whose own calls must not be taken for strokes.
    const std::vector<std::string> calls = m_helper->Calls();
    m_view.GetNPREdgeSettings()->End();

    // The strips' centre lines, as screen x.
    std::vector<std::vector<double>> strips;
    std::vector<double> pair;
    for (const std::string& call : calls)
    {
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a test for a prefix. A matching call opens a new strip, and vertices recorded before the
        // first one are ignored.
        if (call.rfind("Begin(5", 0) == 0)
        {
            strips.emplace_back();
        }
        else if (call.rfind("Vertex(", 0) == 0 && !strips.empty())
        {
            // Skips the seven characters of the prefix and reads the first number, x. The
            // conversion stops by itself at the first character that is no part of it.
            pair.push_back(std::stod(call.substr(7)));
            if (pair.size() == 2)
            {
                // Two successive vertices lie on opposite sides of the stroke, so their mean is on
                // its centre line whatever the width.
                strips.back().push_back((pair[0] + pair[1]) / 2);
                pair.clear();
            }
        }
    }
    // One stroke on each side of the narrow face. Fatal, because the gap below is read from both.
    ASSERT_EQ(strips.size(), 2u);
    // Every stroke lies where the buffer finds the polyline's identifier, and every sample
    // of the polyline where it does not find it lies in the gap between the strokes.
    for (const std::vector<double>& strip : strips)
    {
        for (double x : strip)
        {
            EXPECT_TRUE(buffer.IsIdNear(x, 240, wide)) << x;
        }
    }
    // The gap runs from the end of the first strip to the start of the second, which relies on the
    // strokes being drawn from left to right.
    const double gapFrom = strips[0].back();
    const double gapTo = strips[1].front();
    // The samples of the slow test: 341 pieces over the 340 pixels (the recorded vertices
    // carry two decimals).
    for (int k = 0; k < 341; ++k)
    {
        // Takes the middle of each piece: the first sample is at about 150.5 and the last at about
        // 489.5.
        const double x = 150 + 340 * (k + 0.5) / 341;
        // The small allowance makes up for the rounding of the recorded vertices, which could
        // otherwise put the first sample of the second stroke inside the gap.
        const bool inGap = x > gapFrom && x < gapTo - 0.01;
        // An equality, so it fails both for a stroke drawn where the face hides the line and for a
        // gap where the line would show.
        EXPECT_EQ(inGap, !buffer.IsIdNear(x, 240, wide)) << x;
    }
    // The narrow face spans 300 to 340, so the gap may reach at most ten units beyond it on either
    // side.
    EXPECT_GT(gapFrom, 290);
    EXPECT_LT(gapTo, 350);
}

} // namespace
} // namespace shadowstest
