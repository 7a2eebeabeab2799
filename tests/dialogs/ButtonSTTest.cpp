// The owner-drawn buttons read back pixel by pixel from their drawing into a memory bitmap:
// the flat and framed looks by state, latching, the icon's and the text's places, the colour
// button's face and swatch, the image button's picture and the preview's fitted image; then
// the setters, the tooltip and the hover cursor. The icon and picture come from the test
// program's resources (a 32 x 32 square of 200, 40, 40).

#include "dialogs/CButtonST.h"
#include "imageutils/ImageRep.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

namespace dialogstest
{
namespace
{

using RECT = gdi::RECT;

// The tests use 999 as the id that loads nothing, so no resource of the test program may take that
// number.
constexpr int kIconId = 110;
constexpr int kPictureId = 111;

// Gives the colour as decimal "red,green,blue". Alpha is left out, so two colours that differ only
// in alpha compare equal, and a failed comparison prints readable numbers.
std::string Describe(const wxColour& colour)
{
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + "," +
           std::to_string(colour.Blue());
}

// Asks the running theme for the colour, so the expected borders and faces follow the desktop the
// tests run on instead of fixed numbers.
std::string System(wxSystemColour index)
{
    return Describe(wxSystemSettings::GetColour(index));
}

const std::string kBlack = "0,0,0";
const std::string kWhite = "255,255,255";
// Compared exactly, so the icon and picture tests hold only while drawing neither blends nor
// dithers the square.
const std::string kIconRed = "200,40,40";

// A frame to hold the buttons; never shown.
class ButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(0, 0), wxSize(400, 300));
    }
    void TearDown() override
    {
        // The frame is still null when SetUp ended before creating it.
        if (frame != nullptr)
        {
            // Destroying the frame also deletes its child windows, which is why no test deletes
            // the buttons it makes.
            frame->Destroy();
        }
    }

    // Builds the button in wxWidgets' two steps, default constructor and then Create, with the
    // frame as parent. It must come from the heap because the parent deletes it. A failed Create
    // is only reported, since googletest's fatal assertions need a function returning void.
    template <typename Button>
    Button* Make(const wxString& label, int width, int height, bool defaultButton = false)
    {
        auto* button = new Button();
        EXPECT_TRUE(button->Create(frame, wxID_ANY, label, wxPoint(0, 0), wxSize(width, height),
                                   defaultButton));
        return button;
    }

    // The button drawn in the state into a bitmap of its size.
    static wxImage Draw(CButtonST& button, int width, int height, unsigned state = 0)
    {
        // The 24-bit depth leaves no alpha channel that could alter the colours read back.
        wxBitmap bitmap(width, height, 24);
        {
            // The inner scope ends the drawing context, and so releases the bitmap, before the
            // bitmap is converted to an image.
            wxMemoryDC dc(bitmap);
            // A pixel the button leaves unpainted stays blue (0,0,255), so a gap in the drawing
            // does not pass for the face or the icon.
            dc.SetBackground(*wxBLUE_BRUSH);
            dc.Clear();
            // The state bits go straight into the drawing call, so a test can draw a pressed,
            // focused or disabled button without bringing the window into that state.
            button.DrawItem(dc, RECT{0, 0, width, height}, state);
        }
        return bitmap.ConvertToImage();
    }
    static std::string At(const wxImage& image, int x, int y)
    {
        return Describe(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    }
    // The bounding box of the pixels darker than the face by far: the text.
    static wxRect DarkBox(const wxImage& image, const wxRect& within)
    {
        // Stays an empty rectangle when no pixel is dark enough; callers have to check for that
        // before comparing places.
        wxRect box;
        bool any = false;
        for (int y = within.GetTop(); y <= within.GetBottom(); ++y)
        {
            for (int x = within.GetLeft(); x <= within.GetRight(); ++x)
            {
                // The limit is on the sum of the three channels. Black text gives 0, but the
                // icon's red gives 200 + 40 + 40 = 280 and the swatch's red 200, so both count as
                // dark too. The searched area must therefore keep clear of icon and swatch.
                if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 300)
                {
                    const wxRect pixel(x, y, 1, 1);
                    // The first dark pixel starts the box and later ones widen it.
                    box = any ? box.Union(pixel) : pixel;
                    any = true;
                }
            }
        }
        return box;
    }
    static void MouseOver(CButtonST& button)
    {
        // The event is built by hand and handled before ProcessWindowEvent returns, so the hover
        // state can be checked at once, with no real pointer and no event loop.
        wxMouseEvent move(wxEVT_MOTION);
        move.SetEventObject(&button);
        move.SetPosition(wxPoint(5, 5));
        button.ProcessWindowEvent(move);
    }

    wxFrame* frame = nullptr;
};

