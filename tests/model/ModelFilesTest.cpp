// Model files by path: saving and loading, templates, the GUID kept or renewed, the head
// readers on written files, and saves that fail (a folder that is a file, a full device, a
// file-size limit) leaving the old file and no temporary file behind.

#include "appearance/CDib.h"
#include "appearance/CLocalTime.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CConstructionPoint.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CVersionMap.h"
#include "model/ModelHeadReaders.h"
#include "model/UndoRecording.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::GuidValue;
using orlend::utils::orlend_ustring;
using tarvio::testing::ReadWholeFile;
using tarvio::testing::TempFolder;
using tarvio::testing::WriteWholeFile;

orlend_ustring U(const std::string& text)
{
    return orlend_ustring(text.c_str());
}

class ModelFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }
    void TearDown() override
    {
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        EXPECT_TRUE(IsUndoRecordingOn());
    }

    // A model with a name, a description and one guide point, saved at the path.
    void SaveSample(const std::string& path)
    {
        CTarvioModel model;
        model.SetName(U("House"));
        model.SetDescription(U("A small house"));
        {
            UndoRecordingSuspender suspender;
            model.GetRootComponent()->AddEntity(new CConstructionPoint);
        }
        ASSERT_TRUE(model.SaveToFile(U(path)));
        m_savedGuid = model.GetGuid();
    }

    TempFolder m_folder;
    GuidValue m_savedGuid;
};

TEST_F(ModelFilesTest, SavedFilesLoadWithTheirPath)
{
    const std::string path = m_folder.File("house.tvo");
    SaveSample(path);
    EXPECT_FALSE(m_savedGuid.IsNull());
    // Only the file itself is left in the folder.
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"house.tvo"});

    CTarvioModel model;
    ASSERT_TRUE(model.LoadFromFile(U(path)));
    EXPECT_EQ(model.GetLoadStatus(), CTarvioModel::kLoaded);
    EXPECT_EQ(model.GetFilePath(), U(path));
    EXPECT_EQ(model.GetName(), U("House"));
    EXPECT_EQ(model.GetDescription(), U("A small house"));
    EXPECT_TRUE(model.GetGuid() == m_savedGuid);
    EXPECT_EQ(model.GetRootComponent()->GetEntitySet().GetCount(), 1);

    // The head readers on the written file.
    GuidValue guid;
    EXPECT_EQ(ReadFileGuidFromFile(U(path), guid), 0);
    EXPECT_TRUE(guid == m_savedGuid);
    std::unique_ptr<ModelMetadata> metadata = ReadModelMetadataFromFile(U(path));
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->m_name, U("House"));
    EXPECT_EQ(metadata->m_description, U("A small house"));
    EXPECT_EQ(metadata->m_units, U("Inches"));
    EXPECT_FALSE(metadata->m_isDynamic);
    CDib* picture = nullptr;
    orlend_ustring name;
    orlend_ustring description;
    orlend_ustring tags(U("-"));
    orlend_ustring unit;
    EXPECT_EQ(ReadFileSummaryFromFile(U(path), picture, name, description, tags, unit), 0);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(name, U("House"));
    EXPECT_EQ(tags, U("-"));
    EXPECT_EQ(unit, U("Inches"));
}

TEST_F(ModelFilesTest, TheGuidIsKeptUnlessTheModelChanged)
{
    const std::string path = m_folder.File("house.tvo");
    SaveSample(path);
    CTarvioModel model;
    ASSERT_TRUE(model.LoadFromFile(U(path)));
    ASSERT_TRUE(model.SaveToFile(U(path)));
    EXPECT_TRUE(model.GetGuid() == m_savedGuid);

    CUndoManager& undo = *model.GetUndoManager();
    undo.StartOperation(1, u"Add");
    model.GetRootComponent()->AddEntity(new CConstructionPoint);
    undo.CommitOperation();
    ASSERT_TRUE(undo.IsModified());
    ASSERT_TRUE(model.SaveToFile(U(path)));
    EXPECT_FALSE(model.GetGuid() == m_savedGuid);
    EXPECT_FALSE(model.GetGuid().IsNull());
}

