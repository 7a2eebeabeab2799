// The shadow developer aids: the debug menu on a recording menu service, trace scopes, the
// debug log in the user's state folder and the array logs.

#include "shadows/shadows/ShadowDebug.h"

#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "shadows/shadows/ShadowVertexArrays.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CTarvioMenu.h"
#include "tools/CommandRegistry.h"
#include "tools/TarvioMenuHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace orlend;
namespace ShadowDebug = orlend::shadows::ShadowDebug;

// Checks the developer aids of the shadow code by what they leave behind: menu items, stderr
// lines, logged strings and a file. For the menu, a fake UI service hands out menus that write
// their items into one flat list, and the fixture finds items there by text, runs their commands
// and reads their flags. Flags are taken when an item is added, so a test must build the menu
// again to see a changed setting. Settings, the UI service and the environment variable outlive a
// single test, so the fixtures put them back.
struct MenuItem
{
    std::string text;
    render::CCommand* command;
    unsigned flags;
};

// Keeps every item, submenus' items after a "> name" line.
class RecordingMenu : public render::CTarvioMenu
{
public:
    explicit RecordingMenu(std::vector<MenuItem>* items) : m_items(items) {}
    ~RecordingMenu() override = default;
    void AddItem(const utils::orlend_ustring& text, render::CCommand* command, unsigned flags,
                 int) override
    {
        m_items->push_back({text.ToUtf8(), command, flags});
    }
    // The submenu writes into its parent's list, so its items follow its own line as long as it is
    // filled before the parent goes on. Nothing marks where a submenu ends.
    render::CTarvioMenu* AddSubMenu(const utils::orlend_ustring& text) override
    {
        m_items->push_back({"> " + text.ToUtf8(), nullptr, 0});
        return new RecordingMenu(m_items);
    }

private:
    std::vector<MenuItem>* m_items;
};

class RecordingMenuService : public render::TarvioMenuHelper::UI
{
public:
    render::CTarvioMenu* NewPopupMenu() override { return new RecordingMenu(&items); }
    std::vector<MenuItem> items;
};

class ShadowDebugMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ShadowDebug::ResetSettings();
        m_previous = render::TarvioMenuHelper::SetUI(&m_service);
    }
    void TearDown() override
    {
        TearDownItems();
        render::TarvioMenuHelper::SetUI(m_previous);
        ShadowDebug::ResetSettings();
    }
    // A fresh menu; the items of the one before are released.
    std::vector<MenuItem>& Build()
    {
        TearDownItems();
        // The list belongs to the service, so it outlives this menu, which is deleted when Build
        // returns. The commands in it are released by the next Build or by TearDown.
        std::unique_ptr<render::CTarvioMenu> menu(ShadowDebug::BuildMenu());
        EXPECT_NE(menu, nullptr);
        return m_service.items;
    }
    void TearDownItems()
    {
        for (const MenuItem& item : m_service.items)
        {
            if (item.command != nullptr)
            {
                item.command->Release();
            }
        }
        m_service.items.clear();
    }
    void Choose(const std::string& text)
    {
        for (const MenuItem& item : m_service.items)
        {
            if (item.text == text && item.command != nullptr)
            {
                item.command->Execute();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text;
    }
    unsigned FlagsOf(const std::string& text)
    {
        for (const MenuItem& item : m_service.items)
        {
            if (item.text == text)
            {
                return item.flags;
            }
        }
        // A missing text gives a value that no test expects, so a comparison with 0 fails instead
        // of passing as an item without flags.
        return 0xFFFF;
    }

    RecordingMenuService m_service;
    render::TarvioMenuHelper::UI* m_previous = nullptr;
};

TEST_F(ShadowDebugMenuTest, ItemsShowTheSettingsAndChoosingChangesThem)
{
    std::vector<std::string> texts;
    for (const MenuItem& item : Build())
    {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "> Use Zpass+", "Always", "When Inside", "Never", "Use Zpass+ tweak",
                         "Use Polygon Offset", "Do Stencil Snapshot", "Add Eye/Sun Ray",
                         "> Draw Debug Volumes", "All", "Front Sides", "Back Sides", "ZPP Caps"}));
    EXPECT_EQ(FlagsOf("When Inside"), 8U);
    EXPECT_EQ(FlagsOf("Always"), 0U);
    EXPECT_EQ(FlagsOf("Use Zpass+ tweak"), 8U);
    EXPECT_EQ(FlagsOf("Use Polygon Offset"), 8U);
    EXPECT_EQ(FlagsOf("Do Stencil Snapshot"), 0U);

    Choose("Never");
    Build();
    EXPECT_EQ(ShadowDebug::GetZpassPlusMode(), 0);
    EXPECT_EQ(FlagsOf("Use Zpass+ tweak"), 8U | 1U) << "greyed, check mark kept";

    Choose("Back Sides");
    EXPECT_EQ(ShadowDebug::GetDebugVolumeFlags(), 2);
    Build();
    Choose("All");
    EXPECT_EQ(ShadowDebug::GetDebugVolumeFlags(), 0) << "a set bit is cleared";
    // There is no Build between the two choices: the command works from the current setting, not
    // from the one shown when the menu was built. The flags go from 2 to 0 to 7.
    Choose("All");
    EXPECT_EQ(ShadowDebug::GetDebugVolumeFlags(), 7);
    Build();
    EXPECT_EQ(FlagsOf("All"), 8U);
    Choose("Do Stencil Snapshot");
    EXPECT_TRUE(ShadowDebug::GetStencilSnapshot());
    Choose("Add Eye/Sun Ray"); // no current view: nothing happens
}

