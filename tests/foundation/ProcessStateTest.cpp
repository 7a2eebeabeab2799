// The foundation's process-wide objects exist once per process: a shared library that uses
// them (here the test library of ProcessStateProbe.h) reaches the same notification centre,
// preference store, services and string table as the executable. A foundation linked
// statically into each shared library would give every library copies of its own, and a
// post from the rendering library would reach no observer of the program.

#include "foundation/CNotificationCenter.h"
#include "foundation/CurrentDrawingHelper.h"
#include "foundation/LocalizedString.h"
#include "tests/foundation/PreferencesStoreFixture.h"
#include "tests/foundation/ProcessStateProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation_tests
{
namespace
{

using Strings = std::vector<std::string>;

constexpr char kFromLibrary[] = "PostedByTheLibrary";
constexpr char kFromProgram[] = "PostedByTheProgram";

class Recorder : public orlend::IObserver
{
public:
    ~Recorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* /*data*/) override { log.emplace_back(name); }

    Strings log;
};

class ProcessStateTest : public PreferencesStoreTest
{
protected:
    ~ProcessStateTest() override { probe::StopObservingInLibrary(); }
};

TEST_F(ProcessStateTest, TheLibraryAndTheProgramShareEachObject)
{
    EXPECT_EQ(probe::NotificationCenterInLibrary(), &GetNotificationCenter());
    EXPECT_EQ(probe::PreferencesInLibrary(), orlend::prefs::GetPreferences());
    EXPECT_EQ(probe::LanguageStringTableInLibrary(), &orlend::utils::GetLanguageStringTable());
}

TEST_F(ProcessStateTest, NotificationsCrossTheLibraryInBothDirections)
{
    Recorder program;
    GetNotificationCenter().AddObserver(kFromLibrary, &program);
    probe::ObserveInLibrary(kFromProgram);

    probe::PostFromLibrary(kFromLibrary);
    GetNotificationCenter().PostNotification(kFromProgram, nullptr);

    EXPECT_EQ(program.log, Strings{kFromLibrary});
    EXPECT_EQ(probe::DeliveriesInLibrary(), Strings{kFromProgram});
}

TEST_F(ProcessStateTest, AServiceInstalledByTheProgramAnswersInTheLibrary)
{
    EXPECT_EQ(probe::MaxTextureSizeInLibrary(), -1);
    orlend::prefs::InstallTextureSizeService({nullptr, [] { return 2048; }, nullptr});
    EXPECT_EQ(probe::MaxTextureSizeInLibrary(), 2048);
}

TEST_F(ProcessStateTest, APreferenceSettingMadeByTheProgramHoldsInTheLibrary)
{
    ASSERT_TRUE(probe::PreferencesWriteThroughInLibrary());
    orlend::prefs::SetPreferencesWriteThrough(false);
    EXPECT_FALSE(probe::PreferencesWriteThroughInLibrary());
}

// The drawing helper a view publishes in the program is the one a library's drawing code
// finds, and the other way round; no library keeps a slot of its own.
TEST_F(ProcessStateTest, TheCurrentDrawingHelperIsOneSlotForTheProcess)
{
    using orlend::render::IDrawingHelper;
    // Only the addresses are compared: stand-ins for two helpers.
    alignas(8) static char helpers[2][8];
    IDrawingHelper* first = reinterpret_cast<IDrawingHelper*>(helpers[0]);
    IDrawingHelper* second = reinterpret_cast<IDrawingHelper*>(helpers[1]);

    orlend::render::SetCurrentDrawingHelper(first);
    EXPECT_EQ(probe::CurrentDrawingHelperInLibrary(), first);
    probe::SetCurrentDrawingHelperInLibrary(second);
    EXPECT_EQ(orlend::render::GetCurrentDrawingHelper(), second);
    probe::SetCurrentDrawingHelperInLibrary(nullptr);
    EXPECT_EQ(orlend::render::GetCurrentDrawingHelper(), nullptr);
}

} // namespace
} // namespace foundation_tests
