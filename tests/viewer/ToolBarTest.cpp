// The toolbars built from their tables: the image cache over the four shared lists, the
// buttons and images of each table, reset, the column arrangement of a loaded record, records
// that cannot be read, the caption after loading, and showing and hiding the pane.

#include "foundation/SupportFiles.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/SvgImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

namespace viewertest
{
namespace
{

// Builds toolbars from their tables and checks their buttons, images, stored records and panes.
// The fixture registers the toolbar images, then Make creates a bar under the frame and, when
// asked, docks it as a pane of the wxAui manager. Record tests take the bytes of a fresh bar from
// StoreRecord, alter them with WithColumns or WithPaneText and hand them to LoadRecord, which must
// either apply the record or leave the bar as it was. The image lists are reached through static
// functions and shared by all bars, so tests compare counts with an earlier reading instead of
// fixed numbers.
orlend::utils::orlend_ustring ImagePath(const char* name)
{
    return orlend::utils::FindSupportFile(orlend::utils::orlend_ustring(name),
                                          orlend::bmputils::kImageFolder);
}

// Reads the colour only and ignores alpha, so it should be aimed at an opaque part of the picture.
wxColour PixelOf(const CToolBarImages& list, int index, int x, int y)
{
    const wxImage image = list.GetImage(index).ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        ConfigureToolbarLists();
        RegisterToolbarImages();
        frame = new wxFrame(nullptr, wxID_ANY, "toolbars", wxPoint(0, 0), wxSize(800, 600));
        // The manager must know its window before Make adds a pane to it.
        manager.SetManagedWindow(frame);
    }
    void TearDown() override
    {
        if (frame != nullptr)
        {
            // wxAuiManager hooks itself into the frame's event handling, so it has to let go
            // before the frame is destroyed.
            manager.UnInit();
            frame->Destroy();
        }
    }

    // Creates the bar as a child of the frame, which then owns it. Tests that use GetPane, or load
    // a record that places the bar, ask for the pane; the table name serves as pane name and as
    // first caption.
    CToolBarWrapper* Make(const ToolbarTable& table, bool pane = false)
    {
        auto* bar = new CToolBarWrapper();
        // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(bar->CreateToolBar(frame, table.id, table.name, table.count, table.entries));
        if (pane)
        {
            manager.AddPane(bar,
                            wxAuiPaneInfo().Name(table.name).Caption(table.name).ToolbarPane());
            // Added panes take effect only when the manager updates.
            manager.Update();
        }
        return bar;
    }

    // A snapshot of the commands in button order, taken before a load or a reset and compared
    // afterwards.
    std::vector<UINT> Commands(const CToolBarWrapper& bar)
    {
        std::vector<UINT> commands;
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            commands.push_back(bar.GetButton(i)->m_nID);
        }
        return commands;
    }
    std::vector<int> Images(const CToolBarWrapper& bar)
    {
        std::vector<int> images;
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            images.push_back(bar.GetButton(i)->m_iImage);
        }
        return images;
    }

    // Declared first, so it exists before the frame and the manager and is destroyed after them.
    // The settings tests read and write under this temporary home.
    tarvio::testing::ScopedTempHome home;
    wxFrame* frame = nullptr;
    wxAuiManager manager;
};

TEST_F(ToolBarTest, AKeyAskedAgainAnswersItsFirstIndexAndAddsNothing)
{
    const int index = GetToolbarImageIndex(439, ImagePath("tb_open.svg"), 96.0f);
    ASSERT_GE(index, 0);
    const int count = CToolBarBase::Images().GetCount();
    // The key alone decides: another file and another resolution still give the first index, and
    // no list grows.
    EXPECT_EQ(GetToolbarImageIndex(439, ImagePath("tb_print.svg"), 200.0f), index);
    EXPECT_EQ(CToolBarBase::Images().GetCount(), count);
    EXPECT_EQ(CToolBarBase::LargeImages().GetCount(), count);
}

