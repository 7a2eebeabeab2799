// The Model Info window and its pages on the X display: the page list and the stored page,
// the title and the notifications, the File page's texts and disabled
// controls, the Statistics page's rows, sorting, mode and recounts, and the Credits page's
// order, authors, deferred refresh and column rule.

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "dialogs/CFilePP.h"
#include "dialogs/CFileStats.h"
#include "dialogs/CLabel.h"
#include "dialogs/CModelInfoDlg.h"
#include "dialogs/CreditsPropPage.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CContributorManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "operations/CComponentStatistics.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{

using dialogstest::ColourNameAt;
using dialogstest::FreshPreferences;
using dialogstest::PumpEvents;
using dialogstest::ScreenShot;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentStatistics;
using orlend::model::CTarvioModel;
using orlend::utils::orlend_ustring;
namespace fs = std::filesystem;

// Converts to UTF-8 so that googletest can compare and print the model's strings as std::string.
std::string Text(const orlend_ustring& text)
{
    return text.ToUtf8();
}

// Gives each test its own preferences and an empty model that is installed as the current one. The
// window is not made in SetUp: a test first prepares the model or the stored preferences and then
// calls MakeWindow, because the window reads them as it opens. Most tests never show it and call
// the handlers directly.
class ModelInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        orlend::model::InitializeModelKernel();
        NewModel();
    }
    // Takes things down in the reverse of their dependence: the window, whose pages may still
    // listen to the model, then the global pointer to the model, then the model itself. The model
    // may already be gone when a test has deleted it.
    void TearDown() override
    {
        DestroyWindow();
        SetCurrentModel(nullptr);
        if (m_model != nullptr)
        {
            // The undo manager is reached through the model, so it is reset while the model still
            // exists.
            m_model->GetUndoManager()->Reset();
        }
        m_model.reset();
    }

    // The assignment below builds the new model first and then deletes the old one. Clearing the
    // window and the current model beforehand keeps either from pointing at a deleted model in
    // between.
    void NewModel()
    {
        DestroyWindow();
        SetCurrentModel(nullptr);
        m_model = std::make_unique<CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
    }
    static void SetCurrentModel(CTarvioModel* model) { orlend::model::SetCurrentModel(model); }

    // Creates the window without showing it and remembers it for DestroyWindow. An earlier window
    // is not destroyed here, so a test that reopens has to call DestroyWindow first. The check is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    CModelInfoDlg* MakeWindow()
    {
        m_window = new CModelInfoDlg(nullptr);
        EXPECT_TRUE(m_window->Create("Model Info", wxPoint(20, 20), wxDefaultSize));
        return m_window;
    }
    void DestroyWindow()
    {
        if (m_window != nullptr)
        {
            // For a top-level window Destroy only queues the deletion, and wxWidgets carries it
            // out in idle processing. Running that here means that the window is really gone
            // before the model is deleted or the preferences are restarted. The pointer is cleared
            // at once, so a second call does nothing.
            m_window->Destroy();
            m_window = nullptr;
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }
    void Choose(const wxString& title)
    {
        wxListBox* list = m_window->GetPageList();
        // Setting a list box's selection from code sends no event in wxWidgets, so the handler has
        // to be called by hand.
        list->SetSelection(list->FindString(title));
        m_window->OnPageListSelected();
    }
    // The page of the title chosen in the shown window and drawn; null when it does not show.
    wxWindow* ShowPage(const wxString& title)
    {
        Choose(title);
        PumpEvents();
        wxWindow* page = m_window->GetCurrentPage();
        // IsShownOnScreen also asks the parents, so the test has to show the window before it
        // calls this, or the result is null for every page.
        return page != nullptr && page->IsShownOnScreen() ? page : nullptr;
    }
    // The path of a file in the temporary home.
    std::string HomeFile(const std::string& name) const
    {
        return (fs::path(m_prefs.Home().Temp()) / name).string();
    }
    // The model written by the kernel's store side into the file, then cut or padded
    // (sparsely) to the size: the page reads only the file's status.
    std::string WriteModelFile(const std::string& name, uintmax_t size = 0)
    {
        // The version is set before storing because it is global state and another test may have
        // left a different one.
        orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion);
        const kerneltest::Bytes bytes =
            kerneltest::Store([&](orlend::mfc::CArchive& archive) { m_model->Serialize(archive); });
        const std::string path = HomeFile(name);
        {
            // The inner scope closes the stream, and so writes out its buffer, before the file is
            // resized. Otherwise bytes flushed later could change the size again.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // A size of 0 keeps the file as long as the model's bytes made it.
        if (size != 0)
        {
            fs::resize_file(path, size);
        }
        return path;
    }

    // Declared first and so destroyed last: the model and the window can use the preferences until
    // their end.
    FreshPreferences m_prefs;
    std::unique_ptr<CTarvioModel> m_model;
    // Not owned by a smart pointer, since wxWidgets deletes the window after Destroy.
    CModelInfoDlg* m_window = nullptr;
};

