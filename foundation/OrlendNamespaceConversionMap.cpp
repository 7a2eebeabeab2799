/*
 * Builds one lookup table from older and current namespace URIs to the current ones. The
 * constructor fills it completely, Instance creates it on first use and hands out its map, and the
 * release function deletes it. The pointer has no lock, so first use and release must not run at
 * the same time on different threads.
 */
#include "foundation/OrlendNamespaceConversionMap.h"

#include "foundation/NamespaceUris.h"

#include <string>

namespace orlend
{

using utils::orlend_ustring;

namespace
{

OrlendNamespaceConversionMap* g_instance = nullptr;

orlend_ustring Uri(const char* host, const char* path)
{
    return orlend_ustring(std::string(host) + path);
}

} // namespace

OrlendNamespaceConversionMap::OrlendNamespaceConversionMap()
{
    using namespace xmlns;
    const struct
    {
        const char* host;
        const char* path;
        const char* current;
    } older[] = {
        {kOlderHost, "/schemas/1.0/references", kReferences},
        {kOlderHost, "/schemas/1.0/documentproperties", kDocumentProperties},
        {kOlderHost, "/schemas/1.0/preferences", kPreferences},
        {kOlderHost, "/schemas/1.0/types", kTypes},
        {kOldestHost, "/schemas/tarvio/1.0/references", kReferences},
        {kOldestHost, "/schemas/tarvio/1.0/documentproperties", kDocumentProperties},
        {kOldestHost, "/schemas/orlend/preferences", kPreferences},
        {kOldestHost, "/schemas/orlend/types", kTypes},
        {kOldestHost, "/schemas/tarvio/preferences", kPreferences},
    };
    for (const auto& entry : older)
    {
        m_map[Uri(entry.host, entry.path)] = orlend_ustring(entry.current);
    }
    // Current URIs map to themselves, so a reader can look up whatever URI a document carries
    // without first testing its age.
    for (const char* current :
         {kReferences, kDocumentProperties, kPreferences, kTypes, kXmlSchemaInstance})
    {
        m_map[orlend_ustring(current)] = orlend_ustring(current);
    }
}

const OrlendNamespaceConversionMap::Map& OrlendNamespaceConversionMap::Instance()
{
    if (g_instance == nullptr)
    {
        g_instance = new OrlendNamespaceConversionMap();
    }
    return g_instance->m_map;
}

void ReleaseOrlendNamespaceConversionMap()
{
    // References obtained from Instance dangle after this; clearing the pointer lets the next call
    // build a new map.
    delete g_instance;
    g_instance = nullptr;
}

} // namespace orlend
