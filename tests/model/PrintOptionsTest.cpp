// The print options: the provider "PrintOptions" with its fifteen typed options, the free
// accessors on the current object or the program-wide defaults, the dialog's clone, commit
// and restore, and a model file that names the provider but stores none of its options.

#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "kernel/CArchive.h"
#include "kernel/CTypedValue.h"
#include "model/COptionsManager.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

CTypedValue FloatValue(float value)
{
    CTypedValue typed;
    typed.SetFloat(value);
    return typed;
}

// The defaults of the table, written back as the program-wide defaults.
void RestoreTableDefaults()
{
    CPrintOptions options;
    options.GetSettings() = PrintSettings();
    options.Activate();
    CommitPrintOptions();
}

class PrintOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDefaultOptionsManager();
        InitializeModelKernel();
        RestoreTableDefaults();
    }
    void TearDown() override
    {
        SetCurrentModel(nullptr);
        RestoreTableDefaults();
        ReleaseDefaultOptionsManager();
    }
};

TEST_F(PrintOptionsTest, WithoutACurrentObjectTheAccessorsUseTheDefaults)
{
    ASSERT_EQ(GetCurrentPrintOptions(), nullptr);
    EXPECT_EQ(GetPrintPixelWidth(), 1275);
    EXPECT_EQ(GetPrintPixelHeight(), 1650);
    EXPECT_FLOAT_EQ(GetPrintWidth(), 8.5f);
    EXPECT_TRUE(GetPrintFitToPage());
    EXPECT_TRUE(GetPrintModelExtents());
    EXPECT_EQ(GetPrintNumberOfPages(), 1);
    EXPECT_EQ(CloneCurrentPrintOptions(), nullptr);
    CPrintOptions other;
    EXPECT_FALSE(RestorePrintOptions(&other));
    // A setter without a current object changes the defaults, which new objects take.
    SetPrintPixelsPerInch(100.0f);
    EXPECT_EQ(GetPrintPixelWidth(), 850);
    CPrintOptions fresh;
    EXPECT_FLOAT_EQ(fresh.GetSettings().pixelsPerInch, 100.0f);
}

struct OptionRow
{
    const char* name;
    int32_t type;
    CTypedValue value;
};

class PrintOptionByName : public PrintOptionsTest, public ::testing::WithParamInterface<OptionRow>
{
};

// Each option answers its own type, holds what it was set to, and refuses a point, which
// converts to none of the four types, keeping its value.
TEST_P(PrintOptionByName, SetsAndGetsInItsOwnType)
{
    const OptionRow& row = GetParam();
    CPrintOptions options;
    const orlend_ustring name(row.name);
    const CTypedValue before = options.GetOption(name);
    EXPECT_EQ(before.GetType(), row.type);
    ASSERT_TRUE(options.SetOption(name, row.value));
    const CTypedValue after = options.GetOption(name);
    EXPECT_EQ(after.GetType(), row.type);
    EXPECT_DOUBLE_EQ(after.AsDouble(), row.value.AsDouble());
    EXPECT_FALSE(options.SetOption(name, CTypedValue(orlend::geometry::CPoint3d(1, 2, 3))));
    EXPECT_DOUBLE_EQ(options.GetOption(name).AsDouble(), row.value.AsDouble());
}

INSTANTIATE_TEST_SUITE_P(Table, PrintOptionByName,
                         ::testing::Values(OptionRow{"PrintWidth", 5, FloatValue(4.25f)},
                                           OptionRow{"PrintHeight", 5, CTypedValue(int32_t{7})},
                                           OptionRow{"ComputeSizeFromScale", 7, CTypedValue(true)},
                                           OptionRow{"SizeInPrint", 5, CTypedValue(2.5)},
                                           OptionRow{"SizeInModel", 5, FloatValue(96.0f)},
                                           OptionRow{"VectorMode", 7, CTypedValue(true)},
                                           OptionRow{"FitToPage", 7, CTypedValue(false)},
                                           OptionRow{"NumberOfPages", 4, CTypedValue(int32_t{3})},
                                           OptionRow{"LineWeight", 5, FloatValue(1.5f)},
                                           OptionRow{"PixelsPerInch", 5, FloatValue(300.0f)},
                                           OptionRow{"SectionSlice", 7, CTypedValue(true)},
                                           OptionRow{"ModelExtents", 7, CTypedValue(false)},
                                           OptionRow{"PrintQuality", 4, CTypedValue(int32_t{2})},
                                           OptionRow{"ScaleAdjustment", 6, CTypedValue(0.75)},
                                           OptionRow{"QualityAdjustment", 6, CTypedValue(1.25)}),
                         [](const ::testing::TestParamInfo<OptionRow>& row)
                         { return std::string(row.param.name); });