// --- The window ---

TEST_F(ModelInfoTest, ListIsSortedAndTheFirstOpeningShowsFile)
{
    MakeWindow();
    wxListBox* list = m_window->GetPageList();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "Credits");
    EXPECT_EQ(list->GetString(1), "File");
    EXPECT_EQ(list->GetString(2), "Statistics");
    // The fresh preferences hold no page yet, so File opens by default although Credits stands
    // first in the list.
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetFilePage());
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(m_window->GetTitle(), "Model Info");
    EXPECT_EQ(m_window->GetPrefsSection(), u"ModelInfoDlg");
}

TEST_F(ModelInfoTest, ChosenPageIsStoredAndOpensAfterARestart)
{
    MakeWindow();
    Choose("Statistics");
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetStatisticsPage());
    DestroyWindow();
    FreshPreferences::Restart();
    // The stored number is the row in the sorted list, 2 for Statistics. The default of -1 tells a
    // missing value from a stored one.
    EXPECT_EQ(FreshPreferences::Store().GetInt(u"ModelInfoDlg", "curPage", -1), 2);

    MakeWindow();
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetStatisticsPage());
    EXPECT_EQ(m_window->GetPageList()->GetSelection(), 2);
}

TEST_F(ModelInfoTest, StoredPageOutsideTheListOpensFile)
{
    // The list has rows 0 to 2, so 7 fits no page and has to fall back to the default instead of
    // leaving the window without one.
    ASSERT_TRUE(FreshPreferences::Store().SetInt(u"ModelInfoDlg", "curPage", 7));
    MakeWindow();
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetFilePage());
}

TEST_F(ModelInfoTest, SelectPageTakesNamesAndTitlesAndIgnoresOthers)
{
    MakeWindow();
    // No page is called Display, so neither the page nor the list's selection may move. The calls
    // after it check that the selection follows each change of page, for a lower-case name as well
    // as for a title.
    m_window->SelectPage(u"Display");
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetFilePage());
    EXPECT_EQ(m_window->GetPageList()->GetSelection(), 1);
    m_window->SelectPage(u"statistics");
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetStatisticsPage());
    EXPECT_EQ(m_window->GetPageList()->GetSelection(), 2);
    m_window->SelectPage(u"Credits");
    EXPECT_EQ(m_window->GetCurrentPage(), m_window->GetCreditsPage());
    EXPECT_EQ(m_window->GetPageList()->GetSelection(), 0);
}

TEST_F(ModelInfoTest, ResynchTitlesTheWindowWithTheFileName)
{
    MakeWindow();
    // The window is not shown in this test, so its observers are attached by hand.
    m_window->AttachObservers();
    // The title is taken from the path alone, without the extension; no such file is written.
    m_model->SetFilePath(orlend_ustring(HomeFile("house.tvo")));
    GetNotificationCenter().PostNotification(orlend::notifications::kResynchUINotification,
                                             m_model.get());
    EXPECT_EQ(m_window->GetTitle(), "Model Info - house");

    m_model->SetFilePath(orlend_ustring());
    GetNotificationCenter().PostNotification(orlend::notifications::kResynchUINotification,
                                             m_model.get());
    EXPECT_EQ(m_window->GetTitle(), "Model Info");

    // Detached (as while hidden), the window hears nothing.
    m_window->DetachObservers();
    m_model->SetFilePath(orlend_ustring(HomeFile("barn.tvo")));
    GetNotificationCenter().PostNotification(orlend::notifications::kResynchUINotification,
                                             m_model.get());
    EXPECT_EQ(m_window->GetTitle(), "Model Info");
}

TEST_F(ModelInfoTest, SelectedSceneRefreshesTheShownPage)
{
    // The face is built outside any undo operation, so recording is suspended for the test.
    orlend::model::UndoRecordingSuspender suspender;
    MakeWindow();
    m_window->AttachObservers();
    m_window->SelectPage(u"Statistics");
    wxListCtrl* list = m_window->GetStatisticsPage()->GetStatisticsList();
    ASSERT_EQ(list->GetItemCount(), CComponentStatistics::kCategoryCount);
    EXPECT_EQ(list->GetItemText(CComponentStatistics::kFaces, 1), "0");

    kerneltest::Topology floor;
    kerneltest::BuildPolygonFaceIn(*m_model->GetRootComponent(), floor, kerneltest::Square(0, 1));
    // The root component now holds the face and its edges. Emptying the lists makes the helper
    // object let go of them, so that they keep a single owner.
    floor.faces.clear();
    floor.edges.clear();
    int32_t code = 0;
    GetNotificationCenter().PostNotification(orlend::notifications::kPageNotification, &code);
    // The model already has the face, but code 0 does not refresh the page, so the old count still
    // stands; code 3 makes the same list show 1.
    EXPECT_EQ(list->GetItemText(CComponentStatistics::kFaces, 1), "0");
    code = 3;
    // The notification carries only the address of the local variable, which works because it is
    // handled before the call returns.
    GetNotificationCenter().PostNotification(orlend::notifications::kPageNotification, &code);
    EXPECT_EQ(list->GetItemText(CComponentStatistics::kFaces, 1), "1");
    m_window->DetachObservers();
}

