// The definition list: unique names, purges with their cascade, the file order, merging by
// GUID, duplicate names, and whole roots written and read back with nested definitions,
// including a damaged file whose definitions contain each other.

#include "components/CComponentBehavior.h"
#include "components/CGroup.h"
#include "components/CThumbnail.h"
#include "kernel/ArchiveValues.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "tests/components/ComponentTestSupport.h"

namespace componenttest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;

using DefinitionListTest = ComponentFixture;

TEST_F(DefinitionListTest, UniqueNamesNumberTheBase)
{
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door");
    CComponentDefinition* door = Definition(u"door");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#1");
    Definition(u"Door#1");
    Definition(u"Door#2");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#3");
    EXPECT_EQ(List().MakeUniqueName(u"Door#7", true), u"Door#3");
    EXPECT_EQ(List().MakeUniqueName(u"Door##3", true), u"Door#3");
    EXPECT_EQ(List().MakeUniqueName(u"Door#2a", true), u"Door#2a#1");
    EXPECT_EQ(List().MakeUniqueName(u"#5", true), u"#5#1");
    EXPECT_TRUE(List().IsNameUnique(u"DOOR", door));
    EXPECT_FALSE(List().IsNameUnique(u"DOOR"));
    EXPECT_EQ(List().FindByName(u"DOOR#1")->GetName(), u"Door#1");
}

TEST_F(DefinitionListTest, PurgingGroupsCascadesThroughWhatTheyHeld)
{
    CComponentDefinition* kept = Definition(u"Unused component");
    CComponentDefinition* outerGroup = Definition(u"Group#1");
    outerGroup->SetKind(kDefinitionGroup);
    CComponentDefinition* innerGroup = Definition(u"Group#2");
    innerGroup->SetKind(kDefinitionGroup);
    // The inner group is placed only inside the outer one, which nothing places.
    Place(innerGroup, *outerGroup);
    UndoRecordingSuspender suspender;
    List().PurgeUnused(true);
    EXPECT_EQ(List().GetDefinitions(), (std::vector<CComponentDefinition*>{kept}));
    List().PurgeUnused(false);
    EXPECT_EQ(List().GetCount(), 0);
}

TEST_F(DefinitionListTest, TheFileOrderPutsContainedDefinitionsFirst)
{
    CComponentDefinition* a = Definition(u"A");
    CComponentDefinition* b = Definition(u"B");
    CComponentDefinition* unused = Definition(u"Unused");
    Place(a, Root());
    Place(b, *a);
    std::vector<CComponentDefinition*> order = List().GetDefinitions();
    CDefinitionList::OrderForFile(&Root(), order);
    EXPECT_EQ(order, (std::vector<CComponentDefinition*>{b, unused, a}));

    // A definition placed from a component outside the list never qualifies; it is still
    // written once, after the others.
    auto* outside = new CComponent;
    CComponentDefinition* stray = Definition(u"Stray");
    outside->Add(stray->NewInstance());
    order = List().GetDefinitions();
    CDefinitionList::OrderForFile(&Root(), order);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), stray);
    UndoRecordingSuspender suspender;
    outside->Erase();
}

TEST_F(DefinitionListTest, MergingMovesInstancesToTheDefinitionOfTheSameGuid)
{
    CComponentDefinition* existing = Definition(u"Chair");
    auto* root = new CComponent;
    CComponent& other = *root;
    auto* incoming = CComponentDefinition::Create(u"Chair", 0);
    incoming->SetGuid(existing->GetGuid());
    auto* fresh = CComponentDefinition::Create(u"Chair", 0);
    other.GetDefinitionList()->Add(incoming);
    other.GetDefinitionList()->Add(fresh);
    CComponentInstance* placed = Place(incoming, other);
    UndoRecordingSuspender suspender;
    List().MergeFrom(&other, true);
    EXPECT_EQ(placed->GetDefinition(), existing);
    EXPECT_EQ(List().GetCount(), 2);
    EXPECT_EQ(fresh->GetParent(), &List());
    EXPECT_EQ(fresh->GetName(), u"Chair#1");
    EXPECT_EQ(other.GetDefinitionList()->GetCount(), 0);
    root->Erase();
}

