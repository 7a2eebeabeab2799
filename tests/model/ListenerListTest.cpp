// The model's listener list: registration order, deferred changes during dispatches, a
// listener removed or deleted inside its own handler, and the entity event kinds.

#include "model/CDBListenerList.h"
#include "model/CTarvioModel.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <functional>

namespace modeltest
{
namespace
{

using namespace orlend::model;

// A listener that runs an action on each created entity and counts its calls.
class ActingListener : public CDBListener
{
public:
    explicit ActingListener(std::function<void()> action = {}) : m_action(std::move(action)) {}
    void OnEntityCreated(CEntity*) override
    {
        ++m_calls;
        if (m_action)
        {
            m_action();
        }
    }
    int m_calls = 0;
    std::function<void()> m_action;
};

void Created(CDBListenerList& list)
{
    list.NotifyEntityEvent(0, nullptr, nullptr);
}

TEST(ListenerList, RegisteredTwiceIsCalledTwiceAndRemovedAtOnce)
{
    CDBListenerList list;
    ActingListener listener;
    list.Add(&listener);
    list.Add(&listener);
    Created(list);
    EXPECT_EQ(listener.m_calls, 2);
    list.Remove(&listener);
    Created(list);
    EXPECT_EQ(listener.m_calls, 2);
}

TEST(ListenerList, AdditionsWaitForTheOutermostDispatch)
{
    CDBListenerList list;
    ActingListener added;
    bool nested = false;
    ActingListener adder(
        [&]
        {
            if (!nested)
            {
                list.Add(&added);
                nested = true;
                Created(list); // nested: the new listener is not called yet
            }
        });
    list.Add(&adder);
    Created(list);
    EXPECT_EQ(added.m_calls, 0);
    EXPECT_EQ(adder.m_calls, 2);
    Created(list);
    EXPECT_EQ(added.m_calls, 1);
}

TEST(ListenerList, AddedAndRemovedInOneDispatchIsGone)
{
    CDBListenerList list;
    ActingListener passing;
    ActingListener host(
        [&]
        {
            list.Add(&passing);
            list.Remove(&passing);
        });
    list.Add(&host);
    Created(list);
    EXPECT_TRUE(list.GetPendingAdditions().empty());
    EXPECT_EQ(list.GetListeners(), std::vector<CDBListener*>{&host});
}

// A listener that removes itself is called neither later in the same dispatch nor by
// dispatches nested in it.
TEST(ListenerList, RemovedDuringADispatchIsNotCalledAgain)
{
    CDBListenerList list;
    ActingListener* self = nullptr;
    bool nestedDone = false;
    ActingListener remover(
        [&]
        {
            list.Remove(self);
            if (!nestedDone)
            {
                nestedDone = true;
                Created(list);
            }
        });
    self = &remover;
    list.Add(&remover);
    list.Add(&remover);
    Created(list);
    EXPECT_EQ(remover.m_calls, 1);
    EXPECT_TRUE(list.GetListeners().empty());
}

// A listener that unregisters and deletes itself in its handler; under AddressSanitizer a
// later call to it would be a use after free.
class SelfDeleting : public CDBListener
{
public:
    SelfDeleting(CDBListenerList& list, int& calls) : m_list(list), m_calls(calls)
    {
        m_list.Add(this);
    }
    ~SelfDeleting() override { m_list.Remove(this); }
    void OnEntityErased(CEntity*) override
    {
        ++m_calls;
        delete this;
    }
    CDBListenerList& m_list;
    int& m_calls;
};

TEST(ListenerList, ListenerDeletedInItsHandler)
{
    CDBListenerList list;
    int calls = 0;
    new SelfDeleting(list, calls);
    ActingListener after;
    list.Add(&after);
    list.NotifyEntityEvent(2, nullptr, nullptr);
    list.NotifyEntityEvent(2, nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.GetListeners(), std::vector<CDBListener*>{&after});
}

TEST(ListenerList, EntityEventKinds)
{
    CDBListenerList list;
    RecordingListener listener;
    list.Add(&listener);
    CTestShape shape;
    CTestBox box;
    CTarvioModel model;
    for (int32_t kind = 0; kind <= 6; ++kind)
    {
        list.NotifyEntityEvent(kind, &shape, &box);
    }
    list.NotifyEntityEvent(5, &model, nullptr);
    list.NotifyOperationStart(2, 95);
    list.NotifyOperationEnd(4, 95, 0x200);
    list.NotifyOpenClose(&model, &box, 1);
    list.NotifyModelDeleted(&model);
    const std::string s = Id(&shape);
    const std::string b = Id(&box);
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{
                  "created " + s, "changed " + s, "erased " + s, "added " + s + " to " + b,
                  "removed " + s + " from " + b, "model event null", "model event",
                  "start 2 code 95", "end 4 code 95 flags 512", "opened " + b, "model deleted"}));
    EXPECT_EQ(list.GetDispatchDepth(), 0);
}

TEST(ListenerList, DepthFallsWhenAHandlerThrows)
{
    CDBListenerList list;
    ActingListener thrower([] { throw 7; });
    list.Add(&thrower);
    EXPECT_THROW(Created(list), int);
    EXPECT_EQ(list.GetDispatchDepth(), 0);
    ActingListener later;
    list.Add(&later);
    EXPECT_EQ(list.GetListeners().size(), 2u);
}

} // namespace
} // namespace modeltest
