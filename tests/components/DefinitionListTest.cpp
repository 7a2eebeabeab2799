// The definition list: unique names, purges with their cascade, the file order, merging by
// GUID, duplicate names, and whole roots written and read back with nested definitions,
// including a damaged file whose definitions contain each other.

#include "appearance/CMaterial.h"
#include "components/CComponentBehavior.h"
#include "components/CEntitySet.h"
#include "components/CGroup.h"
#include "components/CThumbnail.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CObject.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "tests/components/ComponentTestSupport.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>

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

// The list keeps a table of its names between queries; every way a name can change between
// two queries must reach the answer.
TEST_F(DefinitionListTest, UniqueNamesFollowEveryChangeBetweenQueries)
{
    CComponentDefinition* door = Definition(u"Door");
    CComponentDefinition* first = Definition(u"Door#1");
    CComponentDefinition* second = Definition(u"Door#2");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#3");
    // A listed definition renamed: its old name is free again, its new one taken.
    second->SetName(u"Window");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#2");
    EXPECT_FALSE(List().IsNameUnique(u"window"));
    // Names exchanged by a swap, as undo applies them.
    first->Swap(second);
    EXPECT_EQ(first->GetName(), u"Window");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#2");
    second->SetName(u"Door#2");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#1");
    // A definition taken out frees its name, though the number above it was found free.
    first->SetName(u"Door#1");
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#3");
    ASSERT_TRUE(List().RemoveDefinition(first));
    EXPECT_EQ(List().MakeUniqueName(u"Door", false), u"Door#1");
    EXPECT_TRUE(List().IsNameUnique(u"DOOR#1"));
    List().AddDefinition(first, false);
    // The definition let through may keep its own lower number.
    EXPECT_EQ(List().MakeUniqueName(u"Door", true, first), u"Door#1");
    EXPECT_EQ(List().MakeUniqueName(u"Door", true, door), u"Door#3");
    EXPECT_TRUE(List().IsNameUnique(u"door", door));
}

// The duplicate check renames every repeated name once, each to the first free number.
TEST_F(DefinitionListTest, DuplicateNamesAreNumberedInListOrder)
{
    for (int index = 0; index < 4; ++index)
    {
        Definition(u"Door");
    }
    Definition(u"Door#2");
    EXPECT_EQ(List().CheckDuplicateNames(kCheckAndFix, nullptr), kValid);
    ClearValidityReport();
    std::vector<std::u16string> names;
    for (CComponentDefinition* definition : List().GetDefinitions())
    {
        names.push_back(definition->GetName());
    }
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Door", u"DOOR#1", u"DOOR#2", u"DOOR#3", u"DOOR#4"}));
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

// Names of the definitions deleted, in order.
class DeletedDefinitions : public orlend::IObserver
{
public:
    DeletedDefinitions()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kEntityDeleted, this);
    }
    ~DeletedDefinitions() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        const auto* entity = static_cast<const CEntity*>(data);
        if (entity->GetEntityType() == etComponentDefinition)
        {
            names.push_back(static_cast<const CComponentDefinition*>(entity)->GetName());
        }
    }
    std::vector<std::u16string> names;
};

struct EraseCase
{
    const char* name;
    // Definitions A, B, C... in list order; each pair places the first inside the second.
    int count;
    std::vector<std::pair<int, int>> placements;
    // The order of passes over the list that erase each definition without instances as
    // they reach it, until one pass erases none.
    std::u16string erased;
};

std::ostream& operator<<(std::ostream& out, const EraseCase& row)
{
    return out << row.name;
}

class ErasingTheList : public ComponentFixture, public ::testing::WithParamInterface<EraseCase>
{
};

