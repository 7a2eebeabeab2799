/*
 * Starts the modified time as a copy of the created one.
 */
#include "xml/DocumentProperties.h"

namespace orlend
{

DocumentProperties::DocumentProperties()
    : m_thumbnail(u"doc_thumbnail.png"), m_generatorName(u"unknown"), m_modified(m_created)
{
}

} // namespace orlend
