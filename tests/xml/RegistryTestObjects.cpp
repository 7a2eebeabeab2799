/*
 * Gives the tests objects whose deletion, replacement and XML form can be observed. The
 * registration holds MakeRecord as its factory, so a record made through it starts with default
 * values and is then filled by ReadXML. WriteXML and ReadXML are a pair and must keep using the
 * same names. GetReadReplacement looks at the element first and may supply another object in place
 * of the one being read.
 */
#include "tests/xml/RegistryTestObjects.h"

#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

namespace xml_tests
{
namespace
{

orlend::IXMLSerializableObject* MakeRecord()
{
    return new TestRecord;
}

// Builds the expanded form "uri:local", which the label elements use; the attributes go by bare
// names.
orlend::utils::orlend_ustring Name(const char* local)
{
    return orlend::utils::orlend_ustring(kTestNamespace) + u":" +
           orlend::utils::orlend_ustring(local);
}

} // namespace

CountedObject::~CountedObject()
{
    // Null means that the test does not track this object. Otherwise the flag has to outlive the
    // object.
    if (m_deleted != nullptr)
    {
        *m_deleted = true;
    }
}

const orlend::XMLClassRegistration* CountedObject::GetXMLClassRegistration() const
{
    return nullptr;
}

const orlend::XMLClassRegistration& TestRecord::Registration()
{
    // Built on the first call and kept, so each call returns the same registration address.
    static orlend::XMLClassRegistration registration("TestRecord", "record", kTestNamespace, 0, 0,
                                                     &MakeRecord);
    return registration;
}

const orlend::XMLClassRegistration* TestRecord::GetXMLClassRegistration() const
{
    return &Registration();
}

bool TestRecord::WriteXML(orlend::IXMLOutput* output)
{
    output->WriteAttribute(u"number", number);
    output->WriteTextElement(Name("label"), label);
    // Returned after the output has been written, so a test can report a failure with the content
    // already there.
    return writeResult;
}

bool TestRecord::ReadXML(orlend::IXMLInput* input)
{
    bool ok = input->ReadAttribute(u"number", &number);
    // The read stands to the left of "&&", so the label is read even when the number was missing.
    ok = input->ReadElement(Name("label"), &label) && ok;
    return ok;
}

orlend::IXMLSerializableObject* TestRecord::GetReadReplacement(orlend::IXMLInput* input)
{
    int replace = 0;
    // A missing or unreadable attribute, or a number other than 1, gives null and no replacement.
    if (input->ReadAttribute(u"replace", &replace) && replace == 1)
    {
        ++s_replacementsMade;
        return new TestRecord(-1, u"replacement");
    }
    return nullptr;
}

bool TestRecord::IsWrittenAsElement(const orlend::utils::orlend_ustring& context)
{
    return context != u"inline";
}

bool TestRecord::WriteWithoutElement(orlend::IXMLOutput* output)
{
    return output->WriteTextElement(Name("inlined"), label);
}

} // namespace xml_tests
