// The display settings panel on a current model: what it shows of the model's rendering
// options, what its controls write, the width boxes' commit rules and its reactions to the
// notifications of changes made elsewhere.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/DetailsButton.h"
#include "dialogs/DisplaySettingsDlg.h"
#include "foundation/NotificationNames.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace dialogstest
{
namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;
using Dlg = CDisplaySettingsDlg;

// The name of a table row, for the test's name.
struct NameOfRow
{
    // Works for any table whose rows have a name that turns into a string. The names end up in the
    // test names, so they must be unique within a table and made of letters and digits.
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};
constexpr NameOfRow NameOf{};

// Each test gets fresh preferences, a current model and a frame. A test sets options first, then
// calls MakePanel, and after that drives the controls by id and compares the options with what the
// controls read back.
class DisplaySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        m_model = std::make_unique<CurrentModel>();
        m_frame = std::make_unique<PanelFrame>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the frame, which is the panel's parent, is let go while the model
        // shown by the panel still exists. Both pointers may be null if SetUp stopped early, which
        // reset accepts.
        m_frame.reset();
        m_model.reset();
    }

    // Goes through the fixture's own model and not the current one, so the options can still be
    // checked after a test has set the current model to null.
    CRenderingOptions& Options() { return *m_model->Model().GetRenderingOptions(); }
    CShadowInfo& Shadows() { return *m_model->Model().GetShadowInfo(); }

    // The panel's window made as the tray makes it, shown (observers attached, refreshed).
    Dlg* MakePanel()
    {
        m_panel = new Dlg();
        // An expectation and not an assertion, because the fatal kind can't be used in a function
        // that returns a value.
        EXPECT_TRUE(m_panel->Create(m_frame->Get()));
        m_panel->Show();
        m_panel->AttachObservers();
        m_panel->RefreshContent();
        return m_panel;
    }
    // Needs MakePanel first, as m_panel is null until then. A disabled control reads back with
    // ",disabled" after its value.
    std::string Read(int id) { return Readback(m_panel, id); }

    // Declared first, so the fresh store is there before the model and the panel are made and is
    // dropped after them.
    FreshPreferences m_prefs;
    std::unique_ptr<CurrentModel> m_model;
    std::unique_ptr<PanelFrame> m_frame;
    // Not deleted by the fixture, since the panel is created under the frame.
    Dlg* m_panel = nullptr;
};

// --- What the panel shows ---

struct ShownValueCase
{
    // One option value outside what its control can show. The set and get functions must address
    // the same option, or the check that the option is left alone proves nothing.
    const char* name;
    std::function<void(CRenderingOptions&)> set;
    std::function<int32_t(const CRenderingOptions&)> get;
    int controlId;
    const char* shown;
};

// The fixture is already a gtest Test, so the parameter comes in through the interface class;
// TestWithParam would bring in a second Test base.
class DisplayShownValueTest : public DisplaySettingsTest,
                              public ::testing::WithParamInterface<ShownValueCase>
{
};

TEST_P(DisplayShownValueTest, ShowsTheValueInItsRangeAndLeavesTheOption)
{
    const ShownValueCase& row = GetParam();
    Silently([&] { row.set(Options()); });
    // Read back after the setter, so the later comparison is with what the option really holds and
    // not with what the row passed in.
    const int32_t stored = row.get(Options());
    MakePanel();
    // Just the start is compared, because the box of a feature that is off has ",disabled" after
    // its number.
    EXPECT_EQ(Read(row.controlId).substr(0, std::string(row.shown).size()), row.shown);
    EXPECT_EQ(row.get(Options()), stored);
}

