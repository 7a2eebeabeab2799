// The SVG buttons: the image size, the flat button's borders read from the pixels of the
// stroke rows, its flags and hot tracking.

#include "viewer/SVGButton.h"

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/WxDisplayHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

namespace viewertest
{
namespace
{

// Checks the image size, the painted border and the state flags of the SVG buttons. The expected
// colours come from this one hook, which SetUp installs as the display hook, so the tests do not
// depend on the desktop theme. Paint draws a button into a memory bitmap, and the border tests
// compare single pixels of it with the colours Sys reads from the same hook. The fixture must
// install the hook before a button is painted and put the wx hook back afterwards. The border
// tests can tell a raised from a sunken border only while the hook gives the stroke colours
// different values.
const DistinctColoursHook kColours;

// Splits the packed system colour, whose lowest byte is red: 0x00102030 becomes red 0x30, green
// 0x20, blue 0x10.
wxColour Sys(int index)
{
    const DWORD value = kColours.GetSystemColor(index);
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

class SvgButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        SetDisplayHook(&kColours);
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(200, 120));
    }
    void TearDown() override
    {
        // Only a test that got past the display check changed the hook.
        if (frame == nullptr)
            return;
        // The buttons are children of the frame and go with it, so the tests create them with new
        // and never delete them.
        frame->Destroy();
        InstallWxDisplayHook();
    }

    // Starts from a black canvas, so a pixel the button fails to paint reads as black and not as
    // the face colour.
    wxImage Paint(CSVGButton& button)
    {
        const wxSize size = button.GetClientSize();
        wxBitmap canvas = MakeCanvas(size.GetWidth(), size.GetHeight(), *wxBLACK);
        {
            wxMemoryDC dc(canvas);
            button.PaintTo(dc);
            // wx wants a bitmap out of the device context before other code reads it, hence the
            // deselection ahead of ConvertToImage.
            dc.SelectObject(wxNullBitmap);
        }
        return canvas.ConvertToImage();
    }

    // Stays null when SetUp stops at the display check; TearDown takes that as the sign that there
    // is nothing to undo.
    wxFrame* frame = nullptr;
};

TEST_F(SvgButtonTest, SquareButtonGetsAnImageOfItsSmallerSide)
{
    auto* button = new CSVGButton(frame, wxID_ANY, wxPoint(0, 0), wxSize(40, 24));
    button->SetSquare(true);
    button->SetSVGImageDefaultColour(u"tb_open.svg");
    ASSERT_TRUE(button->GetImage().IsOk());
    EXPECT_EQ(button->GetImage().GetWidth(), 24);
    EXPECT_EQ(button->GetImage().GetHeight(), 24);
    button->SetSquare(false);
    // The image is loaded again after the square flag is cleared, so the test does not ask
    // SetSquare alone to resize it.
    button->SetSVGImage(u"tb_open.svg", 0x00FFFFFF);
    EXPECT_EQ(button->GetImage().GetWidth(), 40);
    // A failed load must drop the picture of the call before, not keep showing it.
    button->SetSVGImage(u"absent.svg", 0x00FFFFFF);
    EXPECT_FALSE(button->GetImage().IsOk());
}

enum class Border
{
    None,
    Raised,
    Sunken,
    Outline
};

// One combination of flags and the border it must give. The name becomes part of the test name, so
// it may hold letters, digits and underscores only.
struct BorderRow
{
    const char* name;
    bool checked;
    bool hotBorder;
    bool drawBorder;
    bool outline;
    bool hot;
    Border expected;
};

// GoogleTest finds this through the namespace of BorderRow and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const BorderRow& row, std::ostream* out)
{
    *out << row.name;
}

class FlatButtonBorderTest : public SvgButtonTest, public ::testing::WithParamInterface<BorderRow>
{
};

