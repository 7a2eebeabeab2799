/*
 * Holds toolbar contents as lists of command ids and applies the user's edits to them. The
 * constructor fills one layout per built-in table, and later calls find a layout by id, test every
 * rule, and only then change its list, so a refused edit leaves it as it was. Saving writes the
 * user toolbars as little-endian bytes; restoring parses them into a second CToolbarLayouts built
 * from the same tables and swaps the result in at the end. BuildCommandCatalogue stands apart from
 * this state: it walks menus and tables once, with one shared set of seen ids to keep out
 * duplicates.
 */
#include "viewer/ToolbarLayouts.h"

#include "tools/CommandIds.h"

#include <algorithm>
#include <set>

using namespace orlend::commands;

namespace
{

bool Contains(const std::vector<UINT>& list, UINT value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Cuts spaces and tabs from both ends only; inner blanks stay. Text of blanks alone gives an empty
// string, which IsValidName then refuses.
std::string Trim(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
    {
        ++first;
    }
    while (last > first && blank(text[last - 1]))
    {
        --last;
    }
    return text.substr(first, last - first);
}

// A name is one line of printable text.
bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > CToolbarLayouts::kMaxNameBytes)
    {
        return false;
    }
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would
    // otherwise compare as negative and be refused as control characters.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Walks a menu tree depth first and appends its commands in menu order. The category is handed
// down unchanged, so a command in a nested submenu is still filed under the top-level menu, and
// the submenu's own text is not used.
void Collect(const std::vector<CustomizeMenuEntry>& entries, const std::string& category,
             const std::function<int(UINT)>& imageOf, std::set<UINT>& seen,
             std::vector<CustomizeCommand>& out)
{
    for (const CustomizeMenuEntry& entry : entries)
    {
        if (!entry.entries.empty())
        {
            Collect(entry.entries, category, imageOf, seen, out);
            continue;
        }
        // The id test comes first so that separators never enter the set. A failed insert means
        // the command was listed before, or was excluded or protected from the start; the first
        // place found wins.
        if (entry.id <= 0 || !seen.insert(static_cast<UINT>(entry.id)).second)
        {
            continue;
        }
        const auto command = static_cast<UINT>(entry.id);
        out.push_back({command, StripMenuText(entry.text), category, imageOf(command)});
    }
}

// Opens every saved value; RestoreUserToolbars refuses a value that does not begin with these four
// bytes.
constexpr uint8_t kMagic[4] = {'T', 'B', 'U', '1'};

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01. Reader::U32 must keep to the same order.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Reads the value front to back; any read past its end fails the reader for good.
class Reader
{
public:
    // Keeps a reference, not a copy, so the vector must outlive the reader.
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool U32(uint32_t& value)
    {
        // The subtraction cannot wrap, because m_at advances only after this test and so never
        // passes the size. Writing it as m_at + count > size could overflow for a large count.
        if (!m_ok || m_bytes.size() - m_at < 4)
        {
            m_ok = false;
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            value |= uint32_t{m_bytes[m_at++]} << (8 * i);
        }
        return true;
    }
    // Takes count raw bytes, with no terminator expected; a count of zero succeeds and gives an
    // empty string.
    bool Bytes(size_t count, std::string& text)
    {
        if (!m_ok || m_bytes.size() - m_at < count)
        {
            m_ok = false;
            return false;
        }
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), count);
        m_at += count;
        return true;
    }
    // True only if no read failed and nothing is left over, which is how the restore notices
    // surplus bytes.
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

} // namespace

// Copies character by character up to the first tab. "&Save && Close\tCtrl+S" gives "Save &
// Close": the single mark is dropped, the pair becomes one ampersand, and the tab ends the loop. A
// lone '&' at the very end is dropped too.
std::string StripMenuText(const std::string& text)
{
    std::string stripped;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\t')
        {
            break;
        }
        if (c == '&')
        {
            // "&&" is a literal ampersand.
            if (i + 1 < text.size() && text[i + 1] == '&')
            {
                stripped.push_back('&');
                ++i;
            }
            continue;
        }
        stripped.push_back(c);
    }
    return stripped;
}

