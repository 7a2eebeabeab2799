// The edit-context stack on its own: the modes of nested instances, the active path, and the
// fading and hiding each top mode asks for.

#include "render/EditContextStack.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using orlend::render::EditContextStack;
using orlend::render::kDrawModeActive;
using orlend::render::kDrawModeOpenInstance;
using orlend::render::kDrawModeOtherInstance;
using orlend::render::kDrawModeOutside;

// Popping or leaving once too often must neither fail nor drive the depth below zero; the stack
// goes on reading as active.
TEST(EditContextStackTest, AnEmptyStackIsActiveAndExtraPopsDoNothing)
{
    EditContextStack stack;
    EXPECT_EQ(stack.TopMode(), kDrawModeActive);
    stack.PopMode();
    stack.LeavePath();
    EXPECT_EQ(stack.TopMode(), kDrawModeActive);
    EXPECT_EQ(stack.GetPathDepth(), 0);
    EXPECT_FALSE(stack.IsInEditContext());
    EXPECT_FALSE(stack.FadesColors());
}

TEST(EditContextStackTest, ModesAndPathNestAndUnwindInOrder)
{
    EditContextStack stack;
    // Starting a model with false puts one Outside entry at the bottom, which is what the later
    // pops come down to.
    stack.BeginModel(false);
    EXPECT_EQ(stack.TopMode(), kDrawModeOutside);
    // No entity lives at these addresses. They only have to differ, as the path is compared by
    // pointer and must not be read through.
    auto* outer = reinterpret_cast<orlend::model::CEntity*>(0x10);
    auto* inner = reinterpret_cast<orlend::model::CEntity*>(0x20);
    stack.EnterPath(outer);
    stack.PushMode(kDrawModeOpenInstance);
    stack.EnterPath(inner);
    stack.PushMode(kDrawModeOtherInstance);
    EXPECT_EQ(stack.GetPath(), (orlend::render::InstancePathList{outer, inner}));
    EXPECT_EQ(stack.TopMode(), kDrawModeOtherInstance);
    // Modes and path are unwound by separate calls. After this pair the inner instance is gone
    // from both, while the outer one is still on the path and its open mode is on top again.
    stack.PopMode();
    stack.LeavePath();
    EXPECT_EQ(stack.TopMode(), kDrawModeOpenInstance);
    EXPECT_EQ(stack.GetPath(), (orlend::render::InstancePathList{outer}));
    stack.PopMode();
    EXPECT_EQ(stack.TopMode(), kDrawModeOutside);
    // This removes the Outside entry made by BeginModel, and the now empty stack reads as active
    // again.
    stack.PopMode();
    EXPECT_EQ(stack.TopMode(), kDrawModeActive);
    stack.BeginModel(true);
    EXPECT_EQ(stack.TopMode(), kDrawModeActive);
}

// The mode inside an instance entered from an outer mode.
struct EditInstanceRow
{
    const char* name;
    int outer;
    bool inactiveHidden;
    bool ofEditedComponent;
    bool isOpenPath;
    int expected;
};

// Lets the test library print the row's name when a case fails, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const EditInstanceRow& row)
{
    return out << row.name;
}

// The rows fix an order of precedence. The edited component is decided first: OpenInstance on the
// open path, OtherInstance elsewhere, even when inactive parts are hidden. For other components
// hiding gives Active, and without hiding the outer mode carries on.
const EditInstanceRow kInstanceRows[] = {
    {"OtherComponentKeepsTheOuterMode", kDrawModeOutside, false, false, false, kDrawModeOutside},
    {"HiddenInactivePartsMakeItActive", kDrawModeOutside, true, false, false, kDrawModeActive},
    {"TheEditedComponentOnTheOpenPath", kDrawModeOutside, false, true, true, kDrawModeOpenInstance},
    {"TheEditedComponentElsewhere", kDrawModeActive, false, true, false, kDrawModeOtherInstance},
    {"TheEditedComponentWinsOverHiding", kDrawModeOutside, true, true, false,
     kDrawModeOtherInstance},
};

class EditContextInstances : public testing::TestWithParam<EditInstanceRow>
{
};

TEST_P(EditContextInstances, TakeTheirMode)
{
    const EditInstanceRow& row = GetParam();
    EditContextStack stack;
    // The outer mode is read from the top of the stack, so it has to be pushed before asking.
    stack.PushMode(row.outer);
    EXPECT_EQ(stack.ModeInsideInstance(row.inactiveHidden, row.ofEditedComponent, row.isOpenPath),
              row.expected);
    // Asking changes nothing.
    EXPECT_EQ(stack.TopMode(), row.outer);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditContextInstances, testing::ValuesIn(kInstanceRows),
                         [](const testing::TestParamInfo<EditInstanceRow>& row)
                         { return std::string(row.param.name); });

// What each top mode fades and hides, under the two hide settings.
struct EditModeRow
{
    const char* name;
    int mode;
    // Also the expected value of FadesColors, since the test requires the two answers to agree for
    // each mode.
    bool inEditContext;
    bool fadesAsOutside;
    bool hiddenByInactive;
    bool hiddenByInstance;
};

std::ostream& operator<<(std::ostream& out, const EditModeRow& row)
{
    return out << row.name;
}

// Only OtherInstance and Outside count as edit context, and each reacts to a different hide
// setting: Outside to the hiding of inactive parts, OtherInstance to the hiding of instances. The
// two active modes are never hidden.
const EditModeRow kModeRows[] = {
    {"Active", kDrawModeActive, false, false, false, false},
    {"OpenInstance", kDrawModeOpenInstance, false, false, false, false},
    {"OtherInstance", kDrawModeOtherInstance, true, false, false, true},
    {"Outside", kDrawModeOutside, true, true, true, false},
};

class EditContextModes : public testing::TestWithParam<EditModeRow>
{
};

TEST_P(EditContextModes, FadeAndHideAsTheirMode)
{
    const EditModeRow& row = GetParam();
    EditContextStack stack;
    stack.PushMode(row.mode);
    EXPECT_EQ(stack.IsInEditContext(), row.inEditContext);
    EXPECT_EQ(stack.FadesColors(), row.inEditContext);
    EXPECT_EQ(stack.FadesAsOutside(), row.fadesAsOutside);
    // The settings are switched on one at a time, so that a mode reacting to the wrong one is
    // caught; with both off nothing may be hidden.
    EXPECT_EQ(stack.Hides(true, false), row.hiddenByInactive);
    EXPECT_EQ(stack.Hides(false, true), row.hiddenByInstance);
    EXPECT_FALSE(stack.Hides(false, false));
}

INSTANTIATE_TEST_SUITE_P(Rows, EditContextModes, testing::ValuesIn(kModeRows),
                         [](const testing::TestParamInfo<EditModeRow>& row)
                         { return std::string(row.param.name); });

} // namespace
