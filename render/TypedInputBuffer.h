#pragma once

// The text typed into the value box while a tool waits for a value, with its caret (0 is
// before the first character). The platform view passes it the characters and keys.

#include "foundation/orlend_ustring.h"

namespace orlend::render
{

class TypedInputBuffer
{
public:
    // Virtual-key codes the buffer handles.
    static constexpr int kBackspace = 0x08;
    static constexpr int kEnd = 0x23;
    static constexpr int kHome = 0x24;
    static constexpr int kLeft = 0x25;
    static constexpr int kRight = 0x27;
    static constexpr int kDelete = 0x2E;

    // A character below 32 is refused (false); any other goes in at the caret, which moves
    // past it (true).
    bool AddCharacter(char16_t character);
    // Backspace and Delete answer whether they changed the text; the caret keys move the
    // caret and, like every other key, answer false.
    bool HandleKey(int key);
    // The caret goes to the end.
    void SetText(const utils::orlend_ustring& text);
    // Empty text, caret 0, flag true.
    void Clear();

    const utils::orlend_ustring& GetText() const { return m_text; }
    int GetCaret() const { return m_caret; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    utils::orlend_ustring m_text;
    int m_caret = 0;
    bool m_flag = true;
};

} // namespace orlend::render
