/*
 * Finds who answers a command id and passes the work on. Run and Update both resolve the id
 * through FindTargetOf, so execution and menu state come from the same target. Inside a
 * CommandBindings target, Find settles on the earliest matching range. The first match is final at
 * both levels: if it lacks a handler or rule, the answer is false and no later candidate is tried.
 */
#include "viewer/CommandRouter.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace orlend::viewer
{

using commands::CommandTarget;

void CommandBindings::Bind(int first, Handler handler, Rule rule, int last)
{
    // Bind(100, h) stores the range 100 to 100, while Bind(100, h, nullptr, 109) stores 100 to
    // 109, both ends included.
    m_bindings.push_back({first, last == 0 ? first : last, std::move(handler), std::move(rule)});
}

const CommandBindings::Binding* CommandBindings::Find(int id) const
{
    const auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                    [id](const Binding& binding)
                                    { return id >= binding.first && id <= binding.last; });
    // The pointer leads into m_bindings, so it holds only until the next Bind, which may move the
    // elements.
    return found != m_bindings.end() ? &*found : nullptr;
}

bool CommandBindings::HasCommand(int id) const
{
    return Find(id) != nullptr;
}

bool CommandBindings::RunCommand(int id)
{
    const Binding* binding = Find(id);
    if (binding == nullptr || !binding->handler)
    {
        return false;
    }
    binding->handler(id);
    return true;
}

bool CommandBindings::UpdateCommand(int id, ViewCommandUpdate& update)
{
    const Binding* binding = Find(id);
    if (binding == nullptr || !binding->rule)
    {
        return false;
    }
    binding->rule(id, update);
    return true;
}

namespace
{

size_t IndexOf(CommandTarget kind)
{
    const auto& order = CommandRouter::kOrder;
    // The position in kOrder is also the slot in m_targets, for example 2 for View. The kind must
    // be listed in kOrder, because callers index with the result directly.
    return static_cast<size_t>(
        std::distance(order.begin(), std::find(order.begin(), order.end(), kind)));
}

} // namespace

void CommandRouter::SetTarget(CommandTarget kind, std::unique_ptr<ICommandTarget> target)
{
    m_targets[IndexOf(kind)] = std::move(target);
}

ICommandTarget* CommandRouter::GetTarget(CommandTarget kind) const
{
    return m_targets[IndexOf(kind)].get();
}

std::optional<CommandTarget> CommandRouter::FindTarget(int id) const
{
    for (size_t i = 0; i < kOrder.size(); ++i)
    {
        // Kinds without a target set are passed over.
        if (m_targets[i] != nullptr && m_targets[i]->HasCommand(id))
        {
            return kOrder[i];
        }
    }
    return std::nullopt;
}

ICommandTarget* CommandRouter::FindTargetOf(int id) const
{
    const std::optional<CommandTarget> kind = FindTarget(id);
    return kind.has_value() ? GetTarget(*kind) : nullptr;
}

bool CommandRouter::Run(int id) const
{
    ICommandTarget* target = FindTargetOf(id);
    return target != nullptr && target->RunCommand(id);
}

bool CommandRouter::Update(int id, ViewCommandUpdate& update) const
{
    ICommandTarget* target = FindTargetOf(id);
    return target != nullptr && target->UpdateCommand(id, update);
}

} // namespace orlend::viewer
