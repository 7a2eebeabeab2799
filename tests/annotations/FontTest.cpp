// The font entity and the font table: finding or creating fonts, reference counting with
// the last release leaving the table, copies and swaps for undo, the file forms of both
// versions and of the table, and the font's validity check.

#include "annotations/CFontManager.h"
#include "annotations/CTvFont.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoManager.h"
#include "model/SaveVersion.h"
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
using orlend::utils::orlend_ustring;
namespace model = orlend::model;

std::string Report()
{
    return model::GetValidityReport().ToUtf8();
}

// The middle fields are the arguments of FindOrCreateFont in order; sameFont tells whether the
// lookup must answer the font already listed instead of a new one.
struct FindRow
{
    const char* name;
    const char16_t* face;
    bool italic;
    bool bold;
    int32_t size;
    int32_t fontType;
    bool useModelHeight;
    double modelHeight;
    bool sameFont;
};

// Apart from the first row, each row changes a single value against the listed font, so a failure
// points at the comparison of that value. A height of 1.0005 still matches the listed 1.0, while
// 1.002 makes a new font.
const FindRow kFindRows[] = {
    {"SameValues", u"Courier", false, true, 12, 0, false, 1.0, true},
    {"FaceInOtherCase", u"COURIER", false, true, 12, 0, false, 1.0, true},
    {"HeightHalfATolerance", u"Courier", false, true, 12, 0, false, 1.0005, true},
    {"HeightTwoTolerances", u"Courier", false, true, 12, 0, false, 1.002, false},
    {"OtherFace", u"Courier New", false, true, 12, 0, false, 1.0, false},
    {"Italic", u"Courier", true, true, 12, 0, false, 1.0, false},
    {"NotBold", u"Courier", false, false, 12, 0, false, 1.0, false},
    {"OtherSize", u"Courier", false, true, 13, 0, false, 1.0, false},
    {"OtherFontType", u"Courier", false, true, 12, 1, false, 1.0, false},
    {"ModelHeightUsed", u"Courier", false, true, 12, 0, true, 1.0, false},
};

class FindOrCreate : public AnnotationModelTest, public ::testing::WithParamInterface<FindRow>
{
};

