// The text style: its default fonts, font replacement with reference counting, setters that
// mark only changes, the file forms of versions 1, 2, 3 and 5, and the write by save version.

#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "tests/annotations/AnnotationTestSupport.h"

#include <gtest/gtest.h>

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

using TextStyleModel = AnnotationModelTest;

// The getter answers through an out parameter; returning the colour by value lets a test compare
// it in one expression or pass it straight back to a setter.
CColor LeaderColor(const CTextStyle& style)
{
    CColor color;
    style.GetLeaderTextColor(color);
    return color;
}

CColor ScreenColor(const CTextStyle& style)
{
    CColor color;
    style.GetScreenTextColor(color);
    return color;
}

// Both font slots of a new style point to the same Tahoma object, and each slot counts as one
// reference, which gives the 2 checked below.
TEST_F(TextStyleModel, NewModelsStyleHoldsTahomaTwice)
{
    CTextStyle& style = TextStyle();
    CTvFont* font = style.GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(style.GetSecondFont(), font);
    EXPECT_EQ(font->GetFaceName(), orlend_ustring(u"Tahoma"));
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetRefCount(), 2);
    EXPECT_EQ(font->GetParent(), &Table());
    EXPECT_EQ(style.GetArrowType(), 3);
    EXPECT_EQ(style.GetLineWidth(), 1);
    EXPECT_FALSE(style.GetHideWhenViewChanges());
    EXPECT_EQ(style.GetLeaderType(), 2);
    EXPECT_TRUE(style.GetOptionFlag());
    EXPECT_EQ(LeaderColor(style), CColor(0, 0, 0, 255));
    EXPECT_EQ(ScreenColor(style), CColor(0, 0, 0, 255));
    EXPECT_EQ(GetCurrentTextStyle(), &style);
}

// Each setter has to compare before it acts: handing back the held value must neither record an
// undo step nor move a reference count.
TEST_F(TextStyleModel, SettingTheHeldFontChangesNothing)
{
    CTextStyle& style = TextStyle();
    CTvFont* font = style.GetFont();
    model::CUndoManager& undo = *m_model->GetUndoManager();
    model::CUndoOperation* operation = undo.StartOperation(1, u"Same");
    style.SetFont(font, true);
    style.SetSecondFont(font, true);
    style.SetArrowType(style.GetArrowType());
    style.SetLeaderTextColor(LeaderColor(style));
    EXPECT_TRUE(operation->IsEmpty());
    EXPECT_EQ(font->GetRefCount(), 2);
    // A real change in the same operation shows that it was open and recording, so the empty
    // result above came from the setters. Undoing it brings the arrow type back from 1 to 3.
    style.SetArrowType(1);
    EXPECT_FALSE(operation->IsEmpty());
    undo.CommitOperation();
    undo.Undo();
    EXPECT_EQ(style.GetArrowType(), 3);
}

TEST_F(TextStyleModel, ReplacingAndEnsuringFontsKeepsTheCounts)
{
    CTextStyle& style = TextStyle();
    CTvFont* tahoma = style.GetFont();
    CTvFont* georgia = Font(u"Georgia", 14);
    // Only the leader-text slot moves to Georgia. Tahoma drops from 2 to 1 because the screen-text
    // slot still holds it.
    style.SetFont(georgia, true);
    EXPECT_EQ(tahoma->GetRefCount(), 1);
    EXPECT_EQ(georgia->GetRefCount(), 1);
    ExpectCountsMatchTheWalk("leader font replaced");
    // This takes Georgia's only reference, after which the font also leaves the table, as the
    // Lists check below shows.
    style.SetFont(nullptr, true);
    // The stored getter answers the slot as it is, without filling in a default. It must be asked
    // before GetSecondFont, which refills the empty slot.
    EXPECT_EQ(style.GetStoredFont(), nullptr);
    // A style without a leader-text font gets both defaults before either is answered.
    EXPECT_EQ(style.GetSecondFont(), tahoma);
    EXPECT_EQ(style.GetStoredFont(), tahoma);
    EXPECT_EQ(tahoma->GetRefCount(), 2);
    EXPECT_FALSE(Lists(u"Georgia"));
    ExpectCountsMatchTheWalk("defaults again");
}

