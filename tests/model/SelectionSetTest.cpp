// The selection set: membership with the selected flags, the events its observers get, the
// hold, batches and silent sets, observers that leave during a report, layers being hidden
// and section planes hidden by the rendering options.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/api/ISSListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using orlend::model::CDrawingElement;
using orlend::model::CEntity;
using orlend::model::CSelectionSet;

// Keeps a log of the reports it gets. In these tests event 0 is an entity added and 1 an entity
// removed, both with the entity. Event 2 is the set cleared and 3 a change reported as a whole,
// both with a null entity.
struct Recorder : orlend::render::ISSListener
{
    void OnSelectionChanged(CSelectionSet*, int event, CEntity* entity) override
    {
        // Logged before the hook runs, so a hook that removes this very recorder does not lose the
        // event.
        events.emplace_back(event, entity);
        if (onCall)
        {
            onCall();
        }
    }
    std::vector<std::pair<int, CEntity*>> events;
    std::function<void()> onCall;
};

// Counts the posts for changed entities while it lives, whichever entity they concern. It leaves
// the notification center in its destructor, so the center keeps no pointer to a counter that is
// gone.
struct EntityChangedCounter : orlend::IObserver
{
    EntityChangedCounter()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kEntityChanged, this);
    }
    ~EntityChangedCounter() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void*) override { ++count; }
    int count = 0;
};

// A section plane as far as the selection sees it.
struct PlaneLike : CDrawingElement
{
    int32_t GetEntityType() const override { return orlend::model::etSectionPlane; }
};

class SelectionSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selection.EndBatch(false); // notifying, as a model's selection is
        selection.AddObserver(&recorder);
        // Added twice on purpose. The tests expect each event once, so the second registration
        // must have no effect.
        selection.AddObserver(&recorder);
    }

    // Hands over the log and empties it, so each comparison covers only what happened since the
    // last one.
    std::vector<std::pair<int, CEntity*>> Take() { return std::exchange(recorder.events, {}); }

    // Declared before the selection and so destroyed after it, which keeps a and b alive as long
    // as the set may hold them.
    CDrawingElement a;
    CDrawingElement b;
    CSelectionSet selection;
    Recorder recorder;
};

using Events = std::vector<std::pair<int, CEntity*>>;

TEST_F(SelectionSetTest, AddRemoveToggleAndModifyReportEachChangeOnce)
{
    EntityChangedCounter posts;
    EXPECT_TRUE(selection.Add(&a, true));
    EXPECT_FALSE(selection.Add(&a, false));
    a.SetSelected(false);
    EXPECT_FALSE(selection.Add(&a, true)); // the flag is set again all the same
    EXPECT_TRUE(a.IsSelected());
    // Three calls to Add gave one event and one post: an entity that is already in the set is not
    // reported again.
    EXPECT_EQ(Take(), (Events{{0, &a}}));
    EXPECT_EQ(posts.count, 1);

    b.SetSelected(true);
    EXPECT_FALSE(selection.Remove(&b, true)); // not selected: no event, the flag cleared
    EXPECT_FALSE(b.IsSelected());
    EXPECT_TRUE(Take().empty());

    EXPECT_TRUE(selection.Toggle(&b, true));
    EXPECT_TRUE(b.IsSelected());
    // The answer does not say whether something changed: b is taken out here, with event 1, and
    // the result is still false. The calls from Toggle to the mode 2 make four events in five
    // calls, so one of them changes nothing.
    EXPECT_FALSE(selection.Modify(&b, 0, true));
    EXPECT_FALSE(b.IsSelected());
    EXPECT_TRUE(selection.Modify(&b, 1, false));
    EXPECT_TRUE(selection.Modify(&b, -1, false));
    EXPECT_FALSE(selection.Modify(&b, 2, false));
    EXPECT_EQ(Take(), (Events{{0, &b}, {1, &b}, {0, &b}, {1, &b}}));

    EXPECT_TRUE(selection.Remove(&a, true));
    EXPECT_FALSE(a.IsSelected());
    EXPECT_EQ(Take(), (Events{{1, &a}}));
}

TEST_F(SelectionSetTest, ClearAndEntityFlags)
{
    EntityChangedCounter posts;
    // Clearing an empty set reports nothing, neither to the observers nor to the center.
    selection.Clear(true);
    EXPECT_EQ(posts.count, 0);
    EXPECT_TRUE(Take().empty());

    selection.Add(&a, true);
    selection.Add(&b, true);
    // Only the flags of the entities change here. Both stay members, as the count of 2 shows.
    selection.SetEntityFlags(false);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_EQ(selection.GetCount(), 2);
    selection.SetEntityFlags(true);
    EXPECT_TRUE(b.IsSelected());
    // Drops the events of the two additions, so that what follows belongs to Clear alone.
    Take();
    posts.count = 0;
    selection.Clear(true);
    // The center gets one post for each of the two entities, while the observers get a single
    // event 2 for the whole set.
    EXPECT_EQ(posts.count, 2);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(Take(), (Events{{2, nullptr}}));
}