TEST_P(FindOrCreate, MatchesFaceIgnoringCaseAndHeightWithinTheTolerance)
{
    const FindRow& row = GetParam();
    CTvFont* listed = Table().FindOrCreateFont(u"Courier", false, true, 12, 0, false, 1.0);
    const int32_t count = Table().GetCount();
    // Asking again with the same values must give the same pointer and not a second equal font.
    EXPECT_EQ(Table().FindOrCreateFont(u"Courier", false, true, 12, 0, false, 1.0), listed);

    CTvFont* found = Table().FindOrCreateFont(row.face, row.italic, row.bold, row.size,
                                              row.fontType, row.useModelHeight, row.modelHeight);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found == listed, row.sameFont);
    // Together with the pointer comparison above, this rules out a lookup that finds the listed
    // font but adds another one anyway.
    EXPECT_EQ(Table().GetCount(), row.sameFont ? count : count + 1);
    // A new font carries exactly what was asked for, no reference yet, and the table as its
    // parent.
    EXPECT_EQ(found->GetParent(), &Table());
    // This also holds for the listed font after repeated lookups: finding takes no reference, so a
    // caller that keeps the font has to call AddRef itself.
    EXPECT_EQ(found->GetRefCount(), 0);
    // A matched font keeps its own values, such as the face Courier when COURIER was asked for or
    // the height 1.0 for 1.0005, so only new fonts are compared with the row.
    if (!row.sameFont)
    {
        EXPECT_EQ(found->GetFaceName(), orlend_ustring(row.face));
        EXPECT_EQ(found->IsItalic(), row.italic);
        EXPECT_EQ(found->IsBold(), row.bold);
        EXPECT_EQ(found->GetPointSize(), row.size);
        EXPECT_EQ(found->GetFontType(), row.fontType);
        EXPECT_EQ(found->GetUseModelHeight(), row.useModelHeight);
        EXPECT_EQ(found->GetModelHeight(), row.modelHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FindOrCreate, ::testing::ValuesIn(kFindRows), RowName());

using FontTable = AnnotationModelTest;

TEST_F(FontTable, NewModelHoldsOneTahomaForBothTextStyleFonts)
{
    CTvFont* tahoma = Table().FindOrCreateFont(u"Tahoma", false, false, 12, 0, false, 1.0);
    CTvFont* arial = Table().FindOrCreateFont(u"Arial", false, false, 12, 0, false, 1.0);
    // Taken after both lookups, so a count of two shows that the fonts were there already and
    // neither lookup created one.
    EXPECT_EQ(Table().GetCount(), 2);
    // One reference for each of the text style's two fonts.
    EXPECT_EQ(tahoma->GetRefCount(), 2);
    EXPECT_EQ(arial->GetRefCount(), 1);
    ExpectCountsMatchTheWalk("new model");
}

TEST_F(FontTable, LastReleaseTakesTheFontOutOfTheTable)
{
    // The lookup gives a font without references. The two AddRef calls make it 2, the first
    // Release leaves 1 and the font stays listed, and the second brings it to 0 and takes it out
    // of the table.
    CTvFont* font = Font(u"Courier New", 9);
    font->AddRef();
    font->AddRef();
    font->Release();
    EXPECT_TRUE(Table().Contains(font));
    EXPECT_EQ(font->GetRefCount(), 1);
    const int32_t before = Table().GetCount();
    font->Release();
    EXPECT_EQ(Table().GetCount(), before - 1);
    // After the last release, the same values make a fresh font with no references.
    EXPECT_EQ(Font(u"Courier New", 9)->GetRefCount(), 0);
}

TEST_F(FontTable, UndoBringsBackAFontReleasedInTheOperation)
{
    CTvFont* font = Font(u"Courier New", 9);
    // Taken before the operation starts, so the operation holds nothing but the release, and
    // undoing it must lead back to a count of 1.
    font->AddRef();
    model::CUndoManager& undo = *m_model->GetUndoManager();
    undo.StartOperation(1, u"Release");
    font->Release();
    undo.CommitOperation();
    // The release brought the count to 0 inside the operation. The font must still be kept for
    // undo, since the same pointer is expected back in the table below.
    EXPECT_FALSE(Table().Contains(font));
    undo.Undo();
    ASSERT_TRUE(Table().Contains(font));
    EXPECT_EQ(font->GetParent(), &Table());
    EXPECT_EQ(font->GetRefCount(), 1);
    undo.Redo();
    EXPECT_FALSE(Table().Contains(font));
}

TEST_F(FontTable, AddAndRemoveAreRecordedForUndo)
{
    // Created outside the operation, so undo takes back only the listing. The font itself lives on
    // without a parent.
    auto* font = new CTvFont;
    model::CUndoManager& undo = *m_model->GetUndoManager();
    undo.StartOperation(1, u"Add");
    Table().AddFont(font);
    undo.CommitOperation();
    undo.Undo();
    EXPECT_FALSE(Table().Contains(font));
    EXPECT_EQ(font->GetParent(), nullptr);
    undo.Redo();
    EXPECT_TRUE(Table().Contains(font));

    undo.StartOperation(2, u"Remove");
    EXPECT_TRUE(Table().RemoveFont(font));
    // The font is no longer listed, so the second call finds nothing to remove and answers false.
    EXPECT_FALSE(Table().RemoveFont(font));
    undo.CommitOperation();
    undo.Undo();
    EXPECT_TRUE(Table().Contains(font));
    EXPECT_EQ(font->GetParent(), &Table());
}

TEST_F(FontTable, FindingCreatesNothingInTheOpenOperation)
{
    model::CUndoManager& undo = *m_model->GetUndoManager();
    undo.StartOperation(1, u"Find");
    // FindOrCreateFont lists the new font without recording it, unlike AddFont. Undoing the
    // operation therefore leaves the font in the table.
    CTvFont* font = Font(u"Georgia", 20);
    undo.CommitOperation();
    undo.Undo();
    EXPECT_TRUE(Table().Contains(font));
}

TEST_F(FontTable, IteratorWalksTheListAndEndsWithNull)
{
    CTvFont* extra = Font(u"Georgia", 20);
    // The caller owns the iterator that CreateIterator returns.
    std::unique_ptr<model::IEntityIterator> walk(Table().CreateIterator());
    std::vector<model::CEntity*> seen;
    model::CEntity* entity = nullptr;
    while (walk->Next(entity))
    {
        seen.push_back(entity);
    }
    // The loop ends when Next answers false, and that last call also sets the entity to null, so
    // no stale pointer is left behind.
    EXPECT_EQ(entity, nullptr);
    // The two fonts of a new model and the one added above.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), extra);
    walk->Reset();
    ASSERT_TRUE(walk->Next(entity));
    EXPECT_EQ(entity, Table().GetAt(0));
    // An index below zero or equal to the count answers null instead of reading past the list.
    EXPECT_EQ(Table().GetAt(-1), nullptr);
    EXPECT_EQ(Table().GetAt(3), nullptr);
}

TEST_F(FontTable, CurrentTableIsTheCurrentModelsTable)
{
    EXPECT_EQ(GetCurrentFontManager(), &Table());
    // The lookup goes through the current model each time, so without one there is no table.
    model::SetCurrentModel(nullptr);
    EXPECT_EQ(GetCurrentFontManager(), nullptr);
}

TEST_F(FontTable, ClearListKeepsTheFontsAndReparentRestoresTheirParent)
{
    CTvFont* font = Font(u"Georgia", 20);
    Table().ClearList();
    EXPECT_EQ(Table().GetCount(), 0);
    // ClearList drops only the entries: the font still names the table as its parent although it
    // is no longer listed.
    EXPECT_EQ(font->GetParent(), &Table());
    model::SetEntityParent(font, nullptr);
    Table().Add(font);
    // Adding a font that is already listed leaves the single entry alone.
    Table().Add(font);
    EXPECT_EQ(Table().GetCount(), 1);
    // The parent is cleared while the font stays listed, which is the state ReparentFonts has to
    // mend.
    model::SetEntityParent(font, nullptr);
    Table().ReparentFonts();
    EXPECT_EQ(font->GetParent(), &Table());
}

TEST(Font, CopyCarriesTheCountButNotTheFontType)
{
    CTvFont font;
    font.SetFaceName(u"Verdana");
    font.SetPointSize(14);
    font.SetBold(true);
    font.SetModelHeight(2.5);
    font.SetRefCount(3);
    font.SetFontType(2);
    // Clone hands its result to the caller, hence the unique_ptr.
    std::unique_ptr<CTvFont> copy(static_cast<CTvFont*>(font.Clone()));
    EXPECT_EQ(copy->GetFaceName(), orlend_ustring(u"Verdana"));
    EXPECT_EQ(copy->GetPointSize(), 14);
    EXPECT_TRUE(copy->IsBold());
    EXPECT_EQ(copy->GetModelHeight(), 2.5);
    // The copy takes over the count as a plain value, although nothing holds references to the
    // copy itself.
    EXPECT_EQ(copy->GetRefCount(), 3);
    EXPECT_EQ(copy->GetFontType(), 0);

    CTvFont other;
    other.SetFaceName(u"Tahoma");
    other.SetFontType(1);
    // Swap exchanges the face and the count but not the font type: font ends with Tahoma and a
    // count of 0, other with a count of 3, while the types stay 2 and 1.
    font.Swap(&other);
    EXPECT_EQ(font.GetFaceName(), orlend_ustring(u"Tahoma"));
    EXPECT_EQ(font.GetRefCount(), 0);
    EXPECT_EQ(other.GetRefCount(), 3);
    EXPECT_EQ(font.GetFontType(), 2);
    EXPECT_EQ(other.GetFontType(), 1);
}

// Face "Tahoma", italic, not bold, 9 points; version 1 adds the height fields.
Bytes FontFields(bool withHeight)
{
    Fields fields;
    fields.S("Tahoma").B(true).B(false).I(9);
    if (withHeight)
    {
        fields.B(true).D(0.25);
    }
    return fields.Get();
}

TEST(FontFile, VersionZeroHasNoHeightFields)
{
    FileVersions versions({{"CTvFont", 0}});
    CTvFont font;
    kerneltest::Load(FontFields(false), [&](CArchive& archive) { font.Serialize(archive); });
    EXPECT_EQ(font.GetFaceName(), orlend_ustring(u"Tahoma"));
    EXPECT_TRUE(font.IsItalic());
    EXPECT_FALSE(font.IsBold());
    EXPECT_EQ(font.GetPointSize(), 9);
    // The file has no values for these two, so they keep the defaults of a new font: no model
    // height in use and a height of 10.
    EXPECT_FALSE(font.GetUseModelHeight());
    EXPECT_EQ(font.GetModelHeight(), 10.0);
}

TEST(FontFile, VersionOneReadsTheHeightFields)
{
    FileVersions versions({{"CTvFont", 1}});
    CTvFont font;
    kerneltest::Load(FontFields(true), [&](CArchive& archive) { font.Serialize(archive); });
    EXPECT_TRUE(font.GetUseModelHeight());
    EXPECT_EQ(font.GetModelHeight(), 0.25);
    // The file form holds no count, so a font that was read starts without references.
    EXPECT_EQ(font.GetRefCount(), 0);
}

TEST(FontFile, HeightFieldsAreWrittenFromSaveVersion6000)
{
    CTvFont font;
    font.SetFaceName(u"Tahoma");
    font.SetItalic(true);
    font.SetPointSize(9);
    font.SetUseModelHeight(true);
    font.SetModelHeight(0.25);
    // One save version on each side of the change: at 5000 the bytes end after the point size, at
    // 6000 the flag and the height follow.
    for (const int32_t save : {5000, 6000})
    {
        modeltest::SaveVersionScope scope(save);
        const Bytes bytes = kerneltest::Store([&](CArchive& archive) { font.Serialize(archive); });
        // The entity part is one null reference to the attribute container.
        const Bytes expected = Fields().Tag(0).Append(FontFields(save >= 6000)).Get();
        EXPECT_EQ(bytes, expected) << save;
    }
}

TEST_F(FontTable, LoadListsEveryFontReadAndSkipsNullEntries)
{
    FileVersions versions({{"CTvFont", 1}, {"CFontManager", 0}});
    // Three entries are announced: a font with its class named in full, a null reference, and a
    // font whose tag 0x8001 has the high bit set and points back to class 1, already named by the
    // first entry.
    const Bytes bytes = Fields()
                            .I(3)
                            .NewObject("CTvFont", 1)
                            .Append(FontFields(true))
                            .Tag(0)
                            .Tag(0x8001)
                            .S("Arial")
                            .B(false)
                            .B(true)
                            .I(12)
                            .B(false)
                            .D(1.0)
                            .Get();
    CFontManager table;
    kerneltest::Load(bytes, [&](CArchive& archive) { table.Serialize(archive); });
    // The null entry is counted in the file but not listed, so three entries give two fonts.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetFont(0)->GetFaceName(), orlend_ustring(u"Tahoma"));
    EXPECT_EQ(table.GetFont(1)->GetFaceName(), orlend_ustring(u"Arial"));
    EXPECT_EQ(table.GetFont(1)->GetParent(), &table);
    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(FontTableFile, CountBeyondTheFileFailsBeforeReserving)
{
    FileVersions versions({{"CFontManager", 0}});
    // The count claims 2147483647 entries with one null tag behind it. The load must fail by
    // reaching the end of the data, not by running out of memory for such a list.
    const Bytes bytes = Fields().I(0x7FFFFFFF).Tag(0).Get();
    CFontManager table;
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&] { kerneltest::Load(bytes, [&](CArchive& archive) { table.Serialize(archive); }); });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::endOfFile);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(FontTableFile, AFontReferenceToAnotherClassFails)
{
    FileVersions versions({{"CFontManager", 0}});
    // The entry is a well-formed object, a font table with no fonts, but not a font. The load must
    // refuse it by class, or the table would hold an entity of the wrong type.
    const Bytes bytes = Fields().I(1).NewObject("CFontManager", 0).I(0).Get();
    CFontManager table;
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&] { kerneltest::Load(bytes, [&](CArchive& archive) { table.Serialize(archive); }); });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::badClass);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(FontTable, UndoingTheTablesEraseBringsItsFontsBack)
{
    // A second table beside the model's own, with the root as its parent, so that it can be erased
    // whole.
    auto* table = new CFontManager(m_root.get());
    CTvFont* font = table->FindOrCreateFont(u"Georgia", false, false, 9, 0, false, 1.0);
    model::CUndoManager& undo = *m_model->GetUndoManager();
    undo.StartOperation(1, u"Erase");
    table->Erase();
    undo.CommitOperation();
    // An erased entity shows a negative id. Erasing the table takes its fonts along, and undo must
    // turn both ids positive again.
    EXPECT_LT(table->GetId(), 0);
    EXPECT_LT(font->GetId(), 0);
    undo.Undo();
    EXPECT_GT(table->GetId(), 0);
    EXPECT_GT(font->GetId(), 0);
    EXPECT_EQ(table->GetFont(0), font);
    table->Erase();
}

