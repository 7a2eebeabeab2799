/*
 * Exercises the notification centre through observers that write their calls to a shared log, so a
 * test compares the order of deliveries with an expected list. Most of the cases change the
 * registrations while a delivery is running: a removal takes effect at once for calls but is
 * unlinked only when the outermost delivery ends, and an added observer is still reached by the
 * running walk. Further cases cover disabled posting, an observer that throws, many observers at a
 * time, and the scoped guard that suspends notifications on the global centre.
 */
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/NotificationNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr char kFirst[] = "First";
constexpr char kSecond[] = "Second";

// Logs "label:name" for every call, then runs its action. Like the program's observers it
// removes itself from the centre in its destructor.
class Recorder : public orlend::IObserver
{
public:
    // The centre and the log are kept by reference, so both must outlive the recorder; the
    // destructor still calls into the centre.
    Recorder(CNotificationCenter& center, std::vector<std::string>& log, std::string label)
        : m_center(center), m_log(log), m_label(std::move(label))
    {
    }
    ~Recorder() override { m_center.RemoveObserver(this); }

    void OnNotification(const char* name, void* data) override
    {
        // Logged before the action runs, so calls made by a nested post appear behind the call
        // that caused them.
        m_log.push_back(m_label + ":" + name);
        lastData = data;
        if (action)
        {
            action();
        }
    }

    // Empty by default, which makes the recorder only log. Tests set it to change registrations or
    // post again from inside a delivery.
    std::function<void()> action;
    void* lastData = nullptr;

private:
    CNotificationCenter& m_center;
    std::vector<std::string>& m_log;
    std::string m_label;
};

class NotificationCenter : public testing::Test
{
protected:
    // Clears the log first, so the returned copy holds just the calls of this post, including
    // those of posts nested in it.
    std::vector<std::string> Post(const char* name)
    {
        log.clear();
        center.PostNotification(name, nullptr);
        return log;
    }

    using Log = std::vector<std::string>;
    // Declared ahead of the recorders on purpose: members are destroyed in reverse order, so the
    // recorders can still remove themselves from a living centre.
    CNotificationCenter center;
    Log log;
    Recorder a{center, log, "a"};
    Recorder b{center, log, "b"};
    Recorder c{center, log, "c"};
};

TEST_F(NotificationCenter, DeliversInRegistrationOrderWithTheData)
{
    // b goes in before a, so the expected order can come only from the order of registration and
    // not from the order in which the recorders were built.
    center.AddObserver(kFirst, &b);
    center.AddObserver(kFirst, &a);
    center.AddObserver(kSecond, &c);
    int payload = 7;
    center.PostNotification(kFirst, &payload);
    EXPECT_EQ(log, (Log{"b:First", "a:First"}));
    EXPECT_EQ(a.lastData, &payload);
    // Names are compared byte by byte, not by pointer and not ignoring case.
    const std::string sameText = "First";
    // sameText has its own buffer, so a match here shows that the characters are compared.
    EXPECT_EQ(Post(sameText.c_str()), (Log{"b:First", "a:First"}));
    EXPECT_EQ(Post("first"), Log{});
    EXPECT_EQ(Post("Nobody"), Log{});
}

TEST_F(NotificationCenter, DuplicatesAreCalledTwiceAndRemovedTogether)
{
    center.AddObserver(kFirst, &a);
    center.AddObserver(kFirst, &b);
    center.AddObserver(kFirst, &a);
    center.AddObserver(kSecond, &a);
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First", "a:First"}));

    // One call takes out both of a's entries under First, the one before b and the one after it,
    // and leaves its entry under Second.
    center.RemoveObserverForName(kFirst, &a);
    EXPECT_EQ(Post(kFirst), (Log{"b:First"}));
    EXPECT_EQ(Post(kSecond), (Log{"a:Second"})) << "other names keep the observer";

    center.RemoveObserver(&a);
    center.RemoveObserver(&b);
    // c was not registered in this test; removing an unknown observer has no effect.
    center.RemoveObserver(&c);
    EXPECT_EQ(Post(kFirst), Log{});
    EXPECT_EQ(Post(kSecond), Log{});
}