TEST_F(SelectionSetTest, HeldBatchedAndSilentChangesAreReportedOnceAsAChange)
{
    selection.HoldNotifications();
    selection.Add(&a, true);
    selection.Add(&b, true);
    selection.DisableNotifications();
    selection.EndBatch(true); // during the hold: stays pending
    EXPECT_TRUE(Take().empty());
    // The two additions made during the hold come out as one event 3, not as two events 0.
    selection.ReleaseNotifications();
    EXPECT_EQ(Take(), (Events{{3, nullptr}}));
    // Nothing is pending any more, so a further release is silent.
    selection.ReleaseNotifications();
    EXPECT_TRUE(Take().empty());

    selection.DisableNotifications();
    selection.Remove(&a, true);
    EXPECT_TRUE(Take().empty());
    // The removal of a made no event when it happened. Ending the batch with true reports it, and
    // a second EndBatch has nothing left to tell.
    selection.EndBatch(true);
    EXPECT_EQ(Take(), (Events{{3, nullptr}}));
    selection.EndBatch(true);
    EXPECT_TRUE(Take().empty());

    // A new set does not notify until EndBatch is called on it, which SetUp does for the fixture's
    // set but nobody does here.
    CSelectionSet silent;
    silent.AddObserver(&recorder);
    silent.Add(&b, false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SelectionSetTest, ObserversLeavingDuringAReportAreNotCalledAndNoneIsSkipped)
{
    Recorder second;
    Recorder third;
    // The recorder was registered first, so its hook takes out the second observer before that
    // one's turn in the same report. The third must still get the event although the list became
    // shorter meanwhile.
    recorder.onCall = [&] { selection.RemoveObserver(&second); };
    selection.AddObserver(&second);
    selection.AddObserver(&third);
    selection.Add(&a, false);
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(third.events.size(), 1u);

    // An observer that removes itself does not make the next one skipped.
    recorder.onCall = [&] { selection.RemoveObserver(&recorder); };
    selection.AddObserver(&second);
    selection.Add(&b, false);
    // One event from each of the two additions. The recorder left during the second report, yet
    // the third observer also reaches two. The second missed the first report and so has one.
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(third.events.size(), 2u);
    EXPECT_EQ(second.events.size(), 1u);

    // One destroyed by an earlier one (removing itself as it goes) is not called.
    auto doomed = std::make_unique<Recorder>();
    selection.AddObserver(doomed.get());
    third.onCall = [&]
    {
        // Removal comes before destruction, since Recorder has no destructor of its own that would
        // take it off the list. The report still under way must then pass over it without touching
        // it.
        selection.RemoveObserver(doomed.get());
        doomed.reset();
    };
    selection.Remove(&a, false);
    EXPECT_EQ(doomed, nullptr);
}

TEST_F(SelectionSetTest, RemovingALayersElementsGivesOneChange)
{
    orlend::model::CLayer layer;
    orlend::model::CLayer other;
    CDrawingElement c;
    a.SetLayer(&layer);
    b.SetLayer(&layer);
    c.SetLayer(&layer);
    CDrawingElement d;
    d.SetLayer(&other);
    for (CDrawingElement* e : {&a, &b, &c, &d})
    {
        selection.Add(e, true);
    }
    Take();
    // Three of the four elements leave together with a single event 3 in place of three events 1.
    // Only d, on the other layer, stays.
    selection.RemoveEntitiesOnLayer(&layer);
    EXPECT_EQ(Take(), (Events{{3, nullptr}}));
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(d.IsSelected());
    // The layers are local to this test but a and b belong to the fixture and live longer, so they
    // must not keep pointing to a layer that is gone.
    for (CDrawingElement* e : {&a, &b, &c, &d})
    {
        e->SetLayer(nullptr);
    }
    // Never erased: each frees the material it made.
    layer.FreeOwnedParts();
    other.FreeOwnedParts();
}

TEST_F(SelectionSetTest, HiddenSectionPlanesLeaveTheSelection)
{
    PlaneLike plane;
    selection.Add(&plane, true);
    selection.Add(&a, true);
    Take();
    // The set is not called directly here. It hears of the change through the notification center,
    // and change 25 leaves its members alone.
    orlend::appearance::RenderingOptionsChange other{25, nullptr};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &other);
    EXPECT_EQ(selection.GetCount(), 2);
    // Change 26 is the one that takes section planes out. The plane is picked by its entity type,
    // and the ordinary element stays.
    orlend::appearance::RenderingOptionsChange hidden{26, nullptr};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &hidden);
    // Even a single plane leaving is reported as event 3 with no entity, not as event 1.
    EXPECT_EQ(Take(), (Events{{3, nullptr}}));
    EXPECT_FALSE(selection.Contains(&plane));
    EXPECT_FALSE(plane.IsSelected());
    EXPECT_TRUE(selection.Contains(&a));
}

TEST(ModelSelection, HidingALayerDropsItsElementsFromTheModelsSelection)
{
    orlend::model::CTarvioModel model;
    orlend::model::CurrentModelScope scope(&model);
    // A layer list that reaches the model through the root component.
    auto manager = std::make_unique<orlend::model::CLayerManager>();
    orlend::model::SetEntityParent(manager.get(), model.GetRootComponent());
    orlend::model::CLayer* roof = manager->AddLayer(u"Roof");
    CDrawingElement element;
    element.SetLayer(roof);
    Recorder recorder;
    // Unlike a bare CSelectionSet, the model's selection already notifies, so no EndBatch is
    // needed first.
    model.GetSelection().AddObserver(&recorder);
    model.GetSelection().Add(&element, true);
    EXPECT_TRUE(manager->SetLayerHidden(roof, true));
    EXPECT_TRUE(model.GetSelection().IsEmpty());
    EXPECT_FALSE(element.IsSelected());
    EXPECT_EQ(recorder.events, (Events{{0, &element}, {3, nullptr}}));
    // Both links are undone before the layers are freed: the element's to its layer here, and the
    // manager's to the root component next.
    element.SetLayer(nullptr);
    orlend::model::SetEntityParent(manager.get(), nullptr);
    // Never erased: the list frees its layers itself.
    manager->FreeOwnedParts();
}

} // namespace
