// Undo: scripted sessions through commit, undo, redo and abort with the listener events and
// notifications seen, the traces of entities created and erased in one operation, nesting,
// trimming, empty operations, chaining and the recording switch.

#include "components/CComponent.h"
#include "components/CConstructionPoint.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <memory>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using Lines = std::vector<std::string>;

// A component stand-in: a box that answers the component's type code.
class CTestComponent : public CTestBox
{
public:
    int32_t GetEntityType() const override { return etComponent; }
};

// Gives each test a current model with a listener, a notification recorder, an empty box and two
// shapes with the values 1 and 2. Tests change these inside operations and compare the recorded
// lines, where the number after start, end or Undo is 0 for a commit, 1 for an abort, 2 for an
// undo, 3 for a redo and 4 for an empty operation that is dropped.
class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        Manager().AddDBListener(&m_listener);
        // The entities are made with no operation open, so no undo can take them away and the
        // listener hears nothing of them.
        m_box = new CTestBox;
        m_b = new CTestShape;
        m_b->m_value = 1;
        m_c = new CTestShape;
        m_c->m_value = 2;
        // Drops the notifications that set-up itself caused, so each test compares only its own.
        m_recorder.Take();
    }
    // The order matters. Reset first deletes the operations with the entities they own, while the
    // fixture's entities they may name still exist. Recording is then switched off so that each
    // Erase deletes at once, and the model goes last, after it has stopped being current.
    void TearDown() override
    {
        Manager().RemoveDBListener(&m_listener);
        Manager().Reset();
        UndoRecordingSuspender suspender;
        for (CEntity* entity : {static_cast<CEntity*>(m_box), static_cast<CEntity*>(m_b)})
        {
            entity->Erase();
        }
        if (!m_cErased)
        {
            m_c->Erase();
        }
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    CUndoManager& Manager() { return *m_model->GetUndoManager(); }
    // These read the identifier at the time of the call. Erasing negates it, so a test that erases
    // an entity saves the text first.
    std::string B() const { return Id(m_b); }
    std::string C() const { return Id(m_c); }
    std::string X() const { return Id(m_box); }

    std::unique_ptr<CTarvioModel> m_model;
    RecordingListener m_listener;
    NotificationRecorder m_recorder;
    CTestBox* m_box = nullptr;
    CTestShape* m_b = nullptr;
    CTestShape* m_c = nullptr;
    // Set by a test that leaves m_c erased in a recorded operation. Reset then deletes it, and a
    // second Erase in TearDown would use a freed pointer.
    bool m_cErased = false;
};

TEST_F(UndoTest, CreateChangeEraseAndMoveThroughCommitUndoRedo)
{
    const std::string b = B();
    const std::string c = C();
    const std::string x = X();
    ASSERT_NE(Manager().StartOperation(95, u"Text"), nullptr);
    auto* a = new CTestShape;
    const std::string ida = Id(a);
    m_b->SetValue(7);
    m_c->Erase();
    m_cErased = true; // the operation owns it now
    m_box->Insert(m_b);
    // The new value of m_b is missing here: creations, erasures and additions are told at once,
    // but a change is told to the listener at commit. The recorder does hear of it right away, as
    // EntityChanged.
    EXPECT_EQ(m_listener.Take(), (Lines{"start 0 code 95", "created " + ida, "erased " + c,
                                        "added " + b + " to " + x}));
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 0", "EntityChanged"}));

    const int32_t serial = Manager().CommitOperation();
    EXPECT_EQ(serial, Manager().GetLastUndo()->GetSerial());
    EXPECT_EQ(m_listener.Take(), (Lines{"changed " + b, "end 0 code 95 flags 0"}));
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 1", "Undo 0"}));
    // An erased entity stays alive inside the operation with its identifier negated, so 12 would
    // become -12. That lets undo bring back the same object under the same number.
    EXPECT_EQ(m_c->GetId(), -std::stoi(c));

    Manager().Undo();
    EXPECT_EQ(m_b->m_value, 1);
    EXPECT_EQ(m_c->GetId(), std::stoi(c));
    EXPECT_EQ(m_c->m_restored, 1);
    // Undoing a creation works like an erase: the object is kept for redo with its identifier
    // negated.
    EXPECT_EQ(a->GetId(), -std::stoi(ida));
    EXPECT_FALSE(m_box->Contains(m_b));
    // The replay first brings entities back, then restores values, then changes container
    // membership, and erases last, so each step finds the entities it names. An entity erased by
    // the replay is reported under its negated identifier, while a direct Erase reports the
    // positive one.
    EXPECT_EQ(m_listener.Take(),
              (Lines{"start 2 code 95", "created " + c, "changed " + b,
                     "removed " + b + " from " + x, "erased -" + ida, "end 2 code 95 flags 0"}));
    // The swap and the replay each announce the change.
    EXPECT_EQ(m_recorder.Take(), (Lines{"EntityChanged", "EntityChanged", "API 1", "Undo 2"}));
    // The operation moved from the undo list to the redo list; undo does not delete it.
    EXPECT_EQ(Manager().GetUndoCount(), 0u);
    EXPECT_EQ(Manager().GetRedoCount(), 1u);

    Manager().Redo();
    EXPECT_EQ(m_b->m_value, 7);
    EXPECT_EQ(a->GetId(), std::stoi(ida));
    EXPECT_EQ(m_c->GetId(), -std::stoi(c));
    EXPECT_TRUE(m_box->Contains(m_b));
    // Redo keeps the same order of steps as undo, with the roles of the created and the erased
    // entity exchanged.
    EXPECT_EQ(m_listener.Take(),
              (Lines{"start 3 code 95", "created " + ida, "changed " + b, "added " + b + " to " + x,
                     "erased -" + c, "end 3 code 95 flags 0"}));
    EXPECT_EQ(m_recorder.Take(), (Lines{"EntityChanged", "EntityChanged", "API 1", "Undo 3"}));
    EXPECT_EQ(Manager().GetUndoCount(), 1u);
    // Redo put m_b back into the box. It is taken out here so that TearDown erases two separate
    // entities.
    m_box->Remove(m_b);
    a->Erase(); // recording on, no operation: deleted at once
}