TEST_F(NotificationCenter, SelfRemovalStopsAtOnceAndUnlinksAtTheEnd)
{
    center.AddObserver(kFirst, &a);
    // a stands on both sides of b, so its second entry shows whether the walk skips an observer
    // that removed itself earlier in the same delivery.
    center.AddObserver(kFirst, &b);
    center.AddObserver(kFirst, &a);
    center.AddObserver(kSecond, &a);
    a.action = [&] { center.RemoveObserver(&a); };
    bool pendingDuringDelivery = false;
    b.action = [&]
    {
        // RemoveObserver covers every name, so the removal is pending for Second as well, although
        // it was asked for while First was being delivered.
        pendingDuringDelivery = center.IsRemovalPending(kSecond, &a);
        center.PostNotification(kSecond, nullptr); // nested: a is removed there too
    };
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
    EXPECT_TRUE(pendingDuringDelivery);
    EXPECT_FALSE(center.IsRemovalPending(kFirst, &a)) << "applied when the delivery ended";
    // Without this, b would post Second again during the next delivery of First.
    b.action = nullptr;
    EXPECT_EQ(Post(kFirst), (Log{"b:First"}));
    EXPECT_EQ(Post(kSecond), Log{});
}

TEST_F(NotificationCenter, ObserverDestroyedDuringDeliveryIsNotCalled)
{
    // The first observer destroys a later one, whose destructor removes it: the walk
    // must skip its entry rather than call into freed memory.
    auto doomed = std::make_unique<Recorder>(center, log, "doomed");
    center.AddObserver(kFirst, &a);
    center.AddObserver(kFirst, doomed.get());
    center.AddObserver(kFirst, &b);
    center.AddObserver(kFirst, doomed.get());
    a.action = [&] { doomed.reset(); };
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
    a.action = nullptr;
    // The second post walks the list after the deferred unlinking, when the entries of the
    // destroyed observer must be gone.
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
}

TEST_F(NotificationCenter, RegistrationAtAReusedAddressDoesNotReviveTheOldOne)
{
    // An observer destroyed during a delivery, and a new one that the allocator places at
    // the same address registering for another name: the new object must get only its own
    // name, never the old object's registrations.
    center.AddObserver(kFirst, &a);
    center.AddObserver(kFirst, &b);
    center.AddObserver(kFirst, &c);
    // Removing and adding the same pointer gives the centre what it would see on address reuse,
    // without depending on the allocator.
    a.action = [&]
    {
        center.RemoveObserver(&c);       // the old object's destructor
        center.AddObserver(kSecond, &c); // the new object at the same address
    };
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
    a.action = nullptr;
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
    // The unlinking at the end of the delivery must drop c's old entry under First but spare the
    // newer one under Second.
    EXPECT_EQ(Post(kSecond), (Log{"c:Second"}));
}

TEST_F(NotificationCenter, RemovedAndAddedAgainDuringDeliveryStaysRegisteredOnce)
{
    center.AddObserver(kFirst, &a);
    center.AddObserver(kFirst, &b);
    a.action = [&]
    {
        a.action = nullptr;
        center.RemoveObserverForName(kFirst, &a);
        center.AddObserver(kFirst, &a);
    };
    // The new registration is appended, and appended observers are reached in the same walk.
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First", "a:First"}));
    EXPECT_FALSE(center.IsRemovalPending(kFirst, &a));
    // a now comes behind b, because its old entry in front was unlinked and the new one was
    // appended.
    EXPECT_EQ(Post(kFirst), (Log{"b:First", "a:First"}));
}

TEST_F(NotificationCenter, ObserverAddedDuringDeliveryIsReached)
{
    center.AddObserver(kFirst, &a);
    a.action = [&]
    {
        a.action = nullptr;
        center.AddObserver(kFirst, &b);
        center.AddObserver(kSecond, &c); // a name new to the centre, mid-delivery
    };
    // c is not in this log although it was added during the walk: it is registered for the other
    // name.
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:First"}));
    EXPECT_EQ(Post(kSecond), (Log{"c:Second"}));
}

