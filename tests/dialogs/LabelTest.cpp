// The labels by their pixels (gradient bands, the blink phase, the centred-image layout)
// and their clicks (link targets at a recording opener, the parent notification).

#include "dialogs/CLabel.h"
#include "dialogs/LinkOpener.h"
#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/RecordingOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace dialogstest
{
namespace
{

// Each test starts with a fresh hidden frame and makes its label as a child of it. Drawing goes
// through Paint, which needs no window on the screen, and clicks and blink ticks are made by
// calling the label's handlers directly, so no event loop runs and the results can be read on the
// next line. The tests never delete a label: wxWidgets deletes children with their parent.
class LabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "labels", wxPoint(0, 0), wxSize(400, 300));
    }
    void TearDown() override
    {
        // The frame is still null when SetUp ends before making it, and googletest runs TearDown
        // after a skipped or failed SetUp too.
        if (frame != nullptr)
        {
            frame->Destroy();
        }
    }

    // Draws the label into a bitmap of its client size and returns the pixels, so each call shows
    // the label's state at that moment.
    static wxImage Paint(CLabel& label)
    {
        const wxSize size = label.GetClientSize();
        wxBitmap canvas(size.GetWidth(), size.GetHeight(), 24);
        {
            // The bitmap has to be out of the memory DC before it is converted; the inner scope
            // ends the DC as well.
            wxMemoryDC dc(canvas);
            label.PaintTo(dc);
            dc.SelectObject(wxNullBitmap);
        }
        return canvas.ConvertToImage();
    }

    // Counts exact matches only, so the blended pixels at the edge of antialiased letters are left
    // out. The tests therefore ask for more than 10 pixels and not for a precise number.
    static int CountColour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                count += image.GetRed(x, y) == r && image.GetGreen(x, y) == g &&
                         image.GetBlue(x, y) == b;
            }
        }
        return count;
    }

    wxFrame* frame = nullptr;
};

// The colour of column x of a gradient, worked out from the fixed-point rule: 8 fractional
// bits, a step of ((end - start) * 256) / bands per band.
int GradientChannel(int start, int end, int bands, int band)
{
    // The division drops the fraction before the bands are multiplied in, so the last band stops
    // short of the end colour. From 10 to 250 in 50 bands the step is 61440 / 50 = 1228, and band
    // 49 gives (2560 + 49 * 1228) / 256 = 245, not 250.
    const int step = ((end - start) * 256) / bands;
    return ((start << 8) + band * step) / 256;
}

TEST_F(LabelTest, NarrowGradientHasOneBandPerColumn)
{
    auto* label = new CLabel(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(50, 12));
    // COLORREF 0x00BBGGRR: from (10, 200, 30) to (250, 20, 130).
    label->SetBkColor(0x1EC80A, 0x8214FA, true);
    const wxImage image = Paint(*label);
    ASSERT_EQ(image.GetWidth(), 50);
    // With 50 columns, fewer than 100, the band number equals the column. Green falls from 200 to
    // 20, which also covers a negative step: -46080 / 50 = -921.
    for (int x = 0; x < 50; ++x)
    {
        EXPECT_EQ(image.GetRed(x, 6), GradientChannel(10, 250, 50, x)) << "column " << x;
        EXPECT_EQ(image.GetGreen(x, 6), GradientChannel(200, 20, 50, x)) << "column " << x;
        EXPECT_EQ(image.GetBlue(x, 6), GradientChannel(30, 130, 50, x)) << "column " << x;
    }
}

TEST_F(LabelTest, WideGradientHasAHundredBandsAndTheLastReachesTheRightSide)
{
    auto* label = new CLabel(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(305, 8));
    label->SetBkColor(0x000000, 0x0000FF, true);
    const wxImage image = Paint(*label);
    // Bands of 305 / 100 = 3 columns; band 99 runs from 297 to the right side.
    for (int band : {0, 1, 50, 98})
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(image.GetRed(band * 3 + column, 4), GradientChannel(0, 255, 100, band))
                << "band " << band;
        }
    }
    // 305 columns leave 5 over after 100 bands of 3. The last band takes them and is 8 columns
    // wide, all of red (99 * 652) / 256 = 252.
    for (int x = 297; x < 305; ++x)
    {
        EXPECT_EQ(image.GetRed(x, 4), GradientChannel(0, 255, 100, 99)) << "column " << x;
    }
}