TEST_F(PrintOptionsTest, NamesAndUnknownNames)
{
    CPrintOptions options;
    EXPECT_EQ(options.GetName().ToUtf8(), "PrintOptions");
    EXPECT_EQ(options.GetCount(), 15);
    EXPECT_EQ(options.GetKeyAt(0).ToUtf8(), "PrintWidth");
    EXPECT_EQ(options.GetKeyAt(14).ToUtf8(), "QualityAdjustment");
    EXPECT_TRUE(options.GetKeyAt(15).empty());
    EXPECT_TRUE(options.GetKeyAt(-1).empty());
    EXPECT_FALSE(options.SetOption(orlend_ustring("PrintDepth"), CTypedValue(1.0)));
    EXPECT_EQ(options.GetOption(orlend_ustring("PrintDepth")).GetType(), 0);
    // Names compare exactly.
    EXPECT_FALSE(options.SetOption(orlend_ustring("printwidth"), CTypedValue(1.0)));
    for (int32_t i = 0; i < options.GetCount(); ++i)
    {
        EXPECT_FALSE(options.IsSaved(options.GetKeyAt(i)));
        EXPECT_TRUE(options.HasKeyFlag(options.GetKeyAt(i)));
    }
    // A text that is no integer leaves the quality as it was.
    options.GetSettings().printQuality = 1;
    EXPECT_FALSE(options.SetOption(orlend_ustring("PrintQuality"), CTypedValue("best")));
    EXPECT_EQ(options.GetSettings().printQuality, 1);
}

// The print dialog's flow: a copy before it opens, edits through the accessors, then a
// cancel restores the copy and a confirm makes the edits the defaults of new objects and
// new models.
TEST_F(PrintOptionsTest, CloneRestoreAndCommit)
{
    CTarvioModel model;
    SetCurrentModel(&model);
    model.GetOptionsManager()->ActivateProviders();
    CPrintOptions* current = GetCurrentPrintOptions();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, model.GetOptionsManager()->GetProvider(orlend_ustring("PrintOptions")));

    std::unique_ptr<CPrintOptions> copy(CloneCurrentPrintOptions());
    ASSERT_NE(copy, nullptr);
    SetPrintWidth(11.0f);
    SetPrintHeight(17.0f);
    SetPrintQuality(3);
    EXPECT_EQ(GetPrintPixelWidth(), 1650);
    // Cancel.
    EXPECT_TRUE(RestorePrintOptions(copy.get()));
    EXPECT_FLOAT_EQ(GetPrintWidth(), 8.5f);
    EXPECT_EQ(GetPrintQuality(), 0);
    EXPECT_EQ(GetDefaultPrintSettings().printWidth, 8.5f);

    // Confirm.
    SetPrintWidth(11.0f);
    SetPrintVectorMode(true);
    CommitPrintOptions();
    EXPECT_FLOAT_EQ(GetDefaultPrintSettings().printWidth, 11.0f);
    CPrintOptions reset;
    reset.GetSettings().printWidth = 1.0f;
    reset.ResetToDefaults();
    EXPECT_FLOAT_EQ(reset.GetSettings().printWidth, 11.0f);
    EXPECT_TRUE(reset.GetSettings().vectorMode);
    CTarvioModel later;
    const COptionsProvider* laterOptions =
        later.GetOptionsManager()->GetProvider(orlend_ustring("PrintOptions"));
    ASSERT_NE(laterOptions, nullptr);
    EXPECT_FLOAT_EQ(laterOptions->GetOption(orlend_ustring("PrintWidth")).AsFloat(), 11.0f);

    // The current object's end leaves the accessors on the defaults.
    SetCurrentModel(nullptr);
    std::unique_ptr<CPrintOptions> own(new CPrintOptions);
    own->Activate();
    own->GetSettings().printWidth = 3.0f;
    EXPECT_FLOAT_EQ(GetPrintWidth(), 3.0f);
    own.reset();
    EXPECT_EQ(GetCurrentPrintOptions(), nullptr);
    EXPECT_FLOAT_EQ(GetPrintWidth(), 11.0f);
}

TEST_F(PrintOptionsTest, TheModelFileNamesTheProviderButStoresNoOption)
{
    CTarvioModel model;
    COptionsManager& manager = *model.GetOptionsManager();
    auto* options =
        dynamic_cast<CPrintOptions*>(manager.GetProvider(orlend_ustring("PrintOptions")));
    ASSERT_NE(options, nullptr);
    options->GetSettings().printWidth = 42.0f;
    const kerneltest::Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { manager.Serialize(archive); });
    auto contains = [&](const std::string& text)
    {
        const kerneltest::Bytes archived = ArchiveText(text);
        return std::search(bytes.begin(), bytes.end(), archived.begin(), archived.end()) !=
               bytes.end();
    };
    // The provider's name, then at once the empty name that ends its options.
    kerneltest::Bytes named = ArchiveText("PrintOptions");
    const kerneltest::Bytes end = ArchiveText("");
    named.insert(named.end(), end.begin(), end.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), named.begin(), named.end()), bytes.end());
    EXPECT_TRUE(contains("LengthPrecision"));
    EXPECT_FALSE(contains("PrintWidth"));
    EXPECT_FALSE(contains("PixelsPerInch"));
    // Reading the block leaves the reader's print options as they are.
    std::unique_ptr<COptionsManager> read(CreateModelOptionsManager());
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive) { read->Serialize(archive); });
    EXPECT_FLOAT_EQ(read->GetProvider(orlend_ustring("PrintOptions"))
                        ->GetOption(orlend_ustring("PrintWidth"))
                        .AsFloat(),
                    8.5f);
}

} // namespace
} // namespace modeltest