TEST_F(NotificationCenter, NestedDeliveriesDeferRemovalToTheOutermost)
{
    center.AddObserver(kFirst, &a);
    center.AddObserver(kSecond, &b);
    center.AddObserver(kSecond, &c);
    center.AddObserver(kFirst, &c);
    bool pendingAfterNested = false;
    // First round: a posts Second from within First, and there b removes c from Second. c is
    // skipped in the nested walk, yet the outer walk still reaches it under First.
    a.action = [&]
    {
        center.PostNotification(kSecond, nullptr);
        pendingAfterNested = center.IsRemovalPending(kFirst, &c);
    };
    b.action = [&] { center.RemoveObserverForName(kSecond, &c); };
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:Second", "c:First"}))
        << "c is removed from Second only";
    EXPECT_FALSE(pendingAfterNested) << "a removal for another name";
    b.action = nullptr;
    a.action = nullptr;
    EXPECT_EQ(Post(kSecond), (Log{"b:Second"}));

    // Second round: b now removes c from every name, so c must be skipped in the nested walk and
    // then in the outer one too.
    b.action = [&] { center.RemoveObserver(&c); };
    a.action = [&]
    {
        center.PostNotification(kSecond, nullptr);
        pendingAfterNested = center.IsRemovalPending(kFirst, &c);
    };
    // The first round took c out of Second, so it has to be registered there again.
    center.AddObserver(kSecond, &c);
    EXPECT_EQ(Post(kFirst), (Log{"a:First", "b:Second"}));
    EXPECT_TRUE(pendingAfterNested) << "the nested delivery's end is not the outermost";
    EXPECT_FALSE(center.IsRemovalPending(kFirst, &c));
}

TEST_F(NotificationCenter, PendingRemovalsCanBeAskedForAndCancelled)
{
    center.AddObserver(kFirst, &a);
    a.action = [&]
    {
        // b and c have no registrations here; a removal asked for during a delivery is recorded
        // all the same and can be queried.
        center.RemoveObserverForName(kSecond, &b);
        center.RemoveObserver(&c);
        EXPECT_TRUE(center.IsRemovalPending(kSecond, &b));
        EXPECT_FALSE(center.IsRemovalPending(kFirst, &b));
        EXPECT_TRUE(center.IsRemovalPending(kFirst, &c));
        center.CancelPendingRemovals(kSecond, &b);
        // The removal of c was for every name. Cancelling it under First lifts it for Second too,
        // as the last check below shows.
        center.CancelPendingRemovals(kFirst, &c);
        EXPECT_FALSE(center.IsRemovalPending(kSecond, &b));
        EXPECT_FALSE(center.IsRemovalPending(kSecond, &c));
    };
    Post(kFirst);
}

TEST_F(NotificationCenter, PostsWhileDisabledAreLost)
{
    center.AddObserver(kFirst, &a);
    center.DisableNotifications();
    EXPECT_EQ(Post(kFirst), Log{});
    center.EnableNotifications();
    // Read from log directly, because Post would clear it and hide a replayed call.
    EXPECT_EQ(log, Log{}) << "re-enabling replays nothing";
    EXPECT_EQ(Post(kFirst), (Log{"a:First"}));
}

TEST_F(NotificationCenter, ObserverThatThrowsEndsTheDelivery)
{
    center.AddObserver(kFirst, &a);
    center.AddObserver(kFirst, &b);
    a.action = [] { throw std::runtime_error("observer failed"); };
    // The exception passes through PostNotification to the caller, and b, next in line, is not
    // called.
    EXPECT_THROW(center.PostNotification(kFirst, nullptr), std::runtime_error);
    // No delivery runs any more, so a removal now is immediate, not deferred.
    center.RemoveObserver(&b);
    EXPECT_FALSE(center.IsRemovalPending(kFirst, &b));
    a.action = nullptr;
    EXPECT_EQ(Post(kFirst), (Log{"a:First"}));
}

// Many observers over two names, some twice: removals from every name and from one name,
// made outside a delivery or inside one, leave the others in their order, and a name whose
// observers are all gone takes new ones.
class ManyObservers : public testing::TestWithParam<bool>
{
protected:
    static constexpr int kCount = 12;
    static constexpr char kTrigger[] = "Trigger";

    // The labels are the indices 0 to 11, so the expected logs below can be read as observer
    // numbers.
    ManyObservers()
    {
        for (int i = 0; i < kCount; ++i)
        {
            observers.push_back(std::make_unique<Recorder>(center, log, std::to_string(i)));
        }
    }

    // Runs the removals now, or from inside a delivery of another name when the parameter
    // asks for it.
    void Apply(const std::function<void()>& removals)
    {
        if (!GetParam())
        {
            removals();
            return;
        }
        // The trigger has a name of its own, so the removals hit lists that are not being walked
        // at that moment. It is local, and its destructor unregisters it when Apply returns.
        Recorder trigger(center, log, "t");
        trigger.action = removals;
        center.AddObserver(kTrigger, &trigger);
        center.PostNotification(kTrigger, nullptr);
        log.clear();
    }