// The profile and depth cue boxes show 1 to 20, the endpoint box 1 to 99 and the extension box 0
// to 99. A width of 35 is therefore shown as 20, 150 as 99 and -6 as 0, while the options keep
// their values.
INSTANTIATE_TEST_SUITE_P(
    Widths, DisplayShownValueTest,
    ::testing::Values(
        ShownValueCase{"ProfileZero", [](CRenderingOptions& o) { o.SetSilhouetteWidth(0); },
                       [](const CRenderingOptions& o) { return o.GetSilhouetteWidth(); },
                       Dlg::kIdProfileWidth, "1"},
        ShownValueCase{"Profile35", [](CRenderingOptions& o) { o.SetSilhouetteWidth(35); },
                       [](const CRenderingOptions& o) { return o.GetSilhouetteWidth(); },
                       Dlg::kIdProfileWidth, "20"},
        ShownValueCase{"DepthCueZero", [](CRenderingOptions& o) { o.SetDepthQueWidth(0); },
                       [](const CRenderingOptions& o) { return o.GetDepthQueWidth(); },
                       Dlg::kIdDepthCueWidth, "1"},
        ShownValueCase{"Endpoints150", [](CRenderingOptions& o) { o.SetLineEndWidth(150); },
                       [](const CRenderingOptions& o) { return o.GetLineEndWidth(); },
                       Dlg::kIdEndpointWidth, "99"},
        ShownValueCase{"NegativeExtension", [](CRenderingOptions& o) { o.SetLineExtension(-6); },
                       [](const CRenderingOptions& o) { return o.GetLineExtension(); },
                       Dlg::kIdExtensionLength, "0"},
        ShownValueCase{"RenderMode4IsTextured",
                       [](CRenderingOptions& o)
                       {
                           // With the texture flag off, mode 2 would read as shaded, so a checked
                           // Textures button here can come from mode 4 alone.
                           o.SetTexture(false);
                           o.SetRenderMode(4);
                       },
                       [](const CRenderingOptions& o) { return o.GetRenderMode(); },
                       Dlg::kIdTextures, "checked"}),
    NameOf);

TEST_F(DisplaySettingsTest, WireframeDisablesAndUnchecksXRayEvenWithTransparencyOn)
{
    Silently(
        [&]
        {
            // Transparency is switched on so that the unchecked X-ray button must be the work of
            // wireframe, render mode 0, and not of the option.
            Options().SetModelTransparency(true);
            Options().SetRenderMode(0);
        });
    MakePanel();
    EXPECT_EQ(Read(Dlg::kIdXRay), "unchecked,disabled");
    EXPECT_EQ(Read(Dlg::kIdWireframe), "checked");

    // Back to shaded from the panel: X-ray shows again.
    Click(m_panel, Dlg::kIdShaded);
    // The transparency option stayed on while the button was disabled, so leaving wireframe is
    // enough to check it again.
    EXPECT_EQ(Read(Dlg::kIdXRay), "checked");
    // Shaded is mode 2 with the texture flag off, so the click has to write both options.
    EXPECT_EQ(Options().GetRenderMode(), 2);
    EXPECT_FALSE(Options().GetTexture());
}

// The first two flags are the model's and the materials' transparency; the list is enabled when at
// least one is on.
struct QualityCase
{
    bool xray;
    bool transparency;
    bool enabled;
};

class DisplayQualityTest : public DisplaySettingsTest,
                           public ::testing::WithParamInterface<QualityCase>
{
};

TEST_P(DisplayQualityTest, QualityListOnlyWithXRayOrTransparency)
{
    const QualityCase& row = GetParam();
    Silently(
        [&]
        {
            Options().SetModelTransparency(row.xray);
            Options().SetMaterialTransparency(row.transparency);
            // A sort value other than the first entry shows that the list reads the option, and
            // that it keeps showing the choice while disabled.
            Options().SetTransparencySort(2);
        });
    MakePanel();
    EXPECT_EQ(Read(Dlg::kIdQuality), row.enabled ? "2" : "2,disabled");
}

INSTANTIATE_TEST_SUITE_P(Combinations, DisplayQualityTest,
                         ::testing::Values(QualityCase{false, false, false},
                                           QualityCase{true, false, true},
                                           QualityCase{false, true, true},
                                           QualityCase{true, true, true}));

// --- The controls' commands ---

