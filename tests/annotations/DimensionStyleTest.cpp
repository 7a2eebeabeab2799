// The dimension style: its defaults and default font, font changes with the root
// component's GL release, the out-of-plane bounds, the file forms of versions 1 to 4 and
// the validity check.

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTvFont.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoManager.h"
#include "tests/annotations/AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::mfc::CArchive;
using orlend::utils::CColor;
using orlend::utils::orlend_ustring;
namespace model = orlend::model;

using DimensionStyleModel = AnnotationModelTest;

TEST_F(DimensionStyleModel, NewModelsStyleHasTheDefaultsAndOneArialFont)
{
    CDimensionStyle& style = DimensionStyle();
    CTvFont* font = style.GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), orlend_ustring(u"Arial"));
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_FALSE(font->IsBold());
    EXPECT_FALSE(font->IsItalic());
    EXPECT_EQ(font->GetFontType(), 0);
    EXPECT_EQ(font->GetModelHeight(), 1.0);
    EXPECT_EQ(font->GetRefCount(), 1);
    // CreateDefaultFont must change nothing while a font is set: a second Arial would show in the
    // table's count, a second reference in the font's.
    const int32_t fonts = Table().GetCount();
    style.CreateDefaultFont();
    EXPECT_EQ(style.GetFont(), font);
    EXPECT_EQ(Table().GetCount(), fonts);
    EXPECT_EQ(font->GetRefCount(), 1);

    EXPECT_TRUE(style.GetKeepUpright());
    EXPECT_EQ(style.GetValueA(), 5);
    EXPECT_EQ(style.GetValueB(), 10);
    EXPECT_EQ(style.GetValueC(), 10);
    EXPECT_EQ(style.GetLineWidth(), 1);
    EXPECT_EQ(style.GetArrowType(), 3);
    EXPECT_EQ(style.GetFlagColor(), CColor(255, 0, 0, 255));
    EXPECT_TRUE(style.GetShowPrefix());
    EXPECT_EQ(style.GetOutOfPlaneValue(), 0.6);
    EXPECT_EQ(style.GetSmallSize(), 10.0);
    EXPECT_EQ(style.GetDimensionColor(), CColor(64, 64, 64, 255));
    EXPECT_EQ(style.GetSecondColor().GetPacked(), 0u);
    EXPECT_EQ(style.GetTextPosition(), 1);
    EXPECT_EQ(style.GetModel(), m_model.get());
    EXPECT_EQ(GetCurrentDimensionStyle(), &style);
}

TEST_F(DimensionStyleModel, SetFontMovesTheReferenceAndReleasesTheGLObjects)
{
    CDimensionStyle& style = DimensionStyle();
    CTvFont* arial = style.GetFont();
    CTvFont* georgia = Font(u"Georgia", 14);
    // Setting the font already in use must not release the GL objects, so the counter stays at
    // zero.
    style.SetFont(arial, true);
    EXPECT_EQ(s_glReleases, 0);

    model::CUndoManager& undo = *m_model->GetUndoManager();
    // The second argument of SetFont marks the change for undo; the operation around it gives Undo
    // a step to take back.
    undo.StartOperation(1, u"Font");
    style.SetFont(georgia, true);
    undo.CommitOperation();
    EXPECT_EQ(s_glReleases, 1);
    EXPECT_EQ(georgia->GetRefCount(), 1);
    EXPECT_FALSE(Table().Contains(arial));
    ExpectCountsMatchTheWalk("font set");

    // The marked change undoes with the count of both fonts.
    undo.Undo();
    EXPECT_EQ(style.GetStoredFont(), arial);
    EXPECT_TRUE(Table().Contains(arial));
    ExpectCountsMatchTheWalk("undone");

    // A cleared font is made again on the next request.
    style.SetFont(nullptr, false);
    // GetStoredFont returns the font as it is, while GetFont makes the default one when there is
    // none. Asking GetFont first would hide the null.
    EXPECT_EQ(style.GetStoredFont(), nullptr);
    EXPECT_EQ(style.GetFont()->GetFaceName(), orlend_ustring(u"Arial"));
    ExpectCountsMatchTheWalk("made again");
}

struct OutOfPlaneRow
{
    const char* name;
    double given;
    double stored;
};

