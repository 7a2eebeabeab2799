// The OpenGL preferences page's decisions on fakes: the page's widgets, the frame with its
// views, the message boxes and the screen count are recorded stand-ins, the driver is the
// table-driven fake of the GL configuration tests.

#include "foundation/HookSlot.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "platform/win32/DisplayHook.h"
#include "render/CGraphicsCardPP.h"
#include "render/MessageBoxHook.h"
#include "render/ViewFrameHost.h"
#include "scenes/CViewDefinition.h"
#include "scenes/TextureSettings.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/render/GLConfigFixture.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::prefs::Preferences;
using orlend::utils::orlend_ustring;

std::string Utf8(const orlend_ustring& text)
{
    return text.ToUtf8();
}

// Catches message boxes for as long as the object lives. A yes/no box gets the answer in question,
// which a test may change between clicks; every other kind gets kOk.
class RecordingMessageBoxes : public IMessageBoxHook
{
public:
    MessageBoxAnswer Show(const orlend_ustring& text, MessageBoxKind kind) override
    {
        texts.push_back(Utf8(text));
        kinds.push_back(kind);
        return kind == MessageBoxKind::kYesNo ? question : MessageBoxAnswer::kOk;
    }

    std::vector<std::string> texts;
    std::vector<MessageBoxKind> kinds;
    MessageBoxAnswer question = MessageBoxAnswer::kYes;

private:
    // Declared last, so the recording vectors and the answer are constructed before this object is
    // handed out as the hook, and the hook member is destroyed before they are.
    orlend::utils::ScopedHook<IMessageBoxHook*> installed_{SetMessageBoxHook, this};
};

// The headless screen answers with a chosen number of monitors.
class MonitorCount : public IDisplayHook
{
public:
    // The member initialisers run before this body, so headless_ is bound to the previous hook
    // before this object replaces it.
    explicit MonitorCount(int count) : count_(count) { SetDisplayHook(this); }
    ~MonitorCount() override { SetDisplayHook(nullptr); }

    void GetLogicalPixelsPerInch(int& h, int& v) const override
    {
        headless_.GetLogicalPixelsPerInch(h, v);
    }
    void GetVirtualScreenSize(int& w, int& h) const override
    {
        headless_.GetVirtualScreenSize(w, h);
    }
    void GetPrimaryScreenSize(int& w, int& h) const override
    {
        headless_.GetPrimaryScreenSize(w, h);
    }
    int GetMonitorCount() const override { return count_; }
    DWORD GetSystemColor(int index) const override { return headless_.GetSystemColor(index); }

private:
    // Must be bound before SetDisplayHook(this) runs. Bound afterwards it would refer to this
    // object, and the forwarding methods would call themselves without end.
    const IDisplayHook& headless_ = GetDisplayHook();
    int count_;
};

class FakeDetailsCapture;

// Stands in for the dialog window. The page under test writes its controls and list here, and a
// test plays the user by setting a box with SetChecked and then calling the page's click handler.
// The list is kept as two parallel vectors: rows holds the cell texts, data the pixel-format
// number of the same row.
class FakePage : public IGraphicsCardPage
{
public:
    bool IsChecked(int id) const override
    {
        // A box that was never set reads as unchecked, and the lookup adds no entry to the map.
        auto it = checked.find(id);
        return it != checked.end() && it->second;
    }
    void SetChecked(int id, bool value) override { checked[id] = value; }
    void EnableControl(int id, bool value) override { enabled[id] = value; }
    void ShowControl(int id, bool value) override { shown[id] = value; }
    void Decorate() override { ++decorated; }
    void SetHeadingStyle(int id) override { headings.push_back(id); }
    void SetModified(bool value) override { modified = value; }
    int GetListClientWidth() const override { return clientWidth; }
    int GetListTextWidth(const orlend_ustring& text) const override
    {
        // Fixed at 7 pixels a character so that column widths can be worked out by hand: "###"
        // gives 3 * 7 = 21.
        return 7 * static_cast<int>(text.size());
    }
    void InsertListColumn(int index, const orlend_ustring& header, int width) override
    {
        columns.push_back({index, Utf8(header), width});
    }
    // Clears texts, numbers and selection together, so that rows and data stay the same length and
    // selected cannot point at a row of the previous list. The last visible row is kept.
    void DeleteAllListRows() override
    {
        rows.clear();
        data.clear();
        selected = -1;
    }
    int AppendListRow(const std::vector<orlend_ustring>& cells, int value) override
    {
        std::vector<std::string> row;
        for (const orlend_ustring& cell : cells)
        {
            row.push_back(Utf8(cell));
        }
        rows.push_back(row);
        data.push_back(value);
        // Returns the zero-based index of the new row. Pixel-format numbers start at 1, so in a
        // complete list row 0 holds format 1.
        return static_cast<int>(rows.size()) - 1;
    }
    // at() throws for a row outside the list, so asking for the data of a missed hit (-1) fails
    // the test instead of reading stray memory.
    int GetListRowData(int row) const override { return data.at(row); }
    void SelectListRow(int row) override { selected = row; }
    void EnsureListRowVisible(int row) override { visible = row; }
    // Rows are 10 pixels high.
    int HitTestList(int, int y) const override
    {
        // With two rows, y = 15 gives row 1, while y = 55 gives 5, which is past the end and
        // becomes -1.
        const int row = y / 10;
        return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
    }
    void ShowDetailsDialog(const CGraphicsCardDlg& dialog) override
    {
        details.push_back(Utf8(dialog.GetVendor()) + "|" + Utf8(dialog.GetRenderer()) + "|" +
                          Utf8(dialog.GetVersion()) + "|" + Utf8(dialog.GetPixelFormatText()));
    }