    std::vector<std::string> Post(const char* name)
    {
        log.clear();
        center.PostNotification(name, nullptr);
        return log;
    }

    // The centre and the log come before the observers, so they still exist when the observers are
    // destroyed and unregister themselves.
    CNotificationCenter center;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Recorder>> observers;
};

TEST_P(ManyObservers, RemovalsKeepTheOthersInOrder)
{
    using Log = std::vector<std::string>;
    // First: every observer, the even ones twice; Second: every observer, last first.
    for (int i = 0; i < kCount; ++i)
    {
        // First becomes 0 0 1 2 2 3 4 4 5 and so on up to 10 10 11, while Second runs from 11 down
        // to 0. The differing orders show that a removal keeps the sequence of its own list.
        center.AddObserver(kFirst, observers[i].get());
        if (i % 2 == 0)
        {
            center.AddObserver(kFirst, observers[i].get());
        }
        center.AddObserver(kSecond, observers[kCount - 1 - i].get());
    }
    Apply(
        [&]
        {
            for (int i = 0; i < kCount; i += 3)
            {
                center.RemoveObserver(observers[i].get()); // 0 3 6 9 from both names
            }
            center.RemoveObserverForName(kFirst, observers[4].get());
            center.RemoveObserverForName(kSecond, observers[5].get());
            center.RemoveObserverForName(kFirst, observers[7].get());
        });
    // Without 0, 3, 6, 9, 4 and 7, First keeps 1 2 2 5 8 8 10 10 11; observer 5 stays, as it was
    // removed from Second only.
    EXPECT_EQ(Post(kFirst), (Log{"1:First", "2:First", "2:First", "5:First", "8:First", "8:First",
                                 "10:First", "10:First", "11:First"}));
    EXPECT_EQ(Post(kSecond), (Log{"11:Second", "10:Second", "8:Second", "7:Second", "4:Second",
                                  "2:Second", "1:Second"}));

    // Every observer gone from First, then one comes back.
    Apply(
        [&]
        {
            // Some of these left First in the first round already; removing them once more changes
            // nothing.
            for (const auto& observer : observers)
            {
                center.RemoveObserverForName(kFirst, observer.get());
            }
        });
    EXPECT_EQ(Post(kFirst), Log{});
    center.AddObserver(kFirst, observers[3].get());
    EXPECT_EQ(Post(kFirst), (Log{"3:First"}));
    EXPECT_EQ(Post(kSecond), (Log{"11:Second", "10:Second", "8:Second", "7:Second", "4:Second",
                                  "2:Second", "1:Second"}));
    // The destructors take the observers out of the centre, so the posts below find nobody left to
    // call.
    observers.clear();
    EXPECT_EQ(Post(kFirst), Log{});
    EXPECT_EQ(Post(kSecond), Log{});
}

// Bool() yields false and true: the removals run directly, then from inside a delivery.
INSTANTIATE_TEST_SUITE_P(OutsideAndDuringADelivery, ManyObservers, testing::Bool());

TEST(NotificationSuspender, NestedGuardsRestoreTheOutermostState)
{
    // This centre is shared by the whole process, so the test has to leave it enabled and without
    // its observer when it ends.
    CNotificationCenter& center = GetNotificationCenter();
    EXPECT_EQ(&center, &GetNotificationCenter());
    std::vector<std::string> log;
    Recorder observer(center, log, "o");
    center.AddObserver(orlend::notifications::kViewRefreshNotification, &observer);
    {
        CNotificationSuspender outer;
        {
            CNotificationSuspender inner;
            center.PostNotification(orlend::notifications::kViewRefreshNotification, nullptr);
        }
        EXPECT_FALSE(center.NotificationsEnabled()) << "the inner guard found them disabled";
    }
    EXPECT_TRUE(center.NotificationsEnabled());
    EXPECT_TRUE(log.empty());

    center.DisableNotifications();
    {
        CNotificationSuspender guard;
    }
    EXPECT_FALSE(center.NotificationsEnabled()) << "a guard made while disabled changes nothing";
    center.EnableNotifications();
    center.PostNotification(orlend::notifications::kViewRefreshNotification, nullptr);
    // One entry: the post made under the guards was dropped and not kept for later. The literal
    // also pins the text of the name constant.
    EXPECT_EQ(log, (std::vector<std::string>{"o:ViewRefreshNotification"}));
}

} // namespace
