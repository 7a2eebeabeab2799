#pragma once

// The namespace conversions of the document-package vocabulary (references, document
// properties, preferences, typed values): every URI that such a document may carry, older
// hosts and paths included, mapped to the current URI that the readers look for. Keys
// compare exactly, case included. One process-wide instance, made on first use and never
// changed; users copy the entries they need.

#include "foundation/orlend_ustring.h"

#include <map>

namespace orlend
{

class OrlendNamespaceConversionMap
{
public:
    using Map = std::map<utils::orlend_ustring, utils::orlend_ustring>;

    virtual ~OrlendNamespaceConversionMap() = default;

    // The entries of the process-wide instance, made on the first call.
    static const Map& Instance();

    const Map& GetMap() const { return m_map; }

private:
    OrlendNamespaceConversionMap();

    Map m_map;
};

// Deletes the process-wide instance, if any; the next Instance makes a new one.
void ReleaseOrlendNamespaceConversionMap();

} // namespace orlend