    // The row of a pixel-format number; -1 when it is not listed.
    int RowOf(int format) const
    {
        for (size_t row = 0; row < data.size(); ++row)
        {
            if (data[row] == format)
            {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    // A control that the page never touched counts as enabled, so a test for the disabled state
    // passes only after an explicit EnableControl(id, false).
    bool IsEnabled(int id) const
    {
        auto it = enabled.find(id);
        return it == enabled.end() || it->second;
    }

    struct Column
    {
        int index;
        std::string header;
        int width;
    };
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::map<int, bool> shown;
    int decorated = 0;
    std::vector<int> headings;
    bool modified = false;
    int clientWidth = 400;
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> data;
    int selected = -1;
    int visible = -1;
    std::vector<std::string> details;
};

class FakeFrame;

// Its window calls are written to the event list of the owning frame, not to a list of its own, so
// a test can check the order of calls across the old view, the new view and the frame. The methods
// that log are defined further down because FakeFrame is still incomplete here.
class FakeView : public IFrameView
{
public:
    FakeView(FakeFrame& frame, std::string viewName) : frame_(frame), name(std::move(viewName))
    {
        // The model gets a pointer to this object's own definition, so a FakeView must stay at its
        // address. The frame keeps each one behind a unique_ptr for that reason.
        model.answers.viewDefinition = &definition;
    }

    orlend::render::IModelView& GetModelView() override { return model; }
    bool CreateViewWindow(DWORD style, UINT paneId) override;
    void PlaceOver(IFrameView& other) override;
    void OnInitialUpdate() override;
    bool HasOpenGL() const override { return hasOpenGL; }
    int GetOpenGLError() const override { return error; }
    void ShowViewWindow(bool show) override;
    void DestroyViewWindow() override;
    void Redraw() override;
    HDC GetDeviceContext() override { return FakeWgl::Dc(); }

    FakeFrame& frame_;
    std::string name;
    tarvio::testing::FakeModelView model;
    orlend::scenes::CViewDefinition definition;
    // True suits the view that is already running when the page opens. CreateNewView sets it to
    // false, since a fresh view has no OpenGL before its first update.
    bool hasOpenGL = true;
    int error = 0;
    // What the first update leaves.
    bool setUpSucceeds = true;
    int errorAfterSetUp = 0;
    bool createSucceeds = true;
    bool destroyed = false;
    DWORD style = 0;
    UINT paneId = 0;
};

// Plays the frame window with one running view, "old". It owns every view until the end of the
// test, even removed and destroyed ones, so their final state can still be checked.
class FakeFrame : public IViewFrameHost
{
public:
    FakeFrame()
    {
        views.push_back(std::make_unique<FakeView>(*this, "old"));
        active = views.back().get();
    }

    IFrameView* GetActiveView() override { return active; }
    IFrameView* CreateNewView() override
    {
        // The vector may reallocate here, but only the unique_ptrs move. The active pointer and
        // the pointers already handed out stay valid.
        views.push_back(std::make_unique<FakeView>(*this, "new"));
        FakeView* view = views.back().get();
        view->hasOpenGL = false;
        // The outcome is chosen on the frame before the page applies, because the new view does
        // not exist until then. OnInitialUpdate later turns these two values into the state that
        // the page sees.
        view->setUpSucceeds = newViewSetsUp;
        view->errorAfterSetUp = newViewError;
        view->createSucceeds = newViewCreates;
        events.push_back("CreateNewView");
        return view;
    }
    // The view must not be null, because its name is read for the log. SetToolManagerView does
    // accept null and logs it as "none".
    void SetActiveView(IFrameView* view) override
    {
        active = static_cast<FakeView*>(view);
        events.push_back("SetActiveView " + active->name);
    }
    void RemoveViewFromDocument(IFrameView* view) override
    {
        // Logs only. The view stays in the vector, so a test can still read destroyed and the call
        // counts of the model afterwards.
        events.push_back("Remove " + static_cast<FakeView*>(view)->name);
    }
    void RecalcLayout() override { events.push_back("RecalcLayout"); }
    void SetToolManagerView(IFrameView* view) override
    {
        events.push_back(std::string("ToolManager ") +
                         (view != nullptr ? static_cast<FakeView*>(view)->name : "none"));
    }

    FakeView& Old() { return *views.front(); }
    // The second view ever created, or null while the page has not asked for one.
    FakeView* New() { return views.size() > 1 ? views[1].get() : nullptr; }

    std::vector<std::unique_ptr<FakeView>> views;
    FakeView* active = nullptr;
    std::vector<std::string> events;
    bool newViewSetsUp = true;
    int newViewError = 0;
    bool newViewCreates = true;
};

bool FakeView::CreateViewWindow(DWORD windowStyle, UINT pane)
{
    style = windowStyle;
    paneId = pane;
    frame_.events.push_back("Create " + name);
    // Style and pane are recorded and the event is logged even when the creation is set to fail,
    // so a failed attempt leaves "Create new" in the list too.
    return createSucceeds;
}

void FakeView::PlaceOver(IFrameView& other)
{
    frame_.events.push_back("Place " + name + " over " + static_cast<FakeView&>(other).name);
}

void FakeView::OnInitialUpdate()
{
    frame_.events.push_back("OnInitialUpdate " + name);
    // The set-up result appears only now. Code that asks HasOpenGL before the first update of a
    // new view gets false.
    hasOpenGL = setUpSucceeds;
    error = errorAfterSetUp;
}

void FakeView::ShowViewWindow(bool show)
{
    frame_.events.push_back((show ? "Show " : "Hide ") + name);
}

void FakeView::DestroyViewWindow()
{
    frame_.events.push_back("Destroy " + name);
    // The window's destruction terminates the view's OpenGL.
    hasOpenGL = false;
    destroyed = true;
}

void FakeView::Redraw()
{
    frame_.events.push_back("Redraw " + name);
}

// PFD_GENERIC_FORMAT without PFD_GENERIC_ACCELERATED is how Windows marks a format drawn by its
// software implementation. There is no swap copy unless a test adds the flag.
FakeFormat Software()
{
    FakeFormat format;
    format.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT;
    return format;
}

// Without PFD_GENERIC_FORMAT the format counts as the driver's own. swapCopy decides whether it
// can serve fast feedback; the depth and stencil bits feed the Precision and Shadows columns, so
// Accelerated(true, 8, 32) is listed as "High" and "Yes".
FakeFormat Accelerated(bool swapCopy, BYTE red = 8, BYTE depth = 24, BYTE stencil = 8)
{
    FakeFormat format;
    format.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER |
                   (swapCopy ? DWORD{PFD_SWAP_COPY} : DWORD{0});
    format.red = red;
    format.depth = depth;
    format.stencil = stencil;
    return format;
}

// Joins the page to its fakes on top of the fake driver. A test fills fake_.formats and the
// preferences first and then calls Init, because the list is built while the dialog initialises.
class GraphicsCardPageTest : public GLConfigTest
{
protected:
    GraphicsCardPageTest()
    {
        // The enumeration of formats, not the ARB search.
        fake_.extensions = "WGL_ARB_extensions_string";
        fake_.arbEntryPoints = false;
        GLConfigUtils::GetCurrentPixelFormatRequest().accelerated = 1;
    }

    // The argument is the stored pixel-format number, counted from 1, so Init(2) selects
    // fake_.formats[1]. A failing ASSERT leaves only this helper; the test body goes on.
    void Init(int selected)
    {
        GLConfigUtils::GetCurrentPixelFormatRequest().pixelFormat = selected;
        ASSERT_TRUE(pp_.OnInitDialog());
    }

    FakePage page_;
    FakeFrame frame_;
    // Holds on to page_ and frame_, so it has to be declared after them.
    CGraphicsCardPP pp_{page_, frame_};
    RecordingMessageBoxes boxes_;
};

struct TextRow
{
    const char* kind;
    int bits;
    const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a parameter as "colour
// 16" rather than as raw bytes.
void PrintTo(const TextRow& row, std::ostream* out)
{
    *out << row.kind << " " << row.bits;
}

class GraphicsCardTextTest : public testing::TestWithParam<TextRow>
{
};

TEST_P(GraphicsCardTextTest, CellTextFollowsTheBits)
{
    const TextRow& row = GetParam();
    const std::string kind = row.kind;
    // Any kind other than "colour" and "precision" falls through to ShadowsText, so a misspelt
    // kind in the table would test the wrong function.
    const orlend_ustring text = kind == "colour"      ? CGraphicsCardPP::ColorText(row.bits)
                                : kind == "precision" ? CGraphicsCardPP::PrecisionText(row.bits)
                                                      : CGraphicsCardPP::ShadowsText(row.bits);
    EXPECT_EQ(Utf8(text), row.text);
}

// The pairs 23/24 and 31/32 pin the precision limits from both sides. For shadows 8 gives "Yes"
// but 16 gives "No", so more bits are not enough there. A colour depth without a name of its own,
// such as 12, gets the general text, and -1 reads "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Cells, GraphicsCardTextTest,
    testing::Values(TextRow{"colour", 4, "16 Colors"}, TextRow{"colour", 8, "256 Colors"},
                    TextRow{"colour", 16, "High Color (16 bit)"},
                    TextRow{"colour", 24, "True Color (24 bit)"},
                    TextRow{"colour", 32, "True Color (32 bit)"}, TextRow{"colour", -1, "Unknown"},
                    TextRow{"colour", 12, "12 bit Color"}, TextRow{"precision", 16, "Low"},
                    TextRow{"precision", 23, "Low"}, TextRow{"precision", 24, "Medium"},
                    TextRow{"precision", 31, "Medium"}, TextRow{"precision", 32, "High"},
                    TextRow{"shadows", 8, "Yes"}, TextRow{"shadows", 0, "No"},
                    TextRow{"shadows", 16, "No"}));

TEST_F(GraphicsCardPageTest, InitialisationSetsColumnsAndListsTheFormatsWithTheSelectionShown)
{
    fake_.formats = {Accelerated(true), Accelerated(false, 5, 24, 0), Accelerated(true, 8, 32)};
    // Together with red = 5 this makes 5 + 6 + 5 = 16 colour bits and no alpha, which gives the
    // "High Color (16 bit)" cell expected below.
    fake_.formats[1].green = 6;
    fake_.formats[1].blue = 5;
    fake_.formats[1].alpha = 0;
    Preferences::SetUseFastFeedback(0);
    Init(2);

    // "###" is 21 pixels wide; (400 - 21 - 16) / 4 = 90.
    ASSERT_EQ(page_.columns.size(), 5u);
    // The widths add up to 21 + 90 + 3 * 96 = 399, so the columns fit into the 400 pixels of the
    // list.
    const std::vector<std::pair<std::string, int>> expected = {
        {"#", 21}, {"Colors", 90}, {"Precision", 96}, {"Shadows", 96}, {"Anti-Alias", 96}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(page_.columns[i].index, static_cast<int>(i));
        EXPECT_EQ(page_.columns[i].header, expected[i].first);
        EXPECT_EQ(page_.columns[i].width, expected[i].second);
    }
    EXPECT_TRUE(page_.IsChecked(kIdHardwareAcceleration));
    EXPECT_TRUE(page_.IsEnabled(kIdHardwareAcceleration));
    // at() throws if the page never called ShowControl for this box, so the line checks that it
    // was hidden on purpose and not merely left alone.
    EXPECT_FALSE(page_.shown.at(kIdFastFeedback));
    EXPECT_FALSE(page_.IsChecked(kIdFastFeedback));
    EXPECT_EQ(page_.decorated, 1);
    EXPECT_EQ(page_.headings, (std::vector<int>{kIdSettingsLabel, kIdCapabilitiesLabel}));

    // Without fast feedback every double-buffered accelerated format is a candidate; the
    // stored selection 2 stays selected, not the best.
    ASSERT_EQ(page_.rows.size(), 3u);
    EXPECT_EQ(page_.rows[1],
              (std::vector<std::string>{"2", "High Color (16 bit)", "Medium", "No", "0x"}));
    EXPECT_EQ(page_.rows[2],
              (std::vector<std::string>{"3", "True Color (32 bit)", "High", "Yes", "0x"}));
    // Row index and format number differ by one here: row 1 holds format 2.
    EXPECT_EQ(page_.selected, 1);
    EXPECT_EQ(page_.visible, 1);
    EXPECT_EQ(pp_.GetSelectedPixelFormat(), 2);
    // Support depends on what the driver offers, not on the preference. Formats 1 and 3 have swap
    // copy, although fast feedback is off.
    EXPECT_TRUE(pp_.GetFastFeedbackSupported());
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(GraphicsCardPageTest, ADriverWithoutAcceleratedFormatsClearsAndDisablesTheBox)
{
    fake_.formats = {Software()};
    Init(1);

    EXPECT_FALSE(page_.IsChecked(kIdHardwareAcceleration));
    EXPECT_FALSE(page_.IsEnabled(kIdHardwareAcceleration));
    EXPECT_FALSE(pp_.GetHardwareAcceleration());
    // The software formats are listed instead.
    EXPECT_EQ(page_.data.size(), 1u);
}

TEST_F(GraphicsCardPageTest, FastFeedbackWithoutSupportWarnsAndListsFormatsAnyway)
{
    // Neither format has swap copy, which is what makes fast feedback unsupported in this test.
    fake_.formats = {Accelerated(false), Accelerated(false, 8, 16)};
    Preferences::SetUseFastFeedback(0);
    Init(1);
    EXPECT_FALSE(pp_.GetFastFeedbackSupported());

    // A real check box has already changed when its click message arrives, so the box is set first
    // and the handler then reads the new state.
    page_.SetChecked(kIdFastFeedback, true);
    pp_.OnFastFeedbackClicked();

    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0],
              "Tarvio has checked your computer for compatibility with Fast\n"
              "Feedback, and can't be sure it will work properly.\n\n"
              "If you turn on Fast Feedback anyway, you may see rendering problems\n"
              "when using tools like the Circle Tool. If you do, turn Fast Feedback\n"
              "off again.");
    EXPECT_EQ(boxes_.kinds[0], MessageBoxKind::kOk);
    EXPECT_TRUE(page_.modified);
    // Swap copy asked but not required: the formats without it are still listed.
    EXPECT_FALSE(page_.rows.empty());
    // Saving stores the wish as 2.
    pp_.OnApply();
    EXPECT_EQ(Preferences::GetUseFastFeedback(), 2);
    // The default of -1 tells a stored 2 from a missing key.
    EXPECT_EQ(Store().GetInt(u"Preferences", u"UseFastFeedback16", -1), 2);
}

TEST_F(GraphicsCardPageTest, FastFeedbackWithSupportOnlyListsSwapCopyFormats)
{
    fake_.formats = {Accelerated(false), Accelerated(true)};
    Preferences::SetUseFastFeedback(1);
    Init(2);

    EXPECT_TRUE(page_.IsChecked(kIdFastFeedback));
    // Format 1 is left out for its missing swap copy. With support present the requirement is
    // strict, unlike in the test above, where such formats are still listed.
    EXPECT_EQ(page_.data, (std::vector<int>{2}));
    pp_.OnFastFeedbackClicked();
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(GraphicsCardPageTest, AStoredFormatThatIsNoCandidateIsListedToo)
{
    fake_.formats = {Accelerated(true), Software()};
    Preferences::SetUseFastFeedback(0);
    Init(2);

    // With acceleration on, only format 1 is a candidate. Format 2 is software, but as the stored
    // choice it gets a row as well and is the one selected.
    EXPECT_EQ(page_.data, (std::vector<int>{1, 2}));
    EXPECT_EQ(page_.selected, 1);
    EXPECT_EQ(page_.rows[1][4], "0x");
}

TEST_F(GraphicsCardPageTest, AClickOnAnotherRowSelectsItAndMarksThePageModified)
{
    fake_.formats = {Accelerated(true), Accelerated(true, 8, 32)};
    Init(1);

    // y = 55 is row 5 of a two-row list, so the click hits nothing and must leave both the
    // selection and the modified flag alone.
    pp_.OnListClicked(5, 55);
    EXPECT_FALSE(page_.modified);
    EXPECT_EQ(pp_.GetSelectedPixelFormat(), 1);
    pp_.OnListClicked(5, 15);
    EXPECT_EQ(page_.selected, 1);
    EXPECT_EQ(pp_.GetSelectedRow(), 1);
    EXPECT_EQ(pp_.GetSelectedPixelFormat(), 2);
    EXPECT_TRUE(page_.modified);
}

TEST_F(GraphicsCardPageTest, MaximumTextureSizeAsksFirstAndNoUnchecksTheBox)
{
    fake_.formats = {Accelerated(true)};
    Preferences::SetMaxGLSize(-1);
    Init(1);
    EXPECT_FALSE(page_.IsChecked(kIdMaxTextureSize));

    boxes_.question = MessageBoxAnswer::kNo;
    page_.SetChecked(kIdMaxTextureSize, true);
    pp_.OnMaxTextureSizeClicked();
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.kinds[0], MessageBoxKind::kYesNo);
    EXPECT_EQ(boxes_.texts[0],
              "Warning!  You may experience a significant slow down when using maximum texture "
              "size.\nIf you do not have a high end graphics card we recommend that you do not "
              "use this setting.\nPrinted or exported textures may also appear blurrier than on "
              "screen.\nContinue?");
    // The handler itself has to take the tick back, since the box was already checked when the
    // question appeared.
    EXPECT_FALSE(page_.IsChecked(kIdMaxTextureSize));
    EXPECT_FALSE(page_.modified);

    boxes_.question = MessageBoxAnswer::kYes;
    page_.SetChecked(kIdMaxTextureSize, true);
    pp_.OnMaxTextureSizeClicked();
    EXPECT_TRUE(page_.IsChecked(kIdMaxTextureSize));
    EXPECT_TRUE(page_.modified);

    // Unchecking asks nothing.
    page_.SetChecked(kIdMaxTextureSize, false);
    pp_.OnMaxTextureSizeClicked();
    // Still the two questions from the No and the Yes round.
    EXPECT_EQ(boxes_.texts.size(), 2u);
}

TEST_F(GraphicsCardPageTest, ATextureSizeChangeAloneResetsTheViewWithoutReplacingIt)
{
    fake_.formats = {Accelerated(true)};
    orlend::scenes::InstallTextureSettings();
    Preferences::SetMaxGLSize(-1);
    Init(1);

    // Only the box is set and the click handler is not called. OnApply therefore has to read the
    // box itself, and no question is asked.
    page_.SetChecked(kIdMaxTextureSize, true);
    ASSERT_TRUE(pp_.OnApply());

    EXPECT_EQ(frame_.views.size(), 1u);
    EXPECT_EQ(frame_.events, (std::vector<std::string>{"Redraw old"}));
    EXPECT_EQ(frame_.Old().model.CountCalls("ResetOpenGL"), 1);
    // A checked box is stored as 0, an unchecked one is -1. The default of -5 is neither, so a
    // missing key cannot pass.
    EXPECT_EQ(Store().GetInt(u"Textures", u"MaxGLSize", -5), 0);
    // The pixel format did not change, so applying must not write one.
    EXPECT_FALSE(Store().KeyExists(GLConfigUtils::kSection, u"PixelFormat"));

    // Applied once: a second apply changes nothing.
    ASSERT_TRUE(pp_.OnApply());
    EXPECT_EQ(frame_.Old().model.CountCalls("ResetOpenGL"), 1);
    // The preference is static and outlives the fixture, so it is put back to -1 for the tests
    // that follow.
    Preferences::SetMaxGLSize(-1);
}

TEST_F(GraphicsCardPageTest, AnotherFormatOnOneMonitorReplacesTheView)
{
    fake_.formats = {Accelerated(true), Accelerated(true, 8, 32)};
    MonitorCount monitors(1);
    appearancetest::NotificationRecorder shadow(orlend::notifications::kShadowNotification);
    // An unusual angle, so that finding 41 in the new view proves the definition was carried over
    // from the old one.
    frame_.Old().definition.SetFieldOfView(41.0);
    Init(1);

    pp_.OnListClicked(0, 15);
    ASSERT_TRUE(pp_.OnApply());

    // The new view is set up, shown and made active before the old one is hidden, removed and
    // destroyed. The frame thus has a working active view throughout, and the old one is still
    // there if the set-up fails. The tool manager is pointed at the new view last.
    const std::vector<std::string> expected = {
        "CreateNewView", "Create new",        "Place new over old", "OnInitialUpdate new",
        "Show new",      "SetActiveView new", "Hide old",           "Remove old",
        "Destroy old",   "RecalcLayout",      "ToolManager new"};
    EXPECT_EQ(frame_.events, expected);
    FakeView* created = frame_.New();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->style, kViewStyleChild | kViewStyleVisible | kViewStyleBorder);
    EXPECT_EQ(created->paneId, 0xE900u);
    EXPECT_EQ(frame_.active, created);
    EXPECT_TRUE(frame_.Old().destroyed);
    EXPECT_FALSE(frame_.Old().HasOpenGL());
    EXPECT_EQ(frame_.Old().model.CountCalls("ResetOpenGL"), 1);
    EXPECT_DOUBLE_EQ(created->definition.GetCamera().GetFieldOfView(), 41.0);
    // Exactly one shadow notification, with code 6 and no subject, is sent for the whole
    // replacement.
    EXPECT_EQ(shadow.codes, (std::vector<int32_t>{6}));
    EXPECT_EQ(shadow.subjects, (std::vector<void*>{nullptr}));
    // The chosen format is stored.
    EXPECT_EQ(Store().GetInt(GLConfigUtils::kSection, u"PixelFormat", 0), 2);
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_TRUE(Logged("UpdateView\n"));
    EXPECT_TRUE(Logged("Create rv=1\n"));
}

TEST_F(GraphicsCardPageTest, SeveralMonitorsAskForARestartInstead)
{
    fake_.formats = {Accelerated(true), Accelerated(true, 8, 32)};
    // Everything else matches the one-monitor case, so the second monitor alone turns the
    // replacement into a message.
    MonitorCount monitors(2);
    Init(1);

    pp_.OnListClicked(0, 15);
    ASSERT_TRUE(pp_.OnApply());

    EXPECT_EQ(frame_.views.size(), 1u);
    EXPECT_TRUE(frame_.events.empty());
    EXPECT_EQ(boxes_.texts,
              (std::vector<std::string>{
                  "The OpenGL changes will not take effect until Tarvio is restarted."}));
    // The choice is saved all the same, since the restart that the message asks for has to find
    // it.
    EXPECT_EQ(Store().GetInt(GLConfigUtils::kSection, u"PixelFormat", 0), 2);
}

TEST_F(GraphicsCardPageTest, TurningAccelerationOffStoresThePreferenceAndReplacesTheView)
{
    fake_.formats = {Accelerated(true), Software()};
    // Switching acceleration off turns fast feedback on, which looks for swap copy. The flag lets
    // the software format meet that wish.
    fake_.formats[1].flags |= PFD_SWAP_COPY;
    MonitorCount monitors(1);
    Init(1);

    page_.SetChecked(kIdHardwareAcceleration, false);
    pp_.OnHardwareAccelerationClicked();
    EXPECT_TRUE(page_.modified);
    // Off: fast feedback on, and the software format is the best one.
    EXPECT_TRUE(pp_.GetFastFeedback());
    // Format 1 has swap copy too but is accelerated, so only format 2 remains and the selection
    // moves from 1 to 2.
    EXPECT_EQ(page_.data, (std::vector<int>{2}));
    EXPECT_EQ(pp_.GetSelectedPixelFormat(), 2);
    ASSERT_TRUE(pp_.OnApply());

    EXPECT_FALSE(Preferences::GetGfxUseAccelerationOnScreen());
    EXPECT_FALSE(Store().GetBool(u"Preferences", u"GfxUseAccelerationOnScreen", true));
    EXPECT_EQ(frame_.active, frame_.New());
}

// Turned off where the driver has only accelerated formats: the next start chooses a format
// for the new setting and does not take the stored one for damaged settings.
TEST_F(GraphicsCardPageTest, TurningAccelerationOffWithoutSoftwareFormatsIsNoReset)
{
    fake_.formats = {Accelerated(true)};
    MonitorCount monitors(1);
    Init(1);
    page_.SetChecked(kIdHardwareAcceleration, false);
    pp_.OnHardwareAccelerationClicked();
    ASSERT_TRUE(pp_.OnApply());
    EXPECT_FALSE(Preferences::GetGfxUseAccelerationOnScreen());
    // 0 stands for no chosen format, as no software format exists to select. The default of -1
    // shows that the 0 was really written.
    EXPECT_EQ(Store().GetInt(GLConfigUtils::kSection, u"PixelFormat", -1), 0);

    // Starts as true, so the check below passes only if the call clears it.
    bool invalidStored = true;
    (void)GLConfigUtils::GetActivePixelFormat(FakeWgl::Dc(), invalidStored);
    EXPECT_FALSE(invalidStored);
}

TEST_F(GraphicsCardPageTest, ANewViewWithoutOpenGLLeavesTheOldOneActive)
{
    fake_.formats = {Accelerated(true), Accelerated(true, 8, 32)};
    MonitorCount monitors(1);
    appearancetest::NotificationRecorder shadow(orlend::notifications::kShadowNotification);
    // The render surface did not realise: no OpenGL although the error code stays 0.
    frame_.newViewSetsUp = false;
    // The page must judge by HasOpenGL and not by the error code alone: with 0 here, a check of
    // the error would take the new view for a good one.
    frame_.newViewError = 0;
    Init(1);

    pp_.OnListClicked(0, 15);
    ASSERT_TRUE(pp_.OnApply());

    // Neither "Show new" nor "SetActiveView new" appears. The failed view is destroyed and the
    // tool manager is given the old view again, which was never hidden.
    const std::vector<std::string> expected = {"CreateNewView",      "Create new",
                                               "Place new over old", "OnInitialUpdate new",
                                               "Destroy new",        "ToolManager old"};
    EXPECT_EQ(frame_.events, expected);
    EXPECT_EQ(frame_.active, &frame_.Old());
    EXPECT_FALSE(frame_.Old().destroyed);
    EXPECT_TRUE(frame_.New()->destroyed);
    // The notification is sent although the replacement failed.
    EXPECT_EQ(shadow.codes, (std::vector<int32_t>{6}));
}

TEST_F(GraphicsCardPageTest, ANewViewWhoseWindowFailsIsDiscarded)
{
    frame_.newViewCreates = false;
    // UpdateView is static and needs only the frame, so the dialog is not initialised and no
    // format is listed here.
    EXPECT_FALSE(CGraphicsCardPP::UpdateView(frame_));
    // After the failed creation the view is neither placed nor updated, but it is still destroyed.
    EXPECT_EQ(frame_.events, (std::vector<std::string>{"CreateNewView", "Create new", "Destroy new",
                                                       "ToolManager old"}));
    EXPECT_TRUE(Logged("Create rv=0\n"));
    // C runtimes print a null pointer differently with %p: glibc writes "(nil)", the Microsoft
    // runtime a row of zeros.
    EXPECT_TRUE(Logged("pNew=(nil)\n") || Logged("pNew=0000000000000000\n"));
}

TEST_F(GraphicsCardPageTest, DetailsShowTheContextStringsAndTheViewsFormat)
{
    fake_.formats = {Accelerated(true), Accelerated(true, 8, 32)};
    // The device context uses format 2 while the page has 1 selected, so the test can tell which
    // of the two the details describe.
    fake_.pixelFormatSet = 2;
    Init(1);
    pp_.OnDetailsClicked();

    ASSERT_EQ(page_.details.size(), 1u);
    PIXELFORMATDESCRIPTOR descriptor = DescriptorOf(fake_.formats[1]);
    std::string description = Utf8(GLConfigUtils::FormatPixelFormatDescription(descriptor));
    // The description separates its fields with tabs, while the dialog shows commas. The expected
    // text is converted in the same way before the comparison.
    for (char& c : description)
    {
        c = c == '\t' ? ',' : c;
    }
    EXPECT_EQ(page_.details[0], "Mesa|llvmpipe||2," + description);
    EXPECT_EQ(description.find('\t'), std::string::npos);
    EXPECT_EQ(Utf8(CGraphicsCardDlg::Title()), "OpenGL Details");
}

// Records drawing as plain values. A fill is stored as left, top, right, bottom and colour, so
// index 4 is the colour; a text is stored as "text@x,y:colour". The rectangle passed with a text
// is not recorded.
class RecordingCanvas : public IListItemCanvas
{
public:
    void FillRect(const ListRect& rect, COLORREF color) override
    {
        fills.push_back({rect.left, rect.top, rect.right, rect.bottom, static_cast<int>(color)});
    }
    void DrawText(const orlend_ustring& text, int x, int y, const ListRect&,
                  COLORREF color) override
    {
        texts.push_back(Utf8(text) + "@" + std::to_string(x) + "," + std::to_string(y) + ":" +
                        std::to_string(color));
    }
    std::vector<std::vector<int>> fills;
    std::vector<std::string> texts;
};

TEST(GraphicsCardListTest, RowsAreFilledAndIndentedInTheirStateColours)
{
    ListItemDrawInfo item;
    item.itemRect = {10, 20, 200, 36};
    item.cells = {u"3", u"Low"};
    item.columnWidths = {30, 60};
    item.background = 0x00112233;
    item.text = 0x00445566;
    item.dialogBaseUnitX = 7;
    item.fontHeight = 10;

    RecordingCanvas plain;
    CGraphicsCardListCtrl::DrawItem(item, plain);
    // Cells are laid side by side from the left edge of the item: 10 + 30 = 40 and 40 + 60 = 100.
    // The rest of the item, from 100 to 200, is not filled.
    EXPECT_EQ(plain.fills, (std::vector<std::vector<int>>{{10, 20, 40, 36, 0x00112233},
                                                          {40, 20, 100, 36, 0x00112233}}));
    // Indent 7 / 4 = 1; (16 - 10) / 2 = 3 below the top.
    EXPECT_EQ(plain.texts, (std::vector<std::string>{"3@11,23:" + std::to_string(0x00445566),
                                                     "Low@41,23:" + std::to_string(0x00445566)}));

    item.selected = true;
    RecordingCanvas selected;
    CGraphicsCardListCtrl::DrawItem(item, selected);
    // Read from the display hook rather than written as a number, so the test holds for whatever
    // colours the installed hook reports.
    const int highlight = static_cast<int>(GetDisplayHook().GetSystemColor(COLOR_HIGHLIGHT));
    const int highlightText =
        static_cast<int>(GetDisplayHook().GetSystemColor(COLOR_HIGHLIGHTTEXT));
    ASSERT_EQ(selected.fills.size(), 2u);
    EXPECT_EQ(selected.fills[0][4], highlight);
    EXPECT_EQ(selected.texts[1], "Low@41,23:" + std::to_string(highlightText));
    // If the highlight were the same as the item's own background, the fill check above would pass
    // even with the selection ignored.
    EXPECT_NE(highlight, 0x00112233);
}

} // namespace

} // namespace render_tests
