/*
 * Cuts an expanded name in two at its last colon.
 */
#include "xml/XMLNames.h"

namespace orlend
{

bool SplitExpandedName(const orlend::utils::orlend_ustring& name,
                       orlend::utils::orlend_ustring& namespaceUri,
                       orlend::utils::orlend_ustring& localName)
{
    // Searching from the end lets the URI hold colons: urn:x:item gives urn:x and item.
    size_t colon = name.rfind(u':');
    if (colon == std::u16string::npos)
    {
        namespaceUri.clear();
        localName = name;
        return false;
    }
    namespaceUri = name.substr(0, colon);
    localName = name.substr(colon + 1);
    return true;
}

} // namespace orlend