TEST_F(DisplaySettingsTest, XRayAndBackEdgesAreNeverOnTogether)
{
    // Back edges start on, so the first click has something to clear and the exclusion is tried in
    // both directions.
    Silently([&] { Options().SetDrawBackEdges(true); });
    MakePanel();
    RedrawCounter redraws;
    ASSERT_EQ(Read(Dlg::kIdBackEdges), "checked");

    Click(m_panel, Dlg::kIdXRay);
    EXPECT_TRUE(Options().GetModelTransparency());
    EXPECT_FALSE(Options().GetDrawBackEdges());
    EXPECT_EQ(Read(Dlg::kIdXRay), "checked");
    EXPECT_EQ(Read(Dlg::kIdBackEdges), "unchecked");

    Click(m_panel, Dlg::kIdBackEdges);
    EXPECT_FALSE(Options().GetModelTransparency());
    EXPECT_TRUE(Options().GetDrawBackEdges());
    EXPECT_EQ(Read(Dlg::kIdXRay), "unchecked");
    EXPECT_EQ(Read(Dlg::kIdBackEdges), "checked");
    // Two clicks give two redraws: switching the opposite option off doesn't add one of its own.
    EXPECT_EQ(RedrawCounter::count, 2);
}

TEST_F(DisplaySettingsTest, ListsAndCheckBoxesWriteTheirOptions)
{
    MakePanel();
    RedrawCounter redraws;
    // List positions are not the option's values: entry 1 writes mode 0, while entry 2 writes mode
    // 2. Using the index as the mode would break the first of these.
    Choose(m_panel, Dlg::kIdEdgeColor, 1);
    EXPECT_EQ(Options().GetEdgeColorMode(), 0);
    Choose(m_panel, Dlg::kIdEdgeColor, 2);
    EXPECT_EQ(Options().GetEdgeColorMode(), 2);
    // Edges are on in a new model, so this click turns them off; the transparency click further
    // down works the same way.
    Click(m_panel, Dlg::kIdEdges);
    EXPECT_EQ(Options().GetEdgeDisplayMode(), 0);
    Click(m_panel, Dlg::kIdJitter);
    EXPECT_TRUE(Options().GetJitterEdges());
    Click(m_panel, Dlg::kIdUseSun);
    EXPECT_TRUE(Shadows().GetUseSunForAllShading());
    Click(m_panel, Dlg::kIdTransparency);
    EXPECT_FALSE(Options().GetMaterialTransparency());
    // With X-ray off too, no transparency is left to sort, and the list is disabled by the same
    // click.
    EXPECT_EQ(Read(Dlg::kIdQuality), "0,disabled");
    // Two choices and four clicks, one redraw each. The sun setting counts as well, although it is
    // written to the shadow settings and not to the rendering options.
    EXPECT_EQ(RedrawCounter::count, 6);
}

TEST_F(DisplaySettingsTest, TitleAndToolTipsAreTheStyleButtonsTexts)
{
    MakePanel();
    EXPECT_EQ(m_panel->GetTitle(), "Display Settings");
    EXPECT_EQ(m_panel->GetToolTipText(Dlg::kIdWireframe), "Display only edges in the model");
    EXPECT_EQ(m_panel->GetToolTipText(Dlg::kIdMonochrome),
              "Display the model with only front and back face colors");
    // The edges box has no tip of its own, unlike the style buttons.
    EXPECT_EQ(m_panel->GetToolTipText(Dlg::kIdEdges), "");
    EXPECT_EQ(Read(Dlg::kIdEdgeColor), "0");
    auto* list = dynamic_cast<wxChoice*>(Child(m_panel, Dlg::kIdEdgeColor));
    // The cast gives null when the id belongs to another kind of control, and the test has to stop
    // before using it.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(1), "By material");
}

TEST_F(DisplaySettingsTest, DetailsButtonCollapsesToTheMarkAndBack)
{
    MakePanel();
    auto* details = dynamic_cast<CDetailsButton*>(Child(m_panel, Dlg::kIdDetails));
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_TRUE(details->IsShown());
    EXPECT_EQ(m_panel->GetToolTipText(Dlg::kIdDetails), "Hide Details");
    // Kept to show that two clicks bring back exactly the same height, not just some larger one.
    const int expanded = m_panel->GetSize().GetHeight();
    EXPECT_LT(m_panel->GetCollapsedHeight(), expanded);

    Click(m_panel, Dlg::kIdDetails);
    EXPECT_FALSE(m_panel->IsExpanded());
    // The button hides itself with the rest when the panel collapses, and its tip changes to what
    // the next click would do.
    EXPECT_FALSE(details->IsShown());
    EXPECT_EQ(m_panel->GetToolTipText(Dlg::kIdDetails), "Show Details");
    EXPECT_EQ(m_panel->GetSize().GetHeight(), m_panel->GetCollapsedHeight());

    // The command is sent by id, so it reaches the button although the button is hidden now.
    Click(m_panel, Dlg::kIdDetails);
    EXPECT_EQ(m_panel->GetSize().GetHeight(), expanded);
}

