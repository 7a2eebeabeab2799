// The model's back-reference map: registration, dispatch with referrers that change the
// map while they are told, the iterators, and the erasure event of every entity.

#include "kernel/CBackReferenceMap.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;

// A referrer that logs each event and may run an action while it is told.
class Referrer : public CEntity
{
public:
    void OnBackReferenceEvent(int32_t event, CEntity* referenced, void* data) override
    {
        // The event is logged before the action runs, so an event delivered from inside the action
        // would raise the count too. The nesting check below depends on this.
        events.push_back({event, referenced, data});
        if (action)
        {
            action();
        }
    }

    struct Event
    {
        int32_t code;
        CEntity* referenced;
        // Kept exactly as passed and not dereferenced, so a test can send the address of any local
        // and compare it by identity.
        void* data;
    };
    std::vector<Event> events;
    std::function<void()> action;
};

// Gives each test a fresh model and makes it current, because the free functions AddBackReference,
// RemoveBackReference and NotifyBackReferences take no model argument.
class BackReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
    }
    void TearDown() override
    {
        // The current model is unset before the model is destroyed, so the global setting does not
        // point to a dead object between tests.
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    CBackReferenceMap& Map() { return m_model->GetBackReferences(); }

    std::unique_ptr<CTarvioModel> m_model;
};

TEST_F(BackReferenceTest, NotifyReachesEveryRegistrationInOrder)
{
    CEntity edge;
    Referrer first;
    Referrer second;
    int order = 0;
    int firstAt = -1;
    int secondAt = -1;
    // Each call overwrites the stored position, so firstAt ends as the position of the last call
    // to first.
    first.action = [&] { firstAt = order++; };
    second.action = [&] { secondAt = order++; };
    AddBackReference(&edge, &first);
    AddBackReference(&edge, &second);
    AddBackReference(&edge, &first);
    int survivor = 0;
    NotifyBackReferences(&edge, kBackReferenceMerged, &survivor);
    // A referrer registered twice hears each event twice and must unregister twice.
    ASSERT_EQ(first.events.size(), 2u);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(first.events[0].code, kBackReferenceMerged);
    EXPECT_EQ(first.events[0].referenced, &edge);
    EXPECT_EQ(first.events[0].data, &survivor);
    // Registration order first, second, first gives positions 0, 1, 2, so firstAt is 2 and
    // secondAt is 1. If both calls to first were grouped together, firstAt would be 1 and secondAt
    // 2, and this would fail.
    EXPECT_LT(secondAt, firstAt);
    RemoveBackReference(&edge, &first);
    EXPECT_TRUE(Map().HasReference(&edge, &first));
    RemoveBackReference(&edge, &first);
    EXPECT_FALSE(Map().HasReference(&edge, &first));
    RemoveBackReference(&edge, &second);
    EXPECT_EQ(Map().GetEntryCount(), 0);
    // An entity without referrers yields a null iterator rather than an empty one, so callers must
    // test the pointer before calling Next.
    EXPECT_EQ(Map().NewIterator(&edge), nullptr);
}

TEST_F(BackReferenceTest, ReferrersChangingTheMapDuringTheirEvent)
{
    CEntity face;
    Referrer leaving;
    Referrer joining;
    Referrer other;
    // Unregistering while told empties the slot; the later referrer is still told.
    leaving.action = [&] { RemoveBackReference(&face, &leaving); };
    // Registering with the entity being notified is refused.
    joining.action = [&] { AddBackReference(&face, &joining); };
    AddBackReference(&face, &leaving);
    AddBackReference(&face, &joining);
    AddBackReference(&face, &other);
    NotifyBackReferences(&face, kBackReferenceReversed, &face);
    EXPECT_EQ(leaving.events.size(), 1u);
    EXPECT_EQ(other.events.size(), 1u);
    EXPECT_FALSE(Map().HasReference(&face, &leaving));
    std::unique_ptr<CBackReferenceIterator> referrers(Map().NewIterator(&face));
    ASSERT_NE(referrers, nullptr);
    std::vector<CEntity*> listed;
    CEntity* entity = nullptr;
    while (referrers->Next(entity))
    {
        listed.push_back(entity);
    }
    // joining appears once, so its refused registration was not queued and applied after the
    // notification ended.
    EXPECT_EQ(listed, (std::vector<CEntity*>{&joining, &other}));

    // A referrer that was the only one and leaves while told leaves no entry.
    CEntity lone;
    Referrer only;
    only.action = [&] { RemoveBackReference(&lone, &only); };
    AddBackReference(&lone, &only);
    NotifyBackReferences(&lone, kBackReferenceErased, nullptr);
    EXPECT_EQ(Map().NewIterator(&lone), nullptr);
    // Nested events for the entity being notified are dropped.
    Referrer nesting;
    // If the nested event were delivered, this action would call itself without end; the count of
    // one below shows the drop.
    nesting.action = [&] { NotifyBackReferences(&lone, kBackReferenceSplit, nullptr); };
    // The entry for lone disappeared above, so this also shows that an entity can be registered
    // again afterwards.
    AddBackReference(&lone, &nesting);
    NotifyBackReferences(&lone, kBackReferenceErased, nullptr);
    EXPECT_EQ(nesting.events.size(), 1u);
    // The local entities die before TearDown destroys the model, so the remaining registrations
    // are removed here to keep their addresses out of the map.
    RemoveBackReference(&lone, &nesting);
    RemoveBackReference(&face, &joining);
    RemoveBackReference(&face, &other);
}

