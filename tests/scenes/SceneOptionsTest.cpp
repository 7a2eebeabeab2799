// The scene and slideshow option providers: their keys and defaults, exact key matching,
// change notifications, the process-wide accessors with and without a current provider, and
// saving the current values as the program's defaults.

#include "scenes/SceneOptions.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenestest
{
namespace
{

using namespace orlend::scenes;
using orlend::model::COptionsProvider;
using orlend::model::OptionProviderChangedData;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// Collects provider changes as "name key", for example "PageOptions TransitionTime", in the order
// they arrive. It is registered for exactly its own lifetime, so a test creates it just before the
// changes it wants to count. The destructor must unregister it, since the notification centre was
// handed a bare pointer to it.
class ChangeRecorder : public orlend::IObserver
{
public:
    ChangeRecorder()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kOptionProviderChanged, this);
    }
    ~ChangeRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        // The cast holds because the recorder registers for this one notification, whose data is
        // an OptionProviderChangedData.
        const auto* change = static_cast<const OptionProviderChangedData*>(data);
        m_seen.push_back(change->provider->GetName().ToUtf8() + " " + change->key.ToUtf8());
    }
    std::vector<std::string> m_seen;
};

// What one kind of provider is expected to offer: a flag under key 0 and a time under key 1. The
// caller owns what make returns.
struct KindRow
{
    const char* label;
    std::function<COptionsProvider*()> make;
    const char* name;
    const char* flagKey;
    const char* timeKey;
    double defaultTime;
};

class SceneOptionsKinds : public ::testing::TestWithParam<KindRow>
{
};

// Runs one provider through its whole life: defaults, accepted and refused changes, then a clone.
// The steps build on each other, as the clone is checked against the values set before it.
TEST_P(SceneOptionsKinds, KeysDefaultsAndExactKeys)
{
    const KindRow& row = GetParam();
    std::unique_ptr<COptionsProvider> provider(row.make());
    EXPECT_EQ(provider->GetName().ToUtf8(), row.name);
    ASSERT_EQ(provider->GetCount(), 2);
    EXPECT_EQ(provider->GetKeyAt(0).ToUtf8(), row.flagKey);
    EXPECT_EQ(provider->GetKeyAt(1).ToUtf8(), row.timeKey);
    // Indexes outside 0 and 1 give an empty key rather than an error.
    EXPECT_TRUE(provider->GetKeyAt(2).empty());
    EXPECT_TRUE(provider->GetKeyAt(-1).empty());

    const CTypedValue flag = provider->GetOption(orlend_ustring(row.flagKey));
    // Type 7 is a value read with AsBool, type 6 one read with AsDouble, and type 0, further down,
    // an empty value.
    EXPECT_EQ(flag.GetType(), 7);
    EXPECT_TRUE(flag.AsBool());
    const CTypedValue time = provider->GetOption(orlend_ustring(row.timeKey));
    EXPECT_EQ(time.GetType(), 6);
    EXPECT_DOUBLE_EQ(time.AsDouble(), row.defaultTime);
    EXPECT_TRUE(provider->IsSaved(orlend_ustring(row.timeKey)));
    EXPECT_TRUE(provider->HasKeyFlag(orlend_ustring(row.flagKey)));

    // Created after the reads above and before the first change, so the list holds what SetOption
    // posts.
    ChangeRecorder recorder;
    // No clamping through the provider; the change is posted with the key.
    EXPECT_TRUE(provider->SetOption(orlend_ustring(row.timeKey), CTypedValue(-2.0)));
    EXPECT_DOUBLE_EQ(provider->GetOption(orlend_ustring(row.timeKey)).AsDouble(), -2.0);
    EXPECT_TRUE(provider->SetOption(orlend_ustring(row.flagKey), CTypedValue(false)));
    // Keys are compared exactly; a value that does not convert is refused.
    std::string lower = row.flagKey;
    for (char& letter : lower)
    {
        // The cast to unsigned char is required: std::tolower is undefined for negative values,
        // which a plain char can hold. "ShowTransition" becomes "showtransition", a key the
        // provider must refuse.
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    EXPECT_FALSE(provider->SetOption(orlend_ustring(lower.c_str()), CTypedValue(true)));
    EXPECT_FALSE(provider->SetOption(orlend_ustring(row.timeKey), CTypedValue("soon")));
    // Four calls to SetOption, two entries: the wrong key and the text "soon" were refused and
    // posted nothing.
    EXPECT_EQ(recorder.m_seen,
              (std::vector<std::string>{std::string(row.name) + " " + row.timeKey,
                                        std::string(row.name) + " " + row.flagKey}));

    // The clone carries the current values, -2.0 and false, not the defaults, and resetting it
    // brings back the defaults of its kind.
    std::unique_ptr<COptionsProvider> clone(provider->Clone());
    EXPECT_EQ(clone->GetName().ToUtf8(), row.name);
    EXPECT_DOUBLE_EQ(clone->GetOption(orlend_ustring(row.timeKey)).AsDouble(), -2.0);
    EXPECT_FALSE(clone->GetOption(orlend_ustring(row.flagKey)).AsBool());
    clone->ResetToDefaults();
    EXPECT_DOUBLE_EQ(clone->GetOption(orlend_ustring(row.timeKey)).AsDouble(), row.defaultTime);
    EXPECT_TRUE(clone->GetOption(orlend_ustring(row.flagKey)).AsBool());
}

INSTANTIATE_TEST_SUITE_P(
    Providers, SceneOptionsKinds,
    ::testing::Values(KindRow{"Page", [] { return new CPageOptions; }, "PageOptions",
                              "ShowTransition", "TransitionTime", 1.5},
                      KindRow{"Slideshow", [] { return new CSlideshowOptions; }, "SlideshowOptions",
                              "LoopSlideshow", "SlideTime", 1.0}),
    [](const ::testing::TestParamInfo<KindRow>& row) { return row.param.label; });

// The two providers share a shape but not their keys; asking one for the other's key gives type 0
// instead of a value.
TEST(SceneOptionsTest, OtherKindsKeysGiveAnEmptyValue)
{
    CPageOptions page;
    EXPECT_EQ(page.GetOption(orlend_ustring("SlideTime")).GetType(), 0);
    CSlideshowOptions slideshow;
    EXPECT_EQ(slideshow.GetOption(orlend_ustring("TransitionTime")).GetType(), 0);
}

// The accessors read and write the current provider when there is one and the program-wide
// defaults otherwise. The values are read before, during and after the providers' lives to show
// both paths.
TEST(SceneOptionsTest, AccessorsFollowTheCurrentProviderAndFallBackAfterIt)
{
    EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 1.5);
    EXPECT_TRUE(GetDefaultShowTransition());
    EXPECT_DOUBLE_EQ(GetDefaultSlideTime(), 1.0);
    EXPECT_TRUE(GetDefaultLoopSlideshow());
    {
        CPageOptions page;
        CSlideshowOptions slideshow;
        // Constructing a provider is not enough; Activate makes it the one the accessors use.
        page.Activate();
        slideshow.Activate();
        ChangeRecorder recorder;
        // The accessor stores this as 0, whereas SetOption on the provider in the test above kept
        // -2.0 as given.
        SetDefaultTransitionTime(-2.0);
        SetDefaultShowTransition(false);
        SetDefaultSlideTime(-3.0);
        SetDefaultLoopSlideshow(false);
        // Changes through the accessors post no notification, unlike those through SetOption.
        EXPECT_TRUE(recorder.m_seen.empty());
        // The current providers took the values; a negative transition time is stored as 0
        // and the slide time unchanged.
        EXPECT_DOUBLE_EQ(page.GetTime(), 0.0);
        EXPECT_FALSE(page.GetFlag());
        EXPECT_DOUBLE_EQ(slideshow.GetTime(), -3.0);
        EXPECT_FALSE(GetDefaultLoopSlideshow());
        EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 0.0);
    }
    // The providers are gone: the program-wide defaults were not touched.
    EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 1.5);
    EXPECT_TRUE(GetDefaultShowTransition());
    EXPECT_DOUBLE_EQ(GetDefaultSlideTime(), 1.0);
    EXPECT_TRUE(GetDefaultLoopSlideshow());
}

