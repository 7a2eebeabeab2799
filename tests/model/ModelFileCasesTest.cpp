// Model files built by hand from the file layout, and written files patched into the forms of
// other model versions: load statuses, old versions, counts, the validity questions around a
// write and a read, and the frame's guards after each outcome.

#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/StoredPicturePath.h"
#include "components/CComponent.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchiveException.h"
#include "kernel/CObject.h"
#include "kernel/CVertex.h"
#include "kernel/LargeStack.h"
#include "kernel/ValidityReport.h"
#include "model/COptionsManager.h"
#include "model/CVersionMap.h"
#include "model/FatalError.h"
#include "model/UndoLog.h"
#include "model/UndoRecording.h"
#include "scenes/CCamera.h"
#include "scenes/CPageList.h"
#include "tests/model/ModelFileSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Store;
using kerneltest::Thrown;

class ModelFileCases : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }
    void TearDown() override
    {
        // What the document's handler does after a failed read.
        SetActiveVersionMap(nullptr);
        SetValidityUI(nullptr);
        SetAlwaysFixValidityErrors(false);
        ClearValidityReport();
    }
};

void ExpectGuardsRestored(CTarvioModel* current)
{
    EXPECT_EQ(GetCurrentModel(), current);
    EXPECT_TRUE(IsUndoRecordingOn());
    EXPECT_TRUE(orlend::appearance::GetCurrentArchivePath().empty());
    EXPECT_EQ(GetSaveVersion(), kCurrentSaveVersion);
}

// The file with the version that its map gives the class replaced.
Bytes WithMapVersion(Bytes file, const std::string& className, uint32_t version)
{
    const Bytes name = ArchiveText(className);
    const auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
    EXPECT_NE(at, file.end()) << className;
    const Bytes value = UInt32Bytes(version);
    std::copy(value.begin(), value.end(), at + static_cast<std::ptrdiff_t>(name.size()));
    return file;
}

Bytes Int32Bytes(int32_t value)
{
    return UInt32Bytes(static_cast<uint32_t>(value));
}

// A file of a program older than the version map: version record {0.1.21}, no GUID, a camera
// held inline, and the entities as a count of drawing elements.
Bytes OldFile(int32_t vertexCount, int32_t elementCount, const Bytes& vertices = {},
              const Bytes& elements = {})
{
    orlend::scenes::CCamera camera;
    const Bytes inlineCamera =
        Store([&](orlend::mfc::CArchive& archive) { camera.SerializeEmbedded(archive, true); });
    return Concat({ArchiveText("Tarvio Model"), ArchiveText("{0.1.21}"), Int32Bytes(1000),
                   inlineCamera, Int32Bytes(vertexCount), vertices, Int32Bytes(elementCount),
                   elements});
}

TEST_F(ModelFileCases, TheOldHeaderReadsLikeTheCurrentOne)
{
    CTarvioModel written;
    Bytes file = SaveModel(written);
    const Bytes old = ArchiveText("eMorrel page");
    std::copy(old.begin(), old.end(), file.begin());
    CTarvioModel read;
    LoadModel(read, file);
    EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
    EXPECT_TRUE(read.GetGuid() == written.GetGuid());
}

TEST_F(ModelFileCases, ANewerModelVersionGivesStatusTwoAndKeepsTheCurrentModel)
{
    CTarvioModel written;
    const Bytes file = WithMapVersion(SaveModel(written), "CTarvioModel", 26);
    CTarvioModel current;
    CTarvioModel read;
    SetCurrentModel(&current);
    EXPECT_EQ(Catch([&] { LoadModel(read, file); }).kind, Thrown::nothing);
    EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kNewerVersion);
    EXPECT_EQ(GetActiveVersionMap(), nullptr);
    // The GUID stands before the map and is kept.
    EXPECT_TRUE(read.GetGuid() == written.GetGuid());
    ExpectGuardsRestored(&current);
    SetCurrentModel(nullptr);
}

