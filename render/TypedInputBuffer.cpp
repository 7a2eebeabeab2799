/*
 * Edits a line of typed text around a caret that each operation keeps between 0 and the text's
 * length, because insert and erase use it directly as a position.
 */
#include "render/TypedInputBuffer.h"

namespace orlend::render
{

bool TypedInputBuffer::AddCharacter(char16_t character)
{
    if (character < 32)
    {
        return false;
    }
    m_text.insert(static_cast<size_t>(m_caret), 1, character);
    ++m_caret;
    return true;
}

bool TypedInputBuffer::HandleKey(int key)
{
    const int length = static_cast<int>(m_text.size());
    switch (key)
    {
    case kBackspace:
        if (m_caret <= 0)
        {
            return false;
        }
        // The character before the caret goes: in abc with caret 2 that is b, and the caret
        // becomes 1.
        m_text.erase(static_cast<size_t>(m_caret - 1), 1);
        --m_caret;
        return true;
    case kDelete:
        if (m_caret >= length)
        {
            return false;
        }
        // The character after the caret goes, so the caret stays valid where it is, at the end at
        // most.
        m_text.erase(static_cast<size_t>(m_caret), 1);
        return true;
    case kHome:
        m_caret = 0;
        return false;
    case kEnd:
        m_caret = length;
        return false;
    case kLeft:
        if (m_caret > 0)
        {
            --m_caret;
        }
        return false;
    case kRight:
        if (m_caret < length)
        {
            ++m_caret;
        }
        return false;
    default:
        return false;
    }
}

void TypedInputBuffer::SetText(const utils::orlend_ustring& text)
{
    m_text = text;
    m_caret = static_cast<int>(m_text.size());
}

void TypedInputBuffer::Clear()
{
    m_text.clear();
    m_caret = 0;
    m_flag = true;
}

} // namespace orlend::render
