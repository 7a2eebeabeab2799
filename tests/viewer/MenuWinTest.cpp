// Run-time menus on real wx menus: the natural insertion places of the shell's menus,
// shortcut texts after a tab, one command in two menus, submenus, the removal queued by a
// destroyed menu and the defaults without a menu service.

#include "foundation/HookSlot.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandRegistry.h"
#include "tools/TarvioMenuHelper.h"
#include "viewer/CTarvioMenuWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace viewertest
{
namespace
{

using orlend::viewer::CTarvioMenuWin;
using orlend::viewer::CTvoMenu;

void DoNothing() {}

// A menu whose items carry the ids, in order.
std::unique_ptr<wxMenu> MenuOf(const std::vector<int>& ids)
{
    auto menu = std::make_unique<wxMenu>();
    for (int id : ids)
    {
        // Ids go through ToWxMenuId because the shell's run-time and resource ids lie above the
        // limit wx accepts. The checks compare with the same mapping, so an id written raw here
        // would not match.
        menu->Append(orlend::viewer::ToWxMenuId(id), wxString::Format("item %d", id));
    }
    return menu;
}

// Knows one shortcut, for 57643. Any other id gets an empty text, and the item's label must then
// carry no tab.
class ShortcutService : public orlend::render::TarvioMenuHelper::UI
{
public:
    orlend::utils::orlend_ustring GetShortcutText(int commandId) override
    {
        return commandId == 57643 ? orlend::utils::orlend_ustring(u"Ctrl+Z")
                                  : orlend::utils::orlend_ustring();
    }
};

// The command registry outlives a single test, so it is reset before and after each one. The tests
// count on this: the first command added at run time must get id 50000 and the next 50001.
class MenuWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        orlend::render::ResetCommandRegistryForTesting();
    }
    void TearDown() override
    {
        // Deleting the commands ends the registry's own references; only then is the registry
        // itself reset. The count of the destroyed commands in a test must still exist if this
        // step is what frees them.
        orlend::render::DeleteAllCommands();
        orlend::render::ResetCommandRegistryForTesting();
    }
};

// One menu and the place where new items belong in it. The name becomes part of the test's name,
// so it may hold only characters that GoogleTest accepts there, with no spaces.
struct PositionCase
{
    const char* name;
    std::vector<int> ids;
    unsigned int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PositionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PositionCase& row, std::ostream* out)
{
    *out << row.name;
}

// These rows add no command, so unlike MenuWinTest this fixture leaves the registry alone.
class InsertPositionTest : public ::testing::TestWithParam<PositionCase>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_P(InsertPositionTest, NaturalPlace)
{
    std::unique_ptr<wxMenu> menu = MenuOf(GetParam().ids);
    // The wrapper only borrows the wxMenu, which the unique_ptr still owns. Declared second, the
    // wrapper is gone before the menu is.
    CTarvioMenuWin wrapper(menu.get(), nullptr);
    EXPECT_EQ(wrapper.GetInsertPosition(), GetParam().expected);
}

// The expected place counts from the end for 57643 (two items stay below) and for 57667 (four stay
// below): five items give 5 - 2 = 3 and six give 6 - 4 = 2. With 57600 the place is that of 57616,
// here index 3, or the end when it is absent. A two-item edit menu gets 2, the end, and not 2 - 2
// = 0.
const PositionCase kPositionCases[] = {
    {"Empty", {}, 0},
    {"EditMenuBeforeItsLastTwo", {57643, 1, 2, 3, 4}, 3},
    {"HelpMenuBeforeItsLastFour", {57667, 1, 2, 3, 4, 5}, 2},
    {"FileMenuBeforeTheRecentFiles", {57600, 1, 2, 3, 57616, 57617}, 3},
    {"FileMenuWithoutRecentFilesAtTheEnd", {57600, 1, 2, 3}, 4},
    {"TwoItemEditMenuAtTheEnd", {57643, 1}, 2},
    // 3 - 4 wraps to the all-ones value: clamped to the end.
    {"ThreeItemHelpMenuClampedToTheEnd", {57667, 1, 2}, 3},
    {"OtherMenuAtTheEnd", {7, 8, 9}, 3},
};

INSTANTIATE_TEST_SUITE_P(Menus, InsertPositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const ::testing::TestParamInfo<PositionCase>& row)
                         { return row.param.name; });