TEST_F(ModelFileCases, AFileOlderThanTheVersionMapHoldsItsEntitiesAsDrawingElements)
{
    // Negative counts read nothing; a null element reference is ignored by the root.
    for (const Bytes& file :
         {OldFile(0, 0), OldFile(-1, -7), OldFile(1, 1, {0x00, 0x00}, {0x00, 0x00})})
    {
        CTarvioModel read;
        LoadModel(read, file);
        EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
        EXPECT_EQ(read.GetVersionInfo().ToString(), orlend::utils::orlend_ustring("0.1.21"));
        EXPECT_TRUE(read.GetGuid().IsNull());
        EXPECT_EQ(read.GetRootComponent()->GetCount(), 0);
        EXPECT_FALSE(read.GetMipmapping());
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        ExpectGuardsRestored(nullptr);
    }
    // Counts beyond the data end at the data's end, before anything is made for them.
    CTarvioModel read;
    const Thrown thrown = Catch([&] { LoadModel(read, OldFile(0x7FFFFFFF, 0)); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::endOfFile);
    ExpectGuardsRestored(nullptr);
}

// A file of model version 0 from a program that kept the scenes and a list of strings beside
// the entities (version record {0.1.47}): the old page list, then the old string list.
Bytes OldListsFile(int32_t pageCount, int32_t stringCount,
                   const std::vector<std::u16string>& strings)
{
    return Store(
        [&](orlend::mfc::CArchive& archive)
        {
            orlend::mfc::ArchiveWriteString(archive, u"Tarvio Model");
            orlend::mfc::ArchiveWriteString(archive, u"{0.1.47}");
            orlend::utils::GuidValue guid;
            ArchiveSerializeGuid(guid, archive);
            orlend::mfc::ArchiveWriteString(archive, u"");
            orlend::mfc::ArchiveWriteTime(archive, 1700000000);
            CVersionMap map;
            for (const auto& [name, version] : SaveVersionTable(kCurrentSaveVersion)->GetEntries())
            {
                map.SetVersion(name, version);
            }
            map.SetVersion("CTarvioModel", 0);
            archive.WriteObject(&map);
            orlend::scenes::CCamera camera;
            camera.SerializeEmbedded(archive, true);
            orlend::appearance::CRenderingOptions options;
            options.Serialize(archive);
            archive.WriteValue<int32_t>(0); // old vertex list
            archive.WriteValue<int32_t>(0); // drawing elements
            archive.WriteValue<int32_t>(pageCount);
            archive.WriteValue<int32_t>(stringCount);
            for (const std::u16string& text : strings)
            {
                orlend::mfc::ArchiveWriteString(archive, orlend::utils::orlend_ustring(text));
            }
        });
}

TEST_F(ModelFileCases, OldPageAndStringListsWithNegativeCountsReadNothing)
{
    for (const auto& [pages, strings] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {-1, 0}, {0, -5}, {-7, -1}})
    {
        SCOPED_TRACE(testing::Message() << pages << " " << strings);
        CTarvioModel read;
        LoadModel(read, OldListsFile(pages, strings, {}));
        EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
        EXPECT_EQ(read.GetPageList()->GetCount(), 0);
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        ExpectGuardsRestored(nullptr);
    }
    // The strings are read and dropped.
    CTarvioModel read;
    LoadModel(read, OldListsFile(0, 2, {u"first", u"second"}));
    EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
    // Counts beyond the data end at the data's end, before anything is read for them.
    for (const auto& [pages, strings] :
         std::vector<std::pair<int32_t, int32_t>>{{0x7FFFFFFF, 0}, {0, 0x7FFFFFFF}})
    {
        CTarvioModel cut;
        const Thrown thrown = Catch([&] { LoadModel(cut, OldListsFile(pages, strings, {})); });
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::endOfFile);
        ExpectGuardsRestored(nullptr);
        SetActiveVersionMap(nullptr);
    }
}

// The objects destroyed on the calling thread while it is installed.
class DestroyedObjects : public orlend::mfc::CObjectDestroyWatch
{
public:
    DestroyedObjects() : m_previous(orlend::mfc::SetObjectDestroyWatch(this)) {}
    ~DestroyedObjects() override { orlend::mfc::SetObjectDestroyWatch(m_previous); }
    void ObjectDestroyed(const orlend::mfc::CObject* object) override { m_objects.insert(object); }
    std::set<const void*> m_objects;

private:
    orlend::mfc::CObjectDestroyWatch* m_previous;
};

