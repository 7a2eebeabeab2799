#pragma once

// The XML class registry: one process-wide map from the expanded name of an element
// (namespace URI, ":", local name; compared byte by byte, letter case counts) to the
// registration of the class stored in such elements.
//
// A registration enters itself in the registry when it is made and leaves it when it is
// destroyed; the registry owns nothing. Registrations are made explicitly at start-up: a
// class keeps its record as a function-local static in its static accessor, and the start-up
// function of its folder calls that accessor (see RegisterXMLClasses in xml/XMLLibrary.h for
// the classes of this folder). A later registration under a key replaces the earlier one.
//
// Interface thread only; no locking.

#include <map>
#include <string>

namespace orlend
{

class IXMLSerializableObject;

class XMLClassRegistration
{
public:
    // A new empty instance of the class, or null when none can be made.
    using Factory = IXMLSerializableObject* (*)();

    XMLClassRegistration(const char* className, const char* elementName, const char* namespaceUri,
                         int first, int second, Factory factory);
    XMLClassRegistration(const XMLClassRegistration&) = delete;
    XMLClassRegistration& operator=(const XMLClassRegistration&) = delete;
    ~XMLClassRegistration();

    const std::string& GetClassName() const { return m_className; }
    const std::string& GetElementName() const { return m_elementName; }
    const std::string& GetNamespaceUri() const { return m_namespaceUri; }
    // The namespace URI, ":" and the element name.
    const std::string& GetKey() const { return m_key; }
    int GetFirstValue() const { return m_first; }
    int GetSecondValue() const { return m_second; }

    // The factory's new instance; null without a factory or when it fails (out of memory
    // included).
    IXMLSerializableObject* Create() const;

private:
    std::string m_className;
    std::string m_elementName;
    std::string m_namespaceUri;
    std::string m_key;
    int m_first;
    int m_second;
    Factory m_factory;
};

using XMLClassRegistry = std::map<std::string, const XMLClassRegistration*>;

// The registry, made empty on first use; it is freed again when its last registration
// leaves it.
XMLClassRegistry& GetXMLClassRegistry();

// The registration stored under exactly this key, or null.
const XMLClassRegistration* FindXMLClassRegistration(const std::string& key);

// The key of the object's registration; empty when it has none.
std::string GetRegistrationKey(const IXMLSerializableObject* object);

} // namespace orlend