// Five items starting with 57643 put the first new item at 5 - 2 = 3. The menu then has six, so
// the second belongs at 6 - 2 = 4, and the asked position 99 is cut down to that.
TEST_F(MenuWinTest, ItemsGoToTheNaturalPlaceWithTheirShortcutAfterATab)
{
    ShortcutService service;
    std::unique_ptr<wxMenu> menu = MenuOf({57643, 1, 2, 3, 4});
    CTarvioMenuWin wrapper(menu.get(), nullptr);
    {
        // The service is installed for this block only. The labels are read after it has gone,
        // which shows that the shortcut text is put into the item when it is added and not looked
        // up later.
        orlend::utils::ScopedHook installed(orlend::render::TarvioMenuHelper::SetUI, &service);
        // The state bits come back from the registry further down: 0x8 as check, and 0x1 on the
        // next item as disable. The last argument names the command whose shortcut is shown, not
        // the id of the new item.
        wrapper.AddItem(u"Again", &DoNothing, 0x8, 57643);
        wrapper.InsertItem(u"Plain", new orlend::render::CCommandFunction(&DoNothing), 99, 0x1, 0);
    }

    ASSERT_EQ(menu->GetMenuItemCount(), 7u);
    wxMenuItem* again = menu->FindItemByPosition(3);
    EXPECT_EQ(again->GetId(), orlend::viewer::ToWxMenuId(50000));
    EXPECT_EQ(again->GetItemLabel(), "Again\tCtrl+Z");
    // A position beyond the natural place inserts at it.
    wxMenuItem* plain = menu->FindItemByPosition(4);
    EXPECT_EQ(plain->GetId(), orlend::viewer::ToWxMenuId(50001));
    EXPECT_EQ(plain->GetItemLabel(), "Plain");
    // The state reaches the item only through the update handler.
    ASSERT_TRUE(again->IsCheckable());
    EXPECT_FALSE(again->IsChecked());
    EXPECT_FALSE(plain->IsCheckable());
    orlend::render::CommandUpdate update = orlend::render::UpdateRegistryCommand(50000);
    EXPECT_TRUE(update.check);
    EXPECT_FALSE(update.disable);
    EXPECT_TRUE(orlend::render::UpdateRegistryCommand(50001).disable);
    // LookupCommand hands out a reference of its own, which the caller must give back with
    // Release. Kept, it would hold the command alive after the registry lets go of it.
    orlend::render::CCommand* command = orlend::render::LookupCommand(50000);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetShortcutCommandId(), 57643);
    command->Release();
}

// Both calls pass the same command object. The first gives it id 50000, and the second must find
// that id and reuse it instead of taking 50001. The wrappers are temporaries, so the id has to
// live with the command and not with the menu it was added to.
TEST_F(MenuWinTest, OneCommandInTwoMenusKeepsItsId)
{
    std::unique_ptr<wxMenu> first = MenuOf({1});
    std::unique_ptr<wxMenu> second = MenuOf({});
    auto* command = new orlend::render::CCommandFunction(&DoNothing);
    CTarvioMenuWin(first.get(), nullptr).AddItem(u"One", command, 0, 0);
    CTarvioMenuWin(second.get(), nullptr).AddItem(u"One", command, 0, 0);
    EXPECT_EQ(first->FindItemByPosition(1)->GetId(), orlend::viewer::ToWxMenuId(50000));
    EXPECT_EQ(second->FindItemByPosition(0)->GetId(), orlend::viewer::ToWxMenuId(50000));
}

// Three items give 3 - 2 = 1 for the separator; with four the submenu goes to 4 - 2 = 2. Neither
// uses up a run-time id, so the inner item still gets 50000.
TEST_F(MenuWinTest, SubmenusAndSeparatorsGoToTheNaturalPlace)
{
    std::unique_ptr<wxMenu> menu = MenuOf({57643, 1, 2});
    CTarvioMenuWin wrapper(menu.get(), nullptr);
    wrapper.AddSeparator();
    // The caller owns the returned wrapper, hence the unique_ptr, while the wx submenu behind it
    // belongs to the parent menu.
    std::unique_ptr<orlend::render::CTarvioMenu> sub(wrapper.AddSubMenu(u"More"));
    ASSERT_NE(sub, nullptr);
    sub->AddItem(u"Inner", &DoNothing, 0, 0);
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    wxMenuItem* more = menu->FindItemByPosition(2);
    ASSERT_NE(more->GetSubMenu(), nullptr);
    EXPECT_EQ(more->GetItemLabel(), "More");
    EXPECT_EQ(more->GetSubMenu()->FindItemByPosition(0)->GetId(),
              orlend::viewer::ToWxMenuId(50000));
}