TEST_F(ModelFileCases, OldListVerticesThatNoEdgeUsesAreErasedAfterTheRead)
{
    // Two vertices of the old list, in the form of class version 0: the tag and the position.
    Bytes vertices;
    {
        SaveVersionScope scope(3000);
        CVertex first(orlend::geometry::CPoint3d(1, 2, 3));
        CVertex second(orlend::geometry::CPoint3d(4, 5, 6));
        vertices = Store(
            [&](orlend::mfc::CArchive& archive)
            {
                orlend::mfc::WriteObject(archive, &first);
                orlend::mfc::WriteObject(archive, &second);
            });
    }
    const Bytes file = OldFile(2, 0, vertices);
    // On a large stack the read runs on this thread, where the watch sees the erasure.
    orlend::mfc::RunOnLargeStack(
        [&]
        {
            DestroyedObjects destroyed;
            CTarvioModel read;
            std::vector<const void*> loaded;
            kerneltest::Load(file,
                             [&](orlend::mfc::CArchive& archive)
                             {
                                 read.Serialize(archive);
                                 for (uint32_t i = 0; i < archive.GetLoadedCount(); ++i)
                                 {
                                     if (const auto* object = archive.GetLoadedObject(i))
                                     {
                                         loaded.push_back(object);
                                     }
                                 }
                             });
            EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
            ASSERT_EQ(loaded.size(), 2u);
            EXPECT_EQ(destroyed.m_objects.count(loaded[0]) + destroyed.m_objects.count(loaded[1]),
                      2u);
        });
}

TEST_F(ModelFileCases, PicturesWithoutImageDataAreGoneAfterTheRead)
{
    CTarvioModel written;
    written.SetThumbnail(new CDib());
    written.SetSecondPicture(new CDib());
    written.SetModelSettings(9);
    CTarvioModel read;
    LoadModel(read, SaveModel(written));
    EXPECT_EQ(read.GetThumbnail(), nullptr);
    EXPECT_EQ(read.GetSecondPicture(), nullptr);
    // Their bytes were read: what follows them is in place.
    EXPECT_EQ(read.GetModelSettings(), 9);
    EXPECT_TRUE(read.GetGuid() == written.GetGuid());
}

TEST_F(ModelFileCases, SettingsWordAndMipmappingOfModelVersionsEighteenToTwentyTwo)
{
    CTarvioModel written;
    written.SetModelSettings(5);
    written.SetMipmapping(false);
    // 6000 writes model version 18: neither is stored.
    const Bytes v18 = SaveModel(written, 6000);
    CTarvioModel read;
    LoadModel(read, v18);
    EXPECT_EQ(read.GetModelSettings(), 0);
    EXPECT_FALSE(read.GetMipmapping());
    // Version 19 stores a bool after the watermarks: false gives the word 2, true 0.
    for (const bool flag : {false, true})
    {
        Bytes v19 = WithMapVersion(v18, "CTarvioModel", 19);
        v19.push_back(flag ? 1 : 0);
        CTarvioModel model;
        LoadModel(model, v19);
        EXPECT_EQ(model.GetModelSettings(), flag ? 0 : 2);
        EXPECT_FALSE(model.GetMipmapping());
    }
    // 7000 writes version 22 (word and flag); read as 21, the flag is not read and is on.
    Bytes v21 = WithMapVersion(SaveModel(written, 7000), "CTarvioModel", 21);
    v21.pop_back();
    CTarvioModel model21;
    LoadModel(model21, v21);
    EXPECT_EQ(model21.GetModelSettings(), 5);
    EXPECT_TRUE(model21.GetMipmapping());
}

TEST_F(ModelFileCases, SchemaCountsAreUnsignedAndPackagesOfUnknownClassesFail)
{
    CTarvioModel written;
    Bytes file = SaveModel(written);
    // The schema count is the last word of a file without schemas.
    std::fill(file.end() - 4, file.end(), 0xFF);
    CTarvioModel read;
    const Thrown thrown = Catch([&] { LoadModel(read, file); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::endOfFile);
    ExpectGuardsRestored(nullptr);

    // A package of a class the program does not know ends the read with the bad-class cause.
    std::fill(file.end() - 4, file.end(), 0x00);
    file[file.size() - 4] = 1;
    const Bytes package =
        Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}, kerneltest::Ascii("CUnknownPackage")});
    file.insert(file.end(), package.begin(), package.end());
    CTarvioModel withPackage;
    const Thrown unknown = Catch([&] { LoadModel(withPackage, file); });
    EXPECT_EQ(unknown.kind, Thrown::archive);
    EXPECT_EQ(unknown.cause, orlend::mfc::CArchiveException::badClass);
    ExpectGuardsRestored(nullptr);
}

