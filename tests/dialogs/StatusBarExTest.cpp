// The painted status bar, read back pixel by pixel from its drawing into a memory bitmap:
// the button face of new panes, a pane's own colour inside its 1-pixel inset with the frame
// in the system colours, grey text in disabled panes and the size grip, which a maximised
// frame does not get.

#include "dialogs/CStatusBarEx.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace dialogstest
{
namespace
{

class MaximisableFrame : public wxFrame
{
public:
    MaximisableFrame() : wxFrame(nullptr, wxID_ANY, "status", wxPoint(0, 0), wxSize(480, 200)) {}
    bool IsMaximized() const override { return maximised; }
    bool maximised = false;
};

std::string Describe(const wxColour& colour)
{
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + "," +
           std::to_string(colour.Blue());
}

wxColour System(wxSystemColour index)
{
    const wxColour colour = wxSystemSettings::GetColour(index);
    return wxColour(colour.Red(), colour.Green(), colour.Blue());
}

class StatusBarExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new MaximisableFrame();
        bar = new CStatusBarEx();
        ASSERT_TRUE(bar->Create(frame));
        frame->SetStatusBar(bar);
        const UINT panes[] = {0, 1301, 1302};
        ASSERT_TRUE(bar->SetIndicators(panes, 3));
        frame->Show();
        frame->SendSizeEvent();
    }
    void TearDown() override
    {
        if (frame != nullptr)
        {
            frame->Destroy();
        }
    }

    // The bar as it paints.
    wxImage Paint() const
    {
        const wxSize size = bar->GetClientSize();
        wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
        {
            wxMemoryDC dc(bitmap);
            bar->PaintTo(dc, size);
        }
        return bitmap.ConvertToImage();
    }
    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // The darkest pixel inside the rectangle, by the sum of its channels.
    static wxColour Darkest(const wxImage& image, const wxRect& r)
    {
        wxColour darkest(255, 255, 255);
        for (int y = r.GetTop(); y < r.GetBottom(); ++y)
        {
            for (int x = r.GetLeft(); x < r.GetRight(); ++x)
            {
                const wxColour c = At(image, x, y);
                if (c.Red() + c.Green() + c.Blue() <
                    darkest.Red() + darkest.Green() + darkest.Blue())
                {
                    darkest = c;
                }
            }
        }
        return darkest;
    }

    MaximisableFrame* frame = nullptr;
    CStatusBarEx* bar = nullptr;
};

TEST_F(StatusBarExTest, NewPanesAreOnTheButtonFace)
{
    const wxImage image = Paint();
    for (int i = 0; i < bar->GetCount(); ++i)
    {
        EXPECT_EQ(bar->GetPaneBkColor(i), System(wxSYS_COLOUR_BTNFACE)) << i;
        const wxRect r = bar->GetItemRect(i);
        ASSERT_GT(r.GetWidth(), 4) << i;
        EXPECT_EQ(Describe(At(image, r.GetLeft() + r.GetWidth() / 2, r.GetTop() + 2)),
                  Describe(System(wxSYS_COLOUR_BTNFACE)))
            << i;
    }
    // The first pane stretches without a border; the value panes are sunken.
    EXPECT_EQ(bar->GetPaneStyle(0), SBPS_STRETCH | SBPS_NOBORDERS);
    EXPECT_EQ(bar->GetPaneStyle(2), SBPS_NORMAL);
    EXPECT_EQ(bar->CommandToIndex(1302), 2);
}

TEST_F(StatusBarExTest, APaneColourFillsItsInsetAndTheFrameKeepsTheSystemColours)
{
    const wxColour red(200, 0, 0);
    bar->SetPaneBkColor(2, red);
    bar->SetPaneBkColor(7, wxColour(0, 200, 0)); // no such pane: ignored
    const wxImage image = Paint();
    const wxRect r = bar->GetItemRect(2);
    const int left = r.GetLeft();
    const int top = r.GetTop();
    const int right = r.GetLeft() + r.GetWidth();
    const int bottom = r.GetTop() + r.GetHeight() - 1;

    // Inside the inset: the pane's colour from corner to corner.
    EXPECT_EQ(Describe(At(image, left + 2, top + 2)), Describe(red));
    EXPECT_EQ(Describe(At(image, right - 3, bottom - 3)), Describe(red));
    EXPECT_EQ(Describe(At(image, (left + right) / 2, (top + bottom) / 2)), Describe(red));
    // The sunken frame: shadow on the left and top, white at the bottom and right.
    EXPECT_EQ(Describe(At(image, left, top + 3)), Describe(System(wxSYS_COLOUR_BTNSHADOW)));
    EXPECT_EQ(Describe(At(image, left + 3, top)), Describe(System(wxSYS_COLOUR_BTNSHADOW)));
    EXPECT_EQ(Describe(At(image, left + 3, bottom)), "255,255,255");
    EXPECT_EQ(Describe(At(image, right, top + 3)), "255,255,255");
    // The other panes keep the face.
    EXPECT_EQ(bar->GetPaneBkColor(1), System(wxSYS_COLOUR_BTNFACE));
    const wxRect other = bar->GetItemRect(1);
    EXPECT_EQ(Describe(At(image, other.GetLeft() + 3, other.GetTop() + 3)),
              Describe(System(wxSYS_COLOUR_BTNFACE)));
}

TEST_F(StatusBarExTest, DisabledPanesDrawTheirTextGrey)
{
    bar->SetPaneInfo(2, 1302, SBPS_NORMAL, 160);
    bar->SetPaneText(1, "HHHH llll");
    bar->SetPaneText(2, "HHHH llll");
    bar->SetPaneStyle(2, SBPS_DISABLED);
    const wxImage image = Paint();
    EXPECT_EQ(Describe(Darkest(image, bar->GetItemRect(1).Deflate(2))), "0,0,0");
    EXPECT_EQ(Describe(Darkest(image, bar->GetItemRect(2).Deflate(2))), "128,128,128");
}

TEST_F(StatusBarExTest, TheSizeGripIsLeftOutWhileTheFrameIsMaximised)
{
    const wxColour shadow = System(wxSYS_COLOUR_BTNSHADOW);
    ASSERT_NE(shadow, System(wxSYS_COLOUR_BTNFACE));
    // The grip's corner: the shadow line closest to the corner passes through it.
    const auto corner = [&]
    {
        const wxImage image = Paint();
        return Describe(At(image, image.GetWidth() - 1, image.GetHeight() - 1));
    };
    EXPECT_EQ(corner(), Describe(shadow));
    frame->maximised = true;
    EXPECT_EQ(corner(), Describe(System(wxSYS_COLOUR_BTNFACE)));
}

TEST_F(StatusBarExTest, ClearPaneTextsEmptiesEveryPane)
{
    for (int i = 0; i < 3; ++i)
    {
        bar->SetPaneText(i, "text");
    }
    bar->ClearPaneTexts();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(bar->GetPaneText(i), "") << i;
    }
    EXPECT_FALSE(bar->SetPaneText(3, "no such pane"));
}

} // namespace
} // namespace dialogstest
