// The hook slot and its scoped installer: the fallback an empty hook brings back, the hook
// before handed back, and the scoped installer putting it back however its scope ends.

#include "foundation/HookSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace foundation_tests
{

namespace
{

using orlend::utils::HookSlot;
using orlend::utils::ScopedHook;

using HookSlotNamer = std::function<std::string()>;

std::string HookSlotFallback()
{
    return "fallback";
}

int HookSlotOne()
{
    return 1;
}

int HookSlotTwo()
{
    return 2;
}

using HookSlotNumber = int (*)();

// Shared by the tests that go through SetHookSlotNumber, so each of them must empty it before it
// ends.
HookSlot<HookSlotNumber> g_hookSlotNumber;

// Hands back the replaced hook, which is what lets ScopedHook work through this function without
// seeing the slot.
HookSlotNumber SetHookSlotNumber(HookSlotNumber number)
{
    return g_hookSlotNumber.Set(number);
}

TEST(HookSlot, EmptyHookBringsTheFallbackBack)
{
    HookSlot<HookSlotNamer> slot(HookSlotFallback);
    EXPECT_EQ(slot.Get()(), "fallback");
    slot.Set([] { return std::string("installed"); });
    EXPECT_EQ(slot.Get()(), "installed");
    // Set returns the hook it replaces, so the call behind it still runs the old one, although the
    // slot has already gone back to its fallback.
    EXPECT_EQ(slot.Set(HookSlotNamer())(), "installed");
    EXPECT_EQ(slot.Get()(), "fallback");
}

TEST(HookSlot, InitialHookIsNotTheFallback)
{
    // With two arguments the fallback is given separately, so clearing this slot leads to null and
    // not back to HookSlotOne.
    HookSlot<HookSlotNumber> slot(HookSlotOne, nullptr);
    EXPECT_EQ(slot.Get(), &HookSlotOne);
    EXPECT_EQ(slot.Set(nullptr), &HookSlotOne);
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(ScopedHook, PutsTheSlotsHookBackAtItsEnd)
{
    HookSlot<HookSlotNamer> slot(HookSlotFallback);
    {
        ScopedHook installed(slot, [] { return std::string("first"); });
        {
            // The inner installer remembers "first" and is destroyed before the outer one, so the
            // hooks come back in reverse order.
            ScopedHook inner(slot, [] { return std::string("second"); });
            EXPECT_EQ(slot.Get()(), "second");
            EXPECT_EQ(inner.Previous()(), "first");
        }
        EXPECT_EQ(slot.Get()(), "first");
    }
    EXPECT_EQ(slot.Get()(), "fallback");
}

TEST(ScopedHook, PutsTheHookBackThroughTheOwnersSetFunction)
{
    SetHookSlotNumber(HookSlotOne);
    {
        ScopedHook installed(SetHookSlotNumber, HookSlotTwo);
        EXPECT_EQ(g_hookSlotNumber.Get(), &HookSlotTwo);
    }
    EXPECT_EQ(g_hookSlotNumber.Get(), &HookSlotOne);
    SetHookSlotNumber(nullptr);
}

TEST(ScopedHook, PutsTheHookBackWhenItsScopeIsLeftByAnException)
{
    SetHookSlotNumber(HookSlotOne);
    try
    {
        // Unwinding destroys the installer before the handler runs, so the old hook is back by the
        // check below.
        ScopedHook installed(SetHookSlotNumber, HookSlotTwo);
        throw std::runtime_error("a failed step");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(g_hookSlotNumber.Get(), &HookSlotOne);
    SetHookSlotNumber(nullptr);
}

} // namespace

} // namespace foundation_tests