TEST_P(ErasingTheList, ErasesEveryDefinitionInTheOrderOfPasses)
{
    const EraseCase& row = GetParam();
    std::vector<CComponentDefinition*> made;
    for (int i = 0; i < row.count; ++i)
    {
        made.push_back(Definition(std::u16string(1, static_cast<char16_t>(u'A' + i)).c_str()));
    }
    for (const auto& [inner, outer] : row.placements)
    {
        Place(made[static_cast<size_t>(inner)], *made[static_cast<size_t>(outer)]);
    }
    UndoRecordingSuspender suspender;
    DeletedDefinitions deleted;
    List().EraseAll(true);
    std::u16string order;
    for (const std::u16string& name : deleted.names)
    {
        order += name;
    }
    EXPECT_EQ(order, row.erased);
    EXPECT_EQ(List().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErasingTheList,
    ::testing::Values(
        // Each definition placed in the next one: a pass per level.
        EraseCase{"InnerFirst", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, u"EDCBA"},
        // Each placed in the one before: one pass, in list order.
        EraseCase{"OuterFirst", 5, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}, u"ABCDE"},
        // A placed twice in B and once in D, C in A, D in E.
        EraseCase{"Mixed", 5, {{0, 1}, {0, 1}, {0, 3}, {2, 0}, {3, 4}}, u"BEDAC"},
        EraseCase{"Unplaced", 3, {}, u"ABC"}),
    [](const ::testing::TestParamInfo<EraseCase>& row) { return row.param.name; });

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

// The objects destroyed on the calling thread while it is installed (told from the root's
// destructor, where only the address is left to compare).
class DestroyedObjects : public orlend::mfc::CObjectDestroyWatch
{
public:
    DestroyedObjects() : m_previous(orlend::mfc::SetObjectDestroyWatch(this)) {}
    ~DestroyedObjects() override { orlend::mfc::SetObjectDestroyWatch(m_previous); }
    DestroyedObjects(const DestroyedObjects&) = delete;
    DestroyedObjects& operator=(const DestroyedObjects&) = delete;
    void ObjectDestroyed(const orlend::mfc::CObject* object) override { m_objects.insert(object); }
    std::set<const void*> m_objects;

private:
    orlend::mfc::CObjectDestroyWatch* m_previous;
};

struct UnlistedRow
{
    const char* label;
    int32_t levels; // definitions, each placing the next
    bool cycle;     // the last places the first again
};

void PrintTo(const UnlistedRow& row, std::ostream* out)
{
    *out << row.label;
}

class UnlistedDefinitions : public RootFileTest, public ::testing::WithParamInterface<UnlistedRow>
{
};

// A root whose list names none of its definitions: the file reaches them only through the
// instances, each inside the one before. Read whole, the root's list holds every one, the
// cycle is cut and the model frees them all; read cut short anywhere, the model frees what was
// read (the sanitizer build sees what it would leak).
TEST_P(UnlistedDefinitions, JoinTheRootsListAndGoWithTheModel)
{
    const UnlistedRow& row = GetParam();
    std::vector<CComponentDefinition*> made;
    CComponent* outer = &Root();
    CComponentInstance* first = nullptr;
    for (int32_t level = 0; level < row.levels; ++level)
    {
        orlend::utils::orlend_ustring name;
        name.Format(u"Level %d", level);
        made.push_back(CComponentDefinition::Create(name, kDefinitionComponent));
        CComponentInstance* instance = Place(made.back(), *outer);
        first = first != nullptr ? first : instance;
        outer = made.back();
    }
    CComponentInstance* closing = row.cycle ? PlaceUnchecked(made.front(), *outer) : nullptr;
    const Bytes bytes = Write();
    {
        // The writer's definitions, which no list holds either: outermost first.
        UndoRecordingSuspender suspender;
        if (closing != nullptr)
        {
            made.back()->EraseEntity(closing);
        }
        Root().EraseEntity(first);
        for (CComponentDefinition* definition : made)
        {
            definition->Erase();
        }
    }
    ClearValidityReport();
    CComponent& root = Read(bytes);
    CDefinitionList* list = root.GetDefinitionList();
    ASSERT_EQ(list->GetCount(), row.levels);
    for (CComponentDefinition* definition : list->GetDefinitions())
    {
        EXPECT_EQ(definition->GetParent(), list);
        CEntitySet inside;
        definition->CollectDefinitions(inside, true);
        EXPECT_FALSE(inside.Contains(definition)) << "still cyclic";
    }
    EXPECT_EQ(GetValidityReport().find(u"contains it") != std::u16string::npos, row.cycle);
    {
        const std::vector<CComponentDefinition*> read = list->GetDefinitions();
        DestroyedObjects destroyed;
        m_second.reset();
        for (const CComponentDefinition* definition : read)
        {
            EXPECT_EQ(destroyed.m_objects.count(definition), 1u);
        }
    }
    ClearValidityReport();
    const size_t stride = std::max<size_t>(1, bytes.size() / 24);
    for (size_t length = 0; length < bytes.size(); length += stride)
    {
        m_second = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_second.get());
        ActivateMapOf(kCurrentSaveVersion);
        CComponent& cut = *m_second->GetRootComponent();
        UndoRecordingSuspender suspender;
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&]
            {
                Load(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                     [&](CArchive& archive) { cut.Serialize(archive); });
            });
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive) << length;
        SetActiveVersionMap(nullptr);
        m_second.reset();
        ClearValidityReport();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnlistedDefinitions,
                         ::testing::Values(UnlistedRow{"OneInsideAnother", 2, false},
                                           UnlistedRow{"ACycle", 2, true},
                                           UnlistedRow{"ThreeHundredLevels", 300, false}),
                         [](const ::testing::TestParamInfo<UnlistedRow>& row)
                         { return row.param.label; });

