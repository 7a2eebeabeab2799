#pragma once

// Commands made at run time (menu items built by code) and the one registry that hands out
// their command ids and maps each id back to its command. Ids start at 50000; the application
// routes the command and update events of ids 50000 to 53000 here. A command whose menu is
// destroyed is queued for removal and removed at the next idle time, so a command event
// already on its way still finds it. Interface thread only.

#include "foundation/orlend_ustring.h"

namespace orlend::render
{

// Menu-item state bits of a command.
inline constexpr unsigned int kCommandGrayed = 0x1;
inline constexpr unsigned int kCommandChecked = 0x8;

// A reference-counted command; 1 reference at construction. Once it has an id, that first
// reference belongs to the registry.
class CCommand
{
public:
    CCommand() = default;
    // Registers the command under the id, displacing a command registered there before.
    explicit CCommand(int id);
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;
    // A command destroyed while registered clears its own entry and frees its id.
    virtual ~CCommand();

    virtual int AddRef();
    // Destroys the command when the count reaches 0; a count already 0 answers 0 and frees
    // nothing.
    virtual int Release();
    virtual void Execute() {}
    virtual unsigned int GetFlags() { return m_menuFlags; }
    // What the update handler applies to the command's items.
    virtual unsigned int GetState() { return GetFlags(); }

    int GetCommandId() const { return m_commandId; }
    void SetMenuFlags(unsigned int flags) { m_menuFlags = flags; }
    unsigned int GetMenuFlags() const { return m_menuFlags; }
    // The resource command whose shortcut the menu text shows; 0 none.
    int GetShortcutCommandId() const { return m_shortcutCommandId; }
    void SetShortcutCommandId(int id) { m_shortcutCommandId = id; }
    int GetReferenceCount() const { return m_referenceCount; }

private:
    friend int AssignCommandId(CCommand* command);

    int m_commandId = 0;
    unsigned int m_menuFlags = 0;
    int m_shortcutCommandId = 0;
    int m_referenceCount = 1;
};

// A command that calls a function.
class CCommandFunction : public CCommand
{
public:
    using Callback = void (*)();
    explicit CCommandFunction(Callback callback) : m_callback(callback) {}
    void Execute() override;

private:
    Callback m_callback = nullptr;
};

// A command with five texts. Text 2 and text 3 stand in for each other when empty.
class CTarvioCommand : public CCommand
{
public:
    CTarvioCommand() = default;
    explicit CTarvioCommand(int id) : CCommand(id) {}

    virtual utils::orlend_ustring GetText1() const { return m_text1; }
    virtual void SetText1(const utils::orlend_ustring& text) { m_text1 = text; }
    virtual utils::orlend_ustring GetText2() const { return m_text2.empty() ? m_text3 : m_text2; }
    virtual void SetText2(const utils::orlend_ustring& text) { m_text2 = text; }
    virtual utils::orlend_ustring GetText3() const { return m_text3.empty() ? m_text2 : m_text3; }
    virtual void SetText3(const utils::orlend_ustring& text) { m_text3 = text; }
    virtual utils::orlend_ustring GetText4() const { return m_text4; }
    virtual void SetText4(const utils::orlend_ustring& text) { m_text4 = text; }
    virtual utils::orlend_ustring GetText5() const { return m_text5; }
    virtual void SetText5(const utils::orlend_ustring& text) { m_text5 = text; }

private:
    utils::orlend_ustring m_text1;
    utils::orlend_ustring m_text2;
    utils::orlend_ustring m_text3;
    utils::orlend_ustring m_text4;
    utils::orlend_ustring m_text5;
};

// The command's id, given on first call (the most recently freed id, else the next fresh
// one); 0 for null, and 0 (with a line on stderr) when the fresh id would lie past the
// routed range, where its items would never be executed.
int AssignCommandId(CCommand* command);
// An id chosen as AssignCommandId does, for no command.
int AllocateCommandId();
// The command with a reference added (the caller releases it); null for none.
CCommand* LookupCommand(int id);
void ExecuteCommand(int id);
// The id of the command executing or executed last; 0 before any.
int GetCurrentCommandId();
// Deferred: queued for ProcessPendingCommandRemovals. Else the registry drops its reference;
// the id is freed when that destroyed the command.
void RemoveCommand(int id, bool deferred);
void ProcessPendingCommandRemovals();
// Destroys every registered and displaced command, whatever their counts.
void DeleteAllCommands();

// The application's handlers of the routed ids.
// The command event: executes the command; false when the id is not routed here.
bool ExecuteRegistryCommand(int id);
// What the update event does to the item: known is false when the id has no command (the
// item keeps its state); disable asks the item to be disabled (nothing asks to enable it);
// check is the item's check mark.
struct CommandUpdate
{
    bool known = false;
    bool disable = false;
    bool check = false;
};
CommandUpdate UpdateRegistryCommand(int id);
// The application's idle time; answers whether more idle time is wanted (never).
bool OnRegistryIdle();

// For tests: forgets every command (without destroying them) and restarts the ids.
void ResetCommandRegistryForTesting();
// For tests: how many times the id waits on the free-id list.
int CountFreeCommandId(int id);

} // namespace orlend::render