// One look of a plain button. The five colour fields hold the words "face", "highlight", "shadow"
// or "black" instead of numbers, because the theme's colours are looked up only when the test
// runs.
struct LookRow
{
    std::string name;
    bool flat;
    bool defaultButton;
    bool hot;
    // The kState bits passed to the drawing. Hot and latched are not among them here; the test
    // sets those on the button itself.
    unsigned state;
    bool latched;
    // Pixels along the middle row: the outer columns, and the ones inside them.
    std::string left, right, innerLeft, innerRight, middle;
};

// googletest prints a parameter with this operator in its messages; without it a failing row would
// show as raw bytes.
std::ostream& operator<<(std::ostream& out, const LookRow& row)
{
    return out << row.name;
}

class ButtonLooks : public ButtonFixture, public ::testing::WithParamInterface<LookRow>
{
};

TEST_P(ButtonLooks, DrawTheBorderOfTheirState)
{
    const std::string face = System(wxSYS_COLOUR_BTNFACE);
    const std::string highlight = System(wxSYS_COLOUR_BTNHIGHLIGHT);
    const std::string shadow = System(wxSYS_COLOUR_BTNSHADOW);
    // Raised and sunken differ only in which side has which of these two colours. With equal
    // colours the rows could not tell them apart, so the test stops here.
    ASSERT_NE(highlight, shadow) << "the theme's border colours cannot be told apart";
    // Turns a row's word into the theme's colour; a word it does not know is returned unchanged
    // and so works as a literal "r,g,b".
    const auto name = [&](const std::string& symbol)
    {
        return symbol == "face"        ? face
               : symbol == "highlight" ? highlight
               : symbol == "shadow"    ? shadow
               : symbol == "black"     ? kBlack
                                       : symbol;
    };
    const LookRow& row = GetParam();
    // The label is empty so that no text pixel can fall on the sampled middle of the button.
    auto* button = Make<CButtonST>(wxString(), 60, 24, row.defaultButton);
    button->SetFlat(row.flat);
    button->SetLatched(row.latched, false);
    if (row.hot)
    {
        // The hot look is reached through a mouse event, the way a user reaches it, and is
        // confirmed before drawing.
        MouseOver(*button);
        ASSERT_TRUE(button->IsHot());
    }
    const wxImage image = Draw(*button, 60, 24, row.state);
    // In a 60 x 24 button the last column is 59 and the last row 23. Row 12 crosses both vertical
    // edges away from the corners, where the strokes meet.
    EXPECT_EQ(At(image, 0, 12), name(row.left));
    EXPECT_EQ(At(image, 59, 12), name(row.right));
    EXPECT_EQ(At(image, 1, 12), name(row.innerLeft));
    EXPECT_EQ(At(image, 58, 12), name(row.innerRight));
    EXPECT_EQ(At(image, 30, 12), name(row.middle));
    // The top-left stroke runs along the top, the bottom-right one along the bottom.
    EXPECT_EQ(At(image, 30, 0), name(row.left));
    // The bottom row is checked against the right side's colour: a bevel is two L-shaped strokes,
    // each in one colour.
    EXPECT_EQ(At(image, 30, 23), name(row.right));
}

// Raised means highlight at the left and top, shadow at the right and bottom; pressed and latched
// swap the two. The black frame of the default or focused button pushes the bevel one pixel
// inwards: black in columns 0 and 59, highlight in 1, shadow in 58. The row names become parts of
// the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonLooks,
    ::testing::Values(LookRow{"FlatIsBorderlessUntilHot", true, false, false, 0, false, "face",
                              "face", "face", "face", "face"},
                      LookRow{"FlatHotIsRaised", true, false, true, 0, false, "highlight", "shadow",
                              "face", "face", "face"},
                      LookRow{"FlatPressedIsSunken", true, false, true, CButtonST::kStateSelected,
                              false, "shadow", "highlight", "face", "face", "face"},
                      LookRow{"LatchedIsDrawnPressed", true, false, false, 0, true, "shadow",
                              "highlight", "face", "face", "face"},
                      LookRow{"NotFlatIsRaised", false, false, false, 0, false, "highlight",
                              "shadow", "face", "face", "face"},
                      LookRow{"NotFlatDefaultHasABlackFrameAroundASmallerFace", false, true, false,
                              0, false, "black", "black", "highlight", "shadow", "face"},
                      LookRow{"NotFlatFocusedHasTheFrameToo", false, false, false,
                              CButtonST::kStateFocus, false, "black", "black", "highlight",
                              "shadow", "face"}),
    [](const ::testing::TestParamInfo<LookRow>& param) { return param.param.name; });

