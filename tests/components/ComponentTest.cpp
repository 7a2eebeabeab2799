// Components as containers: the ordered set's holes and compaction seen through the
// container interface, additions and removals with their undo records, the bounds cache with
// its content flags, erasing with and without undo, the take-over and copy constructors and
// detaching.

#include "components/CComponent.h"
#include "components/CComponentInstance.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace orlend::model;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;

// A drawing element of any type code that occupies a fixed box and counts its live objects.
class CTestElement : public CDrawingElement
{
public:
    explicit CTestElement(int32_t type = etEdge, CBoundingBox3d box = {}) : m_type(type), m_box(box)
    {
        // Each constructor counts up and the destructor counts down, so a value above zero after
        // clean-up means a leaked element.
        ++s_live;
    }
    // Written out because a generated copy constructor wouldn't count. The destructor would still
    // count down for the copy, and the total would end up too low.
    CTestElement(const CTestElement& other)
        : CDrawingElement(other), m_type(other.m_type), m_box(other.m_box)
    {
        ++s_live;
    }
    ~CTestElement() override { --s_live; }
    CEntity* Clone() const override { return new CTestElement(*this); }
    // Reports whatever code the test chose, so this one class can play an edge, a face, a text, a
    // construction line or a section plane.
    int32_t GetEntityType() const override { return m_type; }
    // Extends the caller's box and never replaces it, so one box can collect several elements. An
    // element with an empty box leaves it as it was.
    void GetTransformedBounds(const CTransformation& transformation,
                              CBoundingBox3d& box) const override
    {
        if (!m_box.IsEmpty())
        {
            box.Union(transformation * m_box);
        }
    }
    // A section plane sizes itself from the box it is given.
    void GetBounds(CBoundingBox3d& box) const override
    {
        if (m_type == etSectionPlane)
        {
            // Keeps the box as it was on arrival, before the plane adds its own point. With the
            // origin alone given, the minimum and maximum seen here are both (0,0,0), and the
            // caller gets back a box reaching up to z = 5.
            m_given = box;
            box.Add(CPoint3d(0.0, 0.0, 5.0));
            return;
        }
        CDrawingElement::GetBounds(box);
    }

    static int s_live;
    int32_t m_type;
    CBoundingBox3d m_box;
    // Mutable because GetBounds is const yet has to record what it received.
    mutable CBoundingBox3d m_given;
};

int CTestElement::s_live = 0;

CBoundingBox3d Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return CBoundingBox3d(CPoint3d(x0, y0, z0), CPoint3d(x1, y1, z1));
}

// Listens for entity changes from construction to destruction and keeps the posted pointers in
// order. Only posts made during its lifetime are seen, so a test creates it after its set-up
// steps.
class ChangeRecorder : public orlend::IObserver
{
public:
    ChangeRecorder()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kEntityChanged, this);
    }
    ~ChangeRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override { posted.push_back(data); }
    std::vector<void*> posted;
};

// Gives each test a current model and one component that stands outside the model's own root. The
// component owns what is added to it, and TearDown checks that no test element outlives the test.
class ComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        m_component = new CComponent;
    }
    void TearDown() override
    {
        // Undo records go first, while the component and its elements still exist. Erasing then
        // runs with recording suspended, so it adds no new record that would keep elements alive.
        Manager().Reset();
        {
            UndoRecordingSuspender suspender;
            m_component->Erase();
        }
        SetCurrentModel(nullptr);
        // The model outlives the component on purpose, since its undo manager is used at the start
        // of the clean-up.
        m_model.reset();
        // Comes last because elements may be held by the component or by the undo manager, and
        // both are gone only now.
        EXPECT_EQ(CTestElement::s_live, 0);
    }
    CUndoManager& Manager() { return *m_model->GetUndoManager(); }
    // Collects the entities through the container interface. The iterator is freed on return,
    // which matters because a live iterator holds back compaction of the set.
    std::vector<CEntity*> Walk()
    {
        std::vector<CEntity*> seen;
        std::unique_ptr<IEntityIterator> iterator(m_component->CreateIterator());
        CEntity* entity = nullptr;
        while (iterator->Next(entity))
        {
            seen.push_back(entity);
        }
        return seen;
    }
    // The component owns the returned element. A test that takes it out with Remove has to delete
    // it itself.
    CTestElement* Added(int32_t type = etEdge, CBoundingBox3d box = {})
    {
        auto* element = new CTestElement(type, box);
        m_component->Add(element);
        return element;
    }

    std::unique_ptr<CTarvioModel> m_model;
    CComponent* m_component = nullptr;
};