// --- The File page ---

void ExpectEditableControlsDisabled(CFilePP* page)
{
    for (int id : {CFilePP::kGlueToId, CFilePP::kCutOpeningId, CFilePP::kRedefineThumbnailId,
                   CFilePP::kNameId, CFilePP::kDescriptionId, CFilePP::kAlwaysFaceCameraId,
                   CFilePP::kShadowsFaceSunId})
    {
        wxWindow* control = page->FindWindow(id);
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next
        // check.
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->IsEnabled()) << id;
    }
}

wxString ControlText(CFilePP* page, int id)
{
    // The cast is not checked: the id must belong to a text control on this page, since a missing
    // one gives null and another kind of control is undefined behaviour.
    return static_cast<wxTextCtrl*>(page->FindWindow(id))->GetValue();
}

TEST_F(ModelInfoTest, NewModelShowsNeverSavedAndNoSize)
{
    MakeWindow();
    CFilePP* page = m_window->GetFilePage();
    page->OnModelChanged(m_model.get());
    EXPECT_EQ(ControlText(page, CFilePP::kLocationId), "(Never saved)");
    EXPECT_EQ(ControlText(page, CFilePP::kSizeId), "");
    EXPECT_EQ(ControlText(page, CFilePP::kVersionId),
              wxString::FromUTF8(Text(m_model->GetVersionInfo().ToString())));
    EXPECT_TRUE(
        static_cast<wxCheckBox*>(page->FindWindow(CFilePP::kRedefineThumbnailId))->GetValue());
    EXPECT_FALSE(page->FindWindow(CFilePP::kIdentifierId)->IsShown());
    EXPECT_FALSE(page->FindWindow(CFilePP::kIdLabelId)->IsShown());
    ExpectEditableControlsDisabled(page);

    // Without a model the page has to fall back to the same texts as for an unsaved one and keep
    // its controls disabled.
    page->OnModelChanged(nullptr);
    EXPECT_EQ(ControlText(page, CFilePP::kLocationId), "(Never saved)");
    ExpectEditableControlsDisabled(page);
}

// The texts that stand on a page's own background, the section headings and the credits'
// authors line: the part of each box beyond its text shows the colour of the page beside it,
// not a block of another grey. One window for all, its pages chosen in turn.
TEST_F(ModelInfoTest, TheTextsStandOnThePagesBackground)
{
    const struct
    {
        const char* name;
        const char* page;
        int id;
    } rows[] = {
        {"General heading", "File", CFilePP::kGeneralLabelId},
        {"Alignment heading", "File", CFilePP::kAlignmentLabelId},
        {"Model Authors heading", "Credits", CreditsPropPage::kModelAuthorsLabelId},
        {"model authors line", "Credits", CreditsPropPage::kModelAuthorsId},
        {"Component Authors heading", "Credits", CreditsPropPage::kComponentAuthorsLabelId},
    };
    MakeWindow();
    m_window->Show();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        wxWindow* page = ShowPage(row.page);
        ASSERT_NE(page, nullptr);
        wxWindow* text = page->FindWindow(row.id);
        ASSERT_NE(text, nullptr);
        const wxRect box = text->GetRect();
        {
            // The text is far narrower than its box: the box's last columns are background.
            wxClientDC measure(text);
            // A new DC need not start with the control's font, so the font is set before
            // measuring, or the width could belong to another one.
            measure.SetFont(text->GetFont());
            // Makes the sample below meaningful: with at least 10 free columns at the right end of
            // the box, the pixel 2 columns inside it cannot belong to a letter.
            ASSERT_LT(measure.GetTextExtent(text->GetLabel()).GetWidth(), box.GetWidth() - 10);
        }
        const wxImage image = ScreenShot(page);
        const auto colourAt = [&](int x, int y) { return ColourNameAt(image, x, y); };
        const int y = box.GetTop() + box.GetHeight() / 2;
        // Compares a pixel just inside the box with one 12 columns beyond it in the same row. No
        // fixed colour is named, so the check holds under any desktop theme.
        EXPECT_EQ(colourAt(box.GetRight() - 2, y), colourAt(box.GetRight() + 12, y));
    }
}