// The two ends are treated differently. At the top 2.0 and 0.9995 are both cut to 0.999; at the
// bottom -1.0 goes to 0.001, yet 0.0005 and 0.0 stay although they lie below that minimum.
const OutOfPlaneRow kOutOfPlaneRows[] = {
    {"Negative", -1.0, 0.001},        {"AboveOne", 2.0, 0.999}, {"JustAboveMax", 0.9995, 0.999},
    {"BelowMinKept", 0.0005, 0.0005}, {"ZeroKept", 0.0, 0.0},   {"Inside", 0.5, 0.5},
};

class OutOfPlane : public ::testing::TestWithParam<OutOfPlaneRow>
{
};

TEST_P(OutOfPlane, OnlyTheEndsAreClamped)
{
    CDimensionStyle style;
    style.SetOutOfPlaneValue(GetParam().given);
    EXPECT_EQ(style.GetOutOfPlaneValue(), GetParam().stored);
    EXPECT_EQ(CDimensionStyle::GetMinOutOfPlaneValue(), 0.001);
    EXPECT_EQ(CDimensionStyle::GetMaxOutOfPlaneValue(), 1.0 - 0.001);
}

// The row names become part of the test names, where GoogleTest allows no spaces and no
// duplicates.
INSTANTIATE_TEST_SUITE_P(Styles, OutOfPlane, ::testing::ValuesIn(kOutOfPlaneRows), RowName());

// A style record of the version: font type 7, a new "Verdana" font (from version 1), then
// every row the version holds, with values that differ from the defaults.
Bytes StyleBytes(uint32_t version)
{
    Fields fields;
    fields.I(7);
    if (version >= 1)
    {
        fields.NewObject("CTvFont", 1).S("Verdana").B(false).B(true).I(16).B(false).D(1.0);
    }
    fields.B(true).B(false).I(6);
    // Values B and C stand in the middle of the record, not at its end. A reader that expects them
    // in a version 2 file takes the line width 4 for value B and reads the later rows from the
    // wrong place.
    if (version >= 3)
    {
        fields.I(11);
    }
    fields.I(4).I(2);
    if (version >= 3)
    {
        fields.I(12);
    }
    fields.B(true).Color(1, 2, 3, 4).B(false).B(true).D(0.25).B(true).D(20.0);
    if (version >= 2)
    {
        fields.Color(5, 6, 7, 8).Color(9, 10, 11, 12);
    }
    if (version >= 4)
    {
        fields.I(3);
    }
    return fields.Get();
}

struct StyleFileRow
{
    const char* name;
    uint32_t version;
    int32_t lineWidth;
    int32_t valueB;
    int32_t valueC;
    CColor dimensionColor;
    int32_t textPosition;
};

// The record holds the line width 4 in each version, but below version 3 the style keeps 1. Values
// B and C, the colour and the text position show their defaults until the version that has a row
// for them.
const StyleFileRow kStyleFileRows[] = {
    {"Version1", 1, 1, 10, 10, CColor(64, 64, 64, 255), 1},
    {"Version2", 2, 1, 10, 10, CColor(5, 6, 7, 8), 1},
    {"Version3", 3, 4, 11, 12, CColor(5, 6, 7, 8), 1},
    {"Version4", 4, 4, 11, 12, CColor(5, 6, 7, 8), 3},
};

class DimensionStyleFile : public AnnotationModelTest,
                           public ::testing::WithParamInterface<StyleFileRow>
{
};

TEST_P(DimensionStyleFile, ReadsTheRowsOfItsVersion)
{
    const StyleFileRow& row = GetParam();
    FileVersions versions({{"CDimensionStyle", row.version}, {"CTvFont", 1}});
    CDimensionStyle& style = DimensionStyle();
    // The style loaded into already holds Arial, so the load has to give back that reference as
    // well as take the new font.
    kerneltest::Load(StyleBytes(row.version), [&](CArchive& archive) { style.Serialize(archive); });

    CTvFont* font = style.GetStoredFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), orlend_ustring(u"Verdana"));
    EXPECT_EQ(font->GetRefCount(), 1);
    // The record says font type 7, yet both the font and the style end with 0.
    EXPECT_EQ(font->GetFontType(), 0);
    EXPECT_EQ(style.GetFontType(), 0);
    // The default font went back and the dimensions were told to draw anew.
    EXPECT_FALSE(Lists(u"Arial"));
    EXPECT_EQ(s_glReleases, 1);

    EXPECT_TRUE(style.GetTextAligned());
    EXPECT_FALSE(style.GetKeepUpright());
    EXPECT_EQ(style.GetValueA(), 6);
    EXPECT_EQ(style.GetValueB(), row.valueB);
    EXPECT_EQ(style.GetLineWidth(), row.lineWidth);
    EXPECT_EQ(style.GetArrowType(), 2);
    EXPECT_EQ(style.GetValueC(), row.valueC);
    EXPECT_TRUE(style.GetFlagInexact());
    EXPECT_EQ(style.GetFlagColor(), CColor(1, 2, 3, 4));
    EXPECT_FALSE(style.GetShowPrefix());
    EXPECT_TRUE(style.GetHideOutOfPlane());
    EXPECT_EQ(style.GetOutOfPlaneValue(), 0.25);
    EXPECT_TRUE(style.GetHideWhenSmall());
    EXPECT_EQ(style.GetSmallSize(), 20.0);
    EXPECT_EQ(style.GetDimensionColor(), row.dimensionColor);
    EXPECT_EQ(style.GetTextPosition(), row.textPosition);
    // The file's font is not listed until the table is read.
    Table().AddFont(font);
    ExpectCountsMatchTheWalk("read");
}