std::vector<CustomizeCommand> BuildCommandCatalogue(
    const std::vector<CustomizeMenuEntry>& menus, const std::vector<const ToolbarTable*>& toolbars,
    const std::function<std::string(UINT)>& tooltipOf, const std::function<int(UINT)>& imageOf,
    const std::vector<UINT>& excluded, const std::vector<UINT>& protectedCommands)
{
    // Excluded and protected commands count as seen already, so the duplicate test alone keeps
    // them out of both passes below.
    std::set<UINT> seen(excluded.begin(), excluded.end());
    seen.insert(protectedCommands.begin(), protectedCommands.end());
    std::vector<CustomizeCommand> catalogue;
    for (const CustomizeMenuEntry& menu : menus)
    {
        Collect(menu.entries, StripMenuText(menu.text), imageOf, seen, catalogue);
    }
    // The tables come after the menus so that a command found in both keeps its menu text and
    // category; only the remainder takes its text from tooltipOf.
    for (const ToolbarTable* table : toolbars)
    {
        for (int i = 0; i < table->count; ++i)
        {
            const auto command = static_cast<UINT>(table->entries[i].command);
            if (command == 0 || !seen.insert(command).second)
            {
                continue;
            }
            catalogue.push_back({command, tooltipOf(command), table->name, imageOf(command)});
        }
    }
    return catalogue;
}

// The table pointers are kept for later resets and lookups, so the tables must outlive this
// object.
CToolbarLayouts::CToolbarLayouts(const std::vector<const ToolbarTable*>& builtIns,
                                 std::vector<UINT> protectedCommands)
    : m_tables(builtIns), m_protected(std::move(protectedCommands))
{
    for (const ToolbarTable* table : m_tables)
    {
        ToolbarLayout layout;
        layout.id = table->id;
        layout.name = table->name;
        m_toolbars.push_back(std::move(layout));
        // Reset looks the layout up by id in m_toolbars, so it has to be pushed before this call
        // fills in its buttons.
        Reset(table->id);
    }
}

const ToolbarLayout* CToolbarLayouts::Find(UINT id) const
{
    for (const ToolbarLayout& layout : m_toolbars)
    {
        if (layout.id == id)
        {
            return &layout;
        }
    }
    return nullptr;
}

// Dropping const is valid since this non-const method runs on a modifiable object. The pointer
// stays good only until m_toolbars grows or loses an element.
ToolbarLayout* CToolbarLayouts::FindMutable(UINT id)
{
    return const_cast<ToolbarLayout*>(Find(id));
}

const ToolbarTable* CToolbarLayouts::GetTable(UINT id) const
{
    for (const ToolbarTable* table : m_tables)
    {
        if (table->id == id)
        {
            return table;
        }
    }
    return nullptr;
}

// The customise command is tested by itself, so it remains protected whatever list
// SetProtectedCommands puts in place.
bool CToolbarLayouts::IsProtected(UINT command) const
{
    return command == kCustomizeCommand || Contains(m_protected, command);
}

// Stores the list as given, with none of the checks the single edits make; the caller answers for
// its contents.
bool CToolbarLayouts::SetButtons(UINT toolbar, std::vector<UINT> buttons)
{
    ToolbarLayout* layout = FindMutable(toolbar);
    if (layout == nullptr)
    {
        return false;
    }
    layout->buttons = std::move(buttons);
    return true;
}

// With {A, B, customise} on a user toolbar the limit is 2, which puts a new button after B and
// leaves customise last. A built-in toolbar, or a list without that trailing button, may be
// appended to.
int CToolbarLayouts::InsertLimit(const ToolbarLayout& layout)
{
    const int size = static_cast<int>(layout.buttons.size());
    if (layout.user && size > 0 && layout.buttons.back() == kCustomizeCommand)
    {
        return size - 1;
    }
    return size;
}

bool CToolbarLayouts::AddButton(UINT toolbar, UINT command, int index)
{
    ToolbarLayout* layout = FindMutable(toolbar);
    if (layout == nullptr || command == 0 || IsProtected(command) ||
        layout->buttons.size() >= kMaxButtons)
    {
        return false;
    }
    // Out-of-range positions are pulled in, not refused: a negative index means the front, a large
    // one the limit.
    const int at = std::clamp(index, 0, InsertLimit(*layout));
    layout->buttons.insert(layout->buttons.begin() + at, command);
    return true;
}