// A root's current form written by hand: the marker managers, a list of the definition, the
// entities given, an empty relationship map, and the object given in the place of the active
// section plane.
Bytes HandWrittenRoot(CComponent& source, CComponentDefinition* definition,
                      const std::vector<CEntity*>& entities, CEntity* plane)
{
    return Store(
        [&](CArchive& archive)
        {
            source.CDrawingElement::Serialize(archive);
            orlend::mfc::ArchiveWriteInt32(archive, 0x4d41);
            orlend::mfc::ArchiveWriteInt32(archive, 0x4c41);
            orlend::mfc::ArchiveWriteInt32(archive, 1);
            archive.WriteObject(definition);
            orlend::mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(entities.size()));
            for (CEntity* entity : entities)
            {
                archive.WriteObject(entity);
            }
            orlend::mfc::ArchiveWriteInt32(archive, 0);
            archive.WriteObject(plane);
        });
}

// Entities that a root's read meets where nothing can hold them (a material record in the
// entity list, an instance in the active section plane's place) are erased once the read is
// done: the instance no longer places its definition, and nothing is left behind, read whole
// or cut short.
TEST_F(RootFileTest, EntitiesNothingCanHoldAreErasedAfterTheRead)
{
    CComponentDefinition* chair = Definition(u"Chair");
    auto* material = new CMaterial;
    CComponentInstance* stray = chair->NewInstance();
    const Bytes bytes = HandWrittenRoot(Root(), chair, {material}, stray);
    {
        UndoRecordingSuspender suspender;
        stray->Erase();
        material->Erase();
    }
    CComponent& root = Read(bytes);
    EXPECT_EQ(root.GetCount(), 0);
    EXPECT_EQ(root.GetActiveSectionPlane(true), nullptr);
    ASSERT_EQ(root.GetDefinitionList()->GetCount(), 1);
    EXPECT_EQ(root.GetDefinitionList()->GetDefinitionAt(0)->GetInstanceCount(), 0);
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        m_second = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_second.get());
        ActivateMapOf(kCurrentSaveVersion);
        CComponent& cut = *m_second->GetRootComponent();
        UndoRecordingSuspender suspender;
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&]
            {
                Load(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                     [&](CArchive& archive) { cut.Serialize(archive); });
            });
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive) << length;
        SetActiveVersionMap(nullptr);
        m_second.reset();
    }
}