TEST_F(DisplaySettingsTest, WideningKeepsTheDetailsButtonAtTheRightAndStretchesTheSeparators)
{
    MakePanel();
    const wxSize before = m_panel->GetSize();
    // Just the width changes, so a control out of place afterwards is due to the sideways layout.
    m_panel->SetSize(before.GetWidth() + 60, before.GetHeight());
    const int right = m_panel->GetClientSize().GetWidth();
    const wxRect details = Child(m_panel, Dlg::kIdDetails)->GetRect();
    // GetRight is the last pixel inside the rectangle, so one is added to get the edge. A button
    // at 180 with a width of 20 ends at 199 and touches a client width of 200.
    EXPECT_EQ(details.GetRight() + 1, right);
    for (const int id : {Dlg::kIdCollapseMark, Dlg::kIdSeparatorMiddle, Dlg::kIdSeparatorLower})
    {
        EXPECT_EQ(Child(m_panel, id)->GetRect().GetRight() + 1, right) << id;
    }
}

// --- The width boxes ---

TEST_F(DisplaySettingsTest, AValueInRangeIsWrittenWhenTheBoxIsLeft)
{
    MakePanel();
    RedrawCounter redraws;
    // Typing marks the box as pending and writes nothing; the option keeps its starting width of 3
    // until the box is left.
    Type(m_panel, Dlg::kIdProfileWidth, "7");
    EXPECT_TRUE(m_panel->IsPending(Dlg::kProfileWidthBox));
    EXPECT_EQ(Options().GetSilhouetteWidth(), 3);
    LoseFocus(m_panel, Dlg::kIdProfileWidth);
    EXPECT_EQ(Options().GetSilhouetteWidth(), 7);
    EXPECT_FALSE(m_panel->IsPending(Dlg::kProfileWidthBox));
    // One commit of one box is one redraw, and the cleared flag keeps the same text from being
    // written a second time.
    EXPECT_EQ(RedrawCounter::count, 1);

    // Enter commits too.
    Type(m_panel, Dlg::kIdEndpointWidth, " 42 ");
    // The blanks around the number are dropped, so this commits 42.
    PressKey(m_panel, Dlg::kIdEndpointWidth, WXK_RETURN);
    EXPECT_EQ(Options().GetLineEndWidth(), 42);
}

// One text that a box must refuse, with the exact message the user gets. The message depends on
// whether the text is an integer at all or just lies outside the range.
struct RefusedCase
{
    const char* name;
    int controlId;
    const char* typed;
    const char* message;
};

class DisplayRefusedValueTest : public DisplaySettingsTest,
                                public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(DisplayRefusedValueTest, ShowsTheMessageAndWritesNothing)
{
    const RefusedCase& row = GetParam();
    MakePanel();
    // Read before typing, so the last check can show that the box really holds the refused text
    // and was not set back.
    const std::string before = Read(row.controlId);
    // Has to exist before the box is left, since the message is given during that step.
    MessageRecorder recorder;
    RedrawCounter redraws;
    TypeAndLeave(m_panel, row.controlId, row.typed);
    // Stops the test when no message came, because the next line takes the first element.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], row.message);
    EXPECT_EQ(RedrawCounter::count, 0);
    // All four widths are compared with their starting values 3, 4, 5 and 8, so a value written to
    // the wrong option is noticed too.
    EXPECT_EQ(Options().GetSilhouetteWidth(), 3);
    EXPECT_EQ(Options().GetDepthQueWidth(), 4);
    EXPECT_EQ(Options().GetLineEndWidth(), 5);
    EXPECT_EQ(Options().GetLineExtension(), 8);
    // The typed text stays until the next exchange into the controls.
    EXPECT_EQ(Read(row.controlId).substr(0, std::string(row.typed).size()), row.typed);
    EXPECT_NE(before, Read(row.controlId));
}