TEST_F(ButtonFixture, ALatchedButtonMovesItsTextAndIconByOnePixel)
{
    auto* button = Make<CButtonST>("Go", 120, 40);
    button->SetIcons(kIconId, 0);
    // The coordinates below are worked out from a 32 x 32 icon, so another size ends the test
    // here.
    ASSERT_EQ(button->GetIconWidth(), 32);
    ASSERT_EQ(button->GetIconHeight(), 32);
    const wxImage idle = Draw(*button, 120, 40);
    button->SetLatched(true, false);
    const wxImage latched = Draw(*button, 120, 40);
    // Placement 0 with text: the icon at the left, centred vertically (rows 4 to 35).
    EXPECT_EQ(At(idle, 0, 4), kIconRed);
    // The icon covers columns 0 to 31, and rows 4 to 35 because (40 - 32) / 2 = 4. This is its
    // last pixel; column 32 is the first one beside it.
    EXPECT_EQ(At(idle, 31, 35), kIconRed);
    EXPECT_NE(At(idle, 32, 20), kIconRed);
    // Latched, the icon covers columns 1 to 32 and rows 5 to 36, so its old first pixel must be
    // free and both new corners filled.
    EXPECT_NE(At(latched, 0, 4), kIconRed);
    EXPECT_EQ(At(latched, 1, 5), kIconRed);
    EXPECT_EQ(At(latched, 32, 36), kIconRed);
    // Columns 40 to 117 and rows 1 to 38. The area starts right of the icon, whose red would count
    // as dark, and leaves out the outermost pixels, where the latched button has its border.
    const wxRect textArea(40, 1, 78, 38);
    const wxRect before = DarkBox(idle, textArea);
    const wxRect after = DarkBox(latched, textArea);
    ASSERT_FALSE(before.IsEmpty());
    EXPECT_EQ(after.GetPosition(), before.GetPosition() + wxPoint(1, 1));
    // An equal size shows that the text was moved whole, not clipped or laid out anew.
    EXPECT_EQ(after.GetSize(), before.GetSize());
}

// Records the text rectangle the icon leaves.
class TextRectButton : public CButtonST
{
public:
    // The base class changes textRect through the reference, so it has to run first; the rectangle
    // is read only after the icon has taken its part.
    void DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                         bool pressed, bool disabled) override
    {
        CButtonST::DrawButtonImage(dc, text, item, textRect, pressed, disabled);
        left = textRect.left;
        top = textRect.top;
    }
    // Starts at -1, which no check expects, so a drawing that never gets here fails the test.
    int left = -1;
    int top = -1;
};

TEST_F(ButtonFixture, AnIconBesideTheTextStartsTheText22PixelsIn)
{
    auto* button = Make<TextRectButton>("Go", 120, 40);
    button->SetIcons(kIconId, 0);
    button->SetIconPlacement(0, 0);
    (void)Draw(*button, 120, 40);
    // The expected 22 is less than the icon's 32 columns. A change that started the text rectangle
    // behind the icon's last column would fail here.
    EXPECT_EQ(button->left, 22);
    EXPECT_EQ(button->top, 0);
    // Above the text: centred across, the text below the icon's height.
    button->SetIconPlacement(1, 0);
    const wxImage image = Draw(*button, 120, 40);
    // With the icon above, the text rectangle keeps the full width, and only its top moves down by
    // the icon's 32 rows.
    EXPECT_EQ(button->left, 0);
    EXPECT_EQ(button->top, 32);
    EXPECT_EQ(At(image, 44, 0), kIconRed);
    // Centred, the icon starts in column (120 - 32) / 2 = 44, so column 43 is the last one free of
    // it.
    EXPECT_NE(At(image, 43, 10), kIconRed);
    // Other placements are not stored; the spacing is.
    button->SetIconPlacement(5, 3);
    EXPECT_EQ(button->GetIconPlacement(), 1);
}