TEST_F(ModelFilesTest, FilesThatDoNotLoad)
{
    CTarvioModel model;
    model.SetFilePath(U("before"));
    EXPECT_FALSE(model.LoadFromFile(U(m_folder.File("missing.tvo"))));
    EXPECT_EQ(model.GetFilePath(), U("before"));

    // An empty file reads nothing and takes the path.
    const std::string empty = m_folder.File("empty.tvo");
    WriteWholeFile(empty, "");
    model.SetName(U("kept"));
    EXPECT_TRUE(model.LoadFromFile(U(empty)));
    EXPECT_EQ(model.GetFilePath(), U(empty));
    EXPECT_EQ(model.GetName(), U("kept"));

    // Another header is no model: true, with the status telling.
    const std::string other = m_folder.File("other.tvo");
    WriteWholeFile(other, std::string("\x0ctarvio model", 13));
    EXPECT_TRUE(model.LoadFromFile(U(other)));
    EXPECT_EQ(model.GetLoadStatus(), CTarvioModel::kNotAModel);

    // A cut file fails: the model is cleared and has no path.
    const std::string path = m_folder.File("house.tvo");
    SaveSample(path);
    const std::string whole = ReadWholeFile(path);
    const std::string cut = m_folder.File("cut.tvo");
    WriteWholeFile(cut, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(model.LoadFromFile(U(cut)));
    EXPECT_EQ(model.GetFilePath(), orlend_ustring());
    EXPECT_EQ(model.GetName(), orlend_ustring());
    EXPECT_EQ(model.GetRootComponent()->GetEntitySet().GetCount(), 0);
    EXPECT_TRUE(model.GetGuid().IsNull());
}

TEST_F(ModelFilesTest, TemplatesLoadAsNewUntitledModels)
{
    const std::string path = m_folder.File("house.tvo");
    {
        CTarvioModel model;
        model.SetName(U("House"));
        orlend::appearance::CLocalTime shadowTime;
        shadowTime.Set(2001, 3, 4, 10, 30, 0);
        model.GetShadowInfo()->SetShadowTime(shadowTime);
        ASSERT_TRUE(model.SaveToFile(U(path)));
    }
    CTarvioModel model;
    ASSERT_TRUE(model.LoadTemplate(U(path)));
    EXPECT_TRUE(model.GetGuid().IsNull());
    EXPECT_EQ(model.GetName(), orlend_ustring());
    EXPECT_EQ(model.GetDescription(), orlend_ustring());
    EXPECT_EQ(model.GetFilePath(), orlend_ustring());
    EXPECT_EQ(model.GetUndoManager()->GetUndoCount(), 0u);
    const orlend::appearance::CLocalTime moved = model.GetShadowInfo()->GetShadowTime();
    orlend::appearance::CLocalTime now;
    now.SetToNow();
    EXPECT_EQ(moved.GetYear(), now.GetYear());
    EXPECT_EQ(moved.GetMonth(), 3);
    EXPECT_EQ(moved.GetDay(), 4);
    EXPECT_EQ(moved.GetHour(), 10);
    EXPECT_EQ(moved.GetMinute(), 30);

    // A file that is no model is no template: false, with a cleared model.
    const std::string other = m_folder.File("other.tvo");
    WriteWholeFile(other, std::string("\x0ctarvio model", 13));
    model.SetName(U("gone"));
    EXPECT_FALSE(model.LoadTemplate(U(other)));
    EXPECT_EQ(model.GetName(), orlend_ustring());
    EXPECT_NE(model.GetShadowInfo(), nullptr);
}

TEST_F(ModelFilesTest, FailedSavesKeepTheOldFileAndLeaveNoTemporaryFile)
{
    CTarvioModel model;
    // A folder on the way that is a file.
    const std::string blocker = m_folder.File("blocker");
    WriteWholeFile(blocker, "not a folder");
    EXPECT_FALSE(model.SaveToFile(U(blocker + "/house.tvo")));
    EXPECT_EQ(ReadWholeFile(blocker), "not a folder");
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"blocker"});

    // A full device is written in place, never replaced.
    struct stat before;
    if (::stat("/dev/full", &before) == 0 && S_ISCHR(before.st_mode))
    {
        const std::vector<std::string> devices = TempFolder::EntriesOf("/dev");
        EXPECT_FALSE(model.SaveToFile(U("/dev/full")));
        struct stat after;
        ASSERT_EQ(::stat("/dev/full", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(TempFolder::EntriesOf("/dev"), devices);
    }

    // The file-size limit stops the write of a larger file in a child process.
    const std::string path = m_folder.File("house.tvo");
    WriteWholeFile(path, "old contents");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit
        {
            256, 256
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CTarvioModel big;
        big.SetDescription(orlend_ustring(std::u16string(2000, u'x')));
        ::_exit(big.SaveToFile(U(path)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save went through";
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    EXPECT_EQ(m_folder.Entries(), (std::vector<std::string>{"blocker", "house.tvo"}));
}

} // namespace
} // namespace modeltest