TEST_F(ToolBarTest, TheFourListsHoldOnePicturePerIndexTheDisabledOnesGrey)
{
    const int count = CToolBarBase::Images().GetCount();
    EXPECT_EQ(CToolBarBase::LargeImages().GetCount(), count);
    EXPECT_EQ(CToolBarBase::DisabledImages().GetCount(), count);
    EXPECT_EQ(CToolBarBase::LargeDisabledImages().GetCount(), count);
    const int index = GetToolbarImageIndex(439, ImagePath("tb_open.svg"), 96.0f);
    const int small = CToolBarBase::Images().GetImageSize().GetWidth();
    const int large = CToolBarBase::LargeImages().GetImageSize().GetWidth();
    // The product is cut to a whole number, not rounded: a small width of 24 would give 32.16, so
    // 32.
    EXPECT_EQ(large, static_cast<int>(small * 1.34));
    // Inside the folder of tb_open.svg (fill #f2c75c), at (16, 18) of its 32-unit drawing.
    const wxColour fill(242, 199, 92);
    // Grey: 0.212671 R + 0.71516 G + 0.072169 B = 200, halved and raised by 128.
    const wxColour grey(228, 228, 228);
    // The point is scaled from the 32-unit drawing to each list's own size: at a width of 24, (16,
    // 18) becomes (12, 13).
    EXPECT_EQ(PixelOf(CToolBarBase::Images(), index, small / 2, small * 18 / 32), fill);
    EXPECT_EQ(PixelOf(CToolBarBase::LargeImages(), index, large / 2, large * 18 / 32), fill);
    EXPECT_EQ(PixelOf(CToolBarBase::DisabledImages(), index, small / 2, small * 18 / 32), grey);
    EXPECT_EQ(PixelOf(CToolBarBase::LargeDisabledImages(), index, large / 2, large * 18 / 32),
              grey);
}

TEST_F(ToolBarTest, AKeyWithoutAPictureIsNotCachedAndIsTriedAgain)
{
    const int count = CToolBarBase::Images().GetCount();
    // The key must not have been registered by another test in this process, or this call would
    // answer its cached index.
    EXPECT_EQ(GetToolbarImageIndex(9002, home.PathTo("missing.svg").c_str(), 96.0f), -1);
    EXPECT_FALSE(HasToolbarImage(9002));
    EXPECT_EQ(CToolBarBase::Images().GetCount(), count);
    // The answer equals the old count, the next free index, which shows that the failed attempt
    // used up no place.
    EXPECT_EQ(GetToolbarImageIndex(9002, ImagePath("tb_unknown.svg"), 96.0f), count);
    EXPECT_TRUE(HasToolbarImage(9002));
}

// Holds a pointer, so the row reads the program's own table and follows its changes.
struct TableRow
{
    const char* name;
    const ToolbarTable* table;
};

const TableRow kTables[] = {
    {"Standard", &kStandardToolbarTable}, {"Camera", &kCameraToolbarTable},
    {"Views", &kViewsToolbarTable},       {"Styles", &kStylesToolbarTable},
    {"Shadows", &kShadowsToolbarTable},
};

class ToolBarTables : public ToolBarTest, public ::testing::WithParamInterface<TableRow>
{
};