TEST_F(UndoTest, AbortUndoesTheOpenOperation)
{
    Manager().StartOperation(0, u"Test");
    m_b->SetValue(9);
    const std::string ida = Id(new CTestShape);
    m_listener.Take();
    m_recorder.Take();
    // Counted while both the new shape and the saved copy of m_b exist, which is why the abort
    // lowers it by two.
    const int live = CTestShape::s_live;
    Manager().AbortOperation();
    EXPECT_EQ(m_b->m_value, 1);
    EXPECT_EQ(Manager().GetOpenOperation(), nullptr);
    // The created entity is erased by the replay and deleted with the operation, and so is
    // the saved copy of the changed one.
    EXPECT_EQ(CTestShape::s_live, live - 2);
    // An abort replays like an undo but sends no start line, only the end line with number 1.
    EXPECT_EQ(m_listener.Take(),
              (Lines{"changed " + B(), "erased -" + ida, "end 1 code 0 flags 0"}));
    EXPECT_EQ(m_recorder.Take(), (Lines{"EntityChanged", "EntityChanged", "API 1", "Undo 1"}));
}

// Created and erased in one operation, also after joining two containers: the operation
// keeps nothing that names the deleted entity, so undo and redo never touch it.
TEST_F(UndoTest, CreatedAndErasedInOneOperationLeavesNoTrace)
{
    auto* second = new CTestBox;
    const int live = CTestShape::s_live;
    Manager().StartOperation(0, u"Test");
    auto* a = new CTestShape;
    const std::string ida = Id(a);
    m_box->Insert(a);
    second->Insert(a);
    a->SetValue(3);
    m_box->Remove(a);
    second->Remove(a);
    a->Erase();
    // The shape is freed by the Erase itself. An entity that existed before the operation would
    // instead be kept until the operation is deleted.
    EXPECT_EQ(CTestShape::s_live, live);
    CUndoOperation* operation = Manager().GetOpenOperation();
    EXPECT_TRUE(operation->IsEmpty());
    EXPECT_TRUE(operation->GetAddedPairs().empty());
    Manager().CommitOperation();
    // The listener still hears of the creation, the two additions and the erasure as they happen.
    // The operation is empty by the time of the commit, so it ends with 4 and no undo entry.
    EXPECT_EQ(
        m_listener.Take(),
        (Lines{"start 0 code 0", "created " + ida, "added " + ida + " to " + X(),
               "added " + ida + " to " + Id(second), "erased " + ida, "end 4 code 0 flags 0"}));
    EXPECT_EQ(Manager().GetUndoCount(), 0u);
    // Both lists are empty, so these calls must do nothing to the freed shape.
    Manager().Undo();
    Manager().Redo();
    UndoRecordingSuspender suspender;
    second->Erase();
}

TEST_F(UndoTest, AddThenRemoveCancel)
{
    Manager().StartOperation(0, u"Test");
    m_box->Insert(m_b);
    m_box->Take(m_b);
    // The pair recorded by Insert is removed again by Take, so the net effect is nothing and the
    // commit drops the operation.
    EXPECT_TRUE(Manager().GetOpenOperation()->IsEmpty());
    Manager().CommitOperation();
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 0", "API 1", "Undo 4"}));
}

