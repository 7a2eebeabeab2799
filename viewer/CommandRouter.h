#pragma once

// The one router of the program's commands. A command, from a menu, an accelerator, a toolbar
// button or a context menu, is routed by asking the targets in one fixed order (the
// application, the main frame, the model view, the Model Info window, the command registry of
// run-time ids) which of them has the id; the first that has it runs its handler, and the same
// target answers the id's update rule. The targets keep their own handlers and rules (the
// view's command table, the frame's rows, the application's bindings, the Model Info window's
// commands, the registry); the router only chooses. Nothing here needs the window system.
// Interface thread only.

#include "tools/CommandTable.h"
#include "viewer/ViewCommands.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orlend::viewer
{

// One of the router's targets: the ids it has, their handlers and their update rules.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // Whether the id is one of this target's now.
    virtual bool HasCommand(int id) const = 0;
    // Runs the id's handler; false when the id has none (the command goes on unhandled).
    virtual bool RunCommand(int id) = 0;
    // Fills the record from the id's update rule (a rule may leave it empty); false when the
    // id has no rule here, so its item keeps its state.
    virtual bool UpdateCommand(int id, ViewCommandUpdate& update) = 0;
};

// A target made of bindings: an id or a range of ids with a handler and an optional update
// rule. The application's, the Model Info window's and the registry's commands are bound so.
class CommandBindings : public ICommandTarget
{
public:
    using Handler = std::function<void(int id)>;
    using Rule = std::function<void(int id, ViewCommandUpdate& update)>;

    // Binds the ids first to last (one id when last is 0); a later binding of an id bound
    // before is not asked.
    void Bind(int first, Handler handler, Rule rule = nullptr, int last = 0);

    bool HasCommand(int id) const override;
    bool RunCommand(int id) override;
    bool UpdateCommand(int id, ViewCommandUpdate& update) override;

private:
    struct Binding
    {
        int first;
        int last;
        Handler handler;
        Rule rule;
    };
    const Binding* Find(int id) const;

    std::vector<Binding> m_bindings;
};

class CommandRouter
{
public:
    // The order the targets are asked in.
    static constexpr std::array<commands::CommandTarget, 5> kOrder = {
        commands::CommandTarget::Application, commands::CommandTarget::Frame,
        commands::CommandTarget::View, commands::CommandTarget::ModelInfo,
        commands::CommandTarget::Registry};

    // Sets the target of the kind, replacing the one set before; null takes it away.
    void SetTarget(commands::CommandTarget kind, std::unique_ptr<ICommandTarget> target);
    ICommandTarget* GetTarget(commands::CommandTarget kind) const;

    // The first target, in the router's order, that has the id; none when no target has it.
    std::optional<commands::CommandTarget> FindTarget(int id) const;
    // Runs the id's handler on its target; false when no target has the id or its target has
    // no handler for it.
    bool Run(int id) const;
    // Fills the record from the id's update rule on its target; false when no target has the
    // id or its target has no rule for it.
    bool Update(int id, ViewCommandUpdate& update) const;

private:
    ICommandTarget* FindTargetOf(int id) const;

    std::array<std::unique_ptr<ICommandTarget>, kOrder.size()> m_targets;
};

} // namespace orlend::viewer