// The fields of a style record after the leader-text font: leader type 1, width 3, hidden
// when the view changes, arrow type 2, option flag clear.
Fields& Options(Fields& fields)
{
    // Each value differs from a new style's (leader type 2, width 1, not hidden, arrow type 3,
    // flag set), so a field that was not read shows up in the checks.
    return fields.I(1).I(3).B(true).I(2).B(false);
}

// Writes a font as an archive object that brings its class record with it. It suits only the first
// font of a stream; a later one refers back to that class.
Fields& NewFont(Fields& fields, const std::string& face, int32_t size)
{
    return fields.NewObject("CTvFont", 1).S(face).B(false).B(false).I(size).B(false).D(1.0);
}

// One file version with the fonts and colours the style must hold after reading it. The fields
// after the font are the same in each row and are checked once in the test body.
struct TextStyleFileRow
{
    const char* name;
    uint32_t version;
    const char16_t* leaderFace;
    int32_t leaderSize;
    bool leaderBold;
    const char16_t* screenFace;
    CColor leaderColor;
    CColor screenColor;
};

// Before version 5 a record holds nothing for the screen text, so it takes over the leader text's
// font and colour. Version 1 has no colour at all and both stay black; version 2 stores one
// colour, which serves both.
const TextStyleFileRow kTextStyleFileRows[] = {
    {"Version1", 1, u"Courier", 8, false, u"Courier", CColor(0, 0, 0, 255), CColor(0, 0, 0, 255)},
    {"Version2", 2, u"Courier", 8, false, u"Courier", CColor(10, 20, 30, 255),
     CColor(10, 20, 30, 255)},
    {"Version3", 3, u"Arial", 10, true, u"Arial", CColor(10, 20, 30, 255), CColor(10, 20, 30, 255)},
    {"Version5", 5, u"Courier", 8, false, u"Georgia", CColor(10, 20, 30, 255),
     CColor(40, 50, 60, 255)},
};

Bytes TextStyleBytes(uint32_t version)
{
    Fields fields;
    if (version == 3)
    {
        // Version 3 describes its font by plain values instead of an archive object. The last
        // string must be consumed although nothing of it is kept, or the options behind it would
        // be read from the wrong place.
        fields.S("Arial").I(10).B(true).B(false).S("dropped");
    }
    else
    {
        NewFont(fields, "Courier", 8);
    }
    Options(fields);
    if (version >= 2)
    {
        fields.Color(10, 20, 30, 255);
    }
    if (version >= 5)
    {
        fields.Color(40, 50, 60, 255);
        // In the MFC archive format a known class is named by its index with the high bit set. The
        // Courier font above introduced CTvFont as the first entry, so 0x8001 means another object
        // of that class.
        fields.Tag(0x8001).S("Georgia").B(false).B(false).I(11).B(false).D(1.0);
    }
    return fields.Get();
}

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class TextStyleFile : public AnnotationModelTest,
                      public ::testing::WithParamInterface<TextStyleFileRow>
{
};

TEST_P(TextStyleFile, ReadsTheFormOfItsVersion)
{
    const TextStyleFileRow& row = GetParam();
    // The versions must be in place before the load, because the reader picks the form of the
    // record by them.
    FileVersions versions({{"CTextStyle", row.version}, {"CTvFont", 1}});
    CTextStyle& style = TextStyle();
    kerneltest::Load(TextStyleBytes(row.version),
                     [&](CArchive& archive) { style.Serialize(archive); });

    // The stored getters are used so that a font the read failed to set appears as null instead of
    // being replaced by a default.
    CTvFont* leader = style.GetStoredFont();
    CTvFont* screen = style.GetStoredSecondFont();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(leader->GetFaceName(), orlend_ustring(row.leaderFace));
    EXPECT_EQ(leader->GetPointSize(), row.leaderSize);
    EXPECT_EQ(leader->IsBold(), row.leaderBold);
    EXPECT_EQ(screen->GetFaceName(), orlend_ustring(row.screenFace));
    // One object in both slots has two references; in version 5 the two fonts are separate with
    // one each.
    EXPECT_EQ(leader->GetRefCount(), leader == screen ? 2 : 1);
    // The description form finds its font in the current model's table.
    EXPECT_EQ(Table().Contains(leader), row.version == 3);
    EXPECT_FALSE(Lists(u"Tahoma"));

    EXPECT_EQ(style.GetLeaderType(), 1);
    EXPECT_EQ(style.GetLineWidth(), 3);
    EXPECT_TRUE(style.GetHideWhenViewChanges());
    EXPECT_EQ(style.GetArrowType(), 2);
    EXPECT_FALSE(style.GetOptionFlag());
    EXPECT_EQ(LeaderColor(style), row.leaderColor);
    EXPECT_EQ(ScreenColor(style), row.screenColor);

    // Listing the file's fonts, as the model's table read does, makes the counts agree.
    Table().AddFont(leader);
    Table().AddFont(screen);
    ExpectCountsMatchTheWalk("read");
}

