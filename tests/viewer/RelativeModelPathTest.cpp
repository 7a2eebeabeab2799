// A model named on the command line relative to the folder the program starts in is opened
// and kept in the recent files by its full path, so the recent-file entry still opens it
// when the program starts elsewhere.

#include "foundation/RegistryAccess.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <wx/docview.h>

namespace relativemodelpath
{

using orlend::utils::orlend_ustring;

TEST(RelativeModelPath, TheRecentFilesKeepTheFullPath)
{
    VIEWER_REQUIRE_WX();
    viewertest::ViewerAppHarness harness;
    const std::string full = harness.File("relative.tvo");
    {
        orlend::model::CTarvioModel model;
        ASSERT_TRUE(model.SaveToFile(orlend_ustring(full.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(harness.ProgramFolder());
    const bool started = harness.Start({"relative.tvo"});
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    ASSERT_EQ(harness.App().GetFileHistory().GetCount(), 1u);
    EXPECT_EQ(harness.App().GetFileHistory().GetHistoryFile(0).ToStdString(), full);
    TarvioRegistryForget();
    EXPECT_EQ(orlend::prefs::ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Tarvio\\Viewer",
                                                u"Recent File List", u"File1", u"")
                  .ToUtf8(),
              full);
    EXPECT_EQ(harness.Stop(), 0);
}

} // namespace relativemodelpath
