#pragma once

// ArrayList<T>: the slot tables of the OpenGL context (render destinations, lights, textures,
// shaders, queries, display lists). A handle is a slot index; handles are handed out from the
// highest free index down within each block of slots, and the table never shrinks.

#include <algorithm>
#include <vector>

namespace Vor::Gfx
{

template <class T>
class ArrayList
{
public:
    // n zeroed slots (at least one), all free; the first handle handed out is n - 1.
    explicit ArrayList(int n)
    {
        const int count = std::max(n, 1);
        _elements.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            _free.push_back(i);
    }

    // Takes a free slot; with none left, the table grows by `grow` zeroed slots first.
    int getFreeElement(int grow)
    {
        if (_free.empty())
        {
            const int old = size();
            const int added = std::max(grow, 1);
            _elements.resize(static_cast<size_t>(old + added));
            for (int i = 0; i < added; ++i)
                _free.push_back(old + i);
        }
        const int index = _free.back();
        _free.pop_back();
        _elements[static_cast<size_t>(index)] = T{};
        return index;
    }

    // Gives a slot back. An index outside the table, or one already free, changes nothing:
    // freeing twice would otherwise hand the slot out twice.
    void freeElement(int index)
    {
        if (!isIndexAllocated(index))
            return;
        _elements[static_cast<size_t>(index)] = T{};
        _free.push_back(index);
    }

    bool isIndexAllocated(int index) const
    {
        return index >= 0 && index < size() &&
               std::find(_free.begin(), _free.end(), index) == _free.end();
    }

    int size() const { return static_cast<int>(_elements.size()); }

    // The element of an allocated slot, null for any other index.
    T* get(int index)
    {
        return isIndexAllocated(index) ? &_elements[static_cast<size_t>(index)] : nullptr;
    }
    const T* get(int index) const
    {
        return isIndexAllocated(index) ? &_elements[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::vector<T> _elements;
    std::vector<int> _free;
};

} // namespace Vor::Gfx