// Works out the expected commands and images from the table itself, then checks that a reset
// rebuilds exactly these.
TEST_P(ToolBarTables, GiveEachButtonItsCommandAndImageAndResetBringsThemBack)
{
    const ToolbarTable& table = *GetParam().table;
    CToolBarWrapper* bar = Make(table);
    std::vector<UINT> commands;
    std::vector<int> images;
    for (int i = 0; i < table.count; ++i)
    {
        const ToolbarButtonEntry& entry = table.entries[i];
        commands.push_back(static_cast<UINT>(entry.command));
        // An entry with command 0 is a separator and has no image. For the others an empty path
        // will do, since a cached key answers without loading a file.
        images.push_back(entry.command == 0
                             ? -1
                             : GetToolbarImageIndex(static_cast<unsigned>(entry.imageKey), {}, 96));
        EXPECT_EQ(bar->GetButton(i)->IsSeparator(), entry.command == 0) << i;
    }
    EXPECT_EQ(Commands(*bar), commands);
    EXPECT_EQ(Images(*bar), images);

    bar->RemoveAllButtons();
    // A button the table does not hold is put in, so the reset has to remove it as well as bring
    // the others back.
    bar->InsertButton(std::make_unique<CToolBarButton>(57601, 3));
    EXPECT_TRUE(bar->RestoreOriginalState());
    EXPECT_EQ(Commands(*bar), commands);
    EXPECT_EQ(Images(*bar), images);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolBarTables, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ToolBarTest, EntriesWithoutAnImageKeyOrARegisteredKeyShowNoImage)
{
    // The three cases are a command with image key 0, a separator, and a command whose key no
    // picture was registered for.
    const ToolbarButtonEntry entries[] = {{41001, 0}, {0, 0}, {41002, 7777}};
    const ToolbarTable table{"Test", 900, entries, 3};
    CToolBarWrapper* bar = Make(table);
    EXPECT_EQ(Images(*bar), (std::vector<int>{-1, -1, -1}));
    // A command without an image is left out of both maps, not entered with -1.
    EXPECT_EQ(CToolBarBase::DefaultImages().count(41001), 0u);
    EXPECT_EQ(bar->GetImageByCommand().count(41001), 0u);
}

// The record's last four bytes are the column count.
std::vector<uint8_t> WithColumns(std::vector<uint8_t> record, int32_t columns)
{
    // Writes the count low byte first: 2 becomes 02 00 00 00 and -3 becomes FD FF FF FF. The
    // record must hold at least four bytes, or the index would wrap around.
    for (int i = 0; i < 4; ++i)
    {
        record[record.size() - 4 + static_cast<size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(columns) >> (8 * i));
    }
    return record;
}

TEST_F(ToolBarTest, AStoredColumnCountOfTwoLaysTheCameraToolbarTwoWide)
{
    CToolBarWrapper* bar = Make(kCameraToolbarTable, true);
    const std::vector<uint8_t> record = bar->StoreRecord();
    // Only the column count differs from what the bar stored itself, so a change in layout can
    // come from nothing else.
    ASSERT_TRUE(bar->LoadRecord(WithColumns(record, 2)));
    EXPECT_EQ(bar->GetColumns(), 2);
    const wxSize button = CToolBarBase::GetButtonSize();
    const wxSize size = bar->CalcSize(true);
    EXPECT_EQ(size.GetWidth(), 2 * CToolBarBase::GetColumnWidth());
    // Eight buttons in rows of two.
    EXPECT_EQ(size.GetHeight(), 1 + 4 * button.GetHeight());
    bar->AdjustLocations();
    EXPECT_EQ(bar->GetButton(1)->m_rect.left, button.GetWidth());
    // Button 1 ends the first row; button 2 is the first to wrap, so its top is the margin plus
    // one button height.
    EXPECT_EQ(bar->GetButton(2)->m_rect.top, 1 + button.GetHeight());
}

TEST_F(ToolBarTest, ARecordWithoutTheColumnCountLoadsTheNormalArrangement)
{
    CToolBarWrapper* bar = Make(kCameraToolbarTable, true);
    std::vector<uint8_t> record = bar->StoreRecord();
    // Drops just the four bytes of the count. Such a shorter record is still accepted, unlike one
    // cut within the buttons.
    record.resize(record.size() - 4);
    ASSERT_TRUE(bar->LoadRecord(record));
    // Zero columns stands for the normal arrangement, here a single row one button high plus two
    // pixels.
    EXPECT_EQ(bar->GetColumns(), 0);
    EXPECT_EQ(bar->CalcSize(false).GetHeight(), CToolBarBase::GetButtonSize().GetHeight() + 2);
}

// One way to damage a record. The test applies the fields in the order cut, columns, garbage, and
// each row uses one of them.
struct BadRecordRow
{
    const char* name;
    int cut;         // bytes kept from the front, -1 all
    int32_t columns; // written over the column count, or 0
    bool garbage;    // the bytes replaced by a run of 0xFF
};

