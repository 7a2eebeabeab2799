// Stroked polylines drawn by the model view inside the stroke bracket, on the recording
// drawing helper: strokes drawn whole without an item buffer, nothing for a hidden polyline,
// a gap where the item buffer shows another item, nothing behind the eye and the cut before
// the near plane, the dropout and the faded alpha, and no strokes for a style whose strokes
// have no width or no textures.

#include "appearance/CDib.h"
#include "appearance/CTvoStyle.h"
#include "appearance/NPREdge.h"
#include "appearance/NPREdgeSettings.h"
#include "imageutils/ImageRep.h"
#include "render/CMorrelView.h"
#include "scenes/CCamera.h"
#include "shadows/picking/CItemBuffer.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "xml/XmlVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace rendertest
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using tarvio::testing::RecordingDrawingHelper;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kId = orlend::render::CMorrelView::kFirstItemId;

CDib* StrokePicture()
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    image->Create(4, 4, orlend::imageutils::ImageRep::kPixelRGBA);
    auto* dib = new CDib;
    dib->SetImageRep(image.release());
    return dib;
}

// A view whose style is the test's and whose item buffer is painted by the test.
class StrokeView : public orlend::render::CMorrelView
{
public:
    orlend::model::CTvoStyle* GetStyle() override { return style; }
    orlend::shadows::CItemBuffer* CreateItemBuffer() override
    {
        return new orlend::shadows::CItemBuffer(this, false, 0);
    }
    orlend::model::CTvoStyle* style = nullptr;
};

struct Strip
{
    std::vector<std::pair<double, double>> centres; // x and y of each pair's middle
};

class StrokedPolylineView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_edge = new orlend::NPREdge;
        m_edge->SetLengths({10, 100, 400});
        m_edge->SetNumProtos(3);
        std::vector<CDib*> pictures;
        for (int i = 0; i < 9; ++i)
        {
            pictures.push_back(StrokePicture());
        }
        m_edge->SetStrokeImages(pictures);
        m_edge->SetUseHalo(false);
        m_style.GetDocument().SetOption(1013, orlend::XmlVariant(m_edge));
        m_view.style = &m_style;
        m_helper = new RecordingDrawingHelper;
        m_view.SetDrawingHelper(m_helper);
        m_view.SetViewportSize(0, 0, kWidth, kHeight);
        m_view.SetFastItemBufferTest(false);
        Look(false);
    }
    void TearDown() override
    {
        m_view.GetNPREdgeSettings()->Detach();
        m_edge->ReleaseTextures(m_helper);
        m_view.SetDrawingHelper(nullptr); // the view leaves its helper to the test
    }
    // Straight down at the plane z = 0 from z = 100; one model unit per pixel in parallel.
    void Look(bool perspective)
    {
        orlend::scenes::CCamera camera(CPoint3d(kWidth / 2.0, kHeight / 2.0, 100),
                                       CPoint3d(kWidth / 2.0, kHeight / 2.0, 0),
                                       CVector3d(0, 1, 0));
        camera.SetPerspective(perspective);
        if (perspective)
        {
            camera.SetFieldOfView(60.0);
        }
        else
        {
            camera.SetOrthoHeight(kHeight);
        }
        m_view.SetCamera(camera, 0.0);
    }
    // The item buffer at half size, every pixel of the identifier but the screen columns
    // from `gapFrom` to `gapTo`, which show identifier 999.
    void PaintItems(int id, int gapFrom = -1, int gapTo = -1)
    {
        m_view.BeginItemBufferDrawing();
        std::vector<uint8_t> rgba(kWidth / 2 * kHeight / 2 * 4, 0);
        for (int y = 0; y < kHeight / 2; ++y)
        {
            for (int x = 0; x < kWidth / 2; ++x)
            {
                const int value = (2 * x >= gapFrom && 2 * x <= gapTo) ? 999 : id;
                uint8_t* p = &rgba[static_cast<size_t>((y * kWidth / 2 + x) * 4)];
                p[0] = static_cast<uint8_t>(value & 0xFF);
                p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
                p[3] = 255;
            }
        }
        m_view.GetItemBuffer()->SetPicture(kWidth / 2, kHeight / 2, 0.5, rgba);
    }
    // Draws the polyline as the stroke pass does, with the next item identifier kId.
    std::vector<Strip> Draw(const std::vector<CPoint3d>& points)
    {
        m_view.BeginItemIdPass();
        m_view.NextItemIdValue();
        m_view.GetNPREdgeSettings()->Init(&m_view);
        m_view.GetNPREdgeSettings()->Begin();
        m_helper->ClearCalls();
        m_view.DrawPolylineDepthCued(points, false);
        std::vector<std::string> calls = m_helper->Calls();
        m_view.GetNPREdgeSettings()->End();
        std::vector<Strip> strips;
        std::vector<std::pair<double, double>> pending;
        for (const std::string& call : calls)
        {
            if (call.rfind("Begin(5", 0) == 0)
            {
                strips.emplace_back();
                pending.clear();
            }
            else if (call.rfind("Vertex(", 0) == 0 && !strips.empty())
            {
                std::istringstream in(call.substr(7));
                double x = 0;
                double y = 0;
                char comma = 0;
                in >> x >> comma >> y;
                pending.emplace_back(x, kHeight - y);
                if (pending.size() == 2)
                {
                    strips.back().centres.emplace_back((pending[0].first + pending[1].first) / 2,
                                                       (pending[0].second + pending[1].second) / 2);
                    pending.clear();
                }
            }
            else if (call.rfind("SetColor(", 0) == 0)
            {
                m_lastColor = call;
            }
        }
        m_calls = calls;
        return strips;
    }

    orlend::NPREdge* m_edge = nullptr;
    orlend::model::CTvoStyle m_style;
    StrokeView m_view;
    RecordingDrawingHelper* m_helper = nullptr;
    std::vector<std::string> m_calls;
    std::string m_lastColor;
};