INSTANTIATE_TEST_SUITE_P(Styles, DimensionStyleFile, ::testing::ValuesIn(kStyleFileRows),
                         RowName());

TEST_F(DimensionStyleModel, VersionZeroKeepsTheDefaultFontWithFontTypeZero)
{
    FileVersions versions({{"CDimensionStyle", 0}});
    CDimensionStyle& style = DimensionStyle();
    CTvFont* arial = style.GetFont();
    // Type 3 is set first so that the 0 expected after the load proves a reset; the 7 in the
    // record must not reach the font either. No font is replaced, hence no GL release.
    arial->SetFontType(3);
    kerneltest::Load(StyleBytes(0), [&](CArchive& archive) { style.Serialize(archive); });
    EXPECT_EQ(style.GetStoredFont(), arial);
    EXPECT_EQ(arial->GetFontType(), 0);
    EXPECT_EQ(arial->GetRefCount(), 1);
    EXPECT_EQ(s_glReleases, 0);
}

// The nineteen rows are those StyleBytes writes for version 4, with the font counted as one.
TEST_F(DimensionStyleModel, WritesNineteenRowsThatReadBack)
{
    CDimensionStyle& style = DimensionStyle();
    style.SetTextAligned(true);
    style.SetLineWidth(3);
    style.SetValueB(21);
    style.SetValueC(22);
    style.SetTextPosition(4);
    style.SetDimensionColor(CColor(10, 20, 30, 40));
    style.SetSecondColor(CColor(50, 60, 70, 80));
    style.SetOutOfPlaneValue(0.3);
    for (const int32_t save : {3000, 16000})
    {
        modeltest::SaveVersionScope scope(save);
        const Bytes bytes = kerneltest::Store(
            [&](CArchive& archive)
            {
                // The font goes first so that the style's reference is a back reference.
                archive.WriteObject(style.GetFont());
                style.Serialize(archive);
            });
        FileVersions versions(save);
        CDimensionStyle copy;
        kerneltest::Load(bytes,
                         [&](CArchive& archive)
                         {
                             // Reading creates the font and hands it to the caller. The archive
                             // remembers the objects it has read, so the style's reference
                             // resolves to this same font and not to a second copy.
                             std::unique_ptr<orlend::mfc::CObject> font(
                                 archive.ReadObject(CTvFont::GetThisClass()));
                             copy.Serialize(archive);
                             EXPECT_EQ(copy.GetStoredFont(), font.get());
                             // The style's counted reference goes first, while the unique_ptr
                             // still points to the font; release() then keeps that pointer from
                             // deleting the font on its own.
                             copy.SetFont(nullptr, false);
                             font.release();
                         });
        EXPECT_TRUE(copy.GetTextAligned()) << save;
        EXPECT_EQ(copy.GetLineWidth(), 3);
        EXPECT_EQ(copy.GetValueB(), 21);
        EXPECT_EQ(copy.GetValueC(), 22);
        EXPECT_EQ(copy.GetTextPosition(), 4);
        EXPECT_EQ(copy.GetDimensionColor(), CColor(10, 20, 30, 40));
        EXPECT_EQ(copy.GetSecondColor(), CColor(50, 60, 70, 80));
        EXPECT_EQ(copy.GetOutOfPlaneValue(), 0.3);
    }
}