// Most rows sit just past a limit: 0 below 1, 100 above 99 and -1 below 0. The text "4,5" is no
// integer, so it gets the message without a range and is not cut down to 4.
INSTANTIATE_TEST_SUITE_P(Boxes, DisplayRefusedValueTest,
                         ::testing::Values(RefusedCase{"Profile25", Dlg::kIdProfileWidth, "25",
                                                       "Please enter an integer between 1 and 20."},
                                           RefusedCase{"DepthCueZero", Dlg::kIdDepthCueWidth, "0",
                                                       "Please enter an integer between 1 and 20."},
                                           RefusedCase{"Endpoints100", Dlg::kIdEndpointWidth, "100",
                                                       "Please enter an integer between 1 and 99."},
                                           RefusedCase{"ExtensionNegative", Dlg::kIdExtensionLength,
                                                       "-1",
                                                       "Please enter an integer between 0 and 99."},
                                           RefusedCase{"DecimalComma", Dlg::kIdExtensionLength,
                                                       "4,5", "Please enter an integer."},
                                           RefusedCase{"Letters", Dlg::kIdProfileWidth, "abc",
                                                       "Please enter an integer."}),
                         NameOf);

TEST_F(DisplaySettingsTest, EnterWithARefusedBoxShowsOneMessageAndWritesNothing)
{
    MakePanel();
    MessageRecorder recorder;
    RedrawCounter redraws;
    // This value is fine by itself. It must still not be written while another pending box is
    // refused.
    Type(m_panel, Dlg::kIdEndpointWidth, "42");
    Type(m_panel, Dlg::kIdProfileWidth, "25");
    // Enter deals with all pending boxes together: they are checked before anything is written, so
    // the 25 holds back the 42 as well.
    PressKey(m_panel, Dlg::kIdProfileWidth, WXK_RETURN);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Please enter an integer between 1 and 20.");
    EXPECT_EQ(Options().GetLineEndWidth(), 5);
    EXPECT_EQ(Options().GetSilhouetteWidth(), 3);
    EXPECT_EQ(RedrawCounter::count, 0);
    // Nothing was written, so both typed values still wait.
    EXPECT_TRUE(m_panel->IsPending(Dlg::kEndpointWidthBox));
    // The flags must survive a refusal, otherwise the next Enter would leave out the endpoint
    // width that the user typed earlier.
    EXPECT_TRUE(m_panel->IsPending(Dlg::kProfileWidthBox));

    // Mended, the next Enter writes both.
    Type(m_panel, Dlg::kIdProfileWidth, "6");
    PressKey(m_panel, Dlg::kIdProfileWidth, WXK_RETURN);
    EXPECT_EQ(Options().GetLineEndWidth(), 42);
    EXPECT_EQ(Options().GetSilhouetteWidth(), 6);
    // Two boxes are written by one Enter, and each write asks for its own redraw.
    EXPECT_EQ(RedrawCounter::count, 2);
    // Still the single message from the refused try, so the second Enter went through silently.
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(DisplaySettingsTest, EscAfterTypingKeepsTheTextAndClearsThePendingFlag)
{
    MakePanel();
    RedrawCounter redraws;
    Type(m_panel, Dlg::kIdProfileWidth, "12");
    ASSERT_TRUE(m_panel->IsPending(Dlg::kProfileWidthBox));
    // Esc takes back the intent to write but not the text, so the box shows 12 while the option is
    // still 3. The flag and not the text decides whether leaving the box commits.
    PressKey(m_panel, Dlg::kIdProfileWidth, WXK_ESCAPE);
    EXPECT_FALSE(m_panel->IsPending(Dlg::kProfileWidthBox));
    EXPECT_EQ(Read(Dlg::kIdProfileWidth), "12");
    // Leaving the box now writes nothing.
    LoseFocus(m_panel, Dlg::kIdProfileWidth);
    EXPECT_EQ(Options().GetSilhouetteWidth(), 3);
    EXPECT_EQ(RedrawCounter::count, 0);
}

TEST_F(DisplaySettingsTest, NothingIsReadOrWrittenWithoutAModel)
{
    MakePanel();
    // Taken away after the panel was made, so the controls are filled and each command meets a
    // missing model by itself.
    orlend::model::SetCurrentModel(nullptr);
    RedrawCounter redraws;
    Click(m_panel, Dlg::kIdXRay);
    Click(m_panel, Dlg::kIdWireframe);
    // Nine is within 1 to 20, so nothing but the missing model can stop this write.
    TypeAndLeave(m_panel, Dlg::kIdProfileWidth, "9");
    // Called directly to show that loading without a model returns quietly as well.
    m_panel->LoadFromOptions();
    EXPECT_EQ(RedrawCounter::count, 0);
    EXPECT_FALSE(Options().GetModelTransparency());
    EXPECT_EQ(Options().GetRenderMode(), 2);
    EXPECT_EQ(Options().GetSilhouetteWidth(), 3);
    // The current model is put back before TearDown lets the fixture's model go.
    orlend::model::SetCurrentModel(&m_model->Model());
}

// --- Notifications ---

struct NotificationCase
{
    const char* name;
    // The change code sent with the notification. Two values are markers of this table: -1 posts a
    // resynch and -7 posts shadow code 7.
    int code;
    // Changes the model's options or shadow settings while notifications are off.
    std::function<void(CRenderingOptions&, CShadowInfo&)> change;
    int controlId;
    // The whole text read back, compared in full here, so a row for a feature that is off has to
    // spell out ",disabled".
    const char* shown;
};

class DisplayNotificationTest : public DisplaySettingsTest,
                                public ::testing::WithParamInterface<NotificationCase>
{
};

TEST_P(DisplayNotificationTest, ControlsFollowTheChangeCode)
{
    const NotificationCase& row = GetParam();
    MakePanel();
    // The change is made silently after the panel was filled, so the control still shows the old
    // value and can learn of the new one just from the notification posted below.
    Silently([&] { row.change(Options(), Shadows()); });
    if (row.code == -1)
    {
        ::GetNotificationCenter().PostNotification(orlend::notifications::kResynchUINotification,
                                                   &m_model->Model());
    }
    else if (row.code == -7)
    {
        orlend::appearance::PostShadowNotification(7, &Shadows());
    }
    else
    {
        // The change record lives on the stack and is passed by address. That holds because the
        // observers run inside PostNotification, before this block ends.
        orlend::appearance::RenderingOptionsChange change{row.code, &Options()};
        ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                                   &change);
    }
    // No event loop runs in between, so the panel must have updated the control during the post.
    EXPECT_EQ(Read(row.controlId), row.shown);
}

