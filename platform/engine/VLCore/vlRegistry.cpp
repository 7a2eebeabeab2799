/*
 * Keeps settings in one map keyed by section and name, so the same name can exist in several
 * sections. Public methods take the mutex and then use find and store, which do not lock; as the
 * mutex is not recursive, a public method must not call another while holding it. Numbers and
 * bools share one double and text has its own member, with the type tag deciding how a getter
 * converts.
 */
#include "platform/engine/VLCore/vlRegistry.h"

#include "platform/engine/VLCore/vlMetaField.h"

namespace Vor::Core
{

// The caller must hold the mutex and finish with the result before unlocking, since it points into
// the map.
const vlRegistry::Value* vlRegistry::find(int section, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = _values.find(Key(section, name));
    return it != _values.end() ? &it->second : nullptr;
}

// Overwrites an existing entry together with its type, so an int setting can become text. Call it
// with the mutex held.
void vlRegistry::store(int section, const char* name, const Value& value)
{
    if (name == nullptr)
        return;
    _values[Key(section, name)] = value;
}

bool vlRegistry::getValue(int section, const char* name, bool& value, bool defaultValue,
                          bool createIfMissing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (const Value* stored = find(section, name))
    {
        // Only the exact texts "true" and "1" read as true; "TRUE" gives false, yet the call still
        // returns true because the setting exists.
        value = stored->type == Value::kText ? stored->text == "true" || stored->text == "1"
                                             : stored->number != 0;
        return true;
    }
    value = defaultValue;
    if (createIfMissing)
        store(section, name, Value{Value::kBool, defaultValue ? 1.0 : 0.0, {}});
    return false;
}

bool vlRegistry::getValue(int section, const char* name, int& value, int defaultValue,
                          bool createIfMissing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (const Value* stored = find(section, name))
    {
        // A text where a number is wanted: the default answers.
        const bool isNumber = stored->type != Value::kText;
        // The cast drops the fraction, so a stored 2.75 reads as 2.
        value = isNumber ? static_cast<int>(stored->number) : defaultValue;
        return isNumber;
    }
    value = defaultValue;
    if (createIfMissing)
        store(section, name, Value{Value::kInt, static_cast<double>(defaultValue), {}});
    return false;
}

bool vlRegistry::getValue(int section, const char* name, float& value, float defaultValue,
                          bool createIfMissing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (const Value* stored = find(section, name))
    {
        // As with int, stored text yields the default and false, and createIfMissing does not
        // replace that text.
        if (stored->type != Value::kText)
        {
            value = static_cast<float>(stored->number);
            return true;
        }
        value = defaultValue;
        return false;
    }
    value = defaultValue;
    if (createIfMissing)
        store(section, name, Value{Value::kFloat, defaultValue, {}});
    return false;
}

bool vlRegistry::getValue(int section, const char* name, std::string& value,
                          const char* defaultValue, bool createIfMissing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (const Value* stored = find(section, name))
    {
        // Bools are kept as numbers, so a stored true comes back as the formatted number 1, not as
        // the word "true".
        value = stored->type == Value::kText ? stored->text : vlNumberToString(stored->number);
        return true;
    }
    // The null check is needed because a std::string cannot be built from a null pointer.
    value = defaultValue != nullptr ? defaultValue : "";
    if (createIfMissing)
        store(section, name, Value{Value::kText, 0, value});
    return false;
}

void vlRegistry::setValue(int section, const char* name, bool value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    store(section, name, Value{Value::kBool, value ? 1.0 : 0.0, {}});
}

void vlRegistry::setValue(int section, const char* name, int value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    store(section, name, Value{Value::kInt, static_cast<double>(value), {}});
}

void vlRegistry::setValue(int section, const char* name, float value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    store(section, name, Value{Value::kFloat, value, {}});
}

void vlRegistry::setValue(int section, const char* name, const char* value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    store(section, name, Value{Value::kText, 0, value != nullptr ? value : ""});
}

// Defaults stored through createIfMissing count as present too.
bool vlRegistry::hasValue(int section, const char* name) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return find(section, name) != nullptr;
}

// After removal, getValue answers the caller's default again.
void vlRegistry::removeValue(int section, const char* name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (name != nullptr)
        _values.erase(Key(section, name));
}

void vlRegistry::removeAll()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _values.clear();
}

uint32_t vlRegistry::getValueCount(int section) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    uint32_t count = 0;
    // Walks the entries of all sections, so the cost grows with the whole store.
    for (const auto& entry : _values)
        if (entry.first.first == section)
            ++count;
    return count;
}

} // namespace Vor::Core