TEST_F(UndoTest, TwoChangesKeepTheFirstState)
{
    Manager().StartOperation(0, u"Test");
    m_b->SetValue(2);
    m_b->SetValue(3);
    // Only the first change saves a copy, here with the value 1; the second finds a record and
    // adds none. Undo exchanges the saved state with the live one, so it goes from 3 straight to 1
    // and redo returns to 3, never stopping at 2.
    EXPECT_EQ(Manager().GetOpenOperation()->GetChangeRecords().size(), 1u);
    Manager().CommitOperation();
    Manager().Undo();
    EXPECT_EQ(m_b->m_value, 1);
    Manager().Redo();
    EXPECT_EQ(m_b->m_value, 3);
}

TEST_F(UndoTest, ChangesOfCreatedEntitiesAreNotRecorded)
{
    Manager().StartOperation(0, u"Test");
    auto* a = new CTestShape;
    EXPECT_TRUE(IsCreatedInOpenOperation(a));
    EXPECT_FALSE(IsCreatedInOpenOperation(m_b));
    a->SetValue(4);
    // No saved state is needed for a new entity, since undo removes it whole.
    EXPECT_TRUE(Manager().GetOpenOperation()->GetChangeRecords().empty());
    {
        UndoRecordingSuspender suspender;
        // With recording off the answer is false even though the operation is still open and did
        // create the entity.
        EXPECT_FALSE(IsCreatedInOpenOperation(a));
    }
    a->Erase();
    Manager().CommitOperation();
}

TEST_F(UndoTest, NestedStartsCommitAtTheFirstCommit)
{
    CUndoOperation* first = Manager().StartOperation(0, u"Outer");
    EXPECT_EQ(Manager().StartOperation(0, u"Inner"), first);
    EXPECT_EQ(Manager().GetDepth(), 2);
    m_b->SetValue(5);
    // One commit closes the operation at any depth: the depth goes from 2 to 0, not to 1, and the
    // serial is returned.
    EXPECT_NE(Manager().CommitOperation(), 0);
    EXPECT_EQ(Manager().GetDepth(), 0);
    m_recorder.Take();
    // The inner level's partner finds nothing open and returns 0, yet the notifications go out as
    // for a real commit. Receivers can thus see an end without a start.
    EXPECT_EQ(Manager().CommitOperation(), 0);
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 1", "Undo 0"}));
}

TEST_F(UndoTest, OnlyTheAbortThatReachesDepthZeroEnds)
{
    Manager().StartOperation(0, u"Outer");
    Manager().StartOperation(0, u"Inner");
    m_b->SetValue(5);
    // Unlike a commit, an abort lowers the depth by one. At depth 1 the operation stays open and
    // its change stays in place; only the second abort replays it.
    Manager().AbortOperation();
    EXPECT_NE(Manager().GetOpenOperation(), nullptr);
    EXPECT_EQ(m_b->m_value, 5);
    Manager().AbortOperation();
    EXPECT_EQ(Manager().GetOpenOperation(), nullptr);
    EXPECT_EQ(m_b->m_value, 1);
}

// One way of committing an operation that recorded nothing: the flags passed, whether it lands in
// the undo list, and the lines expected from the commit alone.
struct EmptyRow
{
    const char* name;
    int32_t flags;
    bool committed;
    Lines events;
    Lines notifications;
};

class EmptyCommit : public UndoTest, public ::testing::WithParamInterface<EmptyRow>
{
};

TEST_P(EmptyCommit, DropOrKeep)
{
    const EmptyRow& row = GetParam();
    Manager().StartOperation(1, u"Check Validity");
    m_listener.Take();
    m_recorder.Take();
    const int32_t serial = Manager().CommitOperation(row.flags);
    // A serial of 0 means that nothing was committed.
    EXPECT_EQ(serial != 0, row.committed);
    EXPECT_EQ(Manager().GetUndoCount(), row.committed ? 1u : 0u);
    EXPECT_EQ(m_listener.Take(), row.events);
    EXPECT_EQ(m_recorder.Take(), row.notifications);
}

