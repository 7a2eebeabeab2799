#pragma once

// An object stored as an XML element of its own. Its class registers the expanded name of
// its element with a factory (XMLClassRegistration), so that a reader can create an empty
// instance when it meets the element and let the instance read itself; a writer names the
// element by the same registration.

#include "foundation/orlend_ustring.h"

namespace orlend
{

class IXMLInput;
class IXMLOutput;
class XMLClassRegistration;

class IXMLSerializableObject
{
public:
    virtual ~IXMLSerializableObject() = default;

    // The registration of the object's class; every class also has a static accessor that
    // returns the same record.
    virtual const XMLClassRegistration* GetXMLClassRegistration() const = 0;
    // Writes the object's attributes and child elements into the writer's innermost open
    // element.
    virtual bool WriteXML(IXMLOutput* output) = 0;
    // Reads the attributes and child elements of the reader's current element.
    virtual bool ReadXML(IXMLInput* input) = 0;
    // Called by the writer instead of writing an element when IsWrittenAsElement says no.
    virtual bool WriteWithoutElement(IXMLOutput* /*output*/) { return true; }
    // Asked right after the reader created this instance for an element: a non-null answer
    // is used in its place and this instance is deleted.
    virtual IXMLSerializableObject* GetReadReplacement(IXMLInput* /*input*/) { return nullptr; }
    // The argument is the writer's context text (IXMLOutput::GetContext).
    virtual bool IsWrittenAsElement(const orlend::utils::orlend_ustring& context) = 0;
};

} // namespace orlend