TEST_F(ComponentTest, HolesAreSkippedAndCompactedBeforeAnIndexedRead)
{
    CTestElement* a = Added();
    CTestElement* b = Added();
    CTestElement* c = Added();
    // Remove detaches the element without deleting it, which is why b can still be asked for its
    // parent and is deleted by the test further down.
    EXPECT_TRUE(m_component->Remove(b));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(Walk(), (std::vector<CEntity*>{a, c}));
    EXPECT_EQ(m_component->GetCount(), 2);
    // Two elements but three slots: the removal left a hole, and neither the walk nor the count
    // closed it.
    EXPECT_EQ(m_component->GetEntitySet().GetSlotCount(), 3u);
    // An indexed read needs positions without gaps, so it compacts first. The slots a, hole, c
    // become a, c, and index 1 is c.
    EXPECT_EQ(m_component->GetAt(1), c);
    EXPECT_EQ(m_component->GetEntitySet().GetSlotCount(), 2u);
    // An index past the end or below zero answers null.
    EXPECT_EQ(m_component->GetAt(2), nullptr);
    EXPECT_EQ(m_component->GetAt(-1), nullptr);
    delete b;

    // Removing the last element shrinks the vector even with a hole before it.
    CTestElement* d = Added();
    EXPECT_TRUE(m_component->Remove(c));
    EXPECT_TRUE(m_component->Remove(d));
    // The slots were a, c, d. Removing c leaves a hole in the middle, and removing d drops the
    // last slot, so a and the hole remain: two slots.
    EXPECT_EQ(m_component->GetEntitySet().GetSlotCount(), 2u);
    delete c;
    delete d;
}

TEST_F(ComponentTest, CompactionWaitsForTheLastIterator)
{
    // The same steps run without and with a live iterator; only the moment of compaction may
    // differ.
    for (const bool withIterator : {false, true})
    {
        std::vector<CTestElement*> elements;
        for (int i = 0; i < 301; ++i)
        {
            elements.push_back(Added());
        }
        // 150 live of 301 slots: odd positions removed, the last one kept.
        for (int i = 1; i < 300; i += 2)
        {
            ASSERT_TRUE(m_component->Remove(elements[i]));
        }
        // Deleting waits until the removals are done, since Remove gives the elements back to the
        // test.
        for (int i = 1; i < 300; i += 2)
        {
            delete elements[i];
        }
        // Positions 1, 3 and so on up to 299 are gone, 150 in all, which leaves 151 elements in
        // 301 slots. That is still too many for compaction, so the slot count hasn't moved.
        ASSERT_EQ(m_component->GetCount(), 151);
        ASSERT_EQ(m_component->GetEntitySet().GetSlotCount(), 301u);
        std::unique_ptr<IEntityIterator> iterator(withIterator ? m_component->CreateIterator()
                                                               : nullptr);
        // This removal takes the count from 151 to 150, just under half of the 301 slots, and sets
        // off the compaction.
        m_component->Remove(elements[2]);
        delete elements[2];
        EXPECT_EQ(m_component->GetEntitySet().GetSlotCount(), withIterator ? 301u : 150u);
        // Freeing the last iterator runs the compaction that had to wait. In the pass without an
        // iterator this does nothing.
        iterator.reset();
        EXPECT_EQ(m_component->GetEntitySet().GetSlotCount(), 150u);
        EXPECT_EQ(m_component->GetAt(0), elements[0]);
        // Positions 1, 2 and 3 of the original order are gone, so element 4 now follows element 0.
        EXPECT_EQ(m_component->GetAt(1), elements[4]);
        // Empties the component so that the second pass starts again from zero slots.
        m_component->Reset();
    }
}

TEST_F(ComponentTest, AddingTwiceKeepsOneEntryAndPostsAgain)
{
    CTestElement* a = Added();
    auto other = std::make_unique<CComponent>();
    // Changes only the parent pointer. The element is still in m_component's set, so the next Add
    // meets an entry it already has.
    SetEntityParent(a, other.get());
    ChangeRecorder recorder;
    // False says that nothing was inserted, yet the call still takes the parent back and posts a
    // change.
    EXPECT_FALSE(m_component->Add(a));
    EXPECT_EQ(a->GetParent(), m_component);
    // The recorder was made after the first addition, so the single entry comes from the repeated
    // one.
    EXPECT_EQ(recorder.posted, (std::vector<void*>{a}));
    EXPECT_EQ(m_component->GetCount(), 1);
    {
        UndoRecordingSuspender suspender;
        other->Erase();
        // Erase has already ended the component, so the smart pointer must give it up without
        // deleting it again.
        other.release();
    }
}

