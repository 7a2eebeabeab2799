// The print dialog's rules on a fake print view: which fields the view direction enables,
// the scene mode's hold on "Fit to page" and "Use model extents", units that keep the
// number, scale parts that refuse 0, the sheet count and the scene range check.

#include "foundation/IPreferences.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CPrintOptions.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CPrintDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace viewertest
{

namespace
{

using orlend::viewer::CPrintDlg;
using orlend::viewer::PrintDlgContext;
namespace model = orlend::model;

// Sizes a test can change before it opens the dialog. With the defaults the fit scale is the
// smaller of 8.5 / 100 = 0.085 and 11 / 50 = 0.22, so the paper's width is the limit.
class FakeSizes : public orlend::viewer::IPrintSizeSource
{
public:
    double width = 100.0;
    double height = 50.0;
    double paperWidth = 8.5;
    double paperHeight = 11.0;

    void GetExtentsSize(double& w, double& h) override
    {
        w = width;
        h = height;
    }
    double GetExtentsAspect() override { return height / width; }
    double GetFitScale() override { return std::min(paperWidth / width, paperHeight / height); }
    double GetPageWidth() override { return paperWidth; }
    double GetPageHeight() override { return paperHeight; }
};

// A parallel view along the given direction, which need not have length 1. Decimal lengths keep
// the field texts plain numbers, so the tests can type and compare strings such as "48" and "1".
PrintDlgContext ParallelContext(double x, double y, double z, int scenes = 3)
{
    PrintDlgContext context;
    context.perspective = false;
    context.viewAxis[0] = x;
    context.viewAxis[1] = y;
    context.viewAxis[2] = z;
    context.sceneCount = scenes;
    context.units.SetLengthFormat(orlend::utils::kDecimalFormat);
    context.units.SetLengthPrecision(3);
    return context;
}

class PrintDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        if (orlend::prefs::IPreferences* store = orlend::prefs::GetPreferences())
        {
            // The dialog's units are kept in the preferences. Without setting them back, the
            // millimetres chosen in one test could change the numbers of the next.
            for (const char* key : {"drawingUnits", "modelUnits", "widthUnits", "heightUnits"})
                (void)store->SetInt("PrintOptions", key, 0);
        }
        options = std::make_unique<model::CPrintOptions>();
        // The tests do not use this object directly. They set and read the options through the
        // free functions in model, which work on the activated options.
        options->Activate();
    }
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        options.reset();
    }
    // Options must be set before this call, because the dialog takes its first state from them.
    // The dialog keeps using the sizes by pointer, and a second call replaces the stored dialog
    // without destroying the first.
    CPrintDlg& Open(const PrintDlgContext& context)
    {
        dialog = new CPrintDlg(nullptr, &sizes, context, false);
        return *dialog;
    }
    bool Enabled(int id) const { return dialog->FindWindow(id)->IsEnabled(); }
    // The cast is unchecked, so the id must be that of a check box; the same holds for text fields
    // in Edit.
    wxCheckBox* Check(int id) const { return static_cast<wxCheckBox*>(dialog->FindWindow(id)); }
    wxTextCtrl* Edit(int id) const { return static_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

    FakeSizes sizes;
    std::unique_ptr<model::CPrintOptions> options;
    CPrintDlg* dialog = nullptr;
};

struct ScaleRow
{
    const char* name;
    bool perspective;
    double x, y, z;
    bool enabled;
    double adjustment;
};

// PrintDlgTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrintDlgScaleTest : public PrintDlgTest, public ::testing::WithParamInterface<ScaleRow>
{
};