TEST_P(FlatButtonBorderTest, DrawsTheStrokesOfItsState)
{
    const BorderRow& row = GetParam();
    auto* button = new CSVGFlatButton(frame, wxID_ANY, wxPoint(0, 0), wxSize(20, 16));
    button->SetChecked(row.checked ? 1 : 0, false);
    button->SetHotBorder(row.hotBorder);
    button->SetDrawBorder(row.drawBorder ? 1 : 0);
    button->SetOutline(row.outline ? 1 : 0);
    if (row.hot)
    {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(5, 5));
        button->GetEventHandler()->ProcessEvent(move);
        // Stops here if the motion event did not make the button hot; the border checks below
        // would otherwise blame the drawing.
        ASSERT_TRUE(button->IsHot());
    }
    const wxImage shown = Paint(*button);
    const wxColour face = Sys(COLOR_BTNFACE);
    // Both strokes start as the face colour, so Border::None needs no colour of its own.
    wxColour topLeft = face;
    wxColour bottomRight = face;
    switch (row.expected)
    {
    case Border::None:
        break;
    case Border::Raised:
        topLeft = Sys(COLOR_BTNHIGHLIGHT);
        bottomRight = Sys(COLOR_BTNSHADOW);
        break;
    case Border::Sunken:
        topLeft = Sys(COLOR_BTNSHADOW);
        // Not the mirror of the raised border: the light side is COLOR_3DLIGHT here,
        // COLOR_BTNHIGHLIGHT there.
        bottomRight = Sys(COLOR_3DLIGHT);
        break;
    case Border::Outline:
        topLeft = bottomRight = Sys(COLOR_BTNSHADOW);
        break;
    }
    // Top row and left column; bottom row and right column; the inside stays the face.
    EXPECT_EQ(Describe(ColourAt(shown, 10, 0)), Describe(topLeft));
    // The button is 20 by 16, so its strokes lie in column 0 and row 0, and in column 19 and row
    // 15.
    EXPECT_EQ(Describe(ColourAt(shown, 0, 8)), Describe(topLeft));
    EXPECT_EQ(Describe(ColourAt(shown, 10, 15)), Describe(bottomRight));
    EXPECT_EQ(Describe(ColourAt(shown, 19, 8)), Describe(bottomRight));
    // The corners: bottom-left belongs to the bottom stroke, top-right to the right one.
    EXPECT_EQ(Describe(ColourAt(shown, 0, 15)), Describe(bottomRight));
    EXPECT_EQ(Describe(ColourAt(shown, 19, 0)), Describe(bottomRight));
    EXPECT_EQ(Describe(ColourAt(shown, 10, 8)), Describe(face));
}

// In these rows a button without the hot border shows nothing, even when hot or checked. With it,
// checked gives sunken and hot gives raised. An idle button shows a border only with the outline
// flag or with drawBorder off, and the outline wins when both apply.
INSTANTIATE_TEST_SUITE_P(
    States, FlatButtonBorderTest,
    ::testing::Values(
        BorderRow{"CheckedIsSunken", true, true, true, false, false, Border::Sunken},
        BorderRow{"CheckedWithoutHotBorderShowsNone", true, false, true, false, true, Border::None},
        BorderRow{"HotIsRaised", false, true, true, false, true, Border::Raised},
        BorderRow{"HotWithoutHotBorderShowsNone", false, false, true, false, true, Border::None},
        BorderRow{"IdleShowsNone", false, true, true, false, false, Border::None},
        BorderRow{"IdleOutline", false, true, true, true, false, Border::Outline},
        BorderRow{"NoBorderFlagOutline", false, true, false, true, false, Border::Outline},
        BorderRow{"NoBorderFlagIsRaisedEvenIdle", false, true, false, false, false,
                  Border::Raised}),
    [](const ::testing::TestParamInfo<BorderRow>& row) { return std::string(row.param.name); });

TEST_F(SvgButtonTest, OnlyOneChecksAndLeavingClearsHot)
{
    auto* button = new CSVGFlatButton(frame, wxID_ANY, wxPoint(0, 0), wxSize(20, 16));
    button->SetChecked(1, true);
    EXPECT_TRUE(button->IsChecked());
    // Only 1 means checked: the 2 clears the check set just before, so the argument is not a plain
    // truth value.
    button->SetChecked(2, true);
    EXPECT_FALSE(button->IsChecked());
    button->ToggleChecked(false);
    EXPECT_TRUE(button->IsChecked());
    // SetOutline follows the same rule and answers the resulting state: 2 gives 0, 1 gives 1.
    EXPECT_EQ(button->SetOutline(2), 0);
    EXPECT_EQ(button->SetOutline(1), 1);

    wxMouseEvent move(wxEVT_MOTION);
    button->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(button->IsHot());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    button->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(button->IsHot());

    button->SetLabel("text");
    button->ClearTextUnless(true);
    EXPECT_EQ(button->GetLabel(), "text");
    button->ClearTextUnless(false);
    EXPECT_TRUE(button->GetLabel().empty());
    button->SetToolTipText("Orbit");
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Orbit");
    // The false flag removes the tooltip, although a text is passed with it.
    button->SetToolTipText("Orbit", false);
    EXPECT_EQ(button->GetToolTip(), nullptr);
}

} // namespace
} // namespace viewertest