class OnlyThis : public IEntityMatch
{
public:
    explicit OnlyThis(CEntity* entity) : m_entity(entity) {}
    // Compares addresses, so it accepts one particular object whatever its contents.
    bool Matches(CEntity* entity) override { return entity == m_entity; }

private:
    CEntity* m_entity;
};

TEST_F(BackReferenceTest, MatchIteratorWalksTheKeysThePredicateAccepts)
{
    CEntity a;
    CEntity b;
    Referrer referrer;
    AddBackReference(&a, &referrer);
    AddBackReference(&b, &referrer);
    // A null predicate accepts every key. The iterator yields the referenced entities, not the
    // referrers, so the shared referrer does not appear in the result.
    std::unique_ptr<CBackReferenceMatchIterator> all(Map().NewMatchIterator(nullptr));
    std::vector<CEntity*> keys;
    CEntity* entity = nullptr;
    while (all->Next(entity))
    {
        keys.push_back(entity);
    }
    // Key order is pointer order.
    EXPECT_EQ(keys, (std::vector<CEntity*>{std::min(&a, &b), std::max(&a, &b)}));
    // A finished iterator keeps returning false until Reset puts it back at the first key.
    EXPECT_FALSE(all->Next(entity));
    all->Reset();
    EXPECT_TRUE(all->Next(entity));

    // Declared before the iterator that receives its address, so it is destroyed after it.
    OnlyThis onlyB(&b);
    std::unique_ptr<CBackReferenceMatchIterator> some(Map().NewMatchIterator(&onlyB));
    // Whether a or b has the lower address varies, so the iterator may have to pass over a
    // rejected key before or after the match.
    ASSERT_TRUE(some->Next(entity));
    EXPECT_EQ(entity, &b);
    EXPECT_FALSE(some->Next(entity));
    RemoveBackReference(&a, &referrer);
    RemoveBackReference(&b, &referrer);
}

TEST_F(BackReferenceTest, ErasingAnEntityTellsItsReferrers)
{
    UndoRecordingSuspender off;
    auto* target = new CEntity;
    Referrer referrer;
    // The referrer unregisters while told, which leaves no entry keyed by the erased entity; the
    // entry count below confirms it.
    referrer.action = [&] { RemoveBackReference(target, &referrer); };
    AddBackReference(target, &referrer);
    target->Erase();
    // From here the checks use the referrer's log and the map, and leave target alone after its
    // erasure.
    ASSERT_EQ(referrer.events.size(), 1u);
    EXPECT_EQ(referrer.events[0].code, kBackReferenceErased);
    EXPECT_EQ(Map().GetEntryCount(), 0);
}

// Uses no fixture, since SetUp would make a model current.
TEST(BackReferenceWithoutModel, NothingHappensWithoutACurrentModel)
{
    SetCurrentModel(nullptr);
    CEntity entity;
    Referrer referrer;
    // Without a current model the registration is dropped silently, and the notification below
    // finds nobody to tell.
    AddBackReference(&entity, &referrer);
    NotifyBackReferences(&entity, kBackReferenceErased, nullptr);
    EXPECT_TRUE(referrer.events.empty());
    // A cleared model frees its map.
    CTarvioModel model;
    CurrentModelScope scope(&model);
    AddBackReference(&entity, &referrer);
    // Confirms that the map exists first, so the null result after Clear can be put down to Clear.
    ASSERT_NE(model.FindBackReferences(), nullptr);
    // The registration is still in place here, so clearing does not require referrers to
    // unregister first.
    model.Clear();
    EXPECT_EQ(model.FindBackReferences(), nullptr);
}

} // namespace
} // namespace kerneltest
