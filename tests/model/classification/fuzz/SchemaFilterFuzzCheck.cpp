/*
 * Loads arbitrary bytes as a filter text and returns false when the result breaks a rule. A
 * refused text must leave both lists empty. After an accepted one, the listed names must be clean,
 * and the filter is queried with its own entries, which it must not report as hidden.
 */
#include "tests/model/classification/fuzz/SchemaFilterFuzzCheck.h"

#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaFilter.h"
#include "model/classification/CSchemaType.h"

namespace classificationtest
{
namespace
{

using orlend::utils::orlend_ustring;

// Braces and the comment mark are grammar, so a name that holds them was split wrongly: "a/b"
// passes, "a//b" does not. Trim works in place, hence the copy; a difference means that outer
// whitespace was left on.
bool IsCleanName(const orlend_ustring& name)
{
    if (name.empty() || name.find_first_of(u"{}") != orlend_ustring::npos ||
        name.find(u"//") != orlend_ustring::npos)
    {
        return false;
    }
    orlend_ustring trimmed = name;
    trimmed.Trim();
    return trimmed == name;
}

} // namespace

bool CheckSchemaFilterInput(const uint8_t* data, size_t size)
{
    orlend::model::CSchemaFilter filter;
    if (!filter.LoadText(reinterpret_cast<const char*>(data), size))
    {
        return filter.GetTypeLists().empty() && filter.GetGlobalList().empty();
    }
    for (const orlend_ustring& name : filter.GetGlobalList())
    {
        if (!IsCleanName(name))
        {
            return false;
        }
    }
    for (const auto& [type, names] : filter.GetTypeLists())
    {
        // Names after an empty line inside a block belong to the entry of the empty name.
        if (!type.empty() && !IsCleanName(type))
        {
            return false;
        }
        // Queries by names without colons: a colon makes a local name that another entry
        // may list.
        const bool plainType = type.find(u':') == orlend_ustring::npos;
        orlend::model::CSchemaType listed(type);
        if (plainType && !type.empty() && filter.IsTypeHidden(&listed))
        {
            return false;
        }
        for (const orlend_ustring& name : names)
        {
            if (!IsCleanName(name))
            {
                return false;
            }
            orlend::model::CSchemaAttribute attribute(name);
            // A type's own set decides before the global list, so a name in it must be shown even
            // when the global list has it too.
            if (plainType && !type.empty() && name.find(u':') == orlend_ustring::npos &&
                filter.IsAttributeHidden(&listed, &attribute))
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace classificationtest
