// The command table against the program's command lists, row by row: the menu text and the
// status-bar prompt of every view and frame command (menu texts compared before their key name,
// which the menus write in the toolkit's names), and the rules that hold across the table: one
// row per id, a key name in a menu text only with a key, a toolbar image only from the image
// list's keys.

#include "tools/CommandTable.h"

#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>

namespace
{

using namespace orlend::commands;

struct ExpectedRow
{
    int id;
    // Null: the command has no menu item (a toolbar or accelerator command).
    const char* menuText;
    // Null: no prompt.
    const char* prompt;
};

std::ostream& operator<<(std::ostream& out, const ExpectedRow& row)
{
    return out << row.id;
}

// The program's command lists: the view's camera, tool, face-style, edge, scene and printing
// commands, then the frame's.
const ExpectedRow kExpected[] = {
    {10501, "&Top", "Move the camera to the top view of the model."},
    {10506, "B&ottom", "Move the camera to the bottom view of the model."},
    {10502, "&Front", "Move the camera to the front view of the model."},
    {10505, "&Back", "Move the camera to the back view of the model."},
    {10504, "&Left", "Move the camera to the left view of the model."},
    {10503, "&Right", "Move the camera to the right view of the model."},
    {10507, "&Iso", "Move the camera to the nearest isometric view of the model."},
    {10529, "Previous", "Undo to the previous camera view."},
    {10629, "Next", nullptr},
    {10630, "P&arallel Projection", nullptr},
    {10519, "P&erspective", "Toggle perspective viewing on or off"},
    {10627, nullptr, nullptr},
    {10527, "Zoom &Extents", "Zoom the camera view in or out to show the entire model."},
    {10625, "Zoom to P&hoto", nullptr},
    {10530, nullptr, "Exit camera operation"},
    {10508, "&Orbit", "Orbit the camera view about the model."},
    {10523, "&Pan", "Pan the camera view vertically or horizontally."},
    {10509, "&Zoom", "Zoom the camera view in or out."},
    {21494, "Field Of View", "Field of View"},
    {10526, "Zoom &Window", "Zoom the camera to show everything inside the selected window."},
    {10520, "&Walk", "Walk with the camera"},
    {10525, "&Look Around", "Pivot camera view about a stationary point."},
    {10597, "Wireframe", nullptr},
    {10598, "Hidden Line", nullptr},
    {10599, "Shaded", nullptr},
    {10600, "Shaded With Textures", nullptr},
    {10601, "Monochrome", nullptr},
    {10596, "X-ray", nullptr},
    {10510, nullptr, "Display only edges in the model"},
    {10511, nullptr, "Hide all back edges and face colors in the model."},
    {10512, nullptr, "Display the model with solid colored faces."},
    {10539, nullptr, "Display the model with textured faces"},
    {10593, nullptr, "Display the model with only front and back face colors"},
    {10513, nullptr, "Display the model with globally transparent faces"},
    {10614, nullptr, nullptr},
    {10619, nullptr, "Display the model with back edges dashed"},
    {10603, nullptr, "Profile Edges"},
    {10615, nullptr, nullptr},
    {10604, nullptr, "Extended Edges"},
    {10616, nullptr, nullptr},
    {10605, nullptr, "Jitter Edges"},
    {59394, nullptr, "Transparent Materials"},
    {10618, nullptr, nullptr},
    {21154, "&Hidden Geometry", nullptr},
    {21980, "Guides", nullptr},
    {21347, "Section Planes", nullptr},
    {21348, "Section Cuts", nullptr},
    {10522, "&Axes", nullptr},
    {10602, "Shadows", nullptr},
    {10545, nullptr, "Toggle shadows on and off."},
    {10535, "Ne&xt Scene", "Display the next scene"},
    {10536, "P&revious Scene", "Display the previous scene"},
    {10552, "&Play", "Play/pause scene-based animation in the model."},
    {57607, "&Print...", "Print the active model."},
    {57608, nullptr, nullptr},
    {57609, "Print Pre&view", nullptr},
    {10531, "&Standard", nullptr},
    {10532, "&Camera", nullptr},
    {10537, "&Views", nullptr},
    {10576, "St&yles", nullptr},
    {10546, "S&hadows", nullptr},
    {10551, "Large &Buttons", nullptr},
    {21982, "Customize...", "Customize..."},
    {10534, nullptr, "Show or hide the scene tabs"},
    {10634, "New Tray", nullptr},
};

// A menu text up to its key name.
std::string WithoutKeyName(const char* text)
{
    const std::string whole(text);
    return whole.substr(0, whole.find('\t'));
}

class CommandTableRows : public ::testing::TestWithParam<ExpectedRow>
{
};

TEST_P(CommandTableRows, RowHoldsTheCommandsTexts)
{
    const ExpectedRow& expected = GetParam();
    const CommandRow* row = FindCommandRow(expected.id);
    ASSERT_NE(row, nullptr);
    if (expected.menuText == nullptr)
    {
        EXPECT_EQ(row->menuText, nullptr);
    }
    else
    {
        ASSERT_NE(row->menuText, nullptr);
        EXPECT_EQ(WithoutKeyName(row->menuText), expected.menuText);
    }
    if (expected.prompt == nullptr)
    {
        EXPECT_EQ(row->prompt, nullptr);
    }
    else
    {
        ASSERT_NE(row->prompt, nullptr);
        EXPECT_STREQ(row->prompt, expected.prompt);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandTableRows, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<ExpectedRow>& param)
                         { return "Id" + std::to_string(param.param.id); });

TEST(CommandTableTest, EveryIdHasOneRow)
{
    std::set<int> seen;
    for (const CommandRow& row : kCommandTable)
    {
        EXPECT_NE(row.id, 0);
        EXPECT_TRUE(seen.insert(row.id).second) << row.id;
    }
}

TEST(CommandTableTest, KeyNamesInMenuTextsHaveTheirKeys)
{
    // A menu that names a key the accelerators do not give would promise a key that does
    // nothing; a key without its name in the menu is allowed (Ctrl+N has no item).
    for (const CommandRow& row : kCommandTable)
    {
        if (row.menuText == nullptr || std::strchr(row.menuText, '\t') == nullptr)
        {
            continue;
        }
        const std::string keyName = std::strchr(row.menuText, '\t') + 1;
        const CommandAccelerator& key = row.accelerator;
        if (keyName == "PgUp")
        {
            EXPECT_EQ(key.key, CommandKey::PageUp) << row.id;
        }
        else if (keyName == "PgDn")
        {
            EXPECT_EQ(key.key, CommandKey::PageDown) << row.id;
        }
        else
        {
            ASSERT_EQ(keyName.rfind("Ctrl+", 0), 0u) << row.id;
            EXPECT_EQ(key.key, CommandKey::Letter) << row.id;
            EXPECT_TRUE(key.control) << row.id;
            EXPECT_EQ(std::string(1, key.letter), keyName.substr(5)) << row.id;
        }
    }
}

TEST(CommandTableTest, ContextTextFallsBackToTheMenuText)
{
    EXPECT_STREQ(CommandContextText(kWalkToolCommand), "W&alk");
    EXPECT_STREQ(CommandContextText(kOrbitToolCommand), "&Orbit");
    EXPECT_STREQ(CommandContextText(kExitCameraToolCommand), "E&xit");
    EXPECT_EQ(CommandContextText(1), nullptr);
    EXPECT_EQ(CommandImageKey(1), 0);
}

} // namespace
