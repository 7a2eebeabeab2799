#pragma once

// A replaceable process-wide service: a lower layer declares a hook (a function pointer, a
// std::function, a pointer to a small interface, or a struct of them) and a higher layer
// installs the answer. HookSlot holds the installed hook together with the answer it has
// when nothing is installed; ScopedHook installs a hook for the length of a scope and puts
// the one before back when the scope ends, whatever way it ends (a failed test assertion
// included).
//
// The template only defines the type. Each slot object is defined in the .cpp file of the
// library that owns the hook (process-wide state lives in a .cpp of a shared library, never
// in a static of an inline function or template in a header), and the library's own Set and
// Get functions pass to it. Interface thread only, like the hooks themselves.

#include <functional>
#include <type_traits>
#include <utility>

namespace orlend::utils
{

template <typename Hook>
class HookSlot
{
public:
    // Without a fallback an empty slot holds the hook's empty value (null, an empty
    // function, a struct of nulls).
    constexpr HookSlot() = default;
    // Installing an empty hook installs the fallback again.
    constexpr explicit HookSlot(Hook fallback) : m_fallback(fallback), m_hook(fallback) {}
    // Holds initial until something else is installed; installing an empty hook installs
    // the fallback.
    constexpr HookSlot(Hook initial, Hook fallback) : m_fallback(fallback), m_hook(initial) {}

    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

    // Installs the hook (the fallback when it is empty) and returns the one before.
    Hook Set(Hook hook)
    {
        if constexpr (std::is_constructible_v<bool, const Hook&>)
        {
            if (!static_cast<bool>(hook))
            {
                hook = m_fallback;
            }
        }
        Hook previous = std::move(m_hook);
        m_hook = std::move(hook);
        return previous;
    }

    const Hook& Get() const { return m_hook; }

private:
    Hook m_fallback{};
    Hook m_hook{};
};

// Installs a hook while it lives, through the slot itself or through the owner's Set function
// (one that returns the hook before), and puts the hook before back at its end.
template <typename Hook>
class ScopedHook
{
public:
    ScopedHook(HookSlot<Hook>& slot, Hook hook)
        : m_previous(slot.Set(std::move(hook))),
          m_restore([&slot](Hook previous) { slot.Set(std::move(previous)); })
    {
    }

    template <typename Argument>
    ScopedHook(Hook (*set)(Argument), Hook hook)
        : m_previous(set(std::move(hook))),
          m_restore([set](Hook previous) { set(std::move(previous)); })
    {
    }

    ~ScopedHook() { m_restore(std::move(m_previous)); }

    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

    // The hook that was installed before this one.
    const Hook& Previous() const { return m_previous; }

private:
    Hook m_previous;
    std::function<void(Hook)> m_restore;
};

template <typename Hook, typename Argument>
ScopedHook(Hook (*)(Argument), std::type_identity_t<Hook>) -> ScopedHook<Hook>;

template <typename Hook>
ScopedHook(HookSlot<Hook>&, std::type_identity_t<Hook>) -> ScopedHook<Hook>;

} // namespace orlend::utils
