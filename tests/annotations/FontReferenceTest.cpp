// The font reference walk over the styles, texts and dimensions of a model, the font
// table's write for save versions below 6000, the table's validity check by mode, and the
// counts through setting, copying, erasing, undo and redo.

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/FontReferenceCheck.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoManager.h"
#include "tests/annotations/AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;
namespace model = orlend::model;

class FontReferences : public AnnotationModelTest
{
protected:
    // Puts a new holder into the component and then gives it the font. With a null font SetFont is
    // not called at all, so the holder has no font of its own: the walk then counts the style's
    // font for a dimension and nothing for a text.
    StandInHolder* Holder(StandInComponent& component, int32_t type, CTvFont* font)
    {
        auto* holder = new StandInHolder(type);
        component.Add(holder);
        if (font != nullptr)
        {
            holder->SetFont(font);
        }
        return holder;
    }
    // The faces of the fonts that a table written in the save version holds, in order.
    std::vector<std::string> WrittenFaces(int32_t save)
    {
        Bytes bytes;
        {
            modeltest::SaveVersionScope scope(save);
            bytes = kerneltest::Store([&](CArchive& archive) { Table().Serialize(archive); });
        }
        // Reading has to run under the same version as the writing above, or the fonts' fields
        // would be taken apart wrongly.
        FileVersions versions(save);
        CFontManager copy;
        kerneltest::Load(bytes, [&](CArchive& archive) { copy.Serialize(archive); });
        std::vector<std::string> faces;
        for (int32_t index = 0; index < copy.GetCount(); ++index)
        {
            faces.push_back(copy.GetFont(index)->GetFaceName().ToUtf8());
        }
        // The faces are copied into strings before this, because emptying the table lets go of the
        // fonts they came from.
        copy.RemoveAll();
        return faces;
    }
};

TEST_F(FontReferences, FullWalkCountsStylesTextsAndDimensions)
{
    CTvFont* tahoma = TextStyle().GetFont();
    CTvFont* arial = DimensionStyle().GetFont();
    CTvFont* courier = Font(u"Courier", 10);
    CTvFont* verdana = Font(u"Verdana", 10);
    // A new text style uses Tahoma for both of its fonts. Moving the second one to Courier is why
    // Tahoma is expected once below and not twice.
    TextStyle().SetSecondFont(courier, false);
    Holder(*m_root, model::etText, courier);
    Holder(*m_root, model::etText, nullptr);
    Holder(*m_root, model::etDimensionLinear, verdana);
    Holder(*m_definition, model::etDimensionRadial, nullptr);
    Holder(*m_definition, model::etText, verdana);
    // Other entity kinds are not asked for fonts.
    Holder(*m_definition, model::etFace, courier);

    FontReferenceMap full;
    CountFontReferences(m_model.get(), full, true);
    EXPECT_EQ(full.GetCount(tahoma), 1);
    // Courier comes from the text style's second font and the text in the root. The face in the
    // definition holds it too but adds nothing.
    EXPECT_EQ(full.GetCount(courier), 2);
    // Arial comes from the dimension style and from the radial dimension, which has no font of its
    // own.
    EXPECT_EQ(full.GetCount(arial), 2);
    EXPECT_EQ(full.GetCount(verdana), 2);
    // The fonts are listed in the order in which the walk first meets them: text style, dimension
    // style, then the components.
    EXPECT_EQ(full.GetFonts(), (std::vector<CTvFont*>{tahoma, courier, arial, verdana}));

    FontReferenceMap brief;
    // The short walk leaves out what the definition holds, so Arial and Verdana drop to one each.
    // Courier also counts once here, although both the text style and a root text use it.
    CountFontReferences(m_model.get(), brief, false);
    EXPECT_EQ(brief.GetCount(tahoma), 1);
    EXPECT_EQ(brief.GetCount(courier), 1);
    EXPECT_EQ(brief.GetCount(arial), 1);
    EXPECT_EQ(brief.GetCount(verdana), 1);

    FontReferenceMap one;
    // Walking a single container brings in no style references by itself: Arial appears only
    // because it stands in for the radial dimension's missing font.
    CountFontReferencesInContainer(m_definition.get(), one, true);
    EXPECT_EQ(one.GetCount(arial), 1);
    EXPECT_EQ(one.GetCount(verdana), 1);
    EXPECT_EQ(one.GetCount(courier), 0);
}

TEST_F(FontReferences, OldSaveVersionsWriteOnlyTheFontsTheShortWalkFinds)
{
    TextStyle().GetFont();
    DimensionStyle().GetFont();
    Holder(*m_root, model::etText, Font(u"Courier", 10));
    Holder(*m_definition, model::etDimensionLinear, Font(u"Verdana", 10));
    Font(u"Unused", 10);
    EXPECT_EQ(WrittenFaces(6000),
              (std::vector<std::string>{"Arial", "Tahoma", "Courier", "Verdana", "Unused"}));
    // Verdana is used only inside the definition and Unused by nobody, so both are left out. The
    // rest keep the table's order, Arial before Tahoma, not the order of the walk.
    EXPECT_EQ(WrittenFaces(5000), (std::vector<std::string>{"Arial", "Tahoma", "Courier"}));
}

struct TableCheckRow
{
    const char* name;
    int32_t mode;
    int32_t result;
    std::string report;
    bool repaired;
};