using O = CRenderingOptions;
using S = CShadowInfo;

// Each code refreshes its own controls, and code 0 refreshes the whole set. Code 12 is not one the
// panel follows, so the box keeps 3 although the option is 7. The width rows also show the
// clamping on this path, with -3 shown as 1, and an edge colour mode of 9, which has no entry,
// falls back to entry 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, DisplayNotificationTest,
    ::testing::Values(
        NotificationCase{"WholeSet", 0, [](O& o, S&) { o.SetSilhouetteWidth(7); },
                         Dlg::kIdProfileWidth, "7"},
        NotificationCase{"TransparencySort", 29, [](O& o, S&) { o.SetTransparencySort(2); },
                         Dlg::kIdQuality, "2"},
        NotificationCase{"RenderMode", 1, [](O& o, S&) { o.SetRenderMode(5); }, Dlg::kIdMonochrome,
                         "checked"},
        NotificationCase{"RenderModeUnchecksShaded", 1, [](O& o, S&) { o.SetRenderMode(1); },
                         Dlg::kIdTextures, "unchecked"},
        NotificationCase{"Texture", 3, [](O& o, S&) { o.SetTexture(false); }, Dlg::kIdShaded,
                         "checked"},
        NotificationCase{"EdgeDisplayMode", 4, [](O& o, S&) { o.SetEdgeDisplayMode(0); },
                         Dlg::kIdEdges, "off"},
        NotificationCase{"EdgeColorMode", 5, [](O& o, S&) { o.SetEdgeColorMode(0); },
                         Dlg::kIdEdgeColor, "1"},
        NotificationCase{"UnknownEdgeColorMode", 5, [](O& o, S&) { o.SetEdgeColorMode(9); },
                         Dlg::kIdEdgeColor, "0"},
        NotificationCase{"Jitter", 6, [](O& o, S&) { o.SetJitterEdges(true); }, Dlg::kIdJitter,
                         "on"},
        NotificationCase{"Silhouettes", 8, [](O& o, S&) { o.SetDrawSilhouettes(false); },
                         Dlg::kIdProfileWidth, "3,disabled"},
        NotificationCase{"ExtendLines", 17, [](O& o, S&) { o.SetExtendLines(true); },
                         Dlg::kIdExtensionLength, "8"},
        NotificationCase{"DepthQue", 30, [](O& o, S&) { o.SetDrawDepthQue(true); },
                         Dlg::kIdDepthCue, "on"},
        NotificationCase{"LineEnds", 31, [](O& o, S&) { o.SetDrawLineEnds(true); },
                         Dlg::kIdEndpoints, "on"},
        NotificationCase{"BackEdges", 57, [](O& o, S&) { o.SetDrawBackEdges(true); },
                         Dlg::kIdBackEdges, "checked"},
        NotificationCase{"SilhouetteWidth", 9, [](O& o, S&) { o.SetSilhouetteWidth(35); },
                         Dlg::kIdProfileWidth, "20"},
        NotificationCase{"DepthQueWidth", 32, [](O& o, S&) { o.SetDepthQueWidth(-3); },
                         Dlg::kIdDepthCueWidth, "1,disabled"},
        NotificationCase{"LineEndWidth", 33, [](O& o, S&) { o.SetLineEndWidth(150); },
                         Dlg::kIdEndpointWidth, "99,disabled"},
        NotificationCase{"LineExtension", 18, [](O& o, S&) { o.SetLineExtension(-2); },
                         Dlg::kIdExtensionLength, "0,disabled"},
        NotificationCase{"ModelTransparency", 39, [](O& o, S&) { o.SetModelTransparency(true); },
                         Dlg::kIdXRay, "checked"},
        NotificationCase{"MaterialTransparency", 40,
                         [](O& o, S&) { o.SetMaterialTransparency(false); }, Dlg::kIdQuality,
                         "0,disabled"},
        NotificationCase{"OtherCodeChangesNothing", 12, [](O& o, S&) { o.SetSilhouetteWidth(7); },
                         Dlg::kIdProfileWidth, "3"},
        NotificationCase{"Resynch", -1, [](O& o, S&) { o.SetDepthQueWidth(6); },
                         Dlg::kIdDepthCueWidth, "6,disabled"},
        NotificationCase{"UseSunForAllShading", -7,
                         [](O&, S& s) { s.SetUseSunForAllShading(true); }, Dlg::kIdUseSun, "on"}),
    NameOf);

TEST_F(DisplaySettingsTest, MenuChangesReachThePanelAndTerminateDetachesIt)
{
    MakePanel();
    // A change made elsewhere, through the setter, with its own notification.
    Options().SetRenderMode(0);
    // The setter posts its own notification when it is not silenced, so the panel follows without
    // a refresh from the test.
    EXPECT_EQ(Read(Dlg::kIdWireframe), "checked");
    EXPECT_EQ(Read(Dlg::kIdXRay), "unchecked,disabled");
    ::GetNotificationCenter().PostNotification(orlend::notifications::kTerminateUINotification,
                                               nullptr);
    // The panel lets go of its observers by itself on this notification; the test makes no call to
    // detach them.
    EXPECT_FALSE(m_panel->AreObserversAttached());
    Options().SetRenderMode(5);
    // Mode 5 belongs to Monochrome, so an attached panel would have unchecked Wireframe. The stale
    // check mark is the proof that the panel no longer listens.
    EXPECT_EQ(Read(Dlg::kIdWireframe), "checked");
}

} // namespace
} // namespace dialogstest
