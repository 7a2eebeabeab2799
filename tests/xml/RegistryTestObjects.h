#pragma once

// Serialisable test classes: a counted object that records its deletion, and a small record
// with a number and a text that writes and reads itself.

#include "foundation/orlend_ustring.h"
#include "xml/XMLSerializableObjectBase.h"

namespace orlend
{
class XMLClassRegistration;
}

namespace xml_tests
{

inline constexpr char kTestNamespace[] = "http://test.example/schemas/record";

class CountedObject : public orlend::XMLSerializableObjectBase
{
public:
    explicit CountedObject(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~CountedObject() override;
    const orlend::XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(orlend::IXMLOutput*) override { return true; }
    bool ReadXML(orlend::IXMLInput*) override { return true; }

private:
    bool* m_deleted;
};

// "record" in kTestNamespace, with attribute "number" and element "label". An object made
// with replace set answers a replacement (a record with number -1) when it is read.
class TestRecord : public orlend::XMLSerializableObjectBase
{
public:
    TestRecord() = default;
    TestRecord(int numberValue, const orlend::utils::orlend_ustring& labelText)
        : number(numberValue), label(labelText)
    {
    }
    static const orlend::XMLClassRegistration& Registration();
    const orlend::XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(orlend::IXMLOutput* output) override;
    bool ReadXML(orlend::IXMLInput* input) override;
    orlend::IXMLSerializableObject* GetReadReplacement(orlend::IXMLInput* input) override;
    bool IsWrittenAsElement(const orlend::utils::orlend_ustring& context) override;
    bool WriteWithoutElement(orlend::IXMLOutput* output) override;

    int number = 0;
    orlend::utils::orlend_ustring label;
    // Read and write results to hand back.
    bool writeResult = true;
    // Replaced by a record of number -1 when the element's "replace" attribute is 1.
    static inline int s_replacementsMade = 0;
};

} // namespace xml_tests