// A negative count and one of 1000 are both refused outright, not brought into range.
const BadRecordRow kBadRecords[] = {
    {"CutInTheButtons", 40, 0, false},
    {"NegativeColumns", -1, -3, false},
    {"TooManyColumns", -1, 1000, false},
    {"Garbage", -1, 0, true},
};

class ToolBarBadRecords : public ToolBarTest, public ::testing::WithParamInterface<BadRecordRow>
{
};

TEST_P(ToolBarBadRecords, LeaveTheTablesButtons)
{
    const BadRecordRow& row = GetParam();
    CToolBarWrapper* bar = Make(kStylesToolbarTable, true);
    const std::vector<UINT> commands = Commands(*bar);
    std::vector<uint8_t> record = bar->StoreRecord();
    if (row.cut >= 0)
    {
        // The stored record must be longer than the bytes kept; on a shorter one resize would
        // append zeros instead of cutting.
        record.resize(static_cast<size_t>(row.cut));
    }
    if (row.columns != 0)
    {
        record = WithColumns(record, row.columns);
    }
    if (row.garbage)
    {
        // Keeps the length, so the content alone makes the record unreadable.
        record.assign(record.size(), 0xFF);
    }
    EXPECT_FALSE(bar->LoadRecord(record));
    // A refusal has to leave the bar whole: a load that removed the buttons before checking the
    // record would fail here.
    EXPECT_EQ(Commands(*bar), commands);
    EXPECT_EQ(bar->GetColumns(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolBarBadRecords, ::testing::ValuesIn(kBadRecords),
                         [](const ::testing::TestParamInfo<BadRecordRow>& row)
                         { return std::string(row.param.name); });

// The record with its pane layout text (the first string: 0xFF 0xFFFE, a length byte and
// UTF-16 units) replaced.
std::vector<uint8_t> WithPaneText(const std::vector<uint8_t>& record, const std::u16string& text)
{
    EXPECT_GE(record.size(), 4u);
    EXPECT_EQ(record[0], 0xFF);
    // Four header bytes, then two bytes per unit: a length byte of 10 puts the end of the old text
    // at 24.
    const size_t oldEnd = 4 + 2 * size_t{record[3]};
    // The length is written as a single byte, so the replacement text has to be short enough for
    // one.
    std::vector<uint8_t> out = {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())};
    for (char16_t unit : text)
    {
        // Units go out low byte first: U+AC97 becomes 97 AC.
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // Everything after the text is copied unchanged, so the buttons and the column count stay
    // readable and only the text can cause a refusal.
    out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(oldEnd), record.end());
    return out;
}

struct PaneTextRow
{
    const char* name;
    std::u16string text;
};

class ToolBarBadPaneText : public ToolBarTest, public ::testing::WithParamInterface<PaneTextRow>
{
};

// A layout text that is not one refuses the whole record: neither the buttons nor the pane
// change, and the text never reaches the toolkit (which stops on it in an assertion).
TEST_P(ToolBarBadPaneText, RefusesTheWholeRecord)
{
    CToolBarWrapper* bar = Make(kStylesToolbarTable, true);
    const std::vector<UINT> commands = Commands(*bar);
    std::vector<uint8_t> record = bar->StoreRecord();
    record = WithPaneText(record, GetParam().text);
    // Set after the record was taken, so a load that reset or moved the pane would not leave row 3
    // in place.
    manager.GetPane(bar).Row(3);
    EXPECT_FALSE(bar->LoadRecord(record));
    EXPECT_EQ(Commands(*bar), commands);
    EXPECT_EQ(manager.GetPane(bar).dock_row, 3);
    EXPECT_TRUE(manager.GetPane(bar).IsShown());
}

// One fault is enough to refuse a text: the second row is a full placement with one unknown key,
// the third has a word where a number belongs, and the fourth has valid keys but says nothing of
// the place.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToolBarBadPaneText,
    ::testing::Values(PaneTextRow{"Garbage", u"\u0201\uac97\u4e5e\ue739"},
                      PaneTextRow{"UnknownKey", u"state=0;dir=1;layer=0;row=0;pos=0;colour=2"},
                      PaneTextRow{"NotANumber", u"state=2;dir=top;layer=0;row=0;pos=0"},
                      PaneTextRow{"NoPlace", u"name=Styles;caption=Styles"}),
    [](const ::testing::TestParamInfo<PaneTextRow>& row) { return std::string(row.param.name); });

