/*
 * A static flag, set before the work starts, makes every InitXMLLibrary call after the first
 * return at once.
 */
#include "xml/XMLLibrary.h"

#include "xml/XmlVariant.h"

#include <tinyxml.h>

namespace orlend
{

void InitXMLLibrary()
{
    static bool initialised = false;
    if (initialised)
    {
        return;
    }
    initialised = true;
    TiXmlBase::SetCondenseWhiteSpace(false);
    RegisterXMLClasses();
}

void RegisterXMLClasses() {}

} // namespace orlend