// Each section heading has a separator line under it, across the page and above the
// heading's first control, and the shown page draws it.
TEST_F(ModelInfoTest, SectionHeadingsHaveASeparatorUnderThem)
{
    const struct
    {
        const char* name;
        const char* page;
        int id;
    } rows[] = {
        {"General", "File", CFilePP::kGeneralLabelId},
        {"Alignment", "File", CFilePP::kAlignmentLabelId},
        {"Model Authors", "Credits", CreditsPropPage::kModelAuthorsLabelId},
        {"Component Authors", "Credits", CreditsPropPage::kComponentAuthorsLabelId},
    };
    MakeWindow();
    m_window->Show();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        wxWindow* page = ShowPage(row.page);
        ASSERT_NE(page, nullptr);
        wxWindow* heading = page->FindWindow(row.id);
        ASSERT_NE(heading, nullptr);
        const wxRect box = heading->GetRect();

        // The nearest shown control starting below the heading's top is its separator.
        wxWindow* below = nullptr;
        for (wxWindow* child : page->GetChildren())
        {
            const wxRect rect = child->GetRect();
            // Passes over the heading itself, hidden controls, those starting level with or above
            // the heading and those wholly to its right. Of the rest the loop keeps the topmost.
            if (child == heading || !child->IsShown() || rect.GetTop() <= box.GetTop() ||
                rect.GetLeft() > box.GetRight())
            {
                continue;
            }
            if (below == nullptr || rect.GetTop() < below->GetRect().GetTop())
            {
                below = child;
            }
        }
        // The cast gives null both when nothing was found and when the nearest control is no line,
        // for instance an edit field, so one check covers both cases.
        auto* line = dynamic_cast<wxStaticLine*>(below);
        ASSERT_NE(line, nullptr) << "no separator under the heading";
        const wxRect rule = line->GetRect();
        EXPECT_TRUE(line->IsVertical() == false);
        // GetBottom is the last row inside the box, so the line may touch that row but not start
        // above it.
        EXPECT_GE(rule.GetTop(), box.GetBottom());
        EXPECT_LE(rule.GetLeft(), box.GetLeft());
        // On a page 400 pixels wide the line must be at least 300 long.
        EXPECT_GE(rule.GetWidth(), page->GetClientSize().GetWidth() * 3 / 4);

        // Across the line's rows, the middle of the page shows something other than the
        // page's background (that beside the heading's text).
        const wxImage image = ScreenShot(page);
        const auto colourAt = [&](int x, int y) { return ColourNameAt(image, x, y); };
        const std::string background = colourAt(box.GetRight() - 2, box.GetTop() + 2);
        const int x = rule.GetLeft() + rule.GetWidth() / 2;
        bool drawn = false;
        // One differing row is enough, because a theme may draw the line in only part of the
        // control's height.
        for (int y = rule.GetTop(); y <= rule.GetBottom(); ++y)
        {
            drawn = drawn || colourAt(x, y) != background;
        }
        EXPECT_TRUE(drawn) << "the line is not drawn";
    }
}

// The length the model file is cut or padded to, and the text the page has to show for it.
struct SizeRow
{
    uintmax_t bytes;
    const char* text;
};

class FileSizeTable : public ModelInfoTest, public ::testing::WithParamInterface<SizeRow>
{
};

TEST_P(FileSizeTable, SizeShowsKilobytesAndTheWholeByteCount)
{
    const std::string path = WriteModelFile("house.tvo", GetParam().bytes);
    m_model->SetName(u"House");
    m_model->SetFilePath(orlend_ustring(path));
    MakeWindow();
    CFilePP* page = m_window->GetFilePage();
    page->OnModelChanged(m_model.get());
    EXPECT_EQ(ControlText(page, CFilePP::kSizeId), GetParam().text);
    EXPECT_EQ(ControlText(page, CFilePP::kLocationId), wxString::FromUTF8(path));
    EXPECT_EQ(ControlText(page, CFilePP::kNameId), "House");
    ExpectEditableControlsDisabled(page);
}

// Kilobytes are the bytes divided by 1024: 5000000000 / 1024 = 4882812.50. The second size lies
// above 2^31, so a signed 32-bit count would turn negative; the third lies above 2^32 and would
// wrap to 705032704.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTable,
                         ::testing::Values(SizeRow{2048, "2.00KB (2048 Bytes)"},
                                           // A sparse file past 2^31 and 2^32 bytes.
                                           SizeRow{3221225472u, "3145728.00KB (3221225472 Bytes)"},
                                           SizeRow{5000000000u,
                                                   "4882812.50KB (5000000000 Bytes)"}));

