// The command registry's life cycles: fresh and reused ids, deferred removal at idle time,
// commands held elsewhere, displaced commands, the update record and the current command.

#include "tools/CommandRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace tools_tests
{
namespace
{

using namespace orlend::render;

// A global because the commands are given a plain function, which cannot capture a counter. SetUp
// sets it back to zero for each case.
int g_executions = 0;
void CountExecution()
{
    ++g_executions;
}

// Counts its destructions into the given counter.
class CountedCommand : public CCommand
{
public:
    // Leaves the command without an id until AssignCommandId gives it one; the other constructor
    // registers it under the id passed in.
    explicit CountedCommand(int* destroyed) : m_destroyed(destroyed) {}
    CountedCommand(int id, int* destroyed) : CCommand(id), m_destroyed(destroyed) {}
    ~CountedCommand() override { ++*m_destroyed; }

private:
    // Not owned. The counters are locals of the cases, so a counted command has to be destroyed
    // before its case returns; left to TearDown, its destructor would write to a variable that is
    // gone.
    int* m_destroyed;
};

struct RegistryCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void()> run;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of the row.
void PrintTo(const RegistryCase& row, std::ostream* out)
{
    *out << row.name;
}

class CommandRegistryTest : public ::testing::TestWithParam<RegistryCase>
{
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process, and the cases expect ids to start again at
        // 50000.
        ResetCommandRegistryForTesting();
        g_executions = 0;
    }
    void TearDown() override
    {
        // Several cases leave commands registered, and these are destroyed here.
        DeleteAllCommands();
        ResetCommandRegistryForTesting();
    }
};

TEST_P(CommandRegistryTest, LifeCycle)
{
    GetParam().run();
}

const RegistryCase kRegistryCases[] = {
    {"IdsAreHandedOutInOrderAndReusedAfterIdle",
     []
     {
         // A new command starts with one reference, and AssignCommandId takes that one over
         // without adding another, so the case does not release it.
         auto* first = new CCommandFunction(&CountExecution);
         auto* second = new CCommandFunction(&CountExecution);
         EXPECT_EQ(AssignCommandId(first), 50000);
         EXPECT_EQ(AssignCommandId(second), 50001);
         EXPECT_EQ(AssignCommandId(first), 50000); // a second menu keeps the id
         // With true the removal is only queued; the id becomes free when the idle call works
         // through the queue.
         RemoveCommand(50000, true);
         OnRegistryIdle();
         EXPECT_EQ(LookupCommand(50000), nullptr);
         EXPECT_EQ(AssignCommandId(new CCommandFunction(&CountExecution)), 50000);
         // The freed 50000 was used up by the line before and 50001 still belongs to the second
         // command, so numbering goes on at 50002.
         EXPECT_EQ(AssignCommandId(new CCommandFunction(&CountExecution)), 50002);
     }},
    {"ACommandMessageBeforeIdleExecutesNoneAfter",
     []
     {
         const int id = AssignCommandId(new CCommandFunction(&CountExecution));
         RemoveCommand(id, true);
         // A queued command stays registered, so a message that arrives before idle still runs it.
         EXPECT_TRUE(ExecuteRegistryCommand(id));
         EXPECT_EQ(g_executions, 1);
         ProcessPendingCommandRemovals();
         // The id still counts as handled after the removal, but nothing runs: the counter stays
         // at 1.
         EXPECT_TRUE(ExecuteRegistryCommand(id));
         EXPECT_EQ(g_executions, 1);
         EXPECT_FALSE(UpdateRegistryCommand(id).known);
     }},
    {"AnIdQueuedTwiceIsFreedOnce",
     []
     {
         int destroyed = 0;
         auto* command = new CountedCommand(&destroyed);
         const int id = AssignCommandId(command);
         RemoveCommand(id, true);
         RemoveCommand(id, true);
         ProcessPendingCommandRemovals();
         EXPECT_EQ(destroyed, 1);
         // An id listed as free twice would later be given to two commands.
         EXPECT_EQ(CountFreeCommandId(id), 1);
     }},
    {"ACommandHeldElsewhereIsKept",
     []
     {
         int destroyed = 0;
         auto* command = new CountedCommand(&destroyed);
         const int id = AssignCommandId(command);
         command->AddRef();
         // The references go from 2 to 1 here, so the command survives and keeps its entry. The
         // lookup below raises them to 2 and its release brings them back to 1.
         RemoveCommand(id, false);
         EXPECT_EQ(destroyed, 0);
         CCommand* found = LookupCommand(id);
         EXPECT_EQ(found, command);
         found->Release();
         // The last holder lets go: the entry is cleared and the id freed, once.
         command->Release();
         EXPECT_EQ(destroyed, 1);
         EXPECT_EQ(LookupCommand(id), nullptr);
         EXPECT_EQ(CountFreeCommandId(id), 1);
         RemoveCommand(id, false); // the null entry is skipped
         EXPECT_EQ(CountFreeCommandId(id), 1);
     }},
    {"ALaterRegisteringCommandDisplacesTheEarlierOne",
     []
     {
         int destroyed = 0;
         auto* earlier = new CountedCommand(50007, &destroyed);
         auto* later = new CountedCommand(50007, &destroyed);
         // LookupCommand hands out a reference of its own, which the caller must release.
         CCommand* found = LookupCommand(50007);
         EXPECT_EQ(found, later);
         found->Release();
         // The displaced command is still destroyed with the rest.
         DeleteAllCommands();
         EXPECT_EQ(destroyed, 2);
         (void)earlier;
     }},
    {"FlagsNineDisableAndCheckFlagsZeroClearTheCheck",
     []
     {
         auto* command = new CCommandFunction(&CountExecution);
         const int id = AssignCommandId(command);
         // One update reports both states for 9, and the update after the change to 0 reports
         // neither, while the command stays known throughout.
         command->SetMenuFlags(0x9);
         CommandUpdate update = UpdateRegistryCommand(id);
         EXPECT_TRUE(update.known);
         EXPECT_TRUE(update.disable);
         EXPECT_TRUE(update.check);
         command->SetMenuFlags(0);
         update = UpdateRegistryCommand(id);
         EXPECT_TRUE(update.known);
         EXPECT_FALSE(update.disable);
         EXPECT_FALSE(update.check);
         EXPECT_EQ(command->GetReferenceCount(), 1); // the update's reference was dropped
     }},
    {"ExecutingSetsTheCurrentCommandId",
     []
     {
         EXPECT_EQ(GetCurrentCommandId(), 0);
         const int id = AssignCommandId(new CCommand());
         // A second command is registered so that the current id can only come from executing the
         // first, not from the latest assignment.
         AssignCommandId(new CCommand());
         ExecuteCommand(id);
         EXPECT_EQ(GetCurrentCommandId(), id);
         ExecuteCommand(12345); // unknown: nothing changes
         EXPECT_EQ(GetCurrentCommandId(), id);
     }},
    {"IdsPastTheRoutedRangeAreRefused",
     []
     {
         // Uses up all 3001 ids from 50000 to 53000 without creating commands. The assertion stops
         // at the first number out of step.
         for (int id = 50000; id <= 53000; ++id)
         {
             ASSERT_EQ(AllocateCommandId(), id);
         }
         auto* command = new CCommandFunction(&CountExecution);
         ::testing::internal::CaptureStderr();
         // A refused command gets no id and stays with the caller, which is why the case releases
         // it at the end.
         EXPECT_EQ(AssignCommandId(command), 0);
         EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
         EXPECT_EQ(command->GetCommandId(), 0);
         EXPECT_FALSE(ExecuteRegistryCommand(53001));
         command->Release();
     }},
    {"NullAndUnknownCommandsAreIgnored",
     []
     {
         EXPECT_EQ(AssignCommandId(nullptr), 0);
         EXPECT_EQ(LookupCommand(50000), nullptr);
         RemoveCommand(50000, false);
         EXPECT_FALSE(UpdateRegistryCommand(50000).known);
         int destroyed = 0;
         auto* command = new CountedCommand(&destroyed);
         // Release returns the references left, so 0 means the command was destroyed, even though
         // it never had an id.
         EXPECT_EQ(command->Release(), 0);
         EXPECT_EQ(destroyed, 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Registry, CommandRegistryTest, ::testing::ValuesIn(kRegistryCases),
                         [](const ::testing::TestParamInfo<RegistryCase>& row)
                         { return row.param.name; });

// An empty text two or three is answered with the other one. The fallback works in both directions
// and ends as soon as the text has a value of its own; text one takes no part in it.
TEST(TarvioCommandTest, TextsTwoAndThreeStandInForEachOther)
{
    CTarvioCommand command;
    command.SetText2(u"two");
    EXPECT_EQ(command.GetText3(), u"two");
    command.SetText3(u"three");
    EXPECT_EQ(command.GetText2(), u"two");
    EXPECT_EQ(command.GetText3(), u"three");
    command.SetText2(u"");
    EXPECT_EQ(command.GetText2(), u"three");
    EXPECT_EQ(command.GetText1(), u"");
}

} // namespace
} // namespace tools_tests
