#pragma once

// Process-wide stacks of free arrays for scratch records made and dropped many times a
// frame. Taking an array pops the last free one (or gives a new empty one); giving one back
// empties it, keeps its capacity and pushes it. The free arrays live until the process ends.

#include <utility>
#include <vector>

namespace orlend::geometry
{

template <typename T>
class ArrayPool
{
public:
    static void Take(std::vector<T>& array)
    {
        std::vector<std::vector<T>>& free = FreeArrays();
        if (free.empty())
        {
            std::vector<T>().swap(array);
            return;
        }
        array.swap(free.back());
        free.pop_back();
        array.clear();
    }
    static void Give(std::vector<T>& array)
    {
        if (array.capacity() == 0)
        {
            return;
        }
        array.clear();
        FreeArrays().push_back(std::move(array));
        array = std::vector<T>();
    }
    static std::size_t FreeCount() { return FreeArrays().size(); }

private:
    static std::vector<std::vector<T>>& FreeArrays()
    {
        static std::vector<std::vector<T>> free;
        return free;
    }
};

// An array on loan from its pool for the life of the object.
template <typename T>
class PooledArray
{
public:
    PooledArray() { ArrayPool<T>::Take(items); }
    PooledArray(const PooledArray& other) : PooledArray() { items = other.items; }
    PooledArray& operator=(const PooledArray& other)
    {
        items = other.items;
        return *this;
    }
    ~PooledArray() { ArrayPool<T>::Give(items); }

    std::vector<T> items;
};

} // namespace orlend::geometry