// In the report, # stands for the font's id, which is known only once the test has made the font.
// faceAfter and sizeAfter are what the check must leave behind.
struct FontCheckRow
{
    const char* name;
    int32_t mode;
    const char16_t* face;
    int32_t size;
    int32_t refCount;
    int32_t result;
    std::string report;
    const char16_t* faceAfter;
    int32_t sizeAfter;
};

// A bad face or size gives 1 when reported and 0 when repaired to Tahoma and 10 points. A negative
// count gives 2 and is reported without repair even in mode 1. Mode 2 skips all three checks and
// answers 0.
const FontCheckRow kFontCheckRows[] = {
    {"ValidFont", 0, u"Courier", 12, 1, 0, "", u"Courier", 12},
    {"BadReported", 0, u"", 0, 0, 1,
     "The font face for CTvFont (#) is not valid\nThe point size for CTvFont (#) is not valid\n",
     u"", 0},
    {"BadFixed", 1, u"", 0, 0, 0,
     "The font face for CTvFont (#) is not valid - fixed\n"
     "The point size for CTvFont (#) is not valid - fixed\n",
     u"Tahoma", 10},
    {"BadStructuralOnly", 2, u"", 0, 0, 0, "", u"", 0},
    {"SizeAboveLimit", 0, u"Courier", 1001, 0, 1, "The point size for CTvFont (#) is not valid\n",
     u"Courier", 1001},
    {"NegativeCountReported", 0, u"Courier", 12, -1, 2,
     "The reference count for CTvFont (#) is not valid\n", u"Courier", 12},
    {"NegativeCountInFixMode", 1, u"Courier", 12, -1, 2,
     "The reference count for CTvFont (#) is not valid\n", u"Courier", 12},
    {"NegativeCountStructuralOnly", 2, u"Courier", 12, -1, 0, "", u"Courier", 12},
};