TEST_F(ButtonFixture, WithoutTextTheIconIsCentred)
{
    auto* button = Make<CButtonST>(wxString(), 50, 40);
    button->SetIcons(kIconId, 0);
    const wxImage image = Draw(*button, 50, 40);
    // Centring puts the icon at ((50 - 32) / 2, (40 - 32) / 2) = (9, 4) and its last pixel at (40,
    // 35). The four points test just inside and just outside its sides.
    EXPECT_EQ(At(image, 9, 4), kIconRed);
    EXPECT_EQ(At(image, 40, 35), kIconRed);
    EXPECT_NE(At(image, 8, 20), kIconRed);
    EXPECT_NE(At(image, 41, 20), kIconRed);
    // A missing icon draws nothing.
    button->SetIcons(999, 0);
    EXPECT_EQ(button->GetIconWidth(), 0);
    // The point (20, 20) lay inside the first icon, so finding the face there shows that a failed
    // load does not leave the earlier icon in place.
    EXPECT_EQ(At(Draw(*button, 50, 40), 20, 20), System(wxSYS_COLOUR_BTNFACE));
}

// --- Colour buttons

struct ColourRow
{
    std::string name;
    // A COLORREF holds red in its lowest byte: 0x0000C8 is red 200, and 0xC80000 is blue 200.
    gdi::COLORREF colour;
    // How far the colour moves toward white: 0 keeps it, 1 gives white.
    double lightening;
    bool swatch;
    const char* text;
    bool disabled;
    // The middle of the face, and a point inside the swatch square's place.
    std::string middle, square;
};

std::ostream& operator<<(std::ostream& out, const ColourRow& row)
{
    return out << row.name;
}

class ColourFaces : public ButtonFixture, public ::testing::WithParamInterface<ColourRow>
{
};

TEST_P(ColourFaces, ShowTheirColour)
{
    const ColourRow& row = GetParam();
    const std::string face = System(wxSYS_COLOUR_BTNFACE);
    auto* button = Make<CColorButton>(row.text, 100, 30);
    button->SetColor(row.colour);
    button->SetLightening(row.lightening);
    button->SetSwatchMode(row.swatch);
    const wxImage image = Draw(*button, 100, 30, row.disabled ? CButtonST::kStateDisabled : 0u);
    const auto name = [&](const std::string& symbol) { return symbol == "face" ? face : symbol; };
    // Sampled at (95, 4), near the top right corner. That is far right of the swatch square, which
    // ends at column 27, while (10, 15) lies inside it.
    EXPECT_EQ(At(image, 95, 4), name(row.middle));
    EXPECT_EQ(At(image, 10, 15), name(row.square));
    // The outline is always there.
    EXPECT_EQ(At(image, 0, 15), System(wxSYS_COLOUR_BTNSHADOW));
}

// Each channel moves toward 255 by the fraction. For blue 200 and 0.4, red and green become 255 *
// 0.4 = 102 and blue 200 + 55 * 0.4 = 222. The swatch rows ask for a lightening of 1 and still
// expect 200,0,0, so a swatch ignores it. Black expects the face colour, so a black button cannot
// be had this way.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourFaces,
    ::testing::Values(
        ColourRow{"BlackCountsAsNoColour", 0x000000, 0.0, false, "", false, "face", "face"},
        ColourRow{"AColourFillsTheFace", 0x0000C8, 0.0, false, "", false, "200,0,0", "200,0,0"},
        ColourRow{"LighteningOneIsWhite", 0x0000C8, 1.0, false, "", false, kWhite, kWhite},
        ColourRow{"LighteningMovesTowardWhite", 0xC80000, 0.4, false, "", false, "102,102,222",
                  "102,102,222"},
        ColourRow{"ASwatchWithoutTextKeepsTheColour", 0x0000C8, 1.0, true, "", false, "200,0,0",
                  "200,0,0"},
        ColourRow{"ASwatchBesideTextShowsTheColourInItsSquare", 0x0000C8, 1.0, true, "Red", false,
                  "face", "200,0,0"},
        ColourRow{"DisabledShowsNoColour", 0x0000C8, 0.0, false, "", true, "face", "face"}),
    [](const ::testing::TestParamInfo<ColourRow>& param) { return param.param.name; });

