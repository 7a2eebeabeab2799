#pragma once

// Runs a callable when the scope ends, however it ends (return or exception), so that every
// push of a drawing pass is undone on every exit.

#include <utility>

namespace orlend::model::detail
{

template <class F>
class ScopeExit
{
public:
    explicit ScopeExit(F undo) : m_undo(std::move(undo)) {}
    ~ScopeExit() { m_undo(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_undo;
};

} // namespace orlend::model::detail