class FontCheck : public ::testing::TestWithParam<FontCheckRow>
{
protected:
    void SetUp() override
    {
        // The report and the skip switch are shared by the whole program, so each test starts with
        // an empty report and checks turned on, and TearDown turns skipping on again.
        model::ClearValidityReport();
        model::SetSkipValidityChecks(false);
    }
    void TearDown() override { model::SetSkipValidityChecks(true); }
};

TEST_P(FontCheck, ReportsAndRepairsByMode)
{
    const FontCheckRow& row = GetParam();
    CTvFont font;
    font.SetFaceName(row.face);
    font.SetPointSize(row.size);
    font.SetRefCount(row.refCount);
    model::ValidityResultMap results;
    EXPECT_EQ(font.CheckValidity(row.mode, &results), row.result);
    const std::string expected = WithId(row.report, font);
    EXPECT_EQ(Report(), expected);
    EXPECT_EQ(font.GetFaceName(), orlend_ustring(row.faceAfter));
    EXPECT_EQ(font.GetPointSize(), row.sizeAfter);
    // A non-zero result is recorded and answered again without a second report.
    if (row.result != 0)
    {
        EXPECT_EQ(results[&font], row.result);
        // With the report emptied, any text found afterwards could only come from the second
        // check, which must take its answer from the results map.
        model::ClearValidityReport();
        EXPECT_EQ(font.CheckValidity(row.mode, &results), row.result);
        EXPECT_EQ(Report(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontCheck, ::testing::ValuesIn(kFontCheckRows), RowName());

} // namespace
} // namespace annotationtest
