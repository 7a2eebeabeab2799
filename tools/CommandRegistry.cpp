/*
 * Hands out command ids, finds the command behind an id and runs it or reports its state. All
 * functions share one registry without locking. Events enter through ExecuteRegistryCommand and
 * UpdateRegistryCommand, which hold an extra reference while they use the command. Removal only
 * drops a reference: the command's destructor is what empties the entry and makes the id available
 * again, whichever release was the last.
 */
#include "tools/CommandRegistry.h"

#include "tools/CommandIds.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace orlend::render
{

namespace
{

struct Registry
{
    // A null value marks an id whose command has been destroyed; the key stays, so a lookup must
    // test for both a missing and a null entry.
    std::map<int, CCommand*> commands;
    int nextId = commands::kFirstRegistryCommandId;
    std::vector<int> freeIds;
    std::vector<int> pendingRemovals;
    // Commands still alive whose entry a later command took over. The map no longer leads to them,
    // so DeleteAllCommands finds them here.
    std::set<CCommand*> displaced;
    int currentCommandId = 0;
};

// Never destroyed: the commands still registered at exit stay held, not freed, and a command
// that ends during the static destruction at exit still finds the registry to leave.
Registry& TheRegistry()
{
    static Registry* const registry = new Registry;
    return *registry;
}

// An id listed twice would be handed to two commands, hence the search first.
void FreeId(Registry& registry, int id)
{
    if (std::find(registry.freeIds.begin(), registry.freeIds.end(), id) == registry.freeIds.end())
    {
        registry.freeIds.push_back(id);
    }
}

// The id AssignCommandId and AllocateCommandId would give next, without taking it.
int PeekId(const Registry& registry)
{
    return registry.freeIds.empty() ? registry.nextId : registry.freeIds.back();
}

// Freed ids are reused last in, first out. If 50000 to 50002 were given and 50000 and then 50002
// freed, the next ids are 50002, 50000 and 50003.
int TakeId(Registry& registry)
{
    if (!registry.freeIds.empty())
    {
        const int id = registry.freeIds.back();
        registry.freeIds.pop_back();
        return id;
    }
    return registry.nextId++;
}

} // namespace

CCommand::CCommand(int id) : m_commandId(id)
{
    Registry& registry = TheRegistry();
    auto entry = registry.commands.find(id);
    if (entry != registry.commands.end())
    {
        if (entry->second != nullptr)
        {
            registry.displaced.insert(entry->second);
        }
        entry->second = this;
    }
    else
    {
        registry.commands.emplace(id, this);
    }
}

CCommand::~CCommand()
{
    Registry& registry = TheRegistry();
    // Done before the early return, so that no destroyed command stays in the set to be deleted
    // again.
    registry.displaced.erase(this);
    if (m_commandId == 0)
    {
        return;
    }
    auto entry = registry.commands.find(m_commandId);
    // A displaced command still carries its id, but the entry belongs to its successor. Without
    // the comparison its end would clear the successor's entry and free an id in use.
    if (entry != registry.commands.end() && entry->second == this)
    {
        entry->second = nullptr;
        FreeId(registry, m_commandId);
    }
}

int CCommand::AddRef()
{
    return ++m_referenceCount;
}

int CCommand::Release()
{
    if (m_referenceCount <= 0)
    {
        return 0;
    }
    // The count is copied because the member is gone once the command deletes itself.
    const int count = --m_referenceCount;
    if (count == 0)
    {
        delete this;
    }
    return count;
}

void CCommandFunction::Execute()
{
    if (m_callback != nullptr)
    {
        m_callback();
    }
}

int AssignCommandId(CCommand* command)
{
    if (command == nullptr)
    {
        return 0;
    }
    if (command->m_commandId != 0)
    {
        return command->m_commandId;
    }
    Registry& registry = TheRegistry();
    // Looks before taking, so a refusal uses up no id. With 50000 to 53000 all in use the next id
    // is 53001 and is refused; once 51234 is freed, that one is given.
    if (PeekId(registry) > commands::kLastRoutedCommandId)
    {
        std::fprintf(stderr, "No command id is left for a menu item: ids %d to %d are in use\n",
                     commands::kFirstRegistryCommandId, commands::kLastRoutedCommandId);
        return 0;
    }
    const int id = TakeId(registry);
    command->m_commandId = id;
    // Assignment rather than emplace, which would leave the null entry of a reused id in place.
    registry.commands[id] = command;
    return id;
}

int AllocateCommandId()
{
    return TakeId(TheRegistry());
}

CCommand* LookupCommand(int id)
{
    Registry& registry = TheRegistry();
    auto entry = registry.commands.find(id);
    if (entry == registry.commands.end() || entry->second == nullptr)
    {
        return nullptr;
    }
    entry->second->AddRef();
    return entry->second;
}

void ExecuteCommand(int id)
{
    CCommand* command = LookupCommand(id);
    if (command == nullptr)
    {
        return;
    }
    // Set before the call so that the command can ask for its own id while it runs.
    TheRegistry().currentCommandId = id;
    command->Execute();
    // The looked-up reference lets a command remove itself while executing: the count goes from 2
    // to 1 inside Execute, and only this release destroys it.
    command->Release();
}

int GetCurrentCommandId()
{
    return TheRegistry().currentCommandId;
}

void RemoveCommand(int id, bool deferred)
{
    Registry& registry = TheRegistry();
    if (deferred)
    {
        registry.pendingRemovals.push_back(id);
        return;
    }
    auto entry = registry.commands.find(id);
    if (entry == registry.commands.end() || entry->second == nullptr)
    {
        return;
    }
    // A release that destroys the command clears its entry and frees its id (the destructor).
    entry->second->Release();
}

void ProcessPendingCommandRemovals()
{
    Registry& registry = TheRegistry();
    std::vector<int> pending;
    // Removals queued while these are processed go into the emptied list and wait for the next
    // call, instead of growing the vector under the loop.
    pending.swap(registry.pendingRemovals);
    for (int id : pending)
    {
        RemoveCommand(id, false);
    }
}

void DeleteAllCommands()
{
    Registry& registry = TheRegistry();
    // Pointers are collected first because each destructor changes the registry, including the
    // displaced set. Pointers obtained earlier from LookupCommand are invalid afterwards, as
    // reference counts are ignored.
    std::vector<CCommand*> doomed;
    for (const auto& [id, command] : registry.commands)
    {
        if (command != nullptr)
        {
            doomed.push_back(command);
        }
    }
    doomed.insert(doomed.end(), registry.displaced.begin(), registry.displaced.end());
    std::sort(doomed.begin(), doomed.end());
    // A command found in both places must be deleted only once.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (CCommand* command : doomed)
    {
        delete command;
    }
    registry.displaced.clear();
}

bool ExecuteRegistryCommand(int id)
{
    if (id < commands::kFirstRegistryCommandId || id > commands::kLastRoutedCommandId)
    {
        return false;
    }
    ExecuteCommand(id);
    // True also when no command has the id: the whole range counts as handled here.
    return true;
}

CommandUpdate UpdateRegistryCommand(int id)
{
    CommandUpdate update;
    if (id < commands::kFirstRegistryCommandId || id > commands::kLastRoutedCommandId)
    {
        return update;
    }
    CCommand* command = LookupCommand(id);
    if (command == nullptr)
    {
        return update;
    }
    const unsigned int state = command->GetState();
    command->Release();
    update.known = true;
    // The bits are independent: a state of 0x9 both disables and checks the item, 0x8 only checks
    // it.
    update.disable = (state & kCommandGrayed) != 0;
    update.check = (state & kCommandChecked) != 0;
    return update;
}

bool OnRegistryIdle()
{
    ProcessPendingCommandRemovals();
    return false;
}

void ResetCommandRegistryForTesting()
{
    // A command from before the reset may still be destroyed later; its destructor finds no entry
    // pointing to it and leaves the new ids alone.
    TheRegistry() = Registry();
}

int CountFreeCommandId(int id)
{
    const std::vector<int>& ids = TheRegistry().freeIds;
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

} // namespace orlend::render