TEST_F(ButtonFixture, ASwatchTakesTheSquareAtTheLeftOfTheFace)
{
    auto* button = Make<CColorButton>("Red", 100, 30);
    button->SetColor(0x0000C8);
    button->SetSwatchMode(true);
    const wxImage image = Draw(*button, 100, 30);
    // The face is (1, 1) to (99, 29); the square (2, 2) to (28, 28).
    EXPECT_EQ(At(image, 2, 2), "200,0,0");
    // The right and bottom bounds are exclusive, so (27, 27) is the square's last pixel, and
    // columns 1 and 28 beside it show the face again.
    EXPECT_EQ(At(image, 27, 27), "200,0,0");
    EXPECT_EQ(At(image, 1, 15), System(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(At(image, 28, 15), System(wxSYS_COLOUR_BTNFACE));
    // The text is measured a third of the height further right.
    EXPECT_TRUE(DarkBox(image, wxRect(29, 2, 69, 26)).GetWidth() > 0);
}

// --- Pictures

TEST_F(ButtonFixture, AnImageButtonDrawsItsPictureCentredOrFitted)
{
    auto* button = Make<CButtonImageST>(wxString(), 60, 60);
    button->LoadImages(kPictureId, u"PNG");
    wxImage image = Draw(*button, 60, 60);
    // The 32 x 32 picture in a 60 x 60 button starts at (60 - 32) / 2 = 14 and ends at 45.
    EXPECT_EQ(At(image, 14, 14), kIconRed);
    EXPECT_EQ(At(image, 45, 45), kIconRed);
    EXPECT_NE(At(image, 13, 13), kIconRed);
    EXPECT_NE(At(image, 46, 46), kIconRed);
    // Disabled: the greyed copy, 0.212671 x 200 + 0.71516 x 40 + 0.072169 x 40 halved and
    // raised by 128.
    image = Draw(*button, 60, 60, CButtonST::kStateDisabled);
    // The weighted sum is 42.53 + 28.61 + 2.89 = 74.03; half of it is 37, and 37 + 128 = 165.
    EXPECT_EQ(At(image, 30, 30), "165,165,165");
    button->SetFit(true);
    image = Draw(*button, 60, 60);
    // Fitted, the picture is enlarged from 32 pixels to reach from column 1 to column 58. The
    // square has a single colour, so the scaling does not change the value read.
    EXPECT_EQ(At(image, 1, 1), kIconRed);
    EXPECT_EQ(At(image, 58, 58), kIconRed);
    // A picture that does not load draws nothing.
    button->LoadImages(999, u"PNG");
    EXPECT_EQ(At(Draw(*button, 60, 60), 30, 30), System(wxSYS_COLOUR_BTNFACE));
}

TEST_F(ButtonFixture, APreviewScalesAWideImageOnceAndDrawsItAtTheTop)
{
    // The 104 x 104 button has a 100 x 100 picture area that starts at (2, 2).
    auto* button = Make<CImagePreview>(wxString(), 104, 104);
    auto* picture = new orlend::imageutils::ImageRep();
    // The colour has alpha in its top byte: 0xFF is opaque, and 0xB4 in the green byte is 180.
    ASSERT_TRUE(picture->CreateSolid(200, 100, 0xFF00B400));
    button->SetImage(picture);
    const wxImage image = Draw(*button, 104, 104);
    // The image is fetched from the button again because drawing may have put a scaled one in
    // place of the picture passed in; the old pointer is not used after the drawing.
    ASSERT_NE(button->GetImage(), nullptr);
    // The width decides the scale: 100 / 200 = 0.5, so 200 x 100 becomes 100 x 50. It fills
    // columns 2 to 101 and rows 2 to 51.
    EXPECT_EQ(button->GetImage()->GetWidth(), 100);
    EXPECT_EQ(button->GetImage()->GetHeight(), 50);
    EXPECT_EQ(At(image, 2, 2), "0,180,0");
    EXPECT_EQ(At(image, 101, 51), "0,180,0");
    EXPECT_NE(At(image, 50, 52), "0,180,0");
    EXPECT_NE(At(image, 1, 2), "0,180,0");
    // Without an image it shows its colour, also when disabled.
    button->SetImage(nullptr);
    button->SetColor(0x0000C8);
    // Here the preview differs from CColorButton, whose disabled look is the plain face.
    EXPECT_EQ(At(Draw(*button, 104, 104, CButtonST::kStateDisabled), 50, 50), "200,0,0");
}

TEST_F(ButtonFixture, APreviewCentresASmallImage)
{
    auto* button = Make<CImagePreview>(wxString(), 104, 104);
    auto* picture = new orlend::imageutils::ImageRep();
    // Smaller than the area in both directions, so it keeps its size and is centred both ways,
    // unlike the wide image, which starts at the top.
    ASSERT_TRUE(picture->CreateSolid(20, 40, 0xFF00B400));
    button->SetImage(picture);
    const wxImage image = Draw(*button, 104, 104);
    // Area (2, 2) to (102, 102): offsets 40 and 30.
    EXPECT_EQ(At(image, 42, 32), "0,180,0");
    // The image ends at 42 + 20 - 1 = 61 and 32 + 40 - 1 = 71.
    EXPECT_EQ(At(image, 61, 71), "0,180,0");
    EXPECT_NE(At(image, 41, 32), "0,180,0");
    EXPECT_NE(At(image, 42, 72), "0,180,0");
}

// --- The rest of the button

TEST_F(ButtonFixture, TheMemoryContextCopiesItsClipBoxToTheTarget)
{
    wxBitmap bitmap(40, 40, 24);
    {
        wxMemoryDC target(bitmap);
        target.SetBackground(*wxWHITE_BRUSH);
        target.Clear();
        {
            // The inner scope matters: the copy to the target happens when this object is
            // destroyed, and that must come before the target context itself goes.
            CBtnMemDC memory(target, wxRect(10, 10, 20, 20));
            ASSERT_TRUE(memory.IsOffScreen());
            // Drawn in the target's coordinates; nothing shows until the context goes.
            memory.GetDC().SetPen(*wxTRANSPARENT_PEN);
            memory.GetDC().SetBrush(*wxRED_BRUSH);
            // Reaches beyond the clip box on every side, so the white left at 9 and 30 shows that
            // only pixels 10 to 29 were copied.
            memory.GetDC().DrawRectangle(5, 5, 30, 30);
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(At(image, 10, 10), "255,0,0");
    EXPECT_EQ(At(image, 29, 29), "255,0,0");
    EXPECT_EQ(At(image, 9, 9), kWhite);
    EXPECT_EQ(At(image, 30, 30), kWhite);
}

TEST_F(ButtonFixture, TheTooltipAndTheHoverCursor)
{
    auto* button = Make<CButtonST>("Tip", 60, 24);
    EXPECT_EQ(button->GetToolTipCtrl(), nullptr);
    // Activating before there is a tool does nothing.
    button->ActivateToolTip(true);
    EXPECT_EQ(button->GetToolTip(), nullptr);
    button->SetToolTipText("Shows the sun", true);
    ASSERT_NE(button->GetToolTipCtrl(), nullptr);
    EXPECT_TRUE(button->GetToolTipCtrl()->hasTool);
    // The test sets no width itself, so 400 is what the button applies on its own.
    EXPECT_EQ(button->GetToolTipCtrl()->maxWidth, 400);
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Shows the sun");
    button->ActivateToolTip(false);
    // Deactivating takes the tooltip off the window but keeps the control object, which is still
    // read here.
    EXPECT_FALSE(button->GetToolTipCtrl()->active);
    EXPECT_EQ(button->GetToolTip(), nullptr);

    // Asking for no cursor counts as success, while an id that does not load returns false and
    // leaves no cursor set.
    EXPECT_TRUE(button->SetHoverCursor(CButtonST::kNoCursor));
    EXPECT_FALSE(button->HasHoverCursor());
    EXPECT_FALSE(button->SetHoverCursor(999));
    EXPECT_FALSE(button->HasHoverCursor());
}

TEST_F(ButtonFixture, TheMouseMakesItHotAndAClickIsAButtonEvent)
{
    auto* button = Make<CButtonST>("Go", 60, 24);
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    MouseOver(*button);
    EXPECT_TRUE(button->IsHot());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(button);
    button->ProcessWindowEvent(leave);
    EXPECT_FALSE(button->IsHot());
    // The order matters: the press sets the selected bit, and the release clears it and sends the
    // event. Both happen inside the button.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent press(type);
        press.SetEventObject(button);
        press.SetPosition(wxPoint(10, 10));
        button->ProcessWindowEvent(press);
        if (type == wxEVT_LEFT_DOWN)
        {
            EXPECT_EQ(button->GetItemState() & CButtonST::kStateSelected,
                      CButtonST::kStateSelected);
        }
    }
    // Exactly one event for the pair, so the press alone must not send one as well.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetItemState() & CButtonST::kStateSelected, 0u);
    // Colours reset to the system's.
    button->SetIdleBackColor(*wxRED, false);
    button->ResetIdleBackColor(false);
    EXPECT_EQ(Describe(button->GetIdleBackColor()), System(wxSYS_COLOUR_BTNFACE));
    // A new button starts unlatched, so one toggle latches it.
    button->ToggleLatched(false);
    EXPECT_TRUE(button->IsLatched());
}

} // namespace
} // namespace dialogstest
