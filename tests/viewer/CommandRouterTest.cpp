// The command router: the first target in its fixed order that has an id runs it and answers
// its update rule; an id no target has, or whose target has no handler or rule, goes on
// unhandled. Bindings answer their ids and ranges.

#include "viewer/CommandRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using orlend::commands::CommandTarget;
using orlend::viewer::CommandBindings;
using orlend::viewer::CommandRouter;

// Bindings that note, under the target's name, each command they run.
std::unique_ptr<CommandBindings> Noting(const std::string& name, std::vector<int> ids,
                                        std::vector<std::string>& log)
{
    auto bindings = std::make_unique<CommandBindings>();
    for (const int id : ids)
    {
        bindings->Bind(
            id, [&log, name](int ran) { log.push_back(name + " " + std::to_string(ran)); },
            [name](int, ViewCommandUpdate& update) { update.enabled = name == "frame"; });
    }
    return bindings;
}

TEST(CommandRouter, TheFirstTargetInTheOrderThatHasTheIdAnswersIt)
{
    std::vector<std::string> log;
    CommandRouter router;
    // Set out of order: the order is the router's, not the setting's.
    router.SetTarget(CommandTarget::Registry, Noting("registry", {1, 2, 3}, log));
    router.SetTarget(CommandTarget::View, Noting("view", {2, 3}, log));
    router.SetTarget(CommandTarget::Frame, Noting("frame", {3}, log));
    EXPECT_EQ(router.FindTarget(1), CommandTarget::Registry);
    EXPECT_EQ(router.FindTarget(2), CommandTarget::View);
    EXPECT_EQ(router.FindTarget(3), CommandTarget::Frame);
    EXPECT_FALSE(router.FindTarget(4).has_value());
    for (const int id : {1, 2, 3, 4})
    {
        router.Run(id);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"registry 1", "view 2", "frame 3"}));
    // The update rule is the same target's.
    ViewCommandUpdate update;
    ASSERT_TRUE(router.Update(3, update));
    EXPECT_EQ(update.enabled, true);
    ViewCommandUpdate none;
    EXPECT_FALSE(router.Update(4, none));
    EXPECT_FALSE(none.enabled.has_value());

    // A target taken away no longer answers.
    router.SetTarget(CommandTarget::Frame, nullptr);
    EXPECT_EQ(router.FindTarget(3), CommandTarget::View);
}

TEST(CommandRouter, AnIdWithoutHandlerOrRuleGoesOnUnhandled)
{
    auto bindings = std::make_unique<CommandBindings>();
    int ran = 0;
    bindings->Bind(10, nullptr, [](int, ViewCommandUpdate& update) { update.check = 1; });
    bindings->Bind(
        20, [&ran](int id) { ran += id; }, nullptr, 29);
    CommandRouter router;
    router.SetTarget(CommandTarget::Application, std::move(bindings));

    EXPECT_FALSE(router.Run(10)) << "no handler";
    ViewCommandUpdate checked;
    EXPECT_TRUE(router.Update(10, checked));
    EXPECT_EQ(checked.check, 1);

    // A range runs each of its ids, ends included, and has no rule.
    EXPECT_TRUE(router.Run(20));
    EXPECT_TRUE(router.Run(29));
    EXPECT_FALSE(router.Run(30));
    EXPECT_EQ(ran, 49);
    ViewCommandUpdate kept;
    EXPECT_FALSE(router.Update(25, kept));
}

} // namespace