// The mode goes to CheckValidity: 0 reports, 1 also repairs, 2 leaves out the checks of these
// values. The "#" in the report stands for the style's id, which is known at run time and filled
// in by WithId.
struct StyleCheckRow
{
    const char* name;
    int32_t mode;
    int32_t arrowType;
    double outOfPlane;
    int32_t textPosition;
    int32_t result;
    std::string report;
    int32_t arrowAfter;
    int32_t textPositionAfter;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two faults still give the result 1, not 2, and a repaired style gives 0. The arrow type falls
// back to 0 and not to the default 3, the text position to its default 1. The rows that report NaN
// use 0 or 4 for the other two values, which are accepted, so that the out-of-plane message stands
// alone.
const StyleCheckRow kStyleCheckRows[] = {
    {"Valid", 0, 3, 0.6, 1, 0, "", 3, 1},
    {"BadArrowAndPositionReported", 0, 7, 0.6, 9, 1,
     "The arrow type for CDimensionStyle (#) is not valid\n"
     "The text position for CDimensionStyle (#) is not valid\n",
     7, 9},
    {"BadArrowAndPositionFixed", 1, 7, 0.6, 9, 0,
     "The arrow type for CDimensionStyle (#) is not valid - fixed\n"
     "The text position for CDimensionStyle (#) is not valid - fixed\n",
     0, 1},
    {"StructuralOnly", 2, 7, kNaN, 9, 0, "", 7, 9},
    {"NotANumberReported", 0, 0, kNaN, 0, 1,
     "The hide out of plane value for CDimensionStyle (#) is bad\n", 0, 0},
    {"NotANumberFixed", 1, 4, kNaN, 4, 0,
     "The hide out of plane value for CDimensionStyle (#) is bad - fixed\n", 4, 4},
};

class DimensionStyleCheck : public AnnotationModelTest,
                            public ::testing::WithParamInterface<StyleCheckRow>
{
};

TEST_P(DimensionStyleCheck, ReportsAndRepairsByMode)
{
    const StyleCheckRow& row = GetParam();
    CDimensionStyle& style = DimensionStyle();
    // The setters store 7, 9 and NaN unchanged, which is what lets the check see them. NaN
    // compares false with both limits, so SetOutOfPlaneValue does not clamp it.
    style.SetArrowType(row.arrowType);
    style.SetOutOfPlaneValue(row.outOfPlane);
    style.SetTextPosition(row.textPosition);
    model::ValidityResultMap results;
    EXPECT_EQ(style.CheckValidity(row.mode, &results), row.result);
    const std::string expected = WithId(row.report, style);
    EXPECT_EQ(model::GetValidityReport().ToUtf8(), expected);
    EXPECT_EQ(style.GetArrowType(), row.arrowAfter);
    EXPECT_EQ(style.GetTextPosition(), row.textPositionAfter);
    // After a repair NaN has become 0.0 and can be compared; in the other modes it stays NaN,
    // which equals nothing, itself included.
    if (row.mode == 1)
    {
        EXPECT_EQ(style.GetOutOfPlaneValue(), std::isnan(row.outOfPlane) ? 0.0 : row.outOfPlane);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, DimensionStyleCheck, ::testing::ValuesIn(kStyleCheckRows),
                         RowName());

TEST_F(DimensionStyleModel, CheckWithoutAFontGivesThree)
{
    CDimensionStyle& style = DimensionStyle();
    // The check has to look at the stored font, since GetFont would make a new Arial and nothing
    // would be missing.
    style.SetFont(nullptr, false);
    model::ValidityResultMap results;
    // A missing font is found in mode 2 as well, unlike a bad arrow type or NaN, so it counts as a
    // structural fault.
    for (const int32_t mode : {0, 2})
    {
        // The report is kept between calls, so without clearing it the second pass would find the
        // message twice.
        model::ClearValidityReport();
        results.clear();
        EXPECT_EQ(style.CheckValidity(mode, &results), 3);
        EXPECT_EQ(model::GetValidityReport().ToUtf8(), "The font for CDimensionStyle (" +
                                                           std::to_string(style.GetId()) +
                                                           ") is not valid\n");
        // The missing font is entered under the null key. Looking up an absent key with operator[]
        // adds a 0, so a fault that was not recorded fails here as 0 against 3.
        EXPECT_EQ(results[nullptr], 3);
        EXPECT_EQ(results[&style], 3);
    }
}

} // namespace
} // namespace annotationtest