bool CToolbarLayouts::MoveButton(UINT fromToolbar, int fromIndex, UINT toToolbar, int toIndex)
{
    ToolbarLayout* from = FindMutable(fromToolbar);
    ToolbarLayout* to = FindMutable(toToolbar);
    if (from == nullptr || to == nullptr || fromIndex < 0 ||
        fromIndex >= static_cast<int>(from->buttons.size()))
    {
        return false;
    }
    const UINT command = from->buttons[static_cast<size_t>(fromIndex)];
    // Separators cannot be moved. The size limit matters only between two toolbars, as a move
    // within one leaves the count the same.
    if (command == 0 || IsProtected(command) || (from != to && to->buttons.size() >= kMaxButtons))
    {
        return false;
    }
    int at = std::clamp(toIndex, 0, InsertLimit(*to));
    if (from == to)
    {
        if (at == fromIndex || at == fromIndex + 1)
        {
            // Dropped on its own place: nothing moves, and that is no refusal.
            return true;
        }
        // Erasing the button shifts everything behind it one place left. Moving A from 0 to 3 in
        // {A, B, C, D} therefore inserts at 2 and gives {B, C, A, D}, with A before D as asked.
        if (at > fromIndex)
        {
            --at;
        }
    }
    from->buttons.erase(from->buttons.begin() + fromIndex);
    to->buttons.insert(to->buttons.begin() + at, command);
    return true;
}

bool CToolbarLayouts::RemoveButton(UINT toolbar, int index)
{
    ToolbarLayout* layout = FindMutable(toolbar);
    if (layout == nullptr || index < 0 || index >= static_cast<int>(layout->buttons.size()) ||
        IsProtected(layout->buttons[static_cast<size_t>(index)]))
    {
        return false;
    }
    layout->buttons.erase(layout->buttons.begin() + index);
    return true;
}

bool CToolbarLayouts::InsertSeparator(UINT toolbar, int index)
{
    ToolbarLayout* layout = FindMutable(toolbar);
    // An index equal to the size is refused, so no separator can be put at the end.
    if (layout == nullptr || index <= 0 || index >= static_cast<int>(layout->buttons.size()) ||
        layout->buttons.size() >= kMaxButtons)
    {
        return false;
    }
    const auto at = static_cast<size_t>(index);
    if (layout->buttons[at] == 0 || layout->buttons[at - 1] == 0)
    {
        return false;
    }
    layout->buttons.insert(layout->buttons.begin() + index, 0);
    return true;
}

bool CToolbarLayouts::RemoveSeparatorBefore(UINT toolbar, int index)
{
    ToolbarLayout* layout = FindMutable(toolbar);
    // Here the index may equal the size, unlike in InsertSeparator, so that a separator standing
    // last can be taken out.
    if (layout == nullptr || index <= 0 || index > static_cast<int>(layout->buttons.size()) ||
        layout->buttons[static_cast<size_t>(index - 1)] != 0)
    {
        return false;
    }
    layout->buttons.erase(layout->buttons.begin() + (index - 1));
    return true;
}

// Compares names exactly, case included, over built-in and user toolbars alike. The toolbar with
// id except is skipped.
bool CToolbarLayouts::IsNameFree(const std::string& name, UINT except) const
{
    return std::none_of(m_toolbars.begin(), m_toolbars.end(),
                        [&](const ToolbarLayout& layout)
                        { return layout.id != except && layout.name == name; });
}

UINT CToolbarLayouts::NewUserToolbar(const std::string& name)
{
    const std::string trimmed = Trim(name);
    if (!IsValidName(trimmed) || !IsNameFree(trimmed, 0))
    {
        return 0;
    }
    // Takes the lowest free id, so the id of a deleted toolbar is given out again.
    for (UINT id = kFirstUserToolbarId; id <= kLastUserToolbarId; ++id)
    {
        if (Find(id) == nullptr)
        {
            ToolbarLayout layout;
            layout.id = id;
            layout.name = trimmed;
            layout.user = true;
            layout.buttons = {kCustomizeCommand};
            m_toolbars.push_back(std::move(layout));
            return id;
        }
    }
    return 0;
}

bool CToolbarLayouts::RenameUserToolbar(UINT id, const std::string& name)
{
    ToolbarLayout* layout = FindMutable(id);
    const std::string trimmed = Trim(name);
    // Passing the toolbar's own id lets it be given the name it already has without counting as a
    // clash.
    if (layout == nullptr || !layout->user || !IsValidName(trimmed) || !IsNameFree(trimmed, id))
    {
        return false;
    }
    layout->name = trimmed;
    return true;
}

bool CToolbarLayouts::DeleteUserToolbar(UINT id)
{
    // The user flag is part of the search, so a built-in toolbar's id is reported as not found.
    const auto found =
        std::find_if(m_toolbars.begin(), m_toolbars.end(),
                     [id](const ToolbarLayout& layout) { return layout.id == id && layout.user; });
    if (found == m_toolbars.end())
    {
        return false;
    }
    m_toolbars.erase(found);
    return true;
}

