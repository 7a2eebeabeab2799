// The display override: what each flag changes while it lives, silence during Apply, the
// codes and the restore notification when it ends, and the inert forms.

#include "appearance/DisplayOverride.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CDrawingElement.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

using appearancetest::NotificationRecorder;
using orlend::appearance::CRenderingOptions;
using orlend::appearance::DisplayOverride;
using orlend::utils::CColor;
namespace flags = orlend::appearance;

const CColor kWhite(255, 255, 255, 255);
const CColor kBlack(0, 0, 0, 255);
const CColor kSky(40, 90, 160, 255);

// Records the data pointer of every restore notification.
class RestoreRecorder : public orlend::IObserver
{
public:
    RestoreRecorder()
    {
        ::GetNotificationCenter().AddObserver("DisplayOverrideRestoreNotification", this);
    }
    ~RestoreRecorder() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override { views.push_back(data); }
    std::vector<void*> views;
};

class DisplayOverrideTest : public ::testing::Test
{
protected:
    DisplayOverrideTest()
    {
        view.answers.model = &model;
        CRenderingOptions& o = Options();
        o.SetDisplayMorrelAxes(true);
        o.SetShowViewName(true);
        o.SetDisplayInstanceAxes(true);
        o.SetDisplayEditContext(true);
        o.SetViewStateFlag2(true);
        o.SetEdgeType(2);
        o.SetJitterEdges(true);
        o.SetDrawSilhouettes(true);
        o.SetDrawHorizon(true);
        o.SetDrawGround(true);
        o.SetDisplayWatermarks(true);
        o.SetDisplayText(true);
        o.SetDisplayDims(true);
        o.SetBackgroundColor(kSky);
        o.SetForegroundColor(kWhite);
        Shadow().SetDisplayShadowsSilently(true);
        Shadow().SetDisplayNorth(true);
        model.GetSelection().Add(&selected, true);
    }
    ~DisplayOverrideTest() override { model.GetSelection().Remove(&selected, true); }

    CRenderingOptions& Options() { return *model.GetRenderingOptions(); }
    orlend::appearance::CShadowInfo& Shadow() { return *model.GetShadowInfo(); }

    orlend::model::CTarvioModel model;
    tarvio::testing::FakeModelView view;
    orlend::model::CDrawingElement selected;
};

struct FlagCase
{
    const char* name;
    uint32_t flags;
    std::function<bool(const CRenderingOptions&)> holdsWhileActive;
};

TEST_F(DisplayOverrideTest, EachFlagChangesItsOptionsUntilTheEnd)
{
    const std::vector<FlagCase> cases = {
        {"none", 0,
         [](const CRenderingOptions& o)
         {
             return !o.GetDisplayMorrelAxes() && !o.GetShowViewName() &&
                    !o.GetDisplayInstanceAxes() && !o.GetDisplayEditContext() &&
                    !o.GetViewStateFlag2() && o.GetEdgeType() == 2 && o.GetDisplayText();
         }},
        {"plain", flags::PlainStyle,
         [](const CRenderingOptions& o)
         {
             return o.GetEdgeType() == 0 && !o.GetJitterEdges() && !o.GetDrawSilhouettes() &&
                    !o.GetDrawHorizon() && !o.GetDrawGround() && !o.GetDisplayWatermarks() &&
                    o.GetBackgroundColor() == kWhite && o.GetForegroundColor() == kBlack;
         }},
        {"no annotations", flags::NoAnnotations,
         [](const CRenderingOptions& o)
         { return !o.GetDisplayText() && !o.GetDisplayDims() && o.GetDisplayWatermarks(); }},
        {"white background", flags::WhiteBackground,
         [](const CRenderingOptions& o)
         {
             return o.GetBackgroundColor() == kWhite && o.GetForegroundColor() == kBlack &&
                    o.GetEdgeType() == 2;
         }},
        {"no watermarks", flags::NoWatermarks,
         [](const CRenderingOptions& o) { return !o.GetDisplayWatermarks(); }},
        {"show axes", flags::ShowAxes,
         [](const CRenderingOptions& o) { return o.GetDisplayMorrelAxes(); }},
        {"keep axes", flags::KeepAxes,
         [](const CRenderingOptions& o) { return o.GetDisplayMorrelAxes(); }},
        {"mark", flags::MarkOverride,
         [](const CRenderingOptions& o) { return o.GetOverrideMarker(); }},
        {"keep decorations", flags::KeepViewDecorations,
         [](const CRenderingOptions& o)
         {
             return o.GetShowViewName() && o.GetDisplayInstanceAxes() &&
                    o.GetDisplayEditContext() && o.GetViewStateFlag2() && !o.GetDisplayMorrelAxes();
         }},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NotificationRecorder options(orlend::notifications::kRenderingOptionsChange);
        NotificationRecorder shadow(orlend::notifications::kShadowNotification);
        RestoreRecorder restored;
        {
            DisplayOverride scoped(&view, c.flags);
            EXPECT_TRUE(scoped.IsActive());
            EXPECT_TRUE(c.holdsWhileActive(Options()));
            EXPECT_FALSE(Shadow().GetDisplayNorth());
            EXPECT_EQ(selected.IsSelected(), (c.flags & flags::KeepViewDecorations) != 0);
            // Observers heard nothing of Apply.
            EXPECT_TRUE(options.codes.empty());
            EXPECT_TRUE(shadow.codes.empty());
        }
        EXPECT_TRUE(Options().GetDisplayMorrelAxes());
        EXPECT_TRUE(Options().GetShowViewName());
        EXPECT_TRUE(Options().GetDisplayInstanceAxes());
        EXPECT_EQ(Options().GetEdgeType(), 2);
        EXPECT_EQ(Options().GetBackgroundColor(), kSky);
        EXPECT_TRUE(Options().GetDisplayText());
        EXPECT_FALSE(Options().GetOverrideMarker());
        EXPECT_TRUE(Shadow().GetDisplayNorth());
        EXPECT_TRUE(selected.IsSelected());
        ASSERT_FALSE(options.codes.empty());
        EXPECT_EQ(options.codes.back(), 0);
        EXPECT_EQ(shadow.codes, std::vector<int32_t>{5});
        EXPECT_EQ(restored.views,
                  std::vector<void*>{static_cast<orlend::render::IModelView*>(&view)});
    }
}

