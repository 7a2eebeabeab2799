/*
 * Settings of four kinds pass through one two-level map, section to key to Variant, before they
 * reach a subclass's Read and Write methods. The getters share a route: Cached fetches a copy, its
 * kind is compared with the getter's own, and a mismatch goes on to the store. The setters call
 * Cache first and then consult m_writeThrough, which is fixed at construction. While that is
 * false, the map is the sole holder of new values until Flush pushes them out. Byte arrays take
 * none of these steps.
 */
#include "foundation/PreferencesBase.h"

namespace orlend::prefs
{

using utils::orlend_ustring;
using utils::Variant;

// Looks up with find rather than operator[], so asking for an unknown section or key adds no
// entry. The getters rely on the empty Variant having a kind that matches none of theirs.
Variant PreferencesBase::Cached(const orlend_ustring& section, const orlend_ustring& key) const
{
    const auto foundSection = m_cache.find(section);
    if (foundSection == m_cache.end())
    {
        return Variant();
    }
    const auto foundKey = foundSection->second.find(key);
    return foundKey == foundSection->second.end() ? Variant() : foundKey->second;
}

void PreferencesBase::Cache(const orlend_ustring& section, const orlend_ustring& key,
                            const Variant& value)
{
    // Missing sections and keys are created here, and an existing entry is replaced along with its
    // kind: after SetInt of 5 and then SetString of "a" on one key, only the text remains and
    // GetInt goes to the store.
    m_cache[section][key] = value;
}

int32_t PreferencesBase::GetInt(const orlend_ustring& section, const orlend_ustring& key,
                                int32_t defaultValue)
{
    const Variant cached = Cached(section, key);
    // No conversion between kinds: a cached double 2.5 does not answer GetInt, which then asks
    // ReadInt.
    if (cached.GetType() == Variant::kInt)
    {
        return cached.GetInt();
    }
    return ReadInt(section, key, defaultValue);
}

bool PreferencesBase::SetInt(const orlend_ustring& section, const orlend_ustring& key,
                             int32_t value)
{
    Cache(section, key, Variant(static_cast<int>(value)));
    // With write-through off, true means only that the value is in the cache; a store failure
    // cannot show up here.
    return m_writeThrough ? WriteInt(section, key, value) : true;
}

double PreferencesBase::GetDouble(const orlend_ustring& section, const orlend_ustring& key,
                                  double defaultValue)
{
    const Variant cached = Cached(section, key);
    if (cached.GetType() == Variant::kDouble)
    {
        return cached.GetDouble();
    }
    return ReadDouble(section, key, defaultValue);
}

bool PreferencesBase::SetDouble(const orlend_ustring& section, const orlend_ustring& key,
                                double value)
{
    Cache(section, key, Variant(value));
    return m_writeThrough ? WriteDouble(section, key, value) : true;
}

orlend_ustring PreferencesBase::GetString(const orlend_ustring& section, const orlend_ustring& key,
                                          const orlend_ustring& defaultValue)
{
    const Variant cached = Cached(section, key);
    if (cached.GetType() == Variant::kString)
    {
        return cached.GetString();
    }
    return ReadString(section, key, defaultValue);
}

bool PreferencesBase::SetString(const orlend_ustring& section, const orlend_ustring& key,
                                const orlend_ustring& value)
{
    Cache(section, key, Variant(value));
    return m_writeThrough ? WriteString(section, key, value) : true;
}

bool PreferencesBase::GetBool(const orlend_ustring& section, const orlend_ustring& key,
                              bool defaultValue)
{
    const Variant cached = Cached(section, key);
    if (cached.GetType() == Variant::kBool)
    {
        return cached.GetBool();
    }
    return ReadBool(section, key, defaultValue);
}

bool PreferencesBase::SetBool(const orlend_ustring& section, const orlend_ustring& key, bool value)
{
    Cache(section, key, Variant(value));
    return m_writeThrough ? WriteBool(section, key, value) : true;
}

std::vector<uint8_t> PreferencesBase::GetBinary(const orlend_ustring& section,
                                                const orlend_ustring& key,
                                                const std::vector<uint8_t>& defaultValue)
{
    return ReadBinary(section, key, defaultValue);
}

bool PreferencesBase::SetBinary(const orlend_ustring& section, const orlend_ustring& key,
                                const std::vector<uint8_t>& value)
{
    // Written at once whatever m_writeThrough says, because Flush has no copy of the bytes to
    // write later.
    return WriteBinary(section, key, value);
}

void PreferencesBase::Flush()
{
    for (const auto& [section, values] : m_cache)
    {
        // Values already written through are written again, as the cache does not record which
        // ones reached the store.
        for (const auto& [key, value] : values)
        {
            switch (value.GetType())
            {
            case Variant::kBool:
                WriteBool(section, key, value.GetBool());
                break;
            case Variant::kInt:
                WriteInt(section, key, value.GetInt());
                break;
            case Variant::kDouble:
                WriteDouble(section, key, value.GetDouble());
                break;
            case Variant::kString:
                WriteString(section, key, value.GetString());
                break;
            default:
                break;
            }
        }
    }
}

} // namespace orlend::prefs