TEST_F(LabelTest, BlinkingTextIsBlackInTheOffPhaseWithoutACustomBrush)
{
    auto* label = new CLabel(frame, wxID_ANY, "WWWW", wxPoint(0, 0), wxSize(120, 30));
    label->SetFontSize(14).SetTextColor(0x0000FF); // red text on the button face
    label->SetTextBlink(true);
    EXPECT_TRUE(label->IsBlinkTimerRunning());
    EXPECT_GT(CountColour(Paint(*label), 255, 0, 0), 10);

    // Calling the timer's handler by hand flips the phase at once, so the test neither waits nor
    // depends on the timer's interval.
    label->OnBlinkTimer();
    const wxImage off = Paint(*label);
    EXPECT_EQ(CountColour(off, 255, 0, 0), 0);
    EXPECT_GT(CountColour(off, 0, 0, 0), 10);

    label->OnBlinkTimer();
    EXPECT_GT(CountColour(Paint(*label), 255, 0, 0), 10);
    label->SetTextBlink(false);
    EXPECT_FALSE(label->IsBlinkTimerRunning());
}

TEST_F(LabelTest, BackgroundBlinkIgnoresThePhase)
{
    auto* label = new CLabel(frame, wxID_ANY, "WWWW", wxPoint(0, 0), wxSize(120, 30));
    label->SetFontSize(14).SetTextColor(0x0000FF);
    label->SetBackgroundBlink(true);
    // One tick would turn blinking text black, as the test above shows; with only the background
    // blinking the text stays red.
    label->OnBlinkTimer();
    EXPECT_GT(CountColour(Paint(*label), 255, 0, 0), 10);
    label->SetBackgroundBlink(false);
}

// The rows of the text drawn by a centred-image label: one line is centred vertically, a
// text with a line break starts at the top.
TEST_F(LabelTest, CentredImageStyleCentresOneLineVertically)
{
    // Returns the first row holding a pixel with full red and no green, which is the text colour
    // set below and not the grey behind it, or -1 when no text was drawn.
    auto topOfText = [](const wxImage& image)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0)
                {
                    return y;
                }
            }
        }
        return -1;
    };
    auto* single =
        new CLabel(frame, wxID_ANY, "Hi", wxPoint(0, 0), wxSize(200, 100), SS_CENTERIMAGE);
    single->SetTextColor(0x0000FF);
    auto* broken =
        new CLabel(frame, wxID_ANY, "Hi\r\nthere", wxPoint(0, 0), wxSize(200, 100), SS_CENTERIMAGE);
    broken->SetTextColor(0x0000FF);
    const int singleTop = topOfText(Paint(*single));
    const int brokenTop = topOfText(Paint(*broken));
    // These checks come first because -1 would pass the "less than 15" test for the broken text
    // although nothing was drawn.
    ASSERT_GE(singleTop, 0);
    ASSERT_GE(brokenTop, 0);
    EXPECT_GT(singleTop, 30);
    EXPECT_LT(brokenTop, 15);
}

// One click and what it should open. With mail set, only the window text is used and target and
// linkText are ignored; an empty opened means that nothing may reach the opener.
struct LinkRow
{
    std::string name;
    std::string windowText;
    std::string target;
    std::string linkText;
    bool mail;
    std::string opened;
};

// Lets googletest print a failing row by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const LinkRow& row)
{
    return out << row.name;
}

class LabelLinkTable : public LabelTest, public ::testing::WithParamInterface<LinkRow>
{
};

TEST_P(LabelLinkTable, ClickOpensTheFirstTargetThatIsSet)
{
    const LinkRow& row = GetParam();
    // The label is not given this object, yet its click is judged by what arrives here, so it has
    // to be in place before OnClick.
    RecordingOpener opener;
    auto* label = new CLabel(frame, wxID_ANY, row.windowText, wxPoint(0, 0), wxSize(200, 20));
    if (row.mail)
    {
        label->SetMailLink(true, false);
    }
    else
    {
        label->SetLink(wxString::FromUTF8(row.target), true, false);
        label->SetLinkText(wxString::FromUTF8(row.linkText));
    }
    label->OnClick();
    // The size is asserted before front() is read, since front() on an empty vector is undefined.
    ASSERT_EQ(opener.opened.size(), row.opened.empty() ? 0u : 1u);
    if (!row.opened.empty())
    {
        EXPECT_EQ(opener.opened.front(), row.opened);
    }
}

// The first three rows fix the order of choice: target, then link text, then window text. In the
// last row the characters ?, = and / become %3F, %3D and %2F while the @ stays; a plain ? would
// start the header fields of a mailto address. The row names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, LabelLinkTable,
    ::testing::Values(
        LinkRow{"TargetFirst", "text", "https://a.example/t", "https://a.example/l", false,
                "https://a.example/t"},
        LinkRow{"LinkTextWithoutTarget", "text", "", "https://a.example/l", false,
                "https://a.example/l"},
        LinkRow{"WindowTextLast", "http://a.example/w", "", "", false, "http://a.example/w"},
        LinkRow{"WindowTextThatIsNoLinkIsRefused", "run.sh", "", "", false, ""},
        LinkRow{"OtherSchemesAreRefused", "text", "javascript:alert(1)", "", false, ""},
        LinkRow{"MailOpensTheEncodedWindowText", "info@a.example", "", "", true,
                "mailto:info@a.example"},
        LinkRow{"MailTextCannotAddHeaders", "x@a.example?attach=/etc/passwd", "", "", true,
                "mailto:x@a.example%3Fattach%3D%2Fetc%2Fpasswd"}),
    [](const ::testing::TestParamInfo<LinkRow>& param) { return param.param.name; });

