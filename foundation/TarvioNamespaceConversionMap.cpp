/*
 * Builds the table that turns older namespace URIs of the model documents into the current ones.
 * The constructor starts from the entries of the document-package map, then adds the older
 * spellings and finally the current ones. Instance creates the single object on demand, and the
 * release function deletes it.
 */
#include "foundation/TarvioNamespaceConversionMap.h"

#include "foundation/NamespaceUris.h"
#include "foundation/OrlendNamespaceConversionMap.h"

#include <string>

namespace tarvio
{

using orlend::utils::orlend_ustring;

namespace
{

TarvioNamespaceConversionMap* g_instance = nullptr;

orlend_ustring Uri(const char* host, const char* path)
{
    return orlend_ustring(std::string(host) + path);
}

} // namespace

TarvioNamespaceConversionMap::TarvioNamespaceConversionMap()
    : m_map(orlend::OrlendNamespaceConversionMap::Instance())
{
    using namespace orlend::xmlns;
    const struct
    {
        const char* host;
        const char* path;
        const char* current;
    } older[] = {
        {kOlderHost, "/schemas/tarvio/1.0/material", kMaterial},
        {kOlderHost, "/schemas/tarvio/1.0/npr", kNpr},
        {kOlderHost, "/schemas/tarvio/1.0/style", kStyle},
        {kOlderHost, "/schemas/tarvio/1.0/wmlist", kWatermarkList},
        {kOlderHost, "/schemas/tarvio/1.0/classification", kClassification},
        {kOldestHost, "/schemas/orlend/material", kMaterial},
        {kOldestHost, "/schemas/orlend/npr", kNpr},
        {kOldestHost, "/schemas/orlend/style", kStyle},
        {kOldestHost, "/schemas/orlend/wmlist", kWatermarkList},
    };
    // Assignment through the index operator replaces an entry already taken from the
    // document-package map under the same key.
    for (const auto& entry : older)
    {
        m_map[Uri(entry.host, entry.path)] = orlend_ustring(entry.current);
    }
    // Current URIs map to themselves, so a lookup succeeds for new documents as well as old ones.
    for (const char* current :
         {kMaterial, kNpr, kStyle, kWatermarkList, kMetadata, kClassification, kXmlSchemaInstance})
    {
        m_map[orlend_ustring(current)] = orlend_ustring(current);
    }
}

const TarvioNamespaceConversionMap::Map& TarvioNamespaceConversionMap::Instance()
{
    if (g_instance == nullptr)
    {
        g_instance = new TarvioNamespaceConversionMap();
    }
    return g_instance->m_map;
}

void ReleaseTarvioNamespaceConversionMap()
{
    delete g_instance;
    // Clearing the pointer lets a later Instance call build a new map; references handed out
    // earlier are no longer valid.
    g_instance = nullptr;
}

} // namespace tarvio