// A root's current form written by hand up to its definition list: the marker managers, the
// count given and the definitions; then what the rest writes, or nothing (the file ends).
Bytes HandWrittenList(CComponent& source, int32_t count,
                      const std::vector<CComponentDefinition*>& definitions,
                      const std::function<void(CArchive&)>& rest = {})
{
    return Store(
        [&](CArchive& archive)
        {
            source.CDrawingElement::Serialize(archive);
            orlend::mfc::ArchiveWriteInt32(archive, 0x4d41);
            orlend::mfc::ArchiveWriteInt32(archive, 0x4c41);
            orlend::mfc::ArchiveWriteInt32(archive, count);
            for (CComponentDefinition* definition : definitions)
            {
                archive.WriteObject(definition);
            }
            if (rest)
            {
                rest(archive);
            }
        });
}

// A ring of four definitions that a damaged file can hold: A holds a group of "Group#1",
// which places B, which holds a group of "Group#2", which places A again. The first
// definition written carries the whole ring inside it.
class DefinitionRingFile : public RootFileTest
{
protected:
    void SetUp() override
    {
        RootFileTest::SetUp();
        CComponentDefinition* a = Definition(u"A");
        CComponentDefinition* b = Definition(u"B");
        CComponentDefinition* first = CComponentDefinition::Create(u"Group#1", kDefinitionGroup);
        CComponentDefinition* second = CComponentDefinition::Create(u"Group#2", kDefinitionGroup);
        List().AddDefinition(first, false);
        List().AddDefinition(second, false);
        Place(first, *a);
        Place(b, *first);
        Place(second, *b);
        m_closing = PlaceUnchecked(a, *second);
        m_ring = {a, first, b, second};
        ClearValidityReport();
    }
    void TearDown() override
    {
        ClearValidityReport();
        {
            UndoRecordingSuspender suspender;
            m_ring.back()->EraseEntity(m_closing);
        }
        RootFileTest::TearDown();
    }
    // Each definition read holds neither itself nor any definition that holds it.
    static void ExpectNoRing(CDefinitionList& list)
    {
        for (CComponentDefinition* definition : list.GetDefinitions())
        {
            CEntitySet inside;
            definition->CollectDefinitions(inside, true);
            EXPECT_FALSE(inside.Contains(definition)) << "still a ring";
        }
    }

    std::vector<CComponentDefinition*> m_ring;
    CComponentInstance* m_closing = nullptr;
};

// The list's count is one more than the definitions written (the file ends after them): the
// read fails with all four listed, each read whole. The ring is broken as after a whole list,
// so that the model frees every definition the read made.
TEST_F(DefinitionRingFile, AListCutShortBreaksTheRingItListedAndFreesIt)
{
    const Bytes bytes = HandWrittenList(Root(), static_cast<int32_t>(m_ring.size()) + 1, m_ring);
    m_second = std::make_unique<CTarvioModel>();
    SetCurrentModel(m_second.get());
    ActivateMapOf(kCurrentSaveVersion);
    CComponent& cut = *m_second->GetRootComponent();
    {
        UndoRecordingSuspender suspender;
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&] { Load(bytes, [&](CArchive& archive) { cut.Serialize(archive); }); });
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    }
    SetActiveVersionMap(nullptr);
    CDefinitionList* list = cut.GetDefinitionList();
    ASSERT_EQ(list->GetCount(), 4);
    ExpectNoRing(*list);
    EXPECT_NE(GetValidityReport().find(u"contains it"), std::u16string::npos);
    const std::vector<CComponentDefinition*> read = list->GetDefinitions();
    DestroyedObjects destroyed;
    m_second.reset();
    for (const CComponentDefinition* definition : read)
    {
        EXPECT_EQ(destroyed.m_objects.count(definition), 1u) << "left alive";
    }
}