// Only mode 1 repairs and then answers 0. Mode 2 reports the same as mode 0 for the table, unlike
// the check of a single font, which stays silent in that mode.
const TableCheckRow kTableCheckRows[] = {
    {"Report", 0, 1,
     "Found 1 unreferenced fonts\nFound 2 fonts with incorrect reference count\n"
     "Found 1 missing fonts\n",
     false},
    {"Fix", 1, 0,
     "Found 1 unreferenced fonts - fixed\nFound 2 fonts with incorrect reference count - "
     "fixed\nFound 1 missing fonts - fixed\n",
     true},
    {"StructuralOnly", 2, 1,
     "Found 1 unreferenced fonts\nFound 2 fonts with incorrect reference count\n"
     "Found 1 missing fonts\n",
     false},
};

class FontTableCheck : public FontReferences, public ::testing::WithParamInterface<TableCheckRow>
{
};

TEST_P(FontTableCheck, FindsUnreferencedMiscountedAndMissingFonts)
{
    const TableCheckRow& row = GetParam();
    // Two fonts used three times each but counted once, one font nobody uses, and one font
    // that a text holds but the table lost.
    CTvFont* first = Font(u"First", 10);
    CTvFont* second = Font(u"Second", 10);
    for (int i = 0; i < 3; ++i)
    {
        Holder(*m_root, model::etText, first);
        // Second is held only inside the definition, so the check must use the full walk to find
        // its three uses.
        Holder(*m_definition, model::etDimensionRadial, second);
    }
    // Overwrites the true counts of three, which makes these the two miscounted fonts of the
    // report.
    first->SetRefCount(1);
    second->SetRefCount(1);
    CTvFont* unused = Font(u"Unused", 10);
    CTvFont* lost = Font(u"Lost", 10);
    Holder(*m_root, model::etText, lost);
    // The text keeps its pointer and its reference; only the table's entry goes, which makes this
    // the one missing font.
    Table().Remove(lost);

    model::ValidityResultMap results;
    EXPECT_EQ(Table().CheckValidity(row.mode, &results), row.result);
    EXPECT_EQ(model::GetValidityReport().ToUtf8(), row.report);
    if (row.repaired)
    {
        EXPECT_EQ(first->GetRefCount(), 3);
        EXPECT_EQ(second->GetRefCount(), 3);
        EXPECT_TRUE(Table().Contains(lost));
        EXPECT_EQ(lost->GetParent(), &Table());
        // Arial, Tahoma, First, Second and Lost remain; Unused was taken out as part of the
        // repair.
        EXPECT_EQ(Table().GetCount(), 5);
        ExpectCountsMatchTheWalk("repaired");
        // The report collects text across checks, so it is cleared to show that the second check
        // adds nothing.
        model::ClearValidityReport();
        EXPECT_EQ(Table().CheckValidity(0, nullptr), 0);
        EXPECT_EQ(model::GetValidityReport().ToUtf8(), "");
    }
    else
    {
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_TRUE(Table().Contains(unused));
        EXPECT_FALSE(Table().Contains(lost));
        EXPECT_EQ(results[&Table()], 1);
        // The lost font is the table's again, so that the fixture's teardown frees it.
        Table().Add(lost);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, FontTableCheck, ::testing::ValuesIn(kTableCheckRows), RowName());

TEST_F(FontReferences, TableWithoutAModelIsValid)
{
    CFontManager table;
    // This font has no references, which would be reported in a model's table. Without a model
    // there is no walk to compare with, so the check passes even in repair mode.
    table.Add(new CTvFont);
    EXPECT_EQ(table.CheckValidity(1, nullptr), 0);
    EXPECT_EQ(model::GetValidityReport().ToUtf8(), "");
    table.RemoveAll();
}

struct ScenarioRow
{
    const char* name;
    int32_t type;
};

const ScenarioRow kScenarioRows[] = {
    {"Text", model::etText},
    {"LinearDimension", model::etDimensionLinear},
    {"RadialDimension", model::etDimensionRadial},
};

class FontCountScenario : public FontReferences, public ::testing::WithParamInterface<ScenarioRow>
{
};

TEST_P(FontCountScenario, EveryCountEqualsTheWalkAfterEachStep)
{
    model::CUndoManager& undo = *m_model->GetUndoManager();
    // A dimension without a font of its own counts the style's font, which it holds no
    // reference on: the steps start with the holder's own font, as ApplyStyle gives it.
    auto* holder = new StandInHolder(GetParam().type);
    m_root->Add(holder);

    undo.StartOperation(1, u"Set font");
    holder->SetFont(Font(u"Verdana", 10));
    undo.CommitOperation();
    ExpectCountsMatchTheWalk("set font");

    // An undo copy shares the font and takes no reference; erasing it releases none.
    model::CEntity* copy = holder->Clone();
    ExpectCountsMatchTheWalk("clone");
    copy->Erase();
    ExpectCountsMatchTheWalk("erase the clone");

    undo.StartOperation(2, u"Erase");
    m_root->EraseEntity(holder);
    undo.CommitOperation();
    // The walk no longer meets the erased holder, so its font's count must have gone down with it.
    ExpectCountsMatchTheWalk("erase the original");

    undo.Undo();
    // The erased holder is kept for undo, so the same pointer is in the component again.
    EXPECT_TRUE(m_root->Contains(holder));
    ExpectCountsMatchTheWalk("undo");

    undo.Redo();
    EXPECT_FALSE(m_root->Contains(holder));
    ExpectCountsMatchTheWalk("redo");

    EXPECT_EQ(Table().CheckValidity(0, nullptr), 0);
    EXPECT_EQ(model::GetValidityReport().ToUtf8(), "");
}

INSTANTIATE_TEST_SUITE_P(Holders, FontCountScenario, ::testing::ValuesIn(kScenarioRows), RowName());

} // namespace
} // namespace annotationtest