TEST_F(ToolBarTest, AStoredLayoutTextPutsTheBarWhereItWas)
{
    CToolBarWrapper* bar = Make(kStylesToolbarTable, true);
    // In wxAui's numbers, state 2 is the hidden flag and direction 3 the bottom dock.
    const std::vector<uint8_t> record = WithPaneText(
        bar->StoreRecord(), u"name=x;state=2;dir=3;layer=2;row=1;pos=40;floatx=-1;floaty=-1");
    ASSERT_TRUE(bar->LoadRecord(record));
    const wxAuiPaneInfo& pane = manager.GetPane(bar);
    // The name in the text is ignored. The pane keeps the one it was added under.
    EXPECT_EQ(pane.name, "Styles");
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(pane.dock_layer, 2);
    EXPECT_EQ(pane.dock_row, 1);
    EXPECT_EQ(pane.dock_pos, 40);
    EXPECT_FALSE(pane.IsShown());
}

// The settings file of the report: its Styles toolbar record holds a damaged layout text.
TEST_F(ToolBarTest, TheDamagedRecordOfAReportedSettingsFileChangesNothing)
{
    // Without the variable the fixture is looked for from the working directory, which must then
    // be the source root.
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string source = tarvio::testing::ScopedTempHome::ReadFile(
        std::string(root != nullptr ? root : ".") +
        "/tests/fixtures/viewer/hive_tb_pane_garbage_text");
    // Needed for a meaningful result: with no settings at all, LoadState would also answer false
    // and the test would pass without reading the damaged record.
    ASSERT_FALSE(source.empty());
    // Has to be in place before LoadState, which reads the settings from the temporary home.
    tarvio::testing::ScopedTempHome::WriteFile(home.UserHive(), source);
    CToolBarWrapper* bar = Make(kStylesToolbarTable, true);
    const std::vector<UINT> commands = Commands(*bar);
    const int direction = manager.GetPane(bar).dock_direction;
    EXPECT_FALSE(bar->LoadState("Toolbars", 0, kStylesToolbarTable.id));
    EXPECT_EQ(Commands(*bar), commands);
    EXPECT_EQ(manager.GetPane(bar).dock_direction, direction);
}

TEST_F(ToolBarTest, LoadingAStateKeepsTheCaptionOfTheCurrentLanguage)
{
    CToolBarWrapper* bar = Make(kCameraToolbarTable, true);
    ASSERT_TRUE(bar->SaveState("Toolbars", 0, 360));
    // The state saved above was taken under the table's caption. Changing the caption and the
    // label afterwards shows whether loading would bring the old text back.
    manager.GetPane(bar).Caption("Kamera");
    bar->SetLabel("Kamera");
    ASSERT_TRUE(bar->LoadState("Toolbars", 0, 360));
    EXPECT_EQ(manager.GetPane(bar).caption, "Kamera");
    EXPECT_EQ(bar->GetLabel(), "Kamera");
    // Nothing was saved under 999, so a missing record answers false.
    EXPECT_FALSE(bar->LoadState("Toolbars", 0, 999));
}

TEST_F(ToolBarTest, ToggleVisibleShowsAHiddenPaneAndHidesItAgain)
{
    CToolBarWrapper* bar = Make(kShadowsToolbarTable, true);
    // Hidden through the manager and not through the bar, so ToggleVisible must go by the pane's
    // real state. A flag kept by the bar itself would be out of date here.
    manager.GetPane(bar).Hide();
    manager.Update();
    EXPECT_FALSE(bar->IsPaneVisible());
    bar->ToggleVisible();
    EXPECT_TRUE(bar->IsPaneVisible());
    bar->ToggleVisible();
    EXPECT_FALSE(bar->IsPaneVisible());
}

} // namespace
} // namespace viewertest