// A link that no program takes (no browser installed) is not dropped in silence: a message
// names it. A refused link says nothing more than its refusal, an opened one nothing.
TEST_F(LabelTest, ALinkNoProgramOpensIsShownInAMessage)
{
    std::vector<wxString> messages;
    // The hooks capture the locals by reference. They are declared after them and so are destroyed
    // first, which keeps the captured variables alive for as long as a hook exists.
    orlend::utils::ScopedHook<MessageShower> shower{SetMessageShower,
                                                    [&messages](const wxString& text, wxWindow*)
                                                    { messages.push_back(text); }};
    // Read anew at each call of the opener, so changing it later switches between a program that
    // takes the link and none.
    bool opens = false;
    std::vector<std::string> asked;
    orlend::utils::ScopedHook<LinkOpener> opener{SetLinkOpener, [&](const std::string& target)
                                                 {
                                                     asked.push_back(target);
                                                     return opens;
                                                 }};
    auto* label = new CLabel(frame, wxID_ANY, "help", wxPoint(0, 0), wxSize(200, 20));
    label->SetLink("https://a.example/help", true, false);
    label->OnClick();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No program could be found to open this link:\nhttps://a.example/help");

    opens = true;
    label->OnClick();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(messages.size(), 1u) << "an opened link shows nothing";

    // With the opener failing again, a link that did reach it would add both a third target and a
    // second message; both counts must stand still.
    opens = false;
    label->SetLink("javascript:alert(1)", true, false);
    label->OnClick();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(messages.size(), 1u) << "a refused link never reaches a program";
}

TEST_F(LabelTest, NotifyOnlySendsTheCodeToTheParent)
{
    RecordingOpener opener;
    std::vector<std::pair<int, int>> notices;
    frame->Bind(wxEVT_LABEL_NOTIFY, [&notices](wxCommandEvent& event)
                { notices.emplace_back(event.GetId(), event.GetInt()); });
    auto* label = new CLabel(frame, 4321, "https://a.example", wxPoint(0, 0), wxSize(200, 20));
    label->SetLink("https://a.example", true, true);
    label->OnClick();
    // No events are pumped after the click, so the notice has to arrive during OnClick itself. It
    // carries the label's id and, as its integer, the notification code.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, 4321);
    EXPECT_EQ(notices[0].second, 0x8200);
    // The last argument of SetLink makes the click a notice to the parent instead of an opening.
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(LabelTest, FontChangesKeepTheDescription)
{
    auto* label = new CLabel(frame, wxID_ANY, "x", wxPoint(0, 0), wxSize(50, 20));
    // Each setter changes its own part of the font description and must keep what the earlier ones
    // set, so all the fields are read only after the whole chain.
    label->SetFontBold(true).SetFontItalic(true).SetFontSize(12).SetRotationAngle(90, true);
    EXPECT_EQ(label->GetLogFont().lfWeight, 700);
    EXPECT_EQ(label->GetLogFont().lfItalic, 1);
    // 12 * 96 / 72 = 16; the minus sign is the LOGFONT way of giving the character height instead
    // of the cell height. The angles below are in tenths of a degree, so 90 becomes 900.
    EXPECT_EQ(label->GetLogFont().lfHeight, -16); // 12 points at 96 pixels per inch
    EXPECT_EQ(label->GetLogFont().lfEscapement, 900);
    EXPECT_EQ(label->GetLogFont().lfOrientation, 900);
    // A link adds the notify style, taking it away removes it.
    label->SetLink("https://a.example", true, false);
    EXPECT_NE(label->GetStaticStyle() & SS_NOTIFY, 0);
    label->SetLink("", false, false);
    EXPECT_EQ(label->GetStaticStyle() & SS_NOTIFY, 0);
}

TEST_F(LabelTest, StaticExBackColourZeroIsTheButtonFace)
{
    auto* text = new StaticEx(frame, wxID_ANY, "credits");
    text->SetBkColor(0x123456);
    EXPECT_EQ(text->GetBkColor(), 0x123456u);
    // Zero is also the COLORREF of black, so black cannot be chosen as this control's background:
    // it reads back as the system's button face.
    text->SetBkColor(0);
    EXPECT_EQ(text->GetBkColor(), GetDisplayHook().GetSystemColor(COLOR_BTNFACE));
    text->SetToolTipText("who made it");
    ASSERT_NE(text->GetToolTip(), nullptr);
    text->SetToolTipText("");
    EXPECT_EQ(text->GetToolTip(), nullptr);
}

} // namespace
} // namespace dialogstest