TEST_F(ComponentTest, NullAndNonDrawingElementsAreRefused)
{
    // A relationship is an entity but not a drawing element, which is the kind this container
    // turns away. As it is never taken in, the test deletes it.
    auto* relationship = new CRelationship;
    EXPECT_FALSE(m_component->Add(nullptr));
    EXPECT_FALSE(m_component->Add(relationship));
    EXPECT_FALSE(m_component->Remove(relationship));
    EXPECT_FALSE(m_component->Contains(relationship));
    EXPECT_FALSE(m_component->Contains(nullptr));
    EXPECT_EQ(m_component->GetCount(), 0);
    delete relationship;
}

TEST_F(ComponentTest, AnnotatedEntitiesFollowTheEntitySet)
{
    // A real instance (of no definition): the component treats what says it is an instance
    // as one.
    auto* instance = new CComponentInstance;
    ASSERT_TRUE(m_component->Add(instance));
    CTestElement* text = Added(etText);
    Added(etEdge);
    // The edge is left out, while the instance and the text stay in the order they were added.
    EXPECT_EQ(m_component->GetAnnotatedEntities().Items(),
              (std::vector<CDrawingElement*>{instance, text}));
    m_component->Remove(instance);
    EXPECT_EQ(m_component->GetAnnotatedEntities().Items(), (std::vector<CDrawingElement*>{text}));
    delete instance;
}

TEST_F(ComponentTest, BoundsGrowOnAdditionAndRecomputeAfterRemoval)
{
    Added(etEdge, Box(0, 0, 0, 1, 1, 1));
    // Reading the bounds here fills the cache. Without a valid cache the next addition would have
    // nothing to grow.
    EXPECT_EQ(m_component->GetBounds().GetMax(), CPoint3d(1, 1, 1));
    CTestElement* far = Added(etFace, Box(5, 5, 5, 6, 6, 6));
    // Grown in place: the cache stays valid.
    EXPECT_TRUE(m_component->IsBoundsValid());
    EXPECT_EQ(m_component->GetBounds().GetMax(), CPoint3d(6, 6, 6));
    m_component->Remove(far);
    // Whether the removed box defined an edge of the total can't be undone in place, so a removal
    // marks the cache invalid and the next read computes it afresh.
    EXPECT_FALSE(m_component->IsBoundsValid());
    EXPECT_EQ(m_component->GetBounds().GetMax(), CPoint3d(1, 1, 1));
    delete far;

    m_component->InvalidateBoundsUnlessInside(CPoint3d(0.5, 0.5, 0.5));
    EXPECT_TRUE(m_component->IsBoundsValid());
    // The point lies inside the unit box but only 0.0005 below its top face, and that is too close
    // to count as inside. The point in the middle left the cache valid.
    m_component->InvalidateBoundsUnlessInside(CPoint3d(0.5, 0.5, 0.9995));
    EXPECT_FALSE(m_component->IsBoundsValid());
}

TEST_F(ComponentTest, SectionPlanesComeLastAroundTheOrigin)
{
    CTestElement* plane = Added(etSectionPlane);
    EXPECT_TRUE(m_component->HasSectionPlanes());
    EXPECT_TRUE(m_component->HasOnlySectionPlanes());
    // The plane was given the box of the origin alone, then added its own point.
    EXPECT_EQ(plane->m_given.GetMin(), CPoint3d(0, 0, 0));
    EXPECT_EQ(plane->m_given.GetMax(), CPoint3d(0, 0, 0));
    EXPECT_EQ(m_component->GetBounds().GetMax(), CPoint3d(0, 0, 5));

    // An edge added to a plane-only component invalidates rather than grows.
    Added(etEdge, Box(-2, -2, -2, 1, 1, 1));
    EXPECT_FALSE(m_component->IsBoundsValid());
    EXPECT_EQ(m_component->GetBounds().GetMin(), CPoint3d(-2, -2, -2));
    // The plane was added first but is asked after the edge: the box it receives already contains
    // the edge's corner.
    EXPECT_EQ(plane->m_given.GetMin(), CPoint3d(-2, -2, -2));
    EXPECT_EQ(m_component->GetSectionPlanes(), (std::vector<CDrawingElement*>{plane}));
}