TEST_F(MenuWinTest, ADestroyedMenuQueuesItsRunTimeIdsOnly)
{
    int destroyed = 0;
    // Counts its own destruction through a pointer, since a local struct can't use the test's
    // local variables directly.
    struct Counted : orlend::render::CCommand
    {
        Counted(int id, int* count) : CCommand(id), m_count(count) {}
        ~Counted() override { ++*m_count; }
        int* m_count;
    };
    // The results of new are dropped on purpose: constructing a command with an id enters it in
    // the registry, which then holds it. Two of the ids are run-time ones and 57601 is a resource
    // command.
    new Counted(50010, &destroyed);
    new Counted(52999, &destroyed);
    new Counted(57601, &destroyed);
    {
        auto* menu = new CTvoMenu();
        menu->Append(orlend::viewer::ToWxMenuId(57601), "Resource");
        menu->Append(orlend::viewer::ToWxMenuId(52999), "Run time");
        // The submenu is a plain wxMenu, so the nested id is found only if the outer CTvoMenu also
        // walks its submenus when it is destroyed.
        auto* submenu = new wxMenu();
        submenu->Append(orlend::viewer::ToWxMenuId(50010), "Nested");
        menu->AppendSubMenu(submenu, "Sub");
        // The menu hangs on no frame or menu bar, so the test deletes it itself; wx deletes the
        // submenu along with it.
        delete menu;
    }
    EXPECT_EQ(destroyed, 0); // not before idle
    orlend::render::OnRegistryIdle();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(orlend::render::LookupCommand(50010), nullptr);
    EXPECT_EQ(orlend::render::LookupCommand(52999), nullptr);
    orlend::render::CCommand* resource = orlend::render::LookupCommand(57601);
    EXPECT_NE(resource, nullptr);
    // The looked-up reference must go back first, or DeleteAllCommands would leave the resource
    // command alive and the count at 2.
    resource->Release();
    // The registry's own reference to the resource command ends while the count still lives.
    orlend::render::DeleteAllCommands();
    EXPECT_EQ(destroyed, 3);
}

// The carried ids lose 32768: 50000 - 32768 = 17232. The same step takes 65534 to 32766, just
// below 0x7FFF (32767). Small ids such as 10508 stay as they are, so the way back must tell the
// two kinds apart.
TEST(WxMenuIdTest, CommandIdsAboveTheWxLimitAreCarriedLower)
{
    EXPECT_EQ(orlend::viewer::ToWxMenuId(50000), 17232);
    EXPECT_EQ(orlend::viewer::FromWxMenuId(17232), 50000);
    EXPECT_EQ(orlend::viewer::FromWxMenuId(orlend::viewer::ToWxMenuId(57667)), 57667);
    EXPECT_EQ(orlend::viewer::ToWxMenuId(10508), 10508);
    EXPECT_EQ(orlend::viewer::FromWxMenuId(10508), 10508);
    EXPECT_LT(orlend::viewer::ToWxMenuId(65534), 0x7FFF);
}

TEST_F(MenuWinTest, WithoutAMenuOrServiceNothingHappens)
{
    CTarvioMenuWin wrapper(nullptr, nullptr);
    wrapper.AddItem(u"None", &DoNothing, 0, 0);
    // A command no item takes and nothing else holds goes at once.
    int destroyed = 0;
    struct Counted : orlend::render::CCommand
    {
        explicit Counted(int* count) : m_count(count) {}
        ~Counted() override { ++*m_count; }
        int* m_count;
    };
    // AddItem takes charge of a new command even when there is no menu to put it in. The count is
    // 1 right after the call, with no idle step, unlike the removal that a destroyed menu queues.
    wrapper.AddItem(u"Dropped", new Counted(&destroyed), 0, 0);
    EXPECT_EQ(destroyed, 1);
    wrapper.AddSeparator();
    EXPECT_EQ(wrapper.AddSubMenu(u"None"), nullptr);
    EXPECT_FALSE(wrapper.TrackPopup(0, 0, nullptr));
    EXPECT_EQ(wrapper.GetInsertPosition(), 0u);

    // From here to the end of the test no service is installed, and the static helpers must answer
    // with null, empty or false instead of calling through the null pointer.
    orlend::utils::ScopedHook none(orlend::render::TarvioMenuHelper::SetUI, nullptr);
    EXPECT_EQ(orlend::render::TarvioMenuHelper::NewPopupMenu(), nullptr);
    EXPECT_EQ(orlend::render::TarvioMenuHelper::GetMenuBarMenu(1), nullptr);
    EXPECT_TRUE(orlend::render::TarvioMenuHelper::GetShortcutText(57643).empty());
    EXPECT_FALSE(orlend::render::TarvioMenuHelper::ShowPopupMenu(nullptr, 0, 0, nullptr));
    int x = 0;
    int y = 0;
    EXPECT_FALSE(orlend::render::TarvioMenuHelper::IsContextMenuKey(93, nullptr, x, y));
}

} // namespace
} // namespace viewertest
