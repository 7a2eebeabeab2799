// The animation clock on both of its time paths, the animation interface's ending, and the
// lock's ownership rules.

#include "scenes/AnimationClock.h"
#include "scenes/IAnimation.h"
#include "scenes/LazyMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using orlend::scenes::AnimationClock;
using orlend::scenes::IAnimation;
using orlend::scenes::LazyMutex;

// A time source the test moves by hand.
struct FakeTime
{
    // The state is static because the time source is made of plain functions, which cannot carry
    // an object. It outlives each test, so SetUp sets all three values again.
    static inline bool hasCounter = true;
    static inline int64_t counter = 0;
    static inline double wall = 1000.0;

    static bool Frequency(int64_t& countsPerSecond)
    {
        // At 1000 counts a second, 1500 counts are 1.5 s. Without a counter the function answers
        // false, and the clock has to take the wall-clock path.
        countsPerSecond = hasCounter ? 1000 : 0;
        return hasCounter;
    }
    static int64_t Now() { return counter; }
    static double Wall() { return wall; }
};

const AnimationClock::TimeSource kFake{&FakeTime::Frequency, &FakeTime::Now, &FakeTime::Wall};

class AnimationClockTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        FakeTime::hasCounter = GetParam();
        // Starting away from zero matters: a clock that forgot to subtract its start would show
        // 5000 / 1000 = 5 s at once, not 0.
        FakeTime::counter = 5000;
        FakeTime::wall = 1000.0;
        // The former source is kept and put back in TearDown, so the test of the default clock
        // does not run on the fake one.
        m_saved = AnimationClock::SetTimeSource(&kFake);
    }
    void TearDown() override { AnimationClock::SetTimeSource(m_saved); }

private:
    const AnimationClock::TimeSource* m_saved = nullptr;
};