TEST(ShadowDebugMenu, NoMenuWithoutTheService)
{
    render::TarvioMenuHelper::UI* previous = render::TarvioMenuHelper::SetUI(nullptr);
    EXPECT_EQ(ShadowDebug::BuildMenu(), nullptr);
    render::TarvioMenuHelper::SetUI(previous);
}

TEST(ShadowTraceScopes, NestedScopesIndentBothTheirLines)
{
    testing::internal::CaptureStderr();
    {
        // The inner block ends both scopes before the capture is read. Locals are destroyed in
        // reverse order, so the inner scope closes first. The %s must come out unchanged, which
        // shows that a name is not taken as a format string.
        shadows::ShadowTraceScope outer("outer");
        shadows::ShadowTraceScope inner("in%sner");
    }
    std::istringstream lines(testing::internal::GetCapturedStderr());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
    {
        // The time taken varies, so the line is cut before it. A line without that text stays
        // whole, because find gives npos.
        got.push_back(line.substr(0, line.find(" took ")));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"  > outer", "    > in%sner", "    < in%sner",
                                             "  < outer"}));
    EXPECT_EQ(ShadowDebug::GetTraceDepth(), 0);
}

TEST(ShadowArrayLogs, CountPointsIndicesAndTheSaving)
{
    shadows::ShadowVertexArrayQuads quads(true);
    using geometry::CPoint3d;
    // The two quads share the corners (1, 0, 0) and (1, 1, 0), so 8 corners become 6 points.
    // Without indices they would take 8 * 12 = 96 bytes.
    quads.AddQuad(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0), CPoint3d(0, 1, 0));
    quads.AddQuad(CPoint3d(1, 0, 0), CPoint3d(2, 0, 0), CPoint3d(2, 1, 0), CPoint3d(1, 1, 0));
    static std::vector<std::string> lines;
    lines.clear();
    const uint32_t bytes = ShadowDebug::LogQuadArray(
        [](const utils::orlend_ustring& line) { lines.push_back(line.ToUtf8()); }, quads, "sides");
    // Capacities depend on how the arrays grow, so the expected size is read from them: 12 bytes a
    // point and 16 a quad.
    const uint32_t expected = static_cast<uint32_t>(quads.VertexCapacity()) * 12U +
                              static_cast<uint32_t>(quads.Primitives().capacity()) * 16U;
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].rfind("- sides: points size=(6) capacity=(8) bytes=(96) quads size=(2) ", 0),
              0U)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("- sides: non indexed bytes=(96) savings=", 0), 0U) << lines[1];

    shadows::ShadowVertexArrayLines empty(true);
    // With an empty array the null callback must not be called.
    EXPECT_EQ(ShadowDebug::LogLineArray(nullptr, empty, "none"), 0U);
}

class ShadowDebugLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_STATE_HOME");
        m_hadState = previous != nullptr;
        // A copy, since the setenv below may invalidate the pointer from getenv. m_hadState tells
        // a variable set to an empty string from one that was not set.
        m_previousState = previous != nullptr ? previous : "";
        setenv("XDG_STATE_HOME", (m_home.Root() + "/state").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadState)
        {
            setenv("XDG_STATE_HOME", m_previousState.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_STATE_HOME");
        }
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    tarvio::testing::ScopedTempHome m_home;
    bool m_hadState = false;
    std::string m_previousState;
};

TEST_F(ShadowDebugLogTest, WritesInTheUsersStateFolderAndNeverThroughALink)
{
    const std::string path = ShadowDebug::GetDebugLogPath().ToUtf8();
    EXPECT_EQ(path, m_home.Root() + "/state/tarvio/debug.log");
    // A link where the log goes is refused, not followed.
    const std::string target = m_home.Root() + "/elsewhere";
    std::ofstream(target) << "keep";
    // symlink fails if state/tarvio does not exist, so the folder has to be there once the path
    // has been asked for.
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    testing::internal::CaptureStderr();
    ShadowDebug::WriteDebugLog("first %d\n", 1);
    EXPECT_EQ(Read(target), "keep");
    ASSERT_EQ(unlink(path.c_str()), 0);

    // With the link gone the log file is made anew, and the next write appends to it. The refused
    // line reached stderr only.
    ShadowDebug::WriteDebugLog("second %S\n", "line");
    ShadowDebug::WriteDebugLog("third\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first 1\nsecond line\nthird\n");
    EXPECT_EQ(Read(path), "second line\nthird\n");
}

} // namespace