TEST_P(PrintDlgScaleTest, TheViewDirectionDecidesTheScaleFields)
{
    const ScaleRow& row = GetParam();
    PrintDlgContext context = ParallelContext(row.x, row.y, row.z);
    context.perspective = row.perspective;
    // "Fit to page" disables the scale fields by itself, so it is off here to leave the view
    // direction as the only cause.
    model::SetPrintFitToPage(false);
    Open(context);
    EXPECT_EQ(dialog->IsScaleAllowed(), row.enabled);
    // This comparison allows only a few units in the last place, so the adjustment has to be the
    // ten-decimal 1.2247448714 itself; a computed square root of 1.5 would differ too much.
    EXPECT_DOUBLE_EQ(model::GetPrintScaleAdjustment(), row.adjustment);
    for (int id : {CPrintDlg::kIdPrintScale, CPrintDlg::kIdModelScale, CPrintDlg::kIdPrintUnit,
                   CPrintDlg::kIdModelUnit})
        EXPECT_EQ(Enabled(id), row.enabled) << id;
    // The page size follows "Fit to page" alone.
    EXPECT_TRUE(Enabled(CPrintDlg::kIdWidth));
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintDlgScaleTest,
                         ::testing::Values(ScaleRow{"perspective", true, 0, 0, -1, false, 1.0},
                                           ScaleRow{"top", false, 0, 0, -1, true, 1.0},
                                           ScaleRow{"isometric", false, 1, 1, -1, true,
                                                    1.2247448714},
                                           ScaleRow{"other_parallel", false, 1, 2, -3, false, 1.0}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(PrintDlgTest, ScenesLockFitToPageAndCurrentViewUnlocksBoth)
{
    // Both options start opposite to what the scene mode wants, so a call that changes nothing
    // would fail.
    model::SetPrintFitToPage(false);
    model::SetPrintModelExtents(true);
    Open(ParallelContext(0, 0, -1));
    dialog->OnScenes();
    EXPECT_EQ(dialog->GetSceneMode(), 1);
    EXPECT_TRUE(model::GetPrintFitToPage());
    EXPECT_FALSE(model::GetPrintModelExtents());
    EXPECT_TRUE(Check(CPrintDlg::kIdFitToPage)->GetValue());
    EXPECT_FALSE(Check(CPrintDlg::kIdModelExtents)->GetValue());
    EXPECT_FALSE(Enabled(CPrintDlg::kIdFitToPage));
    EXPECT_FALSE(Enabled(CPrintDlg::kIdModelExtents));
    EXPECT_FALSE(Enabled(CPrintDlg::kIdSheetTo));

    // Going back only unlocks the two boxes. The values from before the scene mode do not return:
    // "Fit to page" stays on and the extents stay off.
    dialog->OnCurrentView();
    EXPECT_EQ(dialog->GetSceneMode(), 0);
    EXPECT_TRUE(Enabled(CPrintDlg::kIdFitToPage));
    EXPECT_TRUE(Enabled(CPrintDlg::kIdModelExtents));
    EXPECT_TRUE(model::GetPrintFitToPage());
    EXPECT_FALSE(model::GetPrintModelExtents());
}

TEST_F(PrintDlgTest, TheSceneRangeIsChecked)
{
    Open(ParallelContext(0, 0, -1, 0));
    EXPECT_TRUE(dialog->IsNoScenes());
    EXPECT_FALSE(Enabled(CPrintDlg::kIdScenes));
    EXPECT_FALSE(Enabled(CPrintDlg::kIdSceneFrom));
    EXPECT_TRUE(dialog->TransferDataFromWindow()); // 1 to 1
    EXPECT_EQ(dialog->GetSceneFrom(), 1);
    EXPECT_EQ(dialog->GetSceneTo(), 1);
    // TearDown destroys only the dialog stored last, so the first one has to go before Open
    // replaces it.
    dialog->Destroy();

    Open(ParallelContext(0, 0, -1, 3));
    // ChangeValue sends no text event, so only TransferDataFromWindow sees the new range. The end
    // 4 is above the three scenes; later 2 to 1 fails for running backwards, and 2 to 3 passes.
    Edit(CPrintDlg::kIdSceneFrom)->ChangeValue("2");
    Edit(CPrintDlg::kIdSceneTo)->ChangeValue("4");
    EXPECT_FALSE(dialog->TransferDataFromWindow());
    EXPECT_NE(dialog->GetLastError().Find("1 to 3"), wxNOT_FOUND) << dialog->GetLastError();
    Edit(CPrintDlg::kIdSceneTo)->ChangeValue("1");
    EXPECT_FALSE(dialog->TransferDataFromWindow());
    Edit(CPrintDlg::kIdSceneTo)->ChangeValue("3");
    EXPECT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_EQ(dialog->GetSceneFrom(), 2);
}

TEST_F(PrintDlgTest, APrintoutUnitChangeKeepsTheNumber)
{
    model::SetPrintFitToPage(false);
    model::SetPrintSizeInPrint(1.0f);
    model::SetPrintSizeInModel(48.0f);
    Open(ParallelContext(0, 0, -1));
    auto* list = static_cast<wxChoice*>(dialog->FindWindow(CPrintDlg::kIdPrintUnit));
    // SetSelection sends no event either, so the handler is called by hand.
    list->SetSelection(2); // mm
    dialog->OnUnitChanged(CPrintDlg::kIdPrintUnit);
    // The size is stored in inches while the field shows the chosen unit. The typed 1 stays and
    // now means 1 mm, so the stored value drops from 1 to 1 / 25.4, about 0.0394.
    EXPECT_NEAR(model::GetPrintSizeInPrint(), 1.0 / 25.4, 1e-6);
    EXPECT_EQ(Edit(CPrintDlg::kIdPrintScale)->GetValue(), "1");
}

TEST_F(PrintDlgTest, AModelScaleOfZeroKeepsTheOldOneAndScalesCountSheets)
{
    // 100 inches wide: 1 : 48 prints 2.083 inches on one sheet, 1 : 10 ten inches on two.
    model::SetPrintFitToPage(false);
    model::SetPrintSizeInPrint(1.0f);
    model::SetPrintSizeInModel(48.0f);
    // At this height even 1 : 10 prints only 0.1 inch high, so the sheet count depends on the
    // width alone.
    sizes.height = 1.0;
    Open(ParallelContext(0, 0, -1));
    EXPECT_EQ(dialog->GetSheetCount(), 1);
    Edit(CPrintDlg::kIdModelScale)->ChangeValue("48");
    // A typed scale counts only when the field loses focus, and the test calls that step directly.
    dialog->OnModelScaleKillFocus();
    EXPECT_NEAR(dialog->GetPageWidthInches(), 100.0 / 48.0, 1e-5);
    EXPECT_EQ(dialog->GetSheetCount(), 1);

    Edit(CPrintDlg::kIdModelScale)->ChangeValue("0");
    dialog->OnModelScaleKillFocus();
    // A zero would mean dividing by 0 when the printed size is worked out, so the stored 48 stays.
    EXPECT_FLOAT_EQ(model::GetPrintSizeInModel(), 48.0f);

    Edit(CPrintDlg::kIdModelScale)->ChangeValue("10");
    dialog->OnModelScaleKillFocus();
    EXPECT_FLOAT_EQ(model::GetPrintSizeInModel(), 10.0f);
    EXPECT_EQ(dialog->GetSheetCount(), 2);
    // The last sheet in the range follows the new count without being typed.
    EXPECT_EQ(Edit(CPrintDlg::kIdSheetTo)->GetValue(), "2");
    EXPECT_NEAR(dialog->GetPageWidthInches(), 10.0, 1e-5);

    // Text that is no length is treated like 0: the previous value, now 10, stays.
    Edit(CPrintDlg::kIdModelScale)->ChangeValue("not a length");
    dialog->OnModelScaleKillFocus();
    EXPECT_FLOAT_EQ(model::GetPrintSizeInModel(), 10.0f);
}

TEST_F(PrintDlgTest, FitToPageFillsThePaperWidthAndOneSheet)
{
    model::SetPrintFitToPage(true);
    Open(ParallelContext(0, 0, -1));
    EXPECT_NEAR(dialog->GetPageWidthInches(), 8.5, 1e-9);
    // The width fills the paper at 8.5 inches, and the height follows from the aspect 50 / 100:
    // 8.5 * 0.5 = 4.25, well within 11. The scale becomes 1 : 100 / 8.5, about 1 : 11.76.
    EXPECT_NEAR(dialog->GetPageHeightInches(), 4.25, 1e-9);
    EXPECT_FLOAT_EQ(model::GetPrintSizeInPrint(), 1.0f);
    EXPECT_NEAR(model::GetPrintSizeInModel(), 100.0 / 8.5, 1e-4);
    EXPECT_EQ(dialog->GetSheetCount(), 1);
    EXPECT_FALSE(Enabled(CPrintDlg::kIdWidth));
    EXPECT_FALSE(Enabled(CPrintDlg::kIdPrintScale));
    // IsShown reads the control's own flag, so the answer does not depend on whether the dialog
    // itself is on screen.
    EXPECT_FALSE(dialog->FindWindow(CPrintDlg::kIdVectorMode)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CPrintDlg::kIdSectionSlice)->IsShown());
}

} // namespace

} // namespace viewertest