TEST_F(DisplayOverrideTest, PlainStyleRestoresTheColoursWithTheirCodes)
{
    NotificationRecorder options(orlend::notifications::kRenderingOptionsChange);
    {
        DisplayOverride scoped(&view, flags::PlainStyle);
        EXPECT_TRUE(options.codes.empty());
    }
    auto heard = [&](int32_t code)
    { return std::find(options.codes.begin(), options.codes.end(), code) != options.codes.end(); };
    for (int32_t code : {12, 13, 38, 6, 8, 48, 49, 55})
    {
        EXPECT_TRUE(heard(code)) << code;
    }
    EXPECT_EQ(options.codes.back(), 0);
}

TEST_F(DisplayOverrideTest, NoShadowsIsSilentBothWays)
{
    NotificationRecorder shadow(orlend::notifications::kShadowNotification);
    {
        DisplayOverride scoped(&view, flags::NoShadows);
        EXPECT_FALSE(Shadow().GetDisplayShadows());
    }
    EXPECT_TRUE(Shadow().GetDisplayShadows());
    // Only DisplayNorth coming back is heard.
    EXPECT_EQ(shadow.codes, std::vector<int32_t>{5});
}

TEST_F(DisplayOverrideTest, WithoutAViewNothingHappens)
{
    NotificationRecorder options(orlend::notifications::kRenderingOptionsChange);
    RestoreRecorder restored;
    {
        DisplayOverride inert;
        EXPECT_FALSE(inert.IsActive());
        inert.Apply(nullptr, flags::PlainStyle);
        inert.Restore();
    }
    EXPECT_TRUE(options.codes.empty());
    EXPECT_TRUE(restored.views.empty());
    EXPECT_EQ(Options().GetBackgroundColor(), kSky);
}

TEST_F(DisplayOverrideTest, ApplyingTwiceRestoresTheFirstStateFirst)
{
    RestoreRecorder restored;
    {
        DisplayOverride scoped(&view, flags::PlainStyle);
        scoped.Apply(&view, flags::NoAnnotations);
        // The second apply saw the original options, not the plain ones.
        EXPECT_EQ(Options().GetBackgroundColor(), kSky);
        EXPECT_FALSE(Options().GetDisplayText());
        EXPECT_EQ(restored.views.size(), 1u);
    }
    EXPECT_EQ(Options().GetBackgroundColor(), kSky);
    EXPECT_TRUE(Options().GetDisplayText());
    EXPECT_TRUE(Shadow().GetDisplayNorth());
    EXPECT_EQ(restored.views.size(), 2u);
}

} // namespace
