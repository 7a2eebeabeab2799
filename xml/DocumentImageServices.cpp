/*
 * Keeps one process-wide pointer to the installed image services; the setter hands back the
 * earlier pointer so that a caller can restore it.
 */
#include "xml/DocumentImageServices.h"

namespace orlend
{
namespace
{

IDocumentImageServices* g_services = nullptr;

} // namespace

IDocumentImageServices* SetDocumentImageServices(IDocumentImageServices* services)
{
    IDocumentImageServices* previous = g_services;
    g_services = services;
    return previous;
}

IDocumentImageServices* GetDocumentImageServices()
{
    return g_services;
}

} // namespace orlend