// The instance that closed the ring is named again after the list, by the root's entities: the
// root holds it (it no longer closes a ring), and nothing refers to an instance already gone.
TEST_F(DefinitionRingFile, ALaterReferenceTakesUpTheInstanceThatClosedTheRing)
{
    const Bytes bytes = HandWrittenList(Root(), static_cast<int32_t>(m_ring.size()), m_ring,
                                        [&](CArchive& archive)
                                        {
                                            orlend::mfc::ArchiveWriteInt32(archive, 1);
                                            archive.WriteObject(m_closing);
                                            orlend::mfc::ArchiveWriteInt32(archive, 0);
                                            archive.WriteObject(nullptr);
                                        });
    CComponent& root = Read(bytes);
    CDefinitionList* list = root.GetDefinitionList();
    ASSERT_EQ(list->GetCount(), 4);
    ExpectNoRing(*list);
    ASSERT_EQ(root.GetCount(), 1);
    auto* taken = dynamic_cast<CComponentInstance*>(root.GetEntitySet().Items().front());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetParent(), &root);
    ASSERT_NE(taken->GetDefinition(), nullptr);
    EXPECT_EQ(taken->GetDefinition()->GetName(), u"A");
    EXPECT_EQ(taken->GetDefinition()->GetInstanceCount(), 1);
    EXPECT_EQ(list->FindByName(u"Group#2")->GetCount(), 0);
}

// A definition whose own list (the component's, which a definition answers only for a
// damaged file) holds the definition it places. Erased, the outer definition erases the inner
// one with its list, and the root's list does not look at it again. Read, the inner definition
// joins the root's list, and the model frees both.
TEST_F(RootFileTest, ADefinitionInTheListOfTheDefinitionPlacingItGoesWithIt)
{
    CComponentDefinition* outer = Definition(u"Outer");
    CDefinitionList* own = outer->CComponent::GetDefinitionList();
    ASSERT_NE(own, nullptr);
    CComponentDefinition* inner = CComponentDefinition::Create(u"Inner", kDefinitionComponent);
    own->AddDefinition(inner, false);
    Place(inner, *outer);
    CComponentInstance* placed = Place(outer, Root());
    CComponent& root = Read(Write());
    CDefinitionList* list = root.GetDefinitionList();
    ASSERT_EQ(list->GetCount(), 2);
    CComponentDefinition* readOuter = list->FindByName(u"Outer");
    const CComponentDefinition* readInner = list->FindByName(u"Inner");
    ASSERT_NE(readOuter, nullptr);
    ASSERT_NE(readInner, nullptr);
    EXPECT_EQ(readInner->GetParent(), list);
    EXPECT_EQ(readOuter->CComponent::GetDefinitionList()->GetCount(), 0);
    {
        DestroyedObjects destroyed;
        m_second.reset();
        EXPECT_EQ(destroyed.m_objects.count(readOuter), 1u);
        EXPECT_EQ(destroyed.m_objects.count(readInner), 1u);
    }
    UndoRecordingSuspender suspender;
    Root().EraseEntity(placed);
    DestroyedObjects destroyed;
    List().EraseAll(true);
    EXPECT_EQ(destroyed.m_objects.count(outer), 1u);
    EXPECT_EQ(destroyed.m_objects.count(inner), 1u);
}