TEST_F(ComponentTest, ConstructionLinesAndTextsAreViewDependent)
{
    Added(etEdge, Box(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(m_component->HasViewDependentContent());
    Added(etConstructionLine);
    // The content flags are worked out together with the bounds, so the cache is dropped to make
    // the next question look at the construction line, which has no box of its own.
    m_component->InvalidateBounds();
    EXPECT_TRUE(m_component->HasViewDependentContent());
    EXPECT_FALSE(m_component->HasSectionPlanes());
}

TEST_F(ComponentTest, AdditionsAndRemovalsAreRecordedAndUndone)
{
    Manager().StartOperation(0, u"Add");
    auto* a = new CTestElement;
    m_component->AddEntity(a);
    Manager().CommitOperation();
    ASSERT_NE(Manager().GetLastUndo(), nullptr);
    EXPECT_EQ(Manager().GetLastUndo()->GetAddedPairs().size(), 1u);
    Manager().Undo();
    EXPECT_EQ(m_component->GetCount(), 0);
    Manager().Redo();
    // Redo brings back the same object, so undoing an addition must keep the element alive while
    // it is out of the component.
    EXPECT_TRUE(m_component->Contains(a));

    Manager().StartOperation(0, u"Remove");
    EXPECT_TRUE(m_component->RemoveEntity(a));
    // The element is no longer there, so the second call fails and adds no record; the committed
    // operation holds one removed pair.
    EXPECT_FALSE(m_component->RemoveEntity(a));
    Manager().CommitOperation();
    EXPECT_EQ(Manager().GetLastUndo()->GetRemovedPairs().size(), 1u);
    Manager().Undo();
    EXPECT_TRUE(m_component->Contains(a));
    // Undo restores the parent pointer as well as the membership.
    EXPECT_EQ(a->GetParent(), m_component);
}

TEST_F(ComponentTest, EraseAllEntitiesErasesLastFirstAndUndoBringsThemBack)
{
    CTestElement* a = Added();
    CTestElement* b = Added();
    auto* relationship = new CRelationship(a, b);
    m_component->GetRelationshipMap()->Add(relationship);
    Manager().StartOperation(0, u"Erase all");
    m_component->EraseAllEntities();
    EXPECT_EQ(m_component->GetCount(), 0);
    EXPECT_EQ(m_component->GetRelationshipMap()->GetCount(), 0);
    // Asked before the commit, while the operation is still open. The elements are marked as
    // erased but not destroyed, since Undo has to return them.
    EXPECT_TRUE(Manager().GetOpenOperation()->IsErased(a));
    EXPECT_TRUE(Manager().GetOpenOperation()->IsErased(b));
    Manager().CommitOperation();
    // The relationship leaves its map first; then the elements, last first.
    std::vector<CEntity*> removedHere;
    for (const auto& [entity, container] : Manager().GetLastUndo()->GetRemovedPairs())
    {
        // The relationship's pair names its map as the container, so this filter leaves only the
        // elements taken out of the component.
        if (container == m_component)
        {
            removedHere.push_back(entity);
        }
    }
    EXPECT_EQ(removedHere, (std::vector<CEntity*>{b, a}));
    Manager().Undo();
    EXPECT_EQ(m_component->GetCount(), 2);
    EXPECT_EQ(m_component->GetRelationshipMap()->GetCount(), 1);
}

TEST_F(ComponentTest, ResetErasesWithoutRecords)
{
    Added();
    Added(etText);
    m_component->GetRelationshipMap()->Add(
        new CRelationship(m_component->GetAt(0), m_component->GetAt(1)));
    // Values other than the defaults, so that the checks below can tell a real reset from
    // untouched fields.
    m_component->SetEditPending(true);
    m_component->SetDrawCounter(3);
    {
        UndoRecordingSuspender suspender;
        m_component->Reset();
    }
    // With recording suspended no undo record can hold the elements, so they are destroyed within
    // Reset itself. The relationship map stays in place and is only emptied.
    EXPECT_EQ(CTestElement::s_live, 0);
    EXPECT_EQ(m_component->GetCount(), 0);
    EXPECT_TRUE(m_component->GetAnnotatedEntities().Items().empty());
    EXPECT_EQ(m_component->GetRelationshipMap()->GetCount(), 0);
    EXPECT_FALSE(m_component->IsEditPending());
    EXPECT_EQ(m_component->GetDrawCounter(), 0);
}

TEST_F(ComponentTest, ErasingDuringAWalkLeavesAHoleTheWalkSkips)
{
    CTestElement* a = Added();
    CTestElement* b = Added();
    CTestElement* c = Added();
    std::vector<CEntity*> seen;
    UndoRecordingSuspender suspender;
    m_component->GetEntitySet().ForEach(
        [&](CDrawingElement* element)
        {
            seen.push_back(element);
            if (element == a)
            {
                // b lies ahead of the walk when it is erased. Its slot becomes a hole instead of
                // closing up, so the walk goes from a straight to c and neither touches the dead
                // element nor loses its place.
                m_component->EraseEntity(b);
            }
        });
    EXPECT_EQ(seen, (std::vector<CEntity*>{a, c}));
}

TEST_F(ComponentTest, TakeOverMovesOrSharesTheContents)
{
    CTestElement* a = Added(etEdge, Box(0, 0, 0, 1, 1, 1));
    CTestElement* text = Added(etText);
    CRelationshipMap* map = m_component->GetRelationshipMap();

    // With true the new component takes the contents: the set, the annotated list and the same map
    // object change hands, the elements get the new parent, and the source is left empty without a
    // map.
    auto moved = std::make_unique<CComponent>(*m_component, true);
    EXPECT_EQ(m_component->GetCount(), 0);
    EXPECT_EQ(m_component->GetRelationshipMap(), nullptr);
    EXPECT_EQ(moved->GetCount(), 2);
    EXPECT_EQ(moved->GetAnnotatedEntities().Items(), (std::vector<CDrawingElement*>{text}));
    EXPECT_EQ(moved->GetRelationshipMap(), map);
    EXPECT_EQ(a->GetParent(), moved.get());
    // The cached box isn't carried over, so the first read computes it from the moved elements.
    EXPECT_FALSE(moved->IsBoundsValid());
    EXPECT_EQ(moved->GetBounds().GetMax(), CPoint3d(1, 1, 1));

    // Without move both share until the source is detached.
    auto shared = std::make_unique<CComponent>(*moved, false);
    EXPECT_EQ(moved->GetCount(), 2);
    EXPECT_EQ(shared->GetRelationshipMap(), map);
    EXPECT_EQ(a->GetParent(), moved.get());
    // The source drops its set and map without erasing them. Both components would otherwise erase
    // the same elements and map at the end.
    moved->DetachContents(false);
    EXPECT_EQ(moved->GetCount(), 0);
    EXPECT_EQ(moved->GetRelationshipMap(), nullptr);
    EXPECT_EQ(shared->GetCount(), 2);

    UndoRecordingSuspender suspender;
    // The smart pointer gives up ownership first, because Erase ends the object itself. This
    // component is empty by now, so the elements die with the shared one.
    moved.release()->Erase();
    shared.release()->Erase();
    EXPECT_EQ(CTestElement::s_live, 0);
}

TEST_F(ComponentTest, CopiesHoldNoEntitiesAndNoManagers)
{
    Added();
    // The source gets a model so that the null model of the copy below means something.
    m_component->SetModel(m_model.get());
    EXPECT_EQ(m_component->GetModel(), m_model.get());
    std::unique_ptr<CComponent> copy(static_cast<CComponent*>(m_component->Clone()));
    EXPECT_EQ(copy->GetCount(), 0);
    EXPECT_EQ(copy->GetRelationshipMap(), nullptr);
    EXPECT_EQ(copy->GetModel(), nullptr);
    EXPECT_EQ(copy->GetEntityType(), etComponent);
}

TEST_F(ComponentTest, WatchedEntitiesForgetErasedOnes)
{
    CTestElement* a = Added();
    CTestElement* b = Added();
    m_component->GetWatchedEntities() = {a, b};
    // Only the notice is sent; a itself is not erased and stays in the component for TearDown.
    m_component->OnEntityErased(a);
    // The entry is set to null in place and not taken out, so b keeps its index.
    EXPECT_EQ(m_component->GetWatchedEntities(), (std::vector<CEntity*>{nullptr, b}));
}

} // namespace
