// Loading with a progress: the text shown, the position and step of each document (a
// document without definitions never divides by zero), the steps taken, and cancelling;
// and a package file write that runs out of room reports the failure.

#include "model/classification/CSchema.h"
#include "model/classification/CSchemaZipFile.h"
#include "model/classification/IImportProgress.h"
#include "tests/model/classification/SchemaTestSupport.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace classificationtest
{
namespace
{

using namespace orlend::model;
using orlend::utils::orlend_ustring;

// Keeps every call in the order it came, so a test can compare whole lists and counts after the
// load.
class RecordingProgress : public IImportProgress
{
public:
    // Counts the check first and compares afterwards: with cancelAfter 0 the first check already
    // cancels, with 2 the third one does.
    bool IsCancelled() override { return ++checks > cancelAfter; }
    void SetPosition(double position) override { positions.push_back(position); }
    void SetStep(double step) override { stepSizes.push_back(step); }
    void Step() override { ++steps; }
    void SetText(const orlend_ustring& text) override { texts.push_back(text); }

    // The default is far above the number of checks these small documents cause, so a load is not
    // cancelled unless a test sets it.
    int cancelAfter = 1 << 30;
    int checks = 0;
    int steps = 0;
    std::vector<double> positions;
    std::vector<double> stepSizes;
    std::vector<orlend_ustring> texts;
};

class SchemaProgressTest : public testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_home.Root() + "/xsd/" + name; }
    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(SchemaProgressTest, ReportsEachDocumentAndNeverDividesByZero)
{
    WriteText(Path("empty.xsd"), XsdHead() + XsdTail());
    WriteText(Path("four.xsd"), XsdHead() +
                                    "<xs:complexType name=\"A\"/><xs:complexType name=\"B\"/>"
                                    "<xs:complexType name=\"C\"/><xs:complexType name=\"D\"/>" +
                                    XsdTail());
    // The step is 100 divided by the number of definitions: four types give 25 and four steps. The
    // empty document keeps the full 100 and takes no step.
    for (const auto& [name, step, steps] : std::vector<std::tuple<std::string, double, int>>{
             {"empty.xsd", 100.0, 0}, {"four.xsd", 25.0, 4}})
    {
        RecordingProgress progress;
        int32_t status = -1;
        CSchema* schema =
            CSchema::FromXsdFile(orlend_ustring(Path(name)), nullptr, &progress, &status);
        ASSERT_NE(schema, nullptr) << name;
        EXPECT_EQ(status, 0);
        // One document is loaded, so one step size is expected. The fatal check protects the index
        // access that follows.
        ASSERT_EQ(progress.stepSizes.size(), 1u);
        EXPECT_TRUE(std::isfinite(progress.stepSizes[0]));
        EXPECT_EQ(progress.stepSizes[0], step);
        EXPECT_EQ(progress.positions, std::vector<double>{0.0});
        EXPECT_EQ(progress.steps, steps);
        ASSERT_FALSE(progress.texts.empty());
        // The first text must name the file being read; the words around the title are left open.
        EXPECT_NE(progress.texts[0].find(schema->GetFileTitle()), orlend_ustring::npos);
        schema->Erase();
    }
}

TEST_F(SchemaProgressTest, CancellingStopsWithStatusTwo)
{
    WriteText(Path("four.xsd"),
              XsdHead() + "<xs:complexType name=\"A\"/><xs:complexType name=\"B\"/>" + XsdTail());
    // The document has two types, yet the value 3 must still cancel, so a load has to ask at least
    // four times. Removing a check from the loader can break the last round.
    for (int cancelAfter : {0, 1, 2, 3})
    {
        RecordingProgress progress;
        progress.cancelAfter = cancelAfter;
        int32_t status = -1;
        EXPECT_EQ(
            CSchema::FromXsdFile(orlend_ustring(Path("four.xsd")), nullptr, &progress, &status),
            nullptr);
        EXPECT_EQ(status, 2) << cancelAfter;
    }
    // A cancelled load returns no schema that could be erased, so it has to clear its temporary
    // files itself.
    EXPECT_EQ(tarvio::testing::TempFolder::EntriesOf(m_home.Temp()), std::vector<std::string>{});
}

TEST_F(SchemaProgressTest, APackageWriteThatRunsOutOfRoomFails)
{
    WriteText(Path("big.bin"), std::string(64 * 1024, 'x'));
    CSchemaZipFile package(orlend_ustring(Path("big.bin")));
    ASSERT_EQ(package.GetLength(), 64 * 1024);
    // Set after the source file is written and read, because the limit would stop that 64 KiB
    // write as well. It lasts until the end of the test, and the package write meets it after 1024
    // bytes.
    tarvio::testing::FileSizeLimit limit(1024);
    EXPECT_FALSE(package.WriteToFile(orlend_ustring(m_home.Root() + "/out/big.tvc"), true));
    // The failed write was made with true, and the object still goes by its name.
    EXPECT_EQ(package.GetName(), u"big");
}

} // namespace
} // namespace classificationtest