TEST_F(StrokedPolylineView, WithoutAnItemBufferTheStrokeIsDrawnWhole)
{
    const std::vector<Strip> strips = Draw({{100, 240, 0}, {500, 240, 0}});
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_NEAR(strips[0].centres.front().first, 100, 1e-6);
    EXPECT_NEAR(strips[0].centres.back().first, 500, 1e-6);
    EXPECT_NEAR(strips[0].centres.front().second, 240, 1e-6);
}

TEST_F(StrokedPolylineView, AHiddenPolylineDrawsNothing)
{
    PaintItems(999);
    EXPECT_TRUE(Draw({{100, 240, 0}, {500, 240, 0}}).empty());
}

TEST_F(StrokedPolylineView, TheStrokeLeavesAGapWhereTheItemBufferShowsAFace)
{
    PaintItems(kId, 300, 340);
    const std::vector<Strip> strips = Draw({{100, 240, 0}, {500, 240, 0}});
    ASSERT_EQ(strips.size(), 2u);
    for (const Strip& strip : strips)
    {
        for (const auto& centre : strip.centres)
        {
            EXPECT_FALSE(centre.first > 302 && centre.first < 338) << centre.first;
        }
    }
    // The face covers the buffer's columns 150 to 170 (screen 300 to 341); a sample within
    // the pad of one buffer pixel (two screen pixels) of the line's own columns still sees
    // it, so the runs end and start there, a sample apart.
    EXPECT_NEAR(strips[0].centres.back().first, 301, 1);
    EXPECT_NEAR(strips[1].centres.front().first, 339.5, 1);
    EXPECT_NEAR(strips[0].centres.front().first, 100, 1e-6);
    EXPECT_NEAR(strips[1].centres.back().first, 500, 1e-6);
}

TEST_F(StrokedPolylineView, NothingBehindTheEyeAndACutBeforeTheNearPlane)
{
    Look(true);
    EXPECT_TRUE(Draw({{100, 240, 200}, {500, 240, 300}}).empty());
    // From the plane z = 0 up through the eye's height: cut 0.1 in front of the near plane.
    const CPoint3d from(320, 220, 0);
    const CPoint3d to(320, 300, 200);
    const std::vector<Strip> strips = Draw({from, to});
    ASSERT_EQ(strips.size(), 1u);
    const double nearDistance = m_view.GetViewDefinition()->GetNearDistance();
    const double cutZ = 100 - (nearDistance + 0.1);
    const double t = cutZ / 200;
    CPoint3d cut;
    m_view.ModelToScreen(CPoint3d(320, 220 + 80 * t, cutZ), cut);
    // The recorded vertices carry two decimals.
    EXPECT_NEAR(strips[0].centres.back().first, cut.x, 0.01);
    EXPECT_NEAR(strips[0].centres.back().second, cut.y, 0.01);
}

TEST_F(StrokedPolylineView, ShortPolylinesDropOutAndShortRunsFade)
{
    // The diagonal of 640 x 480 is 800: the dropout 8 pixels, fading up to 12.
    EXPECT_TRUE(Draw({{100, 240, 0}, {107, 240, 0}}).empty());
    ASSERT_EQ(Draw({{100, 240, 0}, {110, 240, 0}}).size(), 1u);
    const orlend::utils::CColor full = m_view.GetColor();
    std::ostringstream faded;
    faded << "SetColor(" << int(full.GetRed()) << " " << int(full.GetGreen()) << " "
          << int(full.GetBlue()) << " " << int((10.0 - 8.0) / (12.0 - 8.0) * 255.0) << ")";
    EXPECT_NE(std::find(m_calls.begin(), m_calls.end(), faded.str()), m_calls.end()) << m_lastColor;
    ASSERT_EQ(Draw({{100, 240, 0}, {130, 240, 0}}).size(), 1u);
    EXPECT_EQ(std::count_if(m_calls.begin(), m_calls.end(),
                            [](const std::string& c) { return c.rfind("SetColor(", 0) == 0; }),
              1);
}

TEST_F(StrokedPolylineView, StrokesWithoutWidthOrTexturesDrawNothing)
{
    m_edge->SetWidth(0);
    EXPECT_TRUE(Draw({{100, 240, 0}, {500, 240, 0}}).empty());
    m_edge->SetWidth(16);
    m_edge->ClearStrokes();
    EXPECT_TRUE(Draw({{100, 240, 0}, {500, 240, 0}}).empty());
}

TEST_F(StrokedPolylineView, IdentifiersPickTheVariantOfTheirLength)
{
    m_edge->UploadTextures(m_helper);
    // Three variants per length: 7 and 10 both take variant 1.
    EXPECT_EQ(m_edge->FindStrokeIndex(90, 7), m_edge->FindStrokeIndex(90, 10));
    EXPECT_EQ(m_edge->FindStrokeIndex(90, 7), m_helper->LiveTextures()[3 + 1]);
    // The strip binds the texture of its length and the identifier's variant.
    Draw({{100, 240, 0}, {200, 240, 0}});
    std::ostringstream bind;
    bind << "BindTexture(" << m_edge->FindStrokeIndex(100, kId) << ")";
    EXPECT_NE(std::find(m_calls.begin(), m_calls.end(), bind.str()), m_calls.end());
}

} // namespace
} // namespace rendertest
