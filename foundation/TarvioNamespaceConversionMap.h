#pragma once

// The namespace conversions of the model documents (materials, edge styles, styles,
// watermark lists, metadata, classifications) together with every entry of the
// document-package map: what the style and classification documents hand to their
// readers. Keys compare exactly, case included. One process-wide instance, made on first
// use and never changed.

#include "foundation/orlend_ustring.h"

#include <map>

namespace tarvio
{

class TarvioNamespaceConversionMap
{
public:
    using Map = std::map<orlend::utils::orlend_ustring, orlend::utils::orlend_ustring>;

    virtual ~TarvioNamespaceConversionMap() = default;

    // The entries of the process-wide instance, made on the first call (the
    // document-package map is made first when needed).
    static const Map& Instance();

    const Map& GetMap() const { return m_map; }

private:
    TarvioNamespaceConversionMap();

    Map m_map;
};

// Deletes the process-wide instance, if any; the application's exit calls it before
// orlend::ReleaseOrlendNamespaceConversionMap.
void ReleaseTarvioNamespaceConversionMap();

} // namespace tarvio