TEST_F(ModelInfoTest, FileThatCannotBeReadShowsNoSize)
{
    MakeWindow();
    CFilePP* page = m_window->GetFilePage();
    // A readable file comes first so that a size is on the page; the missing file then has to
    // clear it and not leave the old text standing.
    m_model->SetFilePath(orlend_ustring(WriteModelFile("house.tvo", 2048)));
    page->OnModelChanged(m_model.get());
    EXPECT_EQ(ControlText(page, CFilePP::kSizeId), "2.00KB (2048 Bytes)");
    m_model->SetFilePath(orlend_ustring(HomeFile("gone.tvo")));
    page->OnModelChanged(m_model.get());
    EXPECT_EQ(ControlText(page, CFilePP::kSizeId), "");
    EXPECT_EQ(ControlText(page, CFilePP::kLocationId), wxString::FromUTF8(HomeFile("gone.tvo")));
}

// The two behaviour settings and the entry that the page's list must select for them.
struct GlueRow
{
    bool glued;
    int32_t snapTo;
    const char* shown;
};

class GlueTable : public ModelInfoTest, public ::testing::WithParamInterface<GlueRow>
{
};

TEST_P(GlueTable, GlueListShowsTheBehaviour)
{
    // The model is given the behaviour and the test does not delete it.
    auto* behavior = new orlend::model::CComponentBehavior();
    behavior->SetGlued(GetParam().glued);
    behavior->SetSnapTo(GetParam().snapTo);
    behavior->SetCutsOpening(true);
    m_model->SetComponentBehavior(behavior);
    MakeWindow();
    CFilePP* page = m_window->GetFilePage();
    page->OnModelChanged(m_model.get());
    auto* glue = static_cast<wxChoice*>(page->FindWindow(CFilePP::kGlueToId));
    EXPECT_EQ(glue->GetStringSelection(), GetParam().shown);
    EXPECT_TRUE(static_cast<wxCheckBox*>(page->FindWindow(CFilePP::kCutOpeningId))->GetValue());
    ExpectEditableControlsDisabled(page);
}

// The second row has a snap direction but is not glued, and None must win: the glued flag decides
// before the direction is looked at.
INSTANTIATE_TEST_SUITE_P(Behaviours, GlueTable,
                         ::testing::Values(GlueRow{true, orlend::model::kSnapToVertical,
                                                   "Vertical"},
                                           GlueRow{false, orlend::model::kSnapToVertical, "None"},
                                           GlueRow{true, orlend::model::kSnapToAny, "Any"},
                                           GlueRow{true, orlend::model::kSnapToSloped, "Sloped"}));

// --- The Statistics page ---

class StatisticsTest : public ModelInfoTest
{
protected:
    // The root holds a square face (1 face, 4 edges) and two instances of "Box", a cube
    // (6 faces, 12 edges), one of them inside the group "Pair".
    void BuildFixture()
    {
        // The fixture is built outside any operation, so its changes are kept out of the undo
        // recording.
        orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CComponent& root = *m_model->GetRootComponent();
        kerneltest::Topology floor;
        kerneltest::BuildPolygonFaceIn(root, floor, kerneltest::Square(0, 10));
        floor.faces.clear();
        floor.edges.clear();

        CComponentDefinition* box = Define(u"Box", orlend::model::kDefinitionComponent);
        kerneltest::Topology cube = kerneltest::BuildCube();
        // The box takes the cube's faces and edges one by one; the lists are emptied afterwards so
        // that the helper no longer refers to what the definition holds.
        for (auto* face : cube.faces)
        {
            box->Add(face);
        }
        for (auto* edge : cube.edges)
        {
            box->Add(edge);
        }
        cube.faces.clear();
        cube.edges.clear();
        CComponentDefinition* pair = Define(u"Pair", orlend::model::kDefinitionGroup);
        // This instance can be reached only through the group. It makes the counts with and
        // without nesting differ.
        pair->Add(box->NewInstance());
        root.Add(box->NewInstance());
        root.Add(pair->NewInstance());
    }
    // Makes a definition and enters it in the model's list. The pointer returned is for use by the
    // test, not for deleting.
    CComponentDefinition* Define(const char16_t* name, int32_t kind)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, kind);
        m_model->GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    CFileStats* ShowStatistics()
    {
        MakeWindow();
        m_window->SelectPage(u"Statistics");
        return m_window->GetStatisticsPage();
    }
    // Reads the count from the second column's text, as the user sees it. A text that is no number
    // fails the test but does not stop it.
    static long CountAt(wxListCtrl* list, long item)
    {
        long value = 0;
        EXPECT_TRUE(list->GetItemText(item, 1).ToLong(&value));
        return value;
    }
};

// The first column shows every kind's name in full, in the list's own font.
TEST_F(StatisticsTest, TheNameColumnFitsTheLongestName)
{
    BuildFixture();
    CFileStats* page = ShowStatistics();
    wxListCtrl* list = page->GetStatisticsList();
    ASSERT_GT(list->GetItemCount(), 0);
    int widest = 0;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        // Measures with the list itself, so the widths follow its font on whatever system the test
        // runs.
        widest = std::max(widest, list->GetTextExtent(list->GetItemText(row, 0)).GetWidth());
    }
    EXPECT_GT(list->GetColumnWidth(0), widest) << "Component Definitions";
    EXPECT_GE(list->GetColumnWidth(0), 150);
}