TEST_F(ModelFileCases, TheSaveVersionReturnsAndTheRecordIsTheSaveVersions)
{
    CTarvioModel model;
    model.GetVersionInfo().m_major = 3;
    SaveModel(model, 8000);
    EXPECT_EQ(GetSaveVersion(), kCurrentSaveVersion);
    EXPECT_EQ(model.GetVersionInfo().ToString(), orlend::utils::orlend_ustring("8.0.1"));
    SaveModel(model);
    EXPECT_EQ(model.GetVersionInfo().ToString(), orlend::utils::orlend_ustring("16.1.1450"));
}

// Records the switches of the current model.
class SwitchRecorder : public orlend::IObserver
{
public:
    SwitchRecorder()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kModelSwitchedNotification,
                                              this);
    }
    ~SwitchRecorder() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        const auto* change = static_cast<ModelSwitchedData*>(data);
        m_switches.emplace_back(change->previous, change->current);
    }
    std::vector<std::pair<CTarvioModel*, CTarvioModel*>> m_switches;
};

TEST_F(ModelFileCases, AReadOrWriteMakesTheModelCurrentAndTheOtherOneAgain)
{
    CTarvioModel other;
    CTarvioModel model;
    const Bytes file = SaveModel(model);
    SetCurrentModel(&other);
    for (const bool loading : {false, true})
    {
        SwitchRecorder recorder;
        if (loading)
        {
            LoadModel(model, file);
        }
        else
        {
            SaveModel(model);
        }
        using Switch = std::pair<CTarvioModel*, CTarvioModel*>;
        EXPECT_EQ(recorder.m_switches, (std::vector<Switch>{{&other, &model}, {&model, &other}}));
    }
    // A model that is current already posts nothing.
    SetCurrentModel(&model);
    SwitchRecorder recorder;
    LoadModel(model, file);
    EXPECT_TRUE(recorder.m_switches.empty());
    SetCurrentModel(nullptr);
}

// A validity UI with fixed answers per question kind that records what it was asked.
class AnsweringUI : public CheckValidity::UI
{
public:
    int32_t Prompt(int32_t kind, bool loading) override
    {
        m_asked.emplace_back(kind, loading);
        return kind == 1 ? m_fixable : kind == 2 ? m_notFixable : m_fixed;
    }
    void ShowReport(const orlend::utils::orlend_ustring& /*title*/,
                    const orlend::utils::orlend_ustring& text) override
    {
        m_reports.push_back(text);
    }

    int32_t m_fixable = 2;
    int32_t m_notFixable = 1;
    int32_t m_fixed = 0;
    std::vector<std::pair<int32_t, bool>> m_asked;
    std::vector<orlend::utils::orlend_ustring> m_reports;
};

void BreakAxes(CTarvioModel& model)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    model.GetAxes().SetAxes(
        orlend::geometry::CPoint3d(nan, 0, 0), orlend::geometry::CUnitVector3d(1, 0, 0),
        orlend::geometry::CUnitVector3d(0, 1, 0), orlend::geometry::CUnitVector3d(0, 0, 1));
}