bool CToolbarLayouts::Reset(UINT id)
{
    ToolbarLayout* layout = FindMutable(id);
    const ToolbarTable* table = GetTable(id);
    // User toolbars have no table, which is why they are refused here.
    if (layout == nullptr || table == nullptr)
    {
        return false;
    }
    layout->buttons.clear();
    for (int i = 0; i < table->count; ++i)
    {
        layout->buttons.push_back(static_cast<UINT>(table->entries[i].command));
    }
    return true;
}

// Layout: mark, toolbar count, then for each toolbar its id, name length in bytes, name, button
// count and commands. One toolbar named "My" with a single button takes 4 + 4 + 4 + 4 + 2 + 4 + 4
// = 26 bytes.
std::vector<uint8_t> CToolbarLayouts::SaveUserToolbars() const
{
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    uint32_t count = 0;
    for (const ToolbarLayout& layout : m_toolbars)
    {
        count += layout.user ? 1 : 0;
    }
    PutU32(out, count);
    for (const ToolbarLayout& layout : m_toolbars)
    {
        if (!layout.user)
        {
            continue;
        }
        PutU32(out, layout.id);
        PutU32(out, static_cast<uint32_t>(layout.name.size()));
        out.insert(out.end(), layout.name.begin(), layout.name.end());
        PutU32(out, static_cast<uint32_t>(layout.buttons.size()));
        for (UINT command : layout.buttons)
        {
            PutU32(out, command);
        }
    }
    return out;
}

bool CToolbarLayouts::RestoreUserToolbars(const std::vector<uint8_t>& value)
{
    // The size goes first because std::equal takes its length from kMagic and would read past the
    // end of a shorter value.
    if (value.size() < sizeof(kMagic) ||
        !std::equal(std::begin(kMagic), std::end(kMagic), value.begin()))
    {
        return false;
    }
    const std::vector<uint8_t> body(value.begin() + sizeof(kMagic), value.end());
    Reader reader(body);
    uint32_t count = 0;
    if (!reader.U32(count) || count > kLastUserToolbarId - kFirstUserToolbarId + 1)
    {
        return false;
    }
    // The restored toolbars are checked against the built-in ones and each other, then they
    // replace the user toolbars held now.
    CToolbarLayouts restored(m_tables, m_protected);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        uint32_t nameBytes = 0;
        std::string name;
        uint32_t buttons = 0;
        // The reads sit inside the condition and depend on its order: each field is read, then
        // checked, before the next. The name length is bounded before any name bytes are taken.
        if (!reader.U32(id) || id < kFirstUserToolbarId || id > kLastUserToolbarId ||
            restored.Find(id) != nullptr || !reader.U32(nameBytes) || nameBytes > kMaxNameBytes ||
            !reader.Bytes(nameBytes, name) || !IsValidName(name) || !restored.IsNameFree(name, 0) ||
            !reader.U32(buttons) || buttons > kMaxButtons)
        {
            return false;
        }
        ToolbarLayout layout;
        layout.id = id;
        layout.name = name;
        layout.user = true;
        for (uint32_t b = 0; b < buttons; ++b)
        {
            uint32_t command = 0;
            if (!reader.U32(command))
            {
                return false;
            }
            // Only the trailing customise button may be a protected command.
            const bool last = b + 1 == buttons;
            // The customise command passes only in last place; other commands must not be
            // protected. The protected list in force now decides, so it has to be set before
            // restoring.
            if (command == kCustomizeCommand ? !last : IsProtected(command))
            {
                return false;
            }
            layout.buttons.push_back(command);
        }
        if (layout.buttons.empty() || layout.buttons.back() != kCustomizeCommand)
        {
            layout.buttons.push_back(kCustomizeCommand);
        }
        restored.m_toolbars.push_back(std::move(layout));
    }
    if (!reader.AtEnd())
    {
        return false;
    }
    // Nothing in this object changes before this point, so every earlier return leaves it
    // untouched. Built-in toolbars keep their present buttons; the fresh copies in restored are
    // discarded.
    std::erase_if(m_toolbars, [](const ToolbarLayout& layout) { return layout.user; });
    for (ToolbarLayout& layout : restored.m_toolbars)
    {
        if (layout.user)
        {
            m_toolbars.push_back(std::move(layout));
        }
    }
    return true;
}