TEST_F(StatisticsTest, ListsAllSeventeenKindsWithNestedCountsAdded)
{
    BuildFixture();
    CFileStats* page = ShowStatistics();
    wxListCtrl* list = page->GetStatisticsList();
    CComponentStatistics expected;
    // Counted directly from the root, apart from the page, to give the expected values for the
    // kinds that the tables below do not fix.
    expected.Set(m_model->GetRootComponent(), true);

    const char* const names[] = {"Edges",
                                 "Faces",
                                 "Component Instances",
                                 "Guides",
                                 "Guide Points",
                                 "Groups",
                                 "Images",
                                 "3d Polylines",
                                 "Section Planes",
                                 "Dimensions",
                                 "Text",
                                 "Classification Types",
                                 "Classified Entities",
                                 "Component Definitions",
                                 "Layers",
                                 "Materials",
                                 "Styles"};
    auto check = [&](bool nested, const std::vector<long>& entityCounts)
    {
        ASSERT_EQ(list->GetItemCount(), 17);
        for (long row = 0; row < 17; ++row)
        {
            EXPECT_EQ(list->GetItemText(row, 0), names[row]) << row;
            // Each row carries the number of its kind as item data, which still names the kind
            // when sorting has moved the row.
            EXPECT_EQ(list->GetItemData(row), static_cast<wxUIntPtr>(row));
            const long count = CountAt(list, row);
            // The tables hold 13 numbers, for rows 0 to 12. Rows 13 to 16, from the component
            // definitions to the styles, are compared with the direct count.
            if (row < static_cast<long>(entityCounts.size()))
            {
                EXPECT_EQ(count, entityCounts[static_cast<size_t>(row)]) << row << nested;
            }
            else
            {
                // The model-wide kinds have no nested part.
                EXPECT_EQ(count, expected.GetCount(static_cast<int32_t>(row), false)) << row;
            }
        }
    };
    // Edges, faces, instances, guides, guide points, groups, then zeros up to the
    // classifications.
    check(false, {4, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    // Only Box counts as a component definition; Pair is a group and is left out.
    EXPECT_EQ(CountAt(list, CComponentStatistics::kComponentDefinitions), 1);

    // Setting the box from code sends no click, so the handler is called by hand. The two
    // instances of Box then add 2 * 12 edges and 2 * 6 faces, and the instance inside Pair raises
    // the instances from 1 to 2. The group count stays 1.
    page->GetShowNestedBox()->SetValue(true);
    page->OnShowNestedClicked();
    check(true, {4 + 24, 1 + 12, 1 + 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(FreshPreferences::Store().GetBool(u"FileStats", "ShowSubComps", false));
}

TEST_F(StatisticsTest, EmptyModelListsZerosAndAnEmptyComponentsText)
{
    CFileStats* page = ShowStatistics();
    wxListCtrl* list = page->GetStatisticsList();
    ASSERT_EQ(list->GetItemCount(), 17);
    EXPECT_EQ(CountAt(list, CComponentStatistics::kComponentInstances), 0);
    page->GetModeList()->SetSelection(1);
    page->OnModeChanged();
    EXPECT_EQ(page->GetComponentsText()->GetValue(), "");
    EXPECT_TRUE(page->GetComponentsText()->IsShown());
    EXPECT_FALSE(list->IsShown());
    // Changing the mode empties the list as well as hiding it.
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(StatisticsTest, CountClickedTwiceStaysAscending)
{
    BuildFixture();
    CFileStats* page = ShowStatistics();
    wxListCtrl* list = page->GetStatisticsList();
    for (int click = 0; click < 2; ++click)
    {
        // The event goes through the list's own handler, as a real click on the header of the
        // count column would. The second click must not reverse the order.
        wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
        event.SetEventObject(list);
        event.m_col = 1;
        list->GetEventHandler()->ProcessEvent(event);
        for (long item = 1; item < list->GetItemCount(); ++item)
        {
            // Many kinds share the count 0, so neighbours may be equal.
            EXPECT_LE(CountAt(list, item - 1), CountAt(list, item)) << click << " " << item;
        }
    }
    page->GetStatisticsList()->SortByColumn(0);
    for (long item = 1; item < list->GetItemCount(); ++item)
    {
        EXPECT_LE(list->GetItemText(item - 1, 0).ToStdWstring(),
                  list->GetItemText(item, 0).ToStdWstring());
    }
}

TEST_F(StatisticsTest, ComponentsModeListsDefinitionsInUseAndSurvivesARestart)
{
    BuildFixture();
    CFileStats* page = ShowStatistics();
    page->GetModeList()->SetSelection(1);
    page->OnModeChanged();
    // Each line is the name, a tab, the count and a line break. Pair is a group and does not
    // appear. Without nesting only the instance in the root is counted, with nesting the one
    // inside Pair as well.
    EXPECT_EQ(page->GetComponentsText()->GetValue(), "Box\t1\r\n");
    page->GetShowNestedBox()->SetValue(true);
    page->OnShowNestedClicked();
    EXPECT_EQ(page->GetComponentsText()->GetValue(), "Box\t2\r\n");

    // The window has to be gone before the restart, so that the new one can learn the mode and the
    // check box only from the stored preferences.
    DestroyWindow();
    FreshPreferences::Restart();
    page = ShowStatistics();
    EXPECT_EQ(page->GetModeList()->GetSelection(), 1);
    EXPECT_TRUE(page->GetShowNestedBox()->GetValue());
    EXPECT_TRUE(page->GetComponentsText()->IsShown());
    EXPECT_FALSE(page->GetStatisticsList()->IsShown());
    EXPECT_EQ(page->GetComponentsText()->GetValue(), "Box\t2\r\n");
}

TEST_F(StatisticsTest, CommittedAndUndoneOperationsRecountWhileShown)
{
    CFileStats* page = ShowStatistics();
    wxListCtrl* list = page->GetStatisticsList();
    orlend::model::CUndoManager& manager = *m_model->GetUndoManager();
    EXPECT_EQ(CountAt(list, CComponentStatistics::kFaces), 0);

    kerneltest::Topology floor;
    // Recording is not suspended here: the face has to be part of an operation for Undo and Redo
    // to take it away and bring it back. Nothing in the test asks the page to recount.
    manager.StartOperation(1, u"Draw");
    kerneltest::BuildPolygonFaceIn(*m_model->GetRootComponent(), floor, kerneltest::Square(0, 1));
    floor.faces.clear();
    floor.edges.clear();
    manager.CommitOperation();
    EXPECT_EQ(CountAt(list, CComponentStatistics::kFaces), 1);
    manager.Undo();
    EXPECT_EQ(CountAt(list, CComponentStatistics::kFaces), 0);
    manager.Redo();
    EXPECT_EQ(CountAt(list, CComponentStatistics::kFaces), 1);

    // Hidden, the page stops listening.
    m_window->SelectPage(u"File");
    // The undo removes the face from the model, yet the list still shows 1. The outdated count is
    // the proof that the hidden page did not recount.
    manager.Undo();
    EXPECT_EQ(CountAt(list, CComponentStatistics::kFaces), 1);
}

TEST_F(StatisticsTest, ModelDeletedWhileShownIsNoLongerListenedTo)
{
    CFileStats* page = ShowStatistics();
    EXPECT_TRUE(page->IsListening());
    // The global pointer is cleared before the model is deleted, so nothing can reach the dead
    // model through it while the window stays open.
    SetCurrentModel(nullptr);
    m_model.reset();
    EXPECT_FALSE(page->IsListening());
    // Hiding the page then reaches no manager.
    m_window->SelectPage(u"File");
    EXPECT_FALSE(page->IsListening());
}

// --- The Credits page ---

class CreditsTest : public StatisticsTest
{
protected:
    // Adds the contributors in the order given, so the last nickname is the newest. Each id is
    // made from its nickname, as in id-Bo for Bo, so equal nicknames share an id.
    CComponentDefinition* Contributed(const char16_t* name, int32_t kind,
                                      std::initializer_list<const char16_t*> nicknames)
    {
        CComponentDefinition* definition = Define(name, kind);
        for (const char16_t* nickname : nicknames)
        {
            EXPECT_TRUE(m_model->GetContributorManager()->AddDefinitionContributor(
                orlend_ustring(u"id-") + nickname, nickname, definition));
        }
        return definition;
    }
    CreditsPropPage* ShowCredits()
    {
        MakeWindow();
        m_window->SelectPage(u"Credits");
        return m_window->GetCreditsPage();
    }
    // Reads the page's own rows and not the list control, in the order the page keeps them.
    static std::vector<std::string> Names(CreditsPropPage* page)
    {
        std::vector<std::string> names;
        for (const auto& row : page->GetRows())
        {
            names.push_back(Text(row.name));
        }
        return names;
    }
};

TEST_F(CreditsTest, RowsAreSortedIgnoringCaseAndGroupsAreLeftOut)
{
    orlend::model::UndoRecordingSuspender suspender;
    // Added in an order that is not the sorted one. A comes before a here but after it in the
    // result, so names that differ only in case are not simply left as they were added.
    Contributed(u"b", orlend::model::kDefinitionComponent, {u"Bo"});
    Contributed(u"A", orlend::model::kDefinitionComponent, {u"Al"});
    Contributed(u"a", orlend::model::kDefinitionComponent, {u"Ada"});
    // The group has a contributor and is still left out, for being a group; Plain is a component
    // and is left out for having no contributor.
    Contributed(u"Group#1", orlend::model::kDefinitionGroup, {u"Gus"});
    Define(u"Plain", orlend::model::kDefinitionComponent);
    CreditsPropPage* page = ShowCredits();
    EXPECT_EQ(Names(page), (std::vector<std::string>{"a", "A", "b"}));
    wxListCtrl* list = page->GetComponentList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 0), "A");
    EXPECT_EQ(list->GetItemText(1, 1), "Al");
}

TEST_F(CreditsTest, AuthorsAreJoinedNewestFirst)
{
    orlend::model::UndoRecordingSuspender suspender;
    Contributed(u"Chair", orlend::model::kDefinitionComponent, {u"X", u"Y"});
    CreditsPropPage* page = ShowCredits();
    ASSERT_EQ(page->GetRows().size(), 1u);
    EXPECT_EQ(Text(page->GetRows()[0].authors), "Y, X");
    EXPECT_EQ(page->GetComponentList()->GetItemText(0, 1), "Y, X");
    // The model's authors are kept apart from those of its components: Chair has two, yet the
    // model's line says Unknown until a contributor is added to the model itself.
    EXPECT_EQ(page->GetAuthorsLine()->GetLabel(), "Author(s): Unknown");
    EXPECT_EQ(page->GetAuthorsToolTip(), "Unknown");

    // The line and its tool tip have to follow at once, without the page being chosen again.
    EXPECT_TRUE(m_model->AddContributor(u"u1", u"Ann"));
    EXPECT_EQ(page->GetAuthorsLine()->GetLabel(), "Author(s): Ann");
    EXPECT_EQ(page->GetAuthorsToolTip(), "Ann");
}

TEST_F(CreditsTest, ErasuresInOneOperationRefreshOnceAtTheNextPaint)
{
    std::vector<CComponentDefinition*> made;
    {
        // Only the preparation goes unrecorded. The scope ends the suspension before the operation
        // below, whose erasures are meant to be recorded.
        orlend::model::UndoRecordingSuspender suspender;
        for (const char16_t* name : {u"One", u"Two", u"Three", u"Four"})
        {
            made.push_back(Contributed(name, orlend::model::kDefinitionComponent, {u"Z"}));
        }
    }
    CreditsPropPage* page = ShowCredits();
    // The refresh waits for a paint, and only a window on the screen gets one.
    m_window->ShowDialog(true);
    ASSERT_EQ(page->GetRows().size(), 4u);
    const int fills = page->GetFillCount();

    orlend::model::CUndoManager& manager = *m_model->GetUndoManager();
    manager.StartOperation(2, u"Erase");
    for (int index = 0; index < 3; ++index)
    {
        m_model->GetRootComponent()->GetDefinitionList()->EraseDefinition(made[index]);
    }
    manager.CommitOperation();
    // The commit only marks the page as due; the rows are not filled again yet.
    EXPECT_TRUE(page->IsRefreshOnPaint());
    EXPECT_EQ(page->GetFillCount(), fills);

    // The next paint of the shown page refreshes.
    const wxLongLong until = wxGetLocalTimeMillis() + 5000;
    // The loop asks for paints until the mark is gone. After 5 seconds it gives up, so a paint
    // that never comes fails the checks below and does not hang the run.
    while (page->IsRefreshOnPaint() && wxGetLocalTimeMillis() < until)
    {
        page->Refresh();
        page->Update();
        wxYield();
        wxMilliSleep(10);
    }
    // Three erasures cost one fill, not three.
    EXPECT_EQ(page->GetFillCount(), fills + 1);
    EXPECT_FALSE(page->IsRefreshOnPaint());
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Four"}));
    // With the mark cleared, a further call must not fill the rows again.
    page->RefreshIfDue();
    EXPECT_EQ(page->GetFillCount(), fills + 1);
}

TEST_F(CreditsTest, DraggingTheFirstDividerPastTheWidthLeavesNoSecondColumn)
{
    CreditsPropPage* page = ShowCredits();
    wxListCtrl* list = page->GetComponentList();
    const int client = list->GetClientSize().x;
    page->OnDividerDragEnd(40);
    // The second column gets what the first leaves, less 16: with 300 pixels inside the list that
    // is 300 - 40 - 16 = 244. Dragged to 500, the same sum would be -216, and the width has to
    // stop at 0.
    EXPECT_EQ(list->GetColumnWidth(1), client - 40 - 16);
    page->OnDividerDragEnd(client + 200);
    EXPECT_EQ(list->GetColumnWidth(1), 0);
}

} // namespace
