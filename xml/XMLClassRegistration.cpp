/*
 * Builds and serves the process-wide map from element key to class registration. Each constructor
 * adds its record through GetXMLClassRegistry, which allocates the map when there is none, and
 * each destructor takes its own record out, deleting the map once it is empty.
 * FindXMLClassRegistration only looks and never allocates.
 */
#include "xml/XMLClassRegistration.h"

#include "xml/IXMLSerializableObject.h"

#include <new>

namespace orlend
{
namespace
{

XMLClassRegistry* g_registry = nullptr;

} // namespace

XMLClassRegistry& GetXMLClassRegistry()
{
    if (g_registry == nullptr)
    {
        g_registry = new XMLClassRegistry;
    }
    return *g_registry;
}

const XMLClassRegistration* FindXMLClassRegistration(const std::string& key)
{
    if (g_registry == nullptr)
    {
        return nullptr;
    }
    auto found = g_registry->find(key);
    return found == g_registry->end() ? nullptr : found->second;
}

// Members are initialised in declaration order, so m_key must stay declared after the two strings
// it joins. Namespace "u" and element "a" give "u:a"; null for both gives ":".
XMLClassRegistration::XMLClassRegistration(const char* className, const char* elementName,
                                           const char* namespaceUri, int first, int second,
                                           Factory factory)
    : m_className(className != nullptr ? className : ""),
      m_elementName(elementName != nullptr ? elementName : ""),
      m_namespaceUri(namespaceUri != nullptr ? namespaceUri : ""),
      m_key(m_namespaceUri + ":" + m_elementName), m_first(first), m_second(second),
      m_factory(factory)
{
    GetXMLClassRegistry()[m_key] = this;
}

XMLClassRegistration::~XMLClassRegistration()
{
    if (g_registry == nullptr)
    {
        return;
    }
    // Only this record's own entry goes: a later registration that replaced it under the same
    // key stays in force.
    auto found = g_registry->find(m_key);
    if (found != g_registry->end() && found->second == this)
    {
        g_registry->erase(found);
    }
    // Freeing the emptied map ends any reference taken earlier from GetXMLClassRegistry; the next
    // registration allocates a new map.
    if (g_registry->empty())
    {
        delete g_registry;
        g_registry = nullptr;
    }
}

std::string GetRegistrationKey(const IXMLSerializableObject* object)
{
    const XMLClassRegistration* registration =
        object != nullptr ? object->GetXMLClassRegistration() : nullptr;
    return registration != nullptr ? registration->GetKey() : std::string();
}

IXMLSerializableObject* XMLClassRegistration::Create() const
{
    if (m_factory == nullptr)
    {
        return nullptr;
    }
    try
    {
        return m_factory();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace orlend