// Bit 0x400 keeps an empty operation and bit 0x200 silences the listener; 0x600 does both. The
// listener prints flags in decimal, so 0x400 shows as 1024. A dropped operation sends API 1 before
// its Undo line, a kept one sends only Undo 0.
INSTANTIATE_TEST_SUITE_P(
    Flags, EmptyCommit,
    ::testing::Values(EmptyRow{"Dropped", 0, false, {"end 4 code 1 flags 0"}, {"API 1", "Undo 4"}},
                      EmptyRow{"DroppedQuietly", 0x200, false, {}, {"API 1", "Undo 4"}},
                      EmptyRow{"KeptWith400", 0x400, true, {"end 0 code 1 flags 1024"}, {"Undo 0"}},
                      EmptyRow{"KeptQuietly", 0x600, true, {}, {"Undo 0"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(UndoTest, Flag100SkipsTheChangeEventsAtCommit)
{
    Manager().StartOperation(0, u"Test");
    m_b->SetValue(4);
    m_listener.Take();
    Manager().CommitOperation(0x100);
    // The changed line for m_b is left out, but the end line still comes, with 0x100 printed as
    // 256. The flags stay with the operation.
    EXPECT_EQ(m_listener.Take(), (Lines{"end 0 code 0 flags 256"}));
    EXPECT_EQ(Manager().GetLastUndo()->GetFlags(), 0x100);
}

TEST_F(UndoTest, TrimmingPastTheLimitKeepsIsModified)
{
    CUndoManager small(m_model.get(), 3);
    // Entities record into the current undo manager, so the small one must be current for the
    // changes below to reach it.
    SetCurrentUndoManager(&small);
    for (int i = 0; i < 3; ++i)
    {
        small.StartOperation(0, u"Test");
        m_b->SetValue(10 + i);
        small.CommitOperation();
    }
    // The saved point is the undo count, 3 at this moment.
    small.MarkSaved();
    EXPECT_FALSE(small.IsModified());
    const int32_t oldest = small.GetLastUndo()->GetSerial() - 2;
    small.StartOperation(0, u"Test");
    m_b->SetValue(20);
    small.CommitOperation();
    EXPECT_EQ(small.GetUndoCount(), 3u);
    // The fourth commit goes past the limit of 3 and drops the oldest operation. The count stays
    // 3, so the saved point moves down to 2; left at 3 it would match the count and the model
    // would wrongly look unmodified.
    EXPECT_EQ(small.GetSavedCount(), 2);
    EXPECT_TRUE(small.IsModified());
    EXPECT_GT(small.GetLastUndo()->GetSerial(), oldest);
    // Puts the fixture's manager back before the small one, a local, is destroyed.
    SetCurrentUndoManager(&Manager());
}

TEST_F(UndoTest, LimitZeroOrRecordingOffStartsNothing)
{
    CUndoManager none(m_model.get(), 0);
    EXPECT_EQ(none.StartOperation(0, u"Test"), nullptr);
    UndoRecordingSuspender suspender;
    m_recorder.Take();
    EXPECT_EQ(Manager().StartOperation(0, u"Test"), nullptr);
    EXPECT_EQ(Manager().CommitOperation(), 0);
    // There is no API 0, because the start was refused, but the commit notifies all the same.
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 1", "Undo 0"}));
}

TEST_F(UndoTest, ChainedOperationsUndoAndRedoTogether)
{
    Manager().StartOperation(0, u"First");
    m_b->SetValue(2);
    Manager().CommitOperation();
    // The last argument chains this operation to the one before it by marking that predecessor. A
    // single undo then goes from 3 through 2 to 1 and moves both operations.
    Manager().StartOperation(0, u"Second", false, true);
    m_b->SetValue(3);
    Manager().CommitOperation();
    Manager().Undo();
    EXPECT_EQ(m_b->m_value, 1);
    EXPECT_EQ(Manager().GetRedoCount(), 2u);
    Manager().Redo();
    EXPECT_EQ(m_b->m_value, 3);
    EXPECT_EQ(Manager().GetUndoCount(), 2u);

    // An empty operation that marked its predecessor takes the mark back when dropped.
    Manager().StartOperation(0, u"Empty", false, true);
    EXPECT_TRUE(Manager().GetLastUndo()->IsChained());
    Manager().CommitOperation();
    // A mark left behind would tie the second operation to whatever unrelated one came next.
    EXPECT_FALSE(Manager().GetLastUndo()->IsChained());
}

TEST_F(UndoTest, AbortAlsoDiscardsChainedPredecessors)
{
    Manager().StartOperation(0, u"First");
    m_b->SetValue(2);
    Manager().CommitOperation();
    Manager().StartOperation(0, u"Second", false, true);
    m_b->SetValue(3);
    // Aborting the second operation also undoes the committed first one, so the value goes from 3
    // to 1. Neither can be redone afterwards.
    Manager().AbortOperation();
    EXPECT_EQ(m_b->m_value, 1);
    EXPECT_EQ(Manager().GetUndoCount(), 0u);
    EXPECT_EQ(Manager().GetRedoCount(), 0u);
}

TEST_F(UndoTest, NewOperationAfterUndoDropsTheRedoList)
{
    Manager().StartOperation(0, u"First");
    m_b->SetValue(2);
    Manager().CommitOperation();
    Manager().Undo();
    EXPECT_EQ(Manager().GetRedoCount(), 1u);
    Manager().StartOperation(0, u"Second");
    // The redo list is dropped by the start, not by the commit. It stays lost even though this
    // operation turns out empty.
    EXPECT_EQ(Manager().GetRedoCount(), 0u);
    Manager().CommitOperation();
}

TEST_F(UndoTest, UndoAndRedoWithEmptyListsStillNotify)
{
    Manager().Undo();
    Manager().Redo();
    EXPECT_EQ(m_recorder.Take(), (Lines{"API 1", "Undo 2", "API 1", "Undo 3"}));
}

TEST_F(UndoTest, TouchedComponentsAndOpenCloseRecords)
{
    CTestComponent component;
    Manager().StartOperation(0, u"Test");
    component.Insert(m_b);
    m_b->SetValue(6);
    auto* made = new CTestComponent;
    CUndoOperation* operation = Manager().GetOpenOperation();
    operation->RecordOpen(m_model.get(), &component);
    operation->RecordClose(m_model.get(), &component);
    CEntitySet touched;
    operation->CollectTouchedComponents(touched);
    // One component counts because it was given a member, the other because it was created. The
    // plain box and shapes do not count.
    EXPECT_EQ(touched.GetCount(), 2);
    EXPECT_TRUE(touched.Contains(&component));
    EXPECT_TRUE(touched.Contains(made));
    Manager().CommitOperation();
    m_listener.Take();
    Manager().Undo();
    const Lines undone = m_listener.Take();
    // The open and close records are replayed just before the end line, and undo keeps them in the
    // order they were recorded.
    EXPECT_EQ(undone[undone.size() - 3], "opened " + Id(&component));
    EXPECT_EQ(undone[undone.size() - 2], "closed " + Id(&component));
    component.Remove(m_b);
    // The operation still names the local component, so it must be deleted before that goes out of
    // scope.
    Manager().Reset();
}

TEST_F(UndoTest, ResetDeletesWhatTheOperationsOwn)
{
    const int live = CTestShape::s_live;
    Manager().StartOperation(0, u"Test");
    m_c->Erase();
    m_cErased = true;
    Manager().CommitOperation();
    // The committed erase keeps the shape alive for a possible undo. Only Reset, which deletes the
    // operation, frees it.
    EXPECT_EQ(CTestShape::s_live, live);
    Manager().Reset();
    EXPECT_EQ(CTestShape::s_live, live - 1);
    EXPECT_FALSE(Manager().IsModified());
}

// Entities added with the container's plain Add (no pair recorded) leave the container when
// undo takes their creation away and come back with redo, so that an operation dropped with
// the redo list never frees an entity the root still lists.
TEST_F(UndoTest, CreatedEntitiesAddedWithoutARecordFollowUndoAndRedo)
{
    InitializeModelKernel();
    CComponent& root = *m_model->GetRootComponent();
    const auto addPoint = [&](const char16_t* name)
    {
        Manager().StartOperation(0, name);
        auto* point = new CConstructionPoint;
        root.Add(point);
        Manager().CommitOperation();
        return point;
    };
    CConstructionPoint* first = addPoint(u"First");
    CConstructionPoint* second = addPoint(u"Second");
    Manager().Undo();
    Manager().Undo();
    EXPECT_FALSE(root.Contains(first));
    EXPECT_FALSE(root.Contains(second));
    // Redo takes the operation undone last, which is the first point's, so the second stays out of
    // the root.
    Manager().Redo();
    EXPECT_TRUE(root.Contains(first));
    EXPECT_FALSE(root.Contains(second));
    // The redo list, which owns the second point, is dropped.
    addPoint(u"Third");
    // Starting the third operation freed the second point. The root must list just the first and
    // third, and the pointer to the second must not be used from here on.
    ASSERT_EQ(root.GetCount(), 2);
    EXPECT_EQ(root.GetAt(0), first);
    Manager().Undo();
    Manager().Undo();
    EXPECT_TRUE(root.IsEmpty());
    Manager().Redo();
    EXPECT_TRUE(root.Contains(first));
    // The first point's creation is in effect, so it belongs to the root and survives. The third
    // was undone, so it is deleted with the redo list.
    Manager().Reset();
    EXPECT_EQ(root.GetCount(), 1);
}

} // namespace
} // namespace modeltest
