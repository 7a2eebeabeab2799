#pragma once

// A list that keeps its first N items inside itself and only the rest on the heap, so short
// lists (the section planes of a walk and their nesting) never allocate.

#include <array>
#include <cstddef>
#include <vector>

namespace orlend::model
{

template <typename T, std::size_t N>
class InlineList
{
public:
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    void push_back(const T& item)
    {
        if (m_count < N)
        {
            m_inline[m_count] = item;
        }
        else
        {
            m_overflow.push_back(item);
        }
        ++m_count;
    }
    // Nothing on an empty list.
    void pop_back()
    {
        if (m_count == 0)
        {
            return;
        }
        --m_count;
        if (m_count >= N)
        {
            m_overflow.pop_back();
        }
        else
        {
            m_inline[m_count] = T();
        }
    }
    void clear()
    {
        while (m_count != 0)
        {
            pop_back();
        }
    }

    T& operator[](std::size_t index) { return index < N ? m_inline[index] : m_overflow[index - N]; }
    const T& operator[](std::size_t index) const
    {
        return index < N ? m_inline[index] : m_overflow[index - N];
    }
    T& back() { return (*this)[m_count - 1]; }
    const T& back() const { return (*this)[m_count - 1]; }

private:
    std::array<T, N> m_inline{};
    std::vector<T> m_overflow;
    std::size_t m_count = 0;
};

} // namespace orlend::model
