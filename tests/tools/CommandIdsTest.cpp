/*
 * Guards the command and window ids against clashes at run time, since two constants with the same
 * value compile without complaint. The single ids and the id ranges are listed by hand, and the
 * tests read only these two lists, so a new id is covered once it has been added to one of them.
 * Single ids are compared with each other by sorting, and ranges are then compared with the single
 * ids and with one another.
 */
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tools_tests
{
namespace
{

using namespace orlend::commands;

// Every id that stands for one command or one window.
// clang-format off
const std::vector<int> kSingleIds = {
    kViewTopCommand, kViewFrontCommand, kViewRightCommand, kViewLeftCommand, kViewBackCommand,
    kViewBottomCommand, kViewIsoCommand, kOrbitToolCommand, kZoomToolCommand, kWalkToolCommand,
    kPanToolCommand, kLookAroundToolCommand, kZoomWindowToolCommand, kFieldOfViewToolCommand,
    kZoomExtentsCommand, kExitCameraToolCommand, kPreviousCameraCommand, kNextCameraCommand,
    kPerspectiveCommand, kParallelProjectionCommand, kTwoPointPerspectiveCommand,
    kZoomToPhotoCommand, kBoundsToolCommand, kColorByLayerToolCommand, kXRayCommand,
    kWireframeCommand, kHiddenLineCommand, kShadedCommand, kShadedWithTexturesCommand,
    kMonochromeCommand, kWireframeButton, kHiddenLineButton, kShadedButton, kXRayButton,
    kShadedWithTexturesButton, kMonochromeButton, kProfileEdgesButton, kExtendedEdgesButton,
    kJitterEdgesButton, kEdgesButton, kDepthCueButton, kEndpointsButton, kFogButton,
    kBackEdgesButton, kTransparentMaterialsButton, kHiddenGeometryCommand, kGuidesCommand,
    kSectionPlanesCommand, kSectionCutsCommand, kAxesCommand, kShadowsCommand, kShadowsButton,
    kToggleShadowsCommand, kShadowDatePlaceholder, kShadowTimePlaceholder, kNextSceneCommand,
    kPreviousSceneCommand, kPlayCommand, kStandardToolbarCommand, kCameraToolbarCommand,
    kSceneTabsCommand, kViewsToolbarCommand, kShadowsToolbarCommand, kLargeButtonsCommand,
    kStylesToolbarCommand, kNewTrayCommand, kTrayPlaceholderCommand, kCustomizeCommand,
    kExitCommand, ID_VIEW_TOOLBAR, kModelInfoCommand, kActivateModelInfoCommand, kFileNewCommand,
    kFileOpenCommand, kPrintSetupCommand, kEditUndoCommand, kAboutCommand, kHelpFinderCommand,
    kPreferencesCommand, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW,
    kPagesButtonCommand, kActivationPingSucceededCommand, kActivationPingFailedCommand,
    kShadowsToolbarId, kStandardToolbarId, kStylesToolbarId, kCameraToolbarId, kViewsToolbarId,
    kStatusBarId, kTabsId
};
// clang-format on

// The ranges of ids that stand for a run of commands or windows, each as [first, last].
struct IdRange
{
    // Used only in failure messages, to tell which range is at fault.
    const char* name;
    // Both ends belong to the range, so a range of one id has first equal to last.
    int first;
    int last;
};

// The last id is the first plus the count minus one: a run of 10 ids from 100 ends at 109, and 110
// is already free for something else.
const std::vector<IdRange> kRanges = {
    {"toggle tray", kFirstToggleTrayCommand, kFirstToggleTrayCommand + kTrayCommandsPerKind - 1},
    {"delete tray", kFirstDeleteTrayCommand, kFirstDeleteTrayCommand + kTrayCommandsPerKind - 1},
    {"display settings", kFirstDisplaySettingsCommand,
     kFirstDisplaySettingsCommand + kTrayCommandsPerKind - 1},
    {"shadow settings", kFirstShadowSettingsCommand,
     kFirstShadowSettingsCommand + kTrayCommandsPerKind - 1},
    {"rename tray", kFirstRenameTrayCommand, kFirstRenameTrayCommand + kTrayCommandsPerKind - 1},
    {"recent files", kFirstRecentFileCommand, kLastRecentFileCommand},
    {"registry", kFirstRegistryCommandId, kLastRoutedCommandId},
    {"user toolbars", kFirstUserToolbarId, kLastUserToolbarId},
};

// Two names for one number would send one menu item to two handlers.
TEST(CommandIdsTest, NoTwoNamesShareANumber)
{
    // The shared list is const, so a copy is sorted.
    std::vector<int> sorted = kSingleIds;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal numbers side by side, so one pass finds them: 3, 5, 5, 9 would stop at
    // the first 5, while distinct ids run through to the end.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(CommandIdsTest, RangesHoldNoOtherIdAndDoNotOverlap)
{
    for (const IdRange& range : kRanges)
    {
        // A reversed range would pass the checks below unnoticed, because no id is both at least
        // 20 and at most 10.
        EXPECT_LE(range.first, range.last) << range.name;
        for (int id : kSingleIds)
        {
            EXPECT_FALSE(id >= range.first && id <= range.last) << range.name << " holds " << id;
        }
        for (const IdRange& other : kRanges)
        {
            // Rows are told apart by address, not by value, so two rows with identical bounds are
            // still compared and fail.
            if (&other != &range)
            {
                // Two ranges are apart when one ends before the other begins: 10 to 19 and 20 to
                // 29 pass, 10 to 20 and 20 to 29 do not. Each pair is met from both sides, so an
                // overlap is reported twice.
                EXPECT_TRUE(other.last < range.first || other.first > range.last)
                    << range.name << " overlaps " << other.name;
            }
        }
    }
}

} // namespace
} // namespace tools_tests