TEST_F(DefinitionListTest, DuplicateNamesAreReportedOnceAndRenamedInFixMode)
{
    Definition(u"Door");
    CComponentDefinition* second = Definition(u"door");
    EXPECT_EQ(List().CheckDuplicateNames(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_EQ(second->GetName(), u"door");
    EXPECT_EQ(List().CheckDuplicateNames(kCheckAndFix, nullptr), kValid);
    EXPECT_EQ(second->GetName(), u"DOOR#1");
    EXPECT_EQ(List().CheckValidity(kCheckOnly, nullptr), kValid);
}

class RootFileTest : public ComponentFixture
{
protected:
    Bytes Write(int32_t saveVersion = kCurrentSaveVersion)
    {
        SetSaveVersion(saveVersion);
        const Bytes bytes = Store([&](CArchive& archive) { Root().Serialize(archive); });
        SetSaveVersion(kCurrentSaveVersion);
        return bytes;
    }
    // Reads the bytes into a new root of a second model.
    CComponent& Read(const Bytes& bytes, int32_t saveVersion = kCurrentSaveVersion)
    {
        m_second = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_second.get());
        ActivateMapOf(saveVersion);
        CComponent& root = *m_second->GetRootComponent();
        UndoRecordingSuspender suspender;
        Load(bytes,
             [&](CArchive& archive)
             {
                 root.Serialize(archive);
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
        SetActiveVersionMap(nullptr);
        return root;
    }
    void TearDown() override
    {
        m_second.reset();
        SetCurrentModel(m_model.get());
        ComponentFixture::TearDown();
    }

    std::unique_ptr<CTarvioModel> m_second;
};

TEST_F(RootFileTest, NestedDefinitionsRoundTripInDependencyOrder)
{
    CComponentDefinition* house = Definition(u"House");
    CComponentDefinition* window = Definition(u"Window");
    Place(house, Root(), CTransformation(CVector3d(10, 0, 0)));
    Place(window, *house, CTransformation(CVector3d(0, 1, 0)));
    Place(window, *house, CTransformation(CVector3d(0, 2, 0)));
    Place(window, Root());
    for (const int32_t saveVersion : {16000, 13000, 5000})
    {
        SCOPED_TRACE(saveVersion);
        CComponent& root = Read(Write(saveVersion), saveVersion);
        CDefinitionList* list = root.GetDefinitionList();
        ASSERT_EQ(list->GetCount(), 2);
        // Written inner first.
        EXPECT_EQ(list->GetDefinitionAt(0)->GetName(), u"Window");
        CComponentDefinition* readHouse = list->FindByName(u"House");
        CComponentDefinition* readWindow = list->FindByName(u"Window");
        EXPECT_EQ(readHouse->GetParent(), list);
        EXPECT_EQ(readWindow->GetInstanceCount(), 3);
        EXPECT_EQ(readWindow->CountInstancesIn(readHouse), 2);
        EXPECT_EQ(readWindow->CountPlacements(), 3);
        EXPECT_EQ(readHouse->GetGuid(), house->GetGuid());
        EXPECT_EQ(root.GetCount(), 2);
        EXPECT_EQ(root.GetAnnotatedEntities().GetCount(), 2u);
        EXPECT_FALSE(root.IsBoundsValid());
    }
}

TEST_F(RootFileTest, DefinitionsThatContainEachOtherLoadCut)
{
    CComponentDefinition* a = Definition(u"A");
    CComponentDefinition* b = Definition(u"B");
    CComponentDefinition* c = Definition(u"C");
    Place(a, Root());
    Place(b, *a);
    Place(c, *b);
    // A damaged file: C places A, closing a chain A -> B -> C -> A that editing refuses.
    CComponentInstance* closing = PlaceUnchecked(a, *c);
    ClearValidityReport();
    CComponent& root = Read(Write());
    CDefinitionList* list = root.GetDefinitionList();
    ASSERT_EQ(list->GetCount(), 3);
    int32_t cut = 0;
    for (CComponentDefinition* definition : list->GetDefinitions())
    {
        CEntitySet inside;
        definition->CollectDefinitions(inside, true);
        EXPECT_FALSE(inside.Contains(definition)) << "still cyclic";
        cut += definition->GetInstanceCount();
    }
    EXPECT_EQ(cut, 3);
    EXPECT_NE(GetValidityReport().find(u"contains it"), std::u16string::npos);
    // Bounds and placements end.
    EXPECT_TRUE(root.GetBounds().IsEmpty());
    for (CComponentDefinition* definition : list->GetDefinitions())
    {
        EXPECT_GE(definition->CountPlacements(), 0);
    }
    UndoRecordingSuspender suspender;
    c->EraseEntity(closing);
}

TEST_F(RootFileTest, AReferenceListedTwiceIsKeptOnce)
{
    CComponentDefinition* only = Definition(u"Only");
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            orlend::mfc::ArchiveWriteInt32(archive, 2);
            archive.WriteObject(only);
            archive.WriteObject(only);
        });
    m_second = std::make_unique<CTarvioModel>();
    SetCurrentModel(m_second.get());
    ActivateMapOf(16000);
    auto* list = new CDefinitionList;
    UndoRecordingSuspender suspender;
    Load(bytes, [&](CArchive& archive) { list->Serialize(archive); });
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(list->GetCount(), 1);
    list->Erase();
}

TEST_F(RootFileTest, CountsBeyondTheBytesLeftFailBeforeReserving)
{
    const Bytes bytes =
        Store([&](CArchive& archive) { orlend::mfc::ArchiveWriteInt32(archive, 0x7fffffff); });
    auto* list = new CDefinitionList;
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&] { Load(bytes, [&](CArchive& archive) { list->Serialize(archive); }); });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    UndoRecordingSuspender suspender;
    list->Erase();
}

TEST_F(RootFileTest, AVersion10ComponentFailsCleanlyWithoutAFontTable)
{
    const Bytes bytes = Write();
    m_second = std::make_unique<CTarvioModel>();
    SetCurrentModel(m_second.get());
    ActivateMapOf(16000, "CComponent", 10);
    auto* root = new CComponent;
    // No current model, so no font table to read into.
    SetCurrentModel(nullptr);
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&] { Load(bytes, [&](CArchive& archive) { root->Serialize(archive); }); });
    SetCurrentModel(m_second.get());
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    UndoRecordingSuspender suspender;
    root->Erase();
}

} // namespace
} // namespace componenttest
