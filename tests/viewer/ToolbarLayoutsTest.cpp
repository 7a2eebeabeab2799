// The rules of toolbar customisation on plain data: the command catalogue against a menu tree
// and the tables, the edits (add, move, remove, separators) with what they refuse, user
// toolbars made, renamed and deleted within their ten ids, reset to a table exactly, and the
// stored value of the user toolbars, with damaged and foreign values refused whole.

#include "viewer/ToolbarLayouts.h"

#include "tools/CommandIds.h"
#include "viewer/ToolBarTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace viewertest
{
namespace
{

// Checks the plain-data layout model behind toolbar customisation through its public calls. The
// tests on the layouts start from a fresh object built over the same five tables, apply edits, and
// compare the whole button list of a toolbar, in which 0 stands for a separator. Two of the suites
// run from row tables: one holds single edits with the list expected afterwards, the other holds
// ways to damage a saved value. The byte offsets in the damage rows depend on the exact record the
// damage test saves first, so the rows and that test have to change together.
constexpr UINT kDate = 10632;
constexpr UINT kTime = 10633;
constexpr UINT kStandard = 303;
constexpr UINT kCamera = 360;
constexpr UINT kStyles = 355;
constexpr UINT kShadows = 103;
// This command sits last on a user toolbar; the rows below show that it can't be added by hand,
// and a stored value that has it anywhere else is refused.
constexpr UINT kCustomize = orlend::commands::kCustomizeCommand;

// Five built-in toolbars, and the totals expected further down count on it: 5 with no user
// toolbar, 6 with one, 7 with two. Adding a table here changes those numbers.
std::vector<const ToolbarTable*> Tables()
{
    return {&kStandardToolbarTable, &kCameraToolbarTable, &kViewsToolbarTable, &kStylesToolbarTable,
            &kShadowsToolbarTable};
}

// The two slider commands go in as the protected ones, so adding, moving or removing them has to
// be refused even though the Shadows table itself holds them.
CToolbarLayouts Layouts()
{
    return CToolbarLayouts(Tables(), {kDate, kTime});
}

// An unknown id gives an empty list instead of a null access, so a missing toolbar shows up as a
// failed comparison. The list is a copy and stays as it was when the layouts are edited later.
std::vector<UINT> ButtonsOf(const CToolbarLayouts& layouts, UINT id)
{
    const ToolbarLayout* layout = layouts.Find(id);
    return layout == nullptr ? std::vector<UINT>{} : layout->buttons;
}

TEST(ToolbarCatalogue, CommandsComeByMenuThenToolbarOnceEach)
{
    // The tree covers the cases that matter: a separator (id 0), a submenu, a placeholder and a
    // command that a toolbar also holds. Commands of the submenu are expected under the top menu's
    // name, so 10501 from Standard Views is listed under Camera.
    const std::vector<CustomizeMenuEntry> menus = {
        {0, "&File", {{57601, "&Open...\tCtrl+O", {}}, {0, "", {}}, {57665, "E&xit", {}}}},
        {0,
         "&Camera",
         {{10529, "Previous", {}},
          {0, "Standard &Views", {{10501, "&Top", {}}, {10635, "Placeholder", {}}}},
          {10508, "&Orbit", {}}}},
    };
    // Supplies the text of commands that no menu names. 10523 is on the Camera toolbar but in no
    // menu, so its entry reads "tip 10523", while 10508 keeps its menu text "Orbit".
    const auto tooltip = [](UINT command) { return "tip " + std::to_string(command); };
    // A single command has a picture, so the 7 must turn up at 10508 and -1 at the others; an
    // image index attached to the wrong entry would show.
    const auto image = [](UINT command) { return command == 10508 ? 7 : -1; };
    // The list with 10635 names commands to leave out altogether, and the last list names the
    // protected ones. The Shadows table therefore adds 1213 and nothing else.
    const std::vector<CustomizeCommand> catalogue =
        BuildCommandCatalogue(menus, {&kCameraToolbarTable, &kShadowsToolbarTable}, tooltip, image,
                              {10635}, {kDate, kTime});
    struct Expected
    {
        UINT command;
        std::string text;
        std::string category;
        int image;
    };
    // The Camera table's commands that a menu holds are listed under the menu; the others
    // under the toolbar; the placeholder and the protected sliders nowhere.
    const std::vector<Expected> expected = {
        {57601, "Open...", "File", -1},     {57665, "Exit", "File", -1},
        {10529, "Previous", "Camera", -1},  {10501, "Top", "Camera", -1},
        {10508, "Orbit", "Camera", 7},      {10523, "tip 10523", "Camera", -1},
        {10509, "tip 10509", "Camera", -1}, {10526, "tip 10526", "Camera", -1},
        {10527, "tip 10527", "Camera", -1}, {10525, "tip 10525", "Camera", -1},
        {10520, "tip 10520", "Camera", -1}, {1213, "tip 1213", "Shadows", -1},
    };
    // Stops the test when the sizes differ, because the loop indexes the catalogue by the expected
    // size and would read past the end of a shorter one.
    ASSERT_EQ(catalogue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(catalogue[i].command, expected[i].command) << i;
        EXPECT_EQ(catalogue[i].text, expected[i].text) << i;
        EXPECT_EQ(catalogue[i].category, expected[i].category) << i;
        EXPECT_EQ(catalogue[i].image, expected[i].image) << i;
    }
}

// Covers the three rules of menu text: a single & disappears, a doubled && leaves one &, and the
// text ends at the tab before the accelerator. "Fish && &Chips" needs the first two at once and
// gives "Fish & Chips".
TEST(ToolbarCatalogue, MenuTextsLoseMnemonicsAndAccelerators)
{
    EXPECT_EQ(StripMenuText("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(StripMenuText("Zoom &Extents"), "Zoom Extents");
    EXPECT_EQ(StripMenuText("Fish && &Chips"), "Fish & Chips");
    EXPECT_EQ(StripMenuText(""), "");
}

// One edit on the built-in layouts and what the toolbar holds after it.
struct EditRow
{
    // Becomes the test's name in the suite below, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Gets layouts of its own for each row, so an edit can't build on the row before it, and
    // returns what the edit call returned.
    std::function<bool(CToolbarLayouts&)> edit;
    bool accepted;
    // The toolbar to look at afterwards, which needn't be the one a drag ends on. A move between
    // toolbars takes two rows with the same edit, one for the source and one for the target.
    UINT toolbar;
    // The complete list, separators included. A refused row repeats the untouched table, which
    // proves that the refusal left nothing half done.
    std::vector<UINT> buttons;
};

// A position names the gap in the list as it was before the edit. Moving index 0 of {57601, 0,
// 57607, 0, 10538} to gap 3 first takes 57601 out, which shifts the gap to 2, and gives {0, 57607,
// 57601, 0, 10538}. By the same count, moving index 2 to gap 3 changes nothing yet is accepted. A
// position past the end appends. A separator can be removed like a button but not moved or added
// as a command, and it may stand neither first nor next to another separator.
const EditRow kEdits[] = {
    {"AddAtDropPosition",
     [](CToolbarLayouts& l) { return l.AddButton(kStandard, 10508, 1); },
     true,
     kStandard,
     {57601, 10508, 0, 57607, 0, 10538}},
    {"AddPastTheEndAppends",
     [](CToolbarLayouts& l) { return l.AddButton(kStandard, 10508, 99); },
     true,
     kStandard,
     {57601, 0, 57607, 0, 10538, 10508}},
    {"AddProtectedDateSliderRefused",
     [](CToolbarLayouts& l) { return l.AddButton(kStandard, kDate, 0); },
     false,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
    {"AddCustomizeButtonRefused",
     [](CToolbarLayouts& l) { return l.AddButton(kStandard, kCustomize, 0); },
     false,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
    {"AddSeparatorAsCommandRefused",
     [](CToolbarLayouts& l) { return l.AddButton(kStandard, 0, 0); },
     false,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
    {"MoveRightWithinToolbar",
     [](CToolbarLayouts& l) { return l.MoveButton(kStandard, 0, kStandard, 3); },
     true,
     kStandard,
     {0, 57607, 57601, 0, 10538}},
    {"MoveLeftWithinToolbar",
     [](CToolbarLayouts& l) { return l.MoveButton(kStandard, 4, kStandard, 0); },
     true,
     kStandard,
     {10538, 57601, 0, 57607, 0}},
    {"MoveOntoItsOwnPlaceKeepsAll",
     [](CToolbarLayouts& l) { return l.MoveButton(kStandard, 2, kStandard, 3); },
     true,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
    {"MoveToAnotherToolbarTakesItOff",
     [](CToolbarLayouts& l) { return l.MoveButton(kCamera, 0, kStandard, 1); },
     true,
     kCamera,
     {10523, 10509, 10526, 10527, 10529, 10525, 10520}},
    {"MoveToAnotherToolbarPutsItThere",
     [](CToolbarLayouts& l) { return l.MoveButton(kCamera, 0, kStandard, 1); },
     true,
     kStandard,
     {57601, 10508, 0, 57607, 0, 10538}},
    {"MoveProtectedSliderRefused",
     [](CToolbarLayouts& l) { return l.MoveButton(kShadows, 1, kStandard, 0); },
     false,
     kShadows,
     {1213, kDate, kTime}},
    {"MoveSeparatorRefused",
     [](CToolbarLayouts& l) { return l.MoveButton(kStandard, 1, kStandard, 5); },
     false,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
    {"RemoveButton",
     [](CToolbarLayouts& l) { return l.RemoveButton(kStyles, 0); },
     true,
     kStyles,
     {10619, 0, 10510, 10511, 10512, 10539, 10593}},
    {"RemoveSeparatorByDragOff",
     [](CToolbarLayouts& l) { return l.RemoveButton(kStyles, 2); },
     true,
     kStyles,
     {10513, 10619, 10510, 10511, 10512, 10539, 10593}},
    {"RemoveProtectedRefused",
     [](CToolbarLayouts& l) { return l.RemoveButton(kShadows, 2); },
     false,
     kShadows,
     {1213, kDate, kTime}},
    {"RemoveOutOfRangeRefused",
     [](CToolbarLayouts& l) { return l.RemoveButton(kShadows, 3); },
     false,
     kShadows,
     {1213, kDate, kTime}},
    {"SeparatorBeforeAButton",
     [](CToolbarLayouts& l) { return l.InsertSeparator(kStyles, 1); },
     true,
     kStyles,
     {10513, 0, 10619, 0, 10510, 10511, 10512, 10539, 10593}},
    {"SeparatorBeforeFirstRefused",
     [](CToolbarLayouts& l) { return l.InsertSeparator(kStyles, 0); },
     false,
     kStyles,
     {10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}},
    {"SeparatorNextToSeparatorRefused",
     [](CToolbarLayouts& l) { return l.InsertSeparator(kStyles, 3); },
     false,
     kStyles,
     {10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}},
    {"SeparatorTakenOut",
     [](CToolbarLayouts& l) { return l.RemoveSeparatorBefore(kStyles, 3); },
     true,
     kStyles,
     {10513, 10619, 10510, 10511, 10512, 10539, 10593}},
    {"NoSeparatorToTakeOut",
     [](CToolbarLayouts& l) { return l.RemoveSeparatorBefore(kStyles, 1); },
     false,
     kStyles,
     {10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}},
    {"UnknownToolbarRefused",
     [](CToolbarLayouts& l) { return l.AddButton(999, 10508, 0); },
     false,
     kStandard,
     {57601, 0, 57607, 0, 10538}},
};

class ToolbarEditTable : public testing::TestWithParam<EditRow>
{
};

// Both checks are non-fatal, so a row with the wrong return value still reports what the toolbar
// holds.
TEST_P(ToolbarEditTable, EditsFollowTheRules)
{
    const EditRow& row = GetParam();
    CToolbarLayouts layouts = Layouts();
    EXPECT_EQ(row.edit(layouts), row.accepted);
    EXPECT_EQ(ButtonsOf(layouts, row.toolbar), row.buttons);
}

// Names the tests after their rows, so a failure reads as the rule that broke instead of as an
// index.
INSTANTIATE_TEST_SUITE_P(Rules, ToolbarEditTable, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<EditRow>& row)
                         { return std::string(row.param.name); });

// Reset must rebuild the list from the table instead of undoing single edits, so the test mixes a
// removal, an insertion and a move before it.
TEST(ToolbarLayouts, ResetPutsBackTheTableExactly)
{
    CToolbarLayouts layouts = Layouts();
    // Index 2 is the separator of the Styles table, so the reset also has to bring a separator
    // back.
    ASSERT_TRUE(layouts.RemoveButton(kStyles, 2));
    ASSERT_TRUE(layouts.AddButton(kStyles, 57601, 0));
    // After the two edits above, index 1 is 10513. Gap 6 becomes 5 once it's out, which puts it
    // between 10512 and 10539, far from its place in the table.
    ASSERT_TRUE(layouts.MoveButton(kStyles, 1, kStyles, 6));
    ASSERT_TRUE(layouts.Reset(kStyles));
    EXPECT_EQ(ButtonsOf(layouts, kStyles),
              (std::vector<UINT>{10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}));
    const UINT user = layouts.NewUserToolbar("Mine");
    // A user toolbar has no table to go back to, so reset refuses it, just as it refuses an id
    // that doesn't exist.
    EXPECT_FALSE(layouts.Reset(user));
    EXPECT_FALSE(layouts.Reset(999));
}

TEST(ToolbarLayouts, UserToolbarsMadeRenamedAndDeletedWithinTenIds)
{
    CToolbarLayouts layouts = Layouts();
    // The name is trimmed before it is stored, and the first free id is 59432. The refused names
    // further down must not use up an id, or the loop over the next nine would be out of step.
    EXPECT_EQ(layouts.NewUserToolbar("  Mine "), 59432u);
    EXPECT_EQ(layouts.Find(59432)->name, "Mine");
    EXPECT_TRUE(layouts.Find(59432)->user);
    // A new user toolbar isn't empty: it starts with the customise button.
    EXPECT_EQ(ButtonsOf(layouts, 59432), std::vector<UINT>{kCustomize});
    // A command goes before the customise button, which stays last and cannot be removed.
    EXPECT_TRUE(layouts.AddButton(59432, 10508, 5));
    // Index 1 of the Camera toolbar is 10523, because adding 10508 to the user toolbar above left
    // the Camera one as it was. Position 9 lies past the end and is brought back to just before
    // the customise button.
    EXPECT_TRUE(layouts.MoveButton(kCamera, 1, 59432, 9));
    EXPECT_EQ(ButtonsOf(layouts, 59432), (std::vector<UINT>{10508, 10523, kCustomize}));
    // Index 2 is the customise button at this point, so this is the refusal to remove it.
    EXPECT_FALSE(layouts.RemoveButton(59432, 2));

    EXPECT_EQ(layouts.NewUserToolbar("Mine"), 0u) << "a name is used once";
    EXPECT_EQ(layouts.NewUserToolbar("Camera"), 0u) << "built-in names count";
    // Nothing is left of this name after trimming, and an empty name is refused.
    EXPECT_EQ(layouts.NewUserToolbar("   "), 0u);
    // A line break is a control character. The damage rows expect the same refusal when such a
    // name comes from a stored value.
    EXPECT_EQ(layouts.NewUserToolbar("two\nlines"), 0u);
    // Fills the other nine ids, 59433 to 59441, in rising order. With 59432 that makes ten, so the
    // next toolbar gets 0, the value for a refusal.
    for (UINT id = 59433; id <= 59441; ++id)
    {
        EXPECT_EQ(layouts.NewUserToolbar("Bar " + std::to_string(id)), id);
    }
    EXPECT_EQ(layouts.NewUserToolbar("Eleventh"), 0u);

    EXPECT_TRUE(layouts.RenameUserToolbar(59432, "Renamed"));
    EXPECT_EQ(layouts.Find(59432)->name, "Renamed");
    // 59432 took this name just above, so a rename follows the same uniqueness rule as a new
    // toolbar.
    EXPECT_FALSE(layouts.RenameUserToolbar(59433, "Renamed"));
    EXPECT_FALSE(layouts.RenameUserToolbar(kCamera, "Not mine"));
    EXPECT_FALSE(layouts.DeleteUserToolbar(kCamera));
    // Frees an id in the middle of the range, so the next toolbar has to fill the gap; an
    // allocator that just counted upwards would fail here.
    EXPECT_TRUE(layouts.DeleteUserToolbar(59435));
    EXPECT_EQ(layouts.Find(59435), nullptr);
    EXPECT_EQ(layouts.NewUserToolbar("Again"), 59435u) << "a freed id is used again";
}

// Saves two user toolbars, restores them into other layouts and compares the contents, then saves
// again and compares the bytes.
TEST(ToolbarLayouts, UserToolbarsComeBackFromTheirValue)
{
    CToolbarLayouts saved = Layouts();
    const UINT first = saved.NewUserToolbar("First");
    ASSERT_TRUE(saved.AddButton(first, 10508, 0));
    ASSERT_TRUE(saved.AddButton(first, 10509, 1));
    // The two additions give {10508, 10509, customise}, and the separator goes in before index 1,
    // which makes {10508, 0, 10509, customise}. The stored value thus has to carry separators too.
    ASSERT_TRUE(saved.InsertSeparator(first, 1));
    // A name with a letter outside ASCII, so the stored length has to fit the encoded text rather
    // than the letters seen.
    const UINT second = saved.NewUserToolbar("Zweite Ä");
    const std::vector<uint8_t> value = saved.SaveUserToolbars();

    CToolbarLayouts restored = Layouts();
    // Takes 59432, the id that First has in the stored value. Restoring has to replace the user
    // toolbars already there, not add to them.
    restored.NewUserToolbar("Gone after restoring");
    ASSERT_TRUE(restored.RestoreUserToolbars(value));
    ASSERT_NE(restored.Find(first), nullptr);
    EXPECT_EQ(restored.Find(first)->name, "First");
    EXPECT_EQ(ButtonsOf(restored, first), (std::vector<UINT>{10508, 0, 10509, kCustomize}));
    ASSERT_NE(restored.Find(second), nullptr);
    EXPECT_EQ(restored.Find(second)->name, "Zweite Ä");
    // Five built-in toolbars and the two restored ones; a leftover from before the restore would
    // make it eight.
    EXPECT_EQ(restored.GetToolbars().size(), 7u);
    // Saving what was just restored gives the same bytes, so nothing is lost or reordered on the
    // way through.
    EXPECT_EQ(restored.SaveUserToolbars(), value);
}

// A stored value patched or cut short: each is refused whole and changes nothing.
struct DamagedRow
{
    const char* name;
    // Changes the saved bytes in place and may also shorten or lengthen them.
    std::function<void(std::vector<uint8_t>&)> damage;
};

// Overwrites four bytes, lowest first, the order in which the stored value keeps its numbers. 303
// is 0x12F and becomes 2F 01 00 00. There is no range check, so at + 4 must not exceed the size.
void SetU32(std::vector<uint8_t>& value, size_t at, uint32_t number)
{
    for (int i = 0; i < 4; ++i)
    {
        value[at + static_cast<size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
    }
}

// The value saved by DamagedValueTable: magic, count 1, id at 8, name length at 12, name
// "Bar" at 16, button count at 19, buttons at 23.
const DamagedRow kDamaged[] = {
    {"Empty", [](std::vector<uint8_t>& v) { v.clear(); }},
    {"ForeignMagic", [](std::vector<uint8_t>& v) { v[0] = 'X'; }},
    {"CutInTheName", [](std::vector<uint8_t>& v) { v.resize(17); }},
    {"CutInTheButtons", [](std::vector<uint8_t>& v) { v.resize(v.size() - 2); }},
    {"TrailingBytes", [](std::vector<uint8_t>& v) { v.push_back(0); }},
    {"CountAboveTen", [](std::vector<uint8_t>& v) { SetU32(v, 4, 11); }},
    {"HugeCount", [](std::vector<uint8_t>& v) { SetU32(v, 4, 0xFFFFFFFFu); }},
    {"IdOfABuiltInToolbar", [](std::vector<uint8_t>& v) { SetU32(v, 8, 303); }},
    {"IdPastTheTen", [](std::vector<uint8_t>& v) { SetU32(v, 8, 59442); }},
    {"HugeNameLength", [](std::vector<uint8_t>& v) { SetU32(v, 12, 0x7FFFFFFFu); }},
    {"ControlCharacterInName", [](std::vector<uint8_t>& v) { v[17] = '\n'; }},
    {"HugeButtonCount", [](std::vector<uint8_t>& v) { SetU32(v, 19, 0x10000000u); }},
    {"ProtectedSliderButton", [](std::vector<uint8_t>& v) { SetU32(v, 23, kTime); }},
    {"CustomizeButtonNotLast", [](std::vector<uint8_t>& v) { SetU32(v, 23, kCustomize); }},
};

class DamagedValueTable : public testing::TestWithParam<DamagedRow>
{
};

// Restoring must check the complete value before it touches the layouts. The rows with huge
// numbers matter most: a length or count has to be compared with the bytes that are left before
// anything is read or reserved by it.
TEST_P(DamagedValueTable, IsRefusedWhole)
{
    CToolbarLayouts saved = Layouts();
    const UINT id = saved.NewUserToolbar("Bar");
    ASSERT_TRUE(saved.AddButton(id, 10508, 0));
    std::vector<uint8_t> value = saved.SaveUserToolbars();
    // Ties the damage rows to their offsets: 4 for the magic, 4 for the count, 4 for the id, 4 for
    // the name length, 3 for "Bar", 4 for the button count and 2 times 4 for the buttons make 31.
    // If the format changes, this stops the test before a row patches the wrong field.
    ASSERT_EQ(value.size(), 31u);
    GetParam().damage(value);

    CToolbarLayouts restored = Layouts();
    // Puts a user toolbar in place before the bad value arrives, so a restore that clears first
    // and checks later is caught.
    const UINT kept = restored.NewUserToolbar("Kept");
    EXPECT_FALSE(restored.RestoreUserToolbars(value));
    ASSERT_NE(restored.Find(kept), nullptr);
    // Five built-in toolbars plus the one made above.
    EXPECT_EQ(restored.GetToolbars().size(), 6u);
    EXPECT_EQ(ButtonsOf(restored, kStandard), (std::vector<UINT>{57601, 0, 57607, 0, 10538}));
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedValueTable, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedRow>& row)
                         { return std::string(row.param.name); });

// Each record is valid by itself here; what's wrong is the pair. A check that looks at one record
// at a time would let these values through.
TEST(ToolbarLayouts, TwoToolbarsOfOneIdOrNameAreRefused)
{
    CToolbarLayouts saved = Layouts();
    saved.NewUserToolbar("A");
    saved.NewUserToolbar("B");
    std::vector<uint8_t> sameId = saved.SaveUserToolbars();
    // The second record starts at 25, after the magic, the count and the first record (id,
    // name length, "A", button count, one button); its name is at 33.
    SetU32(sameId, 25, 59432);
    CToolbarLayouts restored = Layouts();
    EXPECT_FALSE(restored.RestoreUserToolbars(sameId));
    // Takes a new copy of the saved value, so this one has distinct ids and fails on the name
    // alone.
    std::vector<uint8_t> sameName = saved.SaveUserToolbars();
    sameName[33] = 'A';
    EXPECT_FALSE(restored.RestoreUserToolbars(sameName));
    // Neither refused value left a user toolbar behind, so the five built-in ones remain.
    EXPECT_EQ(restored.GetToolbars().size(), 5u);
}

} // namespace
} // namespace viewertest