// A damaged file whose definition "A" (which only the root's instance names) is named among
// its own entities, or among those of the definition "B" that it places, while its read is
// still under way. A component is never an element: the reference is skipped, "A" joins the
// root's list, and its bounds hold its face once (they once recursed without end).
TEST_F(RootFileTest, ADefinitionNamedAmongTheEntitiesItHoldsIsNotHeldByThem)
{
    for (const bool throughPlaced : {false, true})
    {
        SCOPED_TRACE(throughPlaced ? "among the entities of the definition it places"
                                   : "among its own entities");
        CComponentDefinition* a = CComponentDefinition::Create(u"A", kDefinitionComponent);
        CComponentDefinition* b = CComponentDefinition::Create(u"B", kDefinitionComponent);
        AddPolygonFace(*a, {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0)},
                       orlend::geometry::CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
        CComponentInstance* placedB = throughPlaced ? PlaceUnchecked(b, *a) : nullptr;
        CComponentInstance* placedA = PlaceUnchecked(a, Root());
        // Only in the bytes: the definition that names "A" holds it for the write.
        CComponentDefinition* naming = throughPlaced ? b : a;
        naming->GetEntitySet().Insert(a);
        const Bytes bytes = HandWrittenList(Root(), 0, {},
                                            [&](CArchive& archive)
                                            {
                                                orlend::mfc::ArchiveWriteInt32(archive, 1);
                                                archive.WriteObject(placedA);
                                                orlend::mfc::ArchiveWriteInt32(archive, 0);
                                                archive.WriteObject(nullptr);
                                            });
        naming->GetEntitySet().Remove(a);
        {
            UndoRecordingSuspender suspender;
            Root().EraseEntity(placedA);
            if (placedB != nullptr)
            {
                a->EraseEntity(placedB);
            }
            a->Erase();
            b->Erase();
        }
        CComponent& root = Read(bytes);
        root.InvalidateBounds();
        const orlend::geometry::CBoundingBox3d bounds = root.GetBounds();
        EXPECT_EQ(bounds.GetMin(), CPoint3d(0, 0, 0));
        EXPECT_EQ(bounds.GetMax(), CPoint3d(1, 1, 0));
        CDefinitionList* list = root.GetDefinitionList();
        ASSERT_EQ(list->GetCount(), throughPlaced ? 2 : 1);
        for (CComponentDefinition* definition : list->GetDefinitions())
        {
            EXPECT_EQ(definition->GetParent(), list);
            for (CDrawingElement* element : definition->GetEntitySet().Items())
            {
                EXPECT_EQ(dynamic_cast<CComponent*>(element), nullptr) << "holds a component";
            }
        }
        m_second.reset();
        SetCurrentModel(m_model.get());
    }
}

// A definition that the file first reaches inside another ("Shelf" places "Book") and names
// again in the own list of a later one ("Case", a damaged file's). Read cut short anywhere,
// "Book" ends in the root's list and goes with the model: a read failing inside "Case" frees
// "Case" and its list, but not "Book", made before it.
TEST_F(RootFileTest, ADefinitionNamedAgainInTheListOfAFailedOneJoinsTheRoots)
{
    CComponentDefinition* shelf = Definition(u"Shelf");
    CComponentDefinition* holder = Definition(u"Case");
    CComponentDefinition* book = CComponentDefinition::Create(u"Book", kDefinitionComponent);
    holder->CComponent::GetDefinitionList()->AddDefinition(book, false);
    CComponentInstance* shelved = Place(book, *shelf);
    // "Case" places "Shelf", so the file lists "Shelf" first.
    Place(shelf, *holder);
    const Bytes bytes = Write();
    {
        // Unplaced, "Book" goes with the list of "Case" when the fixture's model is erased.
        UndoRecordingSuspender suspender;
        shelf->EraseEntity(shelved);
    }
    int32_t adopted = 0;
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        m_second = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_second.get());
        ActivateMapOf(kCurrentSaveVersion);
        CComponent& cut = *m_second->GetRootComponent();
        {
            UndoRecordingSuspender suspender;
            const kerneltest::Thrown thrown = kerneltest::Catch(
                [&]
                {
                    Load(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                         [&](CArchive& archive) { cut.Serialize(archive); });
                });
            EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive) << length;
        }
        SetActiveVersionMap(nullptr);
        CDefinitionList* list = cut.GetDefinitionList();
        CComponentDefinition* readShelf = list->FindByName(u"Shelf");
        const CComponentInstance* placed =
            readShelf != nullptr && readShelf->GetCount() == 1
                ? dynamic_cast<CComponentInstance*>(readShelf->GetEntitySet().Items().front())
                : nullptr;
        const CComponentDefinition* readBook =
            placed != nullptr ? placed->GetDefinition() : nullptr;
        if (readBook != nullptr)
        {
            EXPECT_EQ(readBook->GetParent(), list) << length;
            ++adopted;
            DestroyedObjects destroyed;
            m_second.reset();
            EXPECT_EQ(destroyed.m_objects.count(readBook), 1u) << length;
        }
        m_second.reset();
        ClearValidityReport();
    }
    EXPECT_GT(adopted, 0);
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