TEST_P(AnimationClockTest, CountsSecondsSinceTheLastRestart)
{
    AnimationClock clock;
    EXPECT_EQ(clock.usesCounter != 0, GetParam());
    EXPECT_EQ(clock.startCount, clock.startCountCopy);
    EXPECT_EQ(clock.startSeconds, clock.startSecondsCopy);
    EXPECT_DOUBLE_EQ(clock.Elapsed(), 0.0);
    // Both sources move by the same time, so one set of expectations serves both paths.
    FakeTime::counter += 1500;
    FakeTime::wall += 1.5;
    EXPECT_DOUBLE_EQ(clock.Elapsed(), 1.5);
    clock.Restart();
    EXPECT_DOUBLE_EQ(clock.Elapsed(), 0.0);
    // After the restart at 6500 counts, 6750 - 6500 = 250 counts give 0.25 s; without a new start
    // it would be 1.75 s.
    FakeTime::counter += 250;
    FakeTime::wall += 0.25;
    EXPECT_DOUBLE_EQ(clock.Elapsed(), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Paths, AnimationClockTest, ::testing::Values(true, false),
                         [](const auto& paramInfo)
                         { return paramInfo.param ? "Counter" : "WallClock"; });

TEST(AnimationClockDefault, RunsForwardFromZero)
{
    AnimationClock clock;
    EXPECT_NE(clock.usesCounter, 0);
    const double first = clock.Elapsed();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    EXPECT_GE(clock.Elapsed(), first);
    // The wall clock is seconds since the epoch with a millisecond fraction.
    const double wall = AnimationClock::DefaultTimeSource().wallSeconds();
    // Rules out a clock that counts from the machine's start instead of the epoch.
    EXPECT_GT(wall, 1.5e9);
    EXPECT_DOUBLE_EQ(wall * 1000.0, std::round(wall * 1000.0));
}

class CountingAnimation : public IAnimation
{
public:
    explicit CountingAnimation(int* destroyed) : m_destroyed(destroyed) {}
    ~CountingAnimation() override { ++*m_destroyed; }
    // True on the first two calls and false from the third on. Finish sets the count to 3, so a
    // Step after it answers false straight away.
    bool Step(orlend::render::IModelView*) override { return ++m_steps < 3; }
    void Finish() override { m_steps = 3; }
    void Pause(bool) override {}

private:
    // Belongs to the test and must outlive the animation, whose destructor writes through it.
    int* m_destroyed;
    int m_steps = 0;
};

TEST(AnimationInterface, StepsUntilFalseThenDestroys)
{
    int destroyed = 0;
    IAnimation* animation = new CountingAnimation(&destroyed);
    // Starts at 1 because the call that ends the loop is a step too but does not reach the
    // increment: true, true, false makes 3.
    int steps = 1;
    while (animation->Step(nullptr))
    {
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // This destroys the object, so the pointer must not be used afterwards. The answer is 0 for
    // null as well and does not tell whether anything was destroyed.
    EXPECT_EQ(orlend::scenes::DestroyAnimation(animation), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(orlend::scenes::DestroyAnimation(nullptr), 0);
}

TEST(LazyMutexTest, UnlockWithoutLockAnswersFalse)
{
    LazyMutex mutex;
    EXPECT_FALSE(mutex.Unlock());
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Unlock());
    // The single Lock was used up by the Unlock before, so the mutex is back in its first state.
    EXPECT_FALSE(mutex.Unlock());
}

TEST(LazyMutexTest, IsRecursiveForItsOwner)
{
    LazyMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    EXPECT_TRUE(mutex.Unlock());
    // Each Lock needs an Unlock of its own; after one of two the thread still holds the mutex.
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.IsHeldByCurrentThread());
}

TEST(LazyMutexTest, AnotherThreadCannotUnlockIt)
{
    LazyMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    // Both flags start as true, the wrong answer, so the test fails if the thread never writes
    // them.
    bool foreignUnlock = true;
    bool foreignHeld = true;
    std::thread other(
        [&]
        {
            foreignUnlock = mutex.Unlock();
            foreignHeld = mutex.IsHeldByCurrentThread();
        });
    // The flags are plain bools, and the join is what makes reading them here free of a race.
    other.join();
    EXPECT_FALSE(foreignUnlock);
    EXPECT_FALSE(foreignHeld);
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    // The refused attempt must not have used up the owner's hold, so this still succeeds.
    EXPECT_TRUE(mutex.Unlock());
}

// Each thread writes its mark into a shared log twice per hold, taking the lock twice
// (recursively); with mutual exclusion the marks of one hold are always adjacent.
TEST(LazyMutexTest, TwoThreadsNeverInterleave)
{
    LazyMutex mutex;
    std::vector<int> log;
    std::atomic<bool> go{false};
    constexpr int kRounds = 2000;
    const auto work = [&](int mark)
    {
        // Both threads wait for the gate; otherwise the first could finish its rounds before the
        // second had started, and nothing would be contended.
        while (!go.load())
        {
            std::this_thread::yield();
        }
        for (int i = 0; i < kRounds; ++i)
        {
            ASSERT_TRUE(mutex.Lock());
            ASSERT_TRUE(mutex.Lock());
            log.push_back(mark);
            // Gives the other thread a chance to run in the middle of a hold, where a lock that
            // did not exclude it would let its mark in between.
            std::this_thread::yield();
            log.push_back(mark);
            ASSERT_TRUE(mutex.Unlock());
            ASSERT_TRUE(mutex.Unlock());
        }
    };
    std::thread first(work, 1);
    std::thread second(work, 2);
    go = true;
    first.join();
    second.join();
    // Two threads, 2000 rounds and two marks a round make 8000 entries. Each hold adds exactly
    // two, so pairs begin at even positions and the loop can step by 2.
    ASSERT_EQ(log.size(), 4u * kRounds);
    for (size_t i = 0; i < log.size(); i += 2)
    {
        ASSERT_EQ(log[i], log[i + 1]) << "hold at " << i << " was interleaved";
    }
}

} // namespace