TEST(SceneOptionsTest, SavingTheCurrentValuesAsDefaults)
{
    // Starting from a newly made default manager keeps values saved by an earlier test out of this
    // one.
    orlend::model::ReleaseDefaultOptionsManager();
    orlend::model::InitializeModelKernel();
    // Nothing to save without a current provider.
    SavePageOptionsAsDefaults();
    EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 1.5);
    {
        orlend::model::CTarvioModel model;
        // Making the model current also makes its providers the current ones, which is why the 4.0
        // set on its page provider is seen by the accessor.
        model.MakeCurrent();
        COptionsProvider* page =
            model.GetOptionsManager()->GetProvider(orlend_ustring("PageOptions"));
        ASSERT_NE(page, nullptr);
        page->SetOption(orlend_ustring("TransitionTime"), CTypedValue(4.0));
        EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 4.0);
        SavePageOptionsAsDefaults();
        // Read from the default manager instead of the model, which shows that the value was
        // really copied over.
        const COptionsProvider* stored =
            orlend::model::GetDefaultOptionsManager()->GetProvider(orlend_ustring("PageOptions"));
        EXPECT_DOUBLE_EQ(stored->GetOption(orlend_ustring("TransitionTime")).AsDouble(), 4.0);
        // The model is a local of this block, so it must stop being current before it is
        // destroyed.
        orlend::model::SetCurrentModel(nullptr);
    }
    // No provider is current any more, so this 4.0 can come only from the saved defaults.
    EXPECT_DOUBLE_EQ(GetDefaultTransitionTime(), 4.0);
    // A new provider starts from the saved defaults.
    CPageOptions fresh;
    EXPECT_DOUBLE_EQ(fresh.GetTime(), 4.0);
    // The defaults belong to the whole process, and the accessor test expects 1.5 with no provider
    // current; a 4.0 left behind would make it fail if it ran later.
    SetDefaultTransitionTime(1.5);
    orlend::model::ReleaseDefaultOptionsManager();
}

} // namespace
} // namespace scenestest
