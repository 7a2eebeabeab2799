/*
 * Keeps each enumeration as two parallel arrays, filled together by createMetaEnum so that one
 * index serves both, and searches them from the front in either direction.
 */
#include "platform/engine/VLCore/vlMetaEnum.h"

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlString.h"

#include <cstring>

namespace Vor::Core
{

vlMetaEnum* vlMetaEnum::createMetaEnum(const char* name, const char* const* names,
                                       const int32_t* values, uint32_t count)
{
    auto* metaEnum = new (vlArkCore::getSystemMemoryPool()) vlMetaEnum();
    vlInternalStringPool* pool = vlInternalStringPool::getDefault();
    metaEnum->_name = pool->setString(name);
    // A missing table leaves the enumeration empty whatever count says; getvlEnumMetaEnum passes
    // two nulls for just that.
    if (names != nullptr && values != nullptr)
    {
        metaEnum->_names.reserve(count);
        metaEnum->_values.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            metaEnum->_names.push_back(pool->setString(names[i]));
            metaEnum->_values.push_back(values[i]);
        }
    }
    return metaEnum;
}

const char* vlMetaEnum::getNameAt(uint32_t index) const
{
    return index < _names.size() ? _names[index] : nullptr;
}

// An index past the end gives 0, which can also be a real value, so compare the index with
// getCount() first.
int32_t vlMetaEnum::getValueAt(uint32_t index) const
{
    return index < _values.size() ? _values[index] : 0;
}

// The output is written only on a match; after false it still holds what the caller put there.
bool vlMetaEnum::getValue(const char* name, int32_t& value) const
{
    if (name == nullptr)
        return false;
    for (size_t i = 0; i < _names.size(); ++i)
    {
        if (std::strcmp(_names[i], name) == 0)
        {
            value = _values[i];
            return true;
        }
    }
    return false;
}

const char* vlMetaEnum::getNameOfValue(int32_t value) const
{
    for (size_t i = 0; i < _values.size(); ++i)
        if (_values[i] == value)
            return _names[i];
    return nullptr;
}

vlMetaEnum* getvlEnumMetaEnum()
{
    static vlMetaEnum* generic = vlMetaEnum::createMetaEnum("vlEnum", nullptr, nullptr, 0);
    return generic;
}

} // namespace Vor::Core
