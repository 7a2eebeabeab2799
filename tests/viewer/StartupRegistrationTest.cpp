// What the start-up registers before a document opens, and the shutdown takes back: the
// model kernel's option providers, so that the options a model file holds (scene
// transitions, the slideshow, units, printing) reach the opened model instead of being read
// and dropped; and the texture sizing rule with its limit.

#include "appearance/TextureSize.h"
#include "kernel/CTypedValue.h"
#include "model/COptionsManager.h"
#include "model/COptionsProvider.h"
#include "model/CTarvioModel.h"
#include "scenes/SceneOptions.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace startupregistration
{

using orlend::model::COptionsProvider;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

TEST(StartupRegistration, TheOptionsOfTheFileReachTheOpenedModel)
{
    VIEWER_REQUIRE_WX();
    viewertest::ViewerAppHarness harness;
    const std::string path = harness.File("options.tvo");
    // The file is written with the providers in place, then they go: only the program's
    // own start-up may bring them back.
    orlend::model::InitializeModelKernel();
    {
        orlend::model::CTarvioModel model;
        COptionsProvider* page =
            model.GetOptionsManager()->GetProvider(orlend_ustring("PageOptions"));
        COptionsProvider* slideshow =
            model.GetOptionsManager()->GetProvider(orlend_ustring("SlideshowOptions"));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(slideshow, nullptr);
        page->SetOption(orlend_ustring("TransitionTime"), CTypedValue(4.25));
        slideshow->SetOption(orlend_ustring("LoopSlideshow"), CTypedValue(false));
        ASSERT_TRUE(model.SaveToFile(orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    orlend::model::ReleaseDefaultOptionsManager();

    ASSERT_TRUE(harness.Start({path}));
    const orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    ASSERT_NE(model, nullptr);
    const COptionsProvider* page =
        model->GetOptionsManager()->GetProvider(orlend_ustring("PageOptions"));
    ASSERT_NE(page, nullptr) << "the opened model has no scene options";
    EXPECT_DOUBLE_EQ(page->GetOption(orlend_ustring("TransitionTime")).AsDouble(), 4.25);
    // What the scene changes and the slideshow use.
    EXPECT_DOUBLE_EQ(orlend::scenes::GetDefaultTransitionTime(), 4.25);
    EXPECT_FALSE(orlend::scenes::GetDefaultLoopSlideshow());
    EXPECT_EQ(harness.Stop(), 0);
}

TEST(StartupRegistration, TexturesTakeTheSizingRuleWhileTheProgramRuns)
{
    VIEWER_REQUIRE_WX();
    viewertest::ViewerAppHarness harness;
    const std::string path = harness.File("empty.tvo");
    {
        orlend::model::CTarvioModel model;
        ASSERT_TRUE(model.SaveToFile(orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    ASSERT_TRUE(harness.Start({path}));
    // Powers of two, halved until neither side passes the default limit of 1024.
    int32_t width = 1500;
    int32_t height = 700;
    EXPECT_TRUE(orlend::model::ComputeTextureSize(width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(harness.Stop(), 0);
    width = 1500;
    height = 700;
    EXPECT_FALSE(orlend::model::ComputeTextureSize(width, height))
        << "the rule outlived the program";
}

} // namespace startupregistration
