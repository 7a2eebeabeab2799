// The scene navigation on its own: the wrapping steps for every selection, the counts over a
// page list and the name of an added scene.

#include "render/SceneNavigation.h"

#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/CViewPage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using orlend::render::SceneNavigation;
using orlend::utils::orlend_ustring;

struct SceneStepRow
{
    const char* name;
    int32_t count;
    // -1 stands for no selection, and as an expected result for no scene to go to.
    int32_t selected;
    int32_t next;
    int32_t previous;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of its raw bytes.
std::ostream& operator<<(std::ostream& out, const SceneStepRow& row)
{
    return out << row.name;
}

// Steps wrap at both ends: with three scenes, 2 goes on to 0 and 0 goes back to 2. With none
// selected, next is the first scene and previous the last; plain modular arithmetic from -1 would
// give 1 for previous, so that case needs its own handling.
const SceneStepRow kSceneStepRows[] = {
    {"NoScenes", 0, -1, -1, -1},           {"OneSceneSelected", 1, 0, 0, 0},
    {"OneSceneNoneSelected", 1, -1, 0, 0}, {"FirstOfThree", 3, 0, 1, 2},
    {"MiddleOfThree", 3, 1, 2, 0},         {"LastOfThreeWraps", 3, 2, 0, 1},
    {"NoneSelectedOfThree", 3, -1, 0, 2},
};

class SceneSteps : public testing::TestWithParam<SceneStepRow>
{
};

TEST_P(SceneSteps, WrapAroundTheEnds)
{
    const SceneStepRow& row = GetParam();
    EXPECT_EQ(SceneNavigation::NextIndex(row.count, row.selected), row.next);
    EXPECT_EQ(SceneNavigation::PreviousIndex(row.count, row.selected), row.previous);
}

INSTANTIATE_TEST_SUITE_P(Rows, SceneSteps, testing::ValuesIn(kSceneStepRows),
                         [](const testing::TestParamInfo<SceneStepRow>& row)
                         { return std::string(row.param.name); });

class SceneNavigationTest : public testing::Test
{
protected:
    // Position -1 appends, so pages take the indices 0, 1, 2 in the order of the calls.
    orlend::model::CViewPage* Add(const char* name, bool animated)
    {
        auto* page = new orlend::model::CViewPage(orlend_ustring(name), orlend_ustring(), 0);
        page->SetIncludedInAnimation(animated);
        m_list.InsertPage(page, -1);
        return page;
    }
    void TearDown() override { m_list.Clear(); }
    orlend::model::CPageList m_list;
};

TEST_F(SceneNavigationTest, WithoutAListNothingMoves)
{
    EXPECT_EQ(SceneNavigation::NextIndex(nullptr), -1);
    EXPECT_EQ(SceneNavigation::PreviousIndex(nullptr), -1);
    // An empty list answers like a missing one.
    EXPECT_EQ(SceneNavigation::NextIndex(&m_list), -1);
    EXPECT_EQ(SceneNavigation::CountAnimated(nullptr), 0);
    EXPECT_FALSE(SceneNavigation::HasSeveral(nullptr));
}

TEST_F(SceneNavigationTest, StepsFromTheSelectedSceneAndCountsTheAnimatedOnes)
{
    Add("A", true);
    // B sits at index 1 and is left out of the animation, yet stepping from it still works: next
    // is 2 and previous 0. Only the animated count passes over it, giving 3 of 4.
    orlend::model::CViewPage* b = Add("B", false);
    Add("C", true);
    Add("D", true);
    m_list.SetSelectedPage(b);
    EXPECT_EQ(SceneNavigation::NextIndex(&m_list), 2);
    EXPECT_EQ(SceneNavigation::PreviousIndex(&m_list), 0);
    EXPECT_EQ(SceneNavigation::CountAnimated(&m_list), 3);
    EXPECT_EQ(SceneNavigation::CountAnimated(&m_list, 2), 2);
    EXPECT_TRUE(SceneNavigation::HasSeveral(&m_list));
}

// A free name is kept, while a taken or empty one is replaced by a numbered name. Asking for a
// name adds no page, so the list's own MakeUniquePageName, called right after, must arrive at the
// same result.
TEST_F(SceneNavigationTest, AnAddedSceneKeepsAFreeNameAndIsNumberedOtherwise)
{
    Add("Front", true);
    EXPECT_EQ(SceneNavigation::NameForNewScene(m_list, u"Back"), orlend_ustring(u"Back"));
    EXPECT_EQ(SceneNavigation::NameForNewScene(m_list, u"Front"),
              m_list.MakeUniquePageName(u"Scene #"));
    EXPECT_EQ(SceneNavigation::NameForNewScene(m_list, orlend_ustring()),
              m_list.MakeUniquePageName(u"Scene #"));
    EXPECT_FALSE(SceneNavigation::HasSeveral(&m_list));
}

} // namespace