INSTANTIATE_TEST_SUITE_P(Styles, TextStyleFile, ::testing::ValuesIn(kTextStyleFileRows), RowName());

TEST_F(TextStyleModel, ScreenFieldsAreWrittenFromSaveVersion6000)
{
    CTextStyle& style = TextStyle();
    // The screen font and colour are made different from the leader's, so a copy that fell back to
    // the leader's values can be told from one that read its own.
    style.SetSecondFont(Font(u"Georgia", 14), true);
    style.SetLeaderTextColor(CColor(1, 2, 3, 255));
    style.SetScreenTextColor(CColor(4, 5, 6, 255));
    style.SetLeaderType(0);
    for (const int32_t save : {5000, 6000})
    {
        modeltest::SaveVersionScope scope(save);
        const Bytes bytes = kerneltest::Store([&](CArchive& archive) { style.Serialize(archive); });
        // The load has to see the class versions that belong to the save version just written. At
        // 5000 the screen fields are absent and the copy ends with Tahoma and (1, 2, 3); at 6000
        // it gets Georgia and (4, 5, 6).
        FileVersions versions(save);
        CTextStyle copy;
        kerneltest::Load(bytes,
                         [&](CArchive& archive)
                         {
                             copy.Serialize(archive);
                             // A failed ASSERT leaves only this lambda, not the test, and then
                             // skips the clearing of the fonts at its end.
                             ASSERT_NE(copy.GetStoredFont(), nullptr);
                             ASSERT_NE(copy.GetStoredSecondFont(), nullptr);
                             EXPECT_EQ(copy.GetStoredFont()->GetFaceName(),
                                       orlend_ustring(u"Tahoma"));
                             EXPECT_EQ(copy.GetStoredSecondFont()->GetFaceName(),
                                       orlend_ustring(save >= 6000 ? u"Georgia" : u"Tahoma"));
                             EXPECT_EQ(ScreenColor(copy),
                                       save >= 6000 ? CColor(4, 5, 6, 255) : CColor(1, 2, 3, 255));
                             EXPECT_EQ(copy.GetLeaderType(), 0);
                             // The next-to-last step of the copy's life: the test of cloned styles
                             // below shows a style destroyed without any count changing, so the
                             // fonts are let go by hand here.
                             copy.SetSecondFont(nullptr, false);
                             copy.SetFont(nullptr, false);
                         });
    }
}

// Neither a missing leader-text font nor an arrow type of 99 is reported: the style adds no checks
// of its own for these fields.
TEST_F(TextStyleModel, CheckHasOnlyTheCommonSteps)
{
    CTextStyle& style = TextStyle();
    style.SetFont(nullptr, false);
    style.SetArrowType(99);
    EXPECT_EQ(style.CheckValidity(0, nullptr), 0);
    EXPECT_EQ(model::GetValidityReport().ToUtf8(), "");
}

// A clone takes over the bare font pointers and belongs to no model. Since it holds no reference,
// it does not keep a font alive, and destroying it must not lower the count.
TEST_F(TextStyleModel, CopySharesTheFontsWithoutReferences)
{
    CTextStyle& style = TextStyle();
    CTvFont* font = style.GetFont();
    std::unique_ptr<CTextStyle> copy(static_cast<CTextStyle*>(style.Clone()));
    EXPECT_EQ(copy->GetStoredFont(), font);
    EXPECT_EQ(copy->GetStoredSecondFont(), font);
    EXPECT_EQ(copy->GetModel(), nullptr);
    EXPECT_EQ(font->GetRefCount(), 2);
    copy.reset();
    EXPECT_EQ(font->GetRefCount(), 2);
}

} // namespace
} // namespace annotationtest
