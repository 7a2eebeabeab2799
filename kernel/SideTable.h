#pragma once

// SideTable: a link that few objects of a class have, kept outside the objects in a table
// keyed by the object's address, so that the many objects without it do not carry the
// pointer. The object keeps one bit telling whether it has an entry and asks the table only
// then. The table takes a shared lock for lookups and an exclusive one for changes: a model
// is read on a thread of its own while other threads read the objects of another.

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace orlend::model
{

template <class Value>
class SideTable
{
public:
    // The value stored for the key; null when it has none.
    Value* Find(const void* key) const
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        const auto found = m_values.find(key);
        return found != m_values.end() ? found->second : nullptr;
    }
    // Stores the value for the key; null removes the key's entry.
    void Store(const void* key, Value* value)
    {
        std::unique_lock<std::shared_mutex> guard(m_lock);
        if (value != nullptr)
        {
            m_values[key] = value;
        }
        else
        {
            m_values.erase(key);
        }
    }
    // Exchanges the values of two keys (either may have none; one key twice changes nothing).
    void Exchange(const void* first, const void* second)
    {
        if (first == second)
        {
            return;
        }
        std::unique_lock<std::shared_mutex> guard(m_lock);
        const auto a = m_values.find(first);
        const auto b = m_values.find(second);
        Value* valueA = a != m_values.end() ? a->second : nullptr;
        Value* valueB = b != m_values.end() ? b->second : nullptr;
        if (a != m_values.end())
        {
            m_values.erase(a);
        }
        if (b != m_values.end())
        {
            m_values.erase(b);
        }
        if (valueB != nullptr)
        {
            m_values[first] = valueB;
        }
        if (valueA != nullptr)
        {
            m_values[second] = valueA;
        }
    }

private:
    mutable std::shared_mutex m_lock;
    std::unordered_map<const void*, Value*> m_values;
};

} // namespace orlend::model