std::string ReadUndoLog()
{
    std::ifstream stream(UndoLog::Instance().GetPath().ToUtf8());
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(ModelFileCases, FixableProblemsBeforeAWriteAreAskedAbout)
{
    SkipValidityChecksScope checks(true);
    AnsweringUI ui;
    SetValidityUI(&ui);
    // Abort: no file, the problems shown and logged.
    ui.m_fixable = 1;
    {
        CTarvioModel model;
        BreakAxes(model);
        const Thrown thrown = Catch([&] { SaveModel(model); });
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::none);
        EXPECT_EQ(ui.m_asked, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
        ASSERT_EQ(ui.m_reports.size(), 1u);
        EXPECT_NE(ui.m_reports[0].ToUtf8().find("The origin"), std::string::npos);
        EXPECT_NE(ReadUndoLog().find("Check Validity Errors (Save)"), std::string::npos);
        ExpectGuardsRestored(nullptr);
        EXPECT_FALSE(HasValidityMessages());
    }
    // Leave the problems: the file is written and records no clean check, so its read checks.
    ui.m_fixable = 2;
    ui.m_asked.clear();
    ui.m_reports.clear();
    CTarvioModel model;
    BreakAxes(model);
    const Bytes file = SaveModel(model);
    EXPECT_TRUE(std::isnan(model.GetAxes().GetOrigin().x));
    CTarvioModel read;
    ui.m_fixable = 1;
    const Thrown thrown = Catch([&] { LoadModel(read, file); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::none);
    EXPECT_EQ(ui.m_asked, (std::vector<std::pair<int32_t, bool>>{{1, false}, {1, true}}));
    EXPECT_NE(ReadUndoLog().find("Check Validity Errors (Load)"), std::string::npos);
    ExpectGuardsRestored(nullptr);

    // Fix once: the model is repaired, the fix is asked about, and the file records a clean
    // check, so its read asks nothing.
    ui.m_fixable = 8;
    ui.m_fixed = 5;
    ui.m_asked.clear();
    ui.m_reports.clear();
    const Bytes fixedFile = SaveModel(model);
    EXPECT_EQ(model.GetAxes().GetOrigin().x, 0.0);
    EXPECT_EQ(ui.m_asked, (std::vector<std::pair<int32_t, bool>>{{1, false}, {3, false}}));
    EXPECT_EQ(ui.m_reports.size(), 1u);
    ui.m_asked.clear();
    CTarvioModel clean;
    LoadModel(clean, fixedFile);
    EXPECT_EQ(clean.GetLoadStatus(), CTarvioModel::kLoaded);
    EXPECT_TRUE(ui.m_asked.empty());

    // Always fix: set for the rest of the run, and the next check fixes without asking.
    ui.m_fixable = 7;
    ui.m_fixed = 0;
    ui.m_asked.clear();
    BreakAxes(model);
    SaveModel(model);
    EXPECT_TRUE(GetAlwaysFixValidityErrors());
    BreakAxes(model);
    ui.m_asked.clear();
    SaveModel(model);
    EXPECT_TRUE(ui.m_asked.empty());
    EXPECT_EQ(model.GetAxes().GetOrigin().x, 0.0);
}

TEST_F(ModelFileCases, ProblemsThatCannotBeFixedRefuseTheFileWhateverTheAnswer)
{
    SkipValidityChecksScope checks(true);
    AnsweringUI ui;
    SetValidityUI(&ui);
    for (const int32_t answer : {1, 2})
    {
        ui.m_notFixable = answer;
        ui.m_asked.clear();
        ui.m_reports.clear();
        CTarvioModel model;
        model.ReplaceShadowInfo(nullptr);
        const Thrown thrown = Catch([&] { SaveModel(model); });
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::none);
        EXPECT_EQ(ui.m_asked, (std::vector<std::pair<int32_t, bool>>{{2, false}}));
        ASSERT_EQ(ui.m_reports.size(), 1u);
        EXPECT_NE(ui.m_reports[0].ToUtf8().find("The Shadow Info"), std::string::npos);
        ExpectGuardsRestored(nullptr);
    }
}

TEST_F(ModelFileCases, ALegacyAxisOptionThatIsNoBoolFailsTheReadWithTheGenericCause)
{
    CTarvioModel written;
    Bytes file = SaveModel(written);
    // The options block as the model wrote it, replaced by a format 1 block of the old axis
    // option with a colour value.
    const Bytes block = Store([&](orlend::mfc::CArchive& archive)
                              { written.GetOptionsManager()->Serialize(archive); });
    const auto at = std::search(file.begin(), file.end(), block.begin(), block.end());
    ASSERT_NE(at, file.end());
    const Bytes legacy = Concat({Int32Bytes(1),
                                 Int32Bytes(1),
                                 ArchiveText("AxisOptions"),
                                 ArchiveText("DisplayAxes"),
                                 {0x08, 0x10, 0x20, 0x30, 0xFF},
                                 ArchiveText("")});
    const auto offset = at - file.begin();
    file.erase(at, at + static_cast<std::ptrdiff_t>(block.size()));
    file.insert(file.begin() + offset, legacy.begin(), legacy.end());
    CTarvioModel read;
    const Thrown thrown = Catch([&] { LoadModel(read, file); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::genericException);
    ExpectGuardsRestored(nullptr);
}

void NoteFatalError()
{
    std::fputs("fatal-error callback\n", stderr);
}

TEST(ModelFatalError, RunsTheCallbackAndExitsWithAFailureCode)
{
    SetFatalErrorCallback(&NoteFatalError);
    EXPECT_EXIT(FatalError(), ::testing::ExitedWithCode(EXIT_FAILURE), "fatal-error callback");
    SetFatalErrorCallback(nullptr);
}

} // namespace
} // namespace modeltest
