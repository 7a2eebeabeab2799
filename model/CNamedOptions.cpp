/*
 * Keeps free-form options in an ordered map from key text to typed value. Any key is accepted, so
 * options read from a model file need no declaration here first. Positions follow the key order
 * and shift when a key is inserted or removed.
 */
#include "model/CNamedOptions.h"

#include <iterator>

namespace orlend::model
{

utils::orlend_ustring CNamedOptions::GetName() const
{
    return utils::orlend_ustring("NamedOptions");
}

utils::orlend_ustring CNamedOptions::GetKeyAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return utils::orlend_ustring();
    }
    // std::next steps from node to node, so listing every key by index takes quadratic time.
    return utils::orlend_ustring(std::next(m_options.begin(), index)->first);
}

bool CNamedOptions::SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value)
{
    if (value.IsEmpty())
    {
        m_options.erase(key.ToUtf8());
    }
    else
    {
        m_options.insert_or_assign(key.ToUtf8(), value);
    }
    return true;
}

utils::CTypedValue CNamedOptions::GetOption(const utils::orlend_ustring& key) const
{
    const auto found = m_options.find(key.ToUtf8());
    return found != m_options.end() ? found->second : utils::CTypedValue();
}

bool CNamedOptions::IsSaved(const utils::orlend_ustring& /*key*/) const
{
    return true;
}

bool CNamedOptions::HasKeyFlag(const utils::orlend_ustring& /*key*/) const
{
    return false;
}

} // namespace orlend::model
