/*
 * Parses arbitrary bytes as an XML document and walks whatever came out, trying each kind of read
 * on every element it reaches. Results of the reads are ignored, because a refused value is fine;
 * what counts is that the reader's position is the same after the walk as before. A broken
 * position travels up the recursion as false.
 */
#include "tests/xml/fuzz/XmlReaderFuzzCheck.h"

#include "xml/IXMLInput.h"
#include "xml/IXMLSerializableObject.h"
#include "xml/XMLLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace xml_tests
{
namespace
{

using orlend::utils::orlend_ustring;

// Reads everything the current element offers, then its children; false when the reader
// does not come back to the element it started on.
bool WalkCurrent(orlend::IXMLInput& input, int depth)
{
    // The name is kept to leave the element's children later and to compare the position at the
    // end.
    orlend_ustring name;
    if (!input.GetElementName(&name))
    {
        return false;
    }
    orlend_ustring text;
    input.ReadText(&text);
    int number = 0;
    double real = 0;
    unsigned char byte = 0;
    long long wide = 0;
    input.ReadValue(&number);
    input.ReadValue(&real);
    input.ReadValue(&byte);
    input.ReadValue(&wide);
    input.ReadDateTime(&text);
    input.ReadAttribute(u"type", &number);
    input.ReadAttribute(u"x", &real);
    input.ReadAttribute(u"id", &text);
    uint32_t reference = 0;
    input.ReadReferenceAttribute(u"id", &reference);
    std::vector<unsigned char> bytes;
    input.ReadByteList(u"bytes", &bytes);
    input.ReadElement(name, &text);

    orlend::IXMLSerializableObject* object = nullptr;
    // Whether it read or not, what it made (if anything) goes.
    (void)input.ReadAnyObject(&object);
    delete object;

    if (input.EnterFirstElement())
    {
        do
        {
            if (!WalkCurrent(input, depth + 1))
            {
                return false;
            }
        } while (input.EnterNextElement());
        input.LeaveElement(name);
    }
    orlend_ustring after;
    return input.GetElementName(&after) && after == name;
}

} // namespace

bool CheckXmlReaderInput(const uint8_t* data, size_t size)
{
    orlend::InitXMLLibrary();
    // The parser gets a C string, so the document ends at the first zero byte: "<a/>", a zero and
    // "<b/>" is read as "<a/>".
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
    if (input == nullptr)
    {
        return false;
    }
    if (input->EnterFirstElement())
    {
        if (!WalkCurrent(*input, 1))
        {
            return false;
        }
        input->LeaveElement(u"");
    }
    orlend_ustring name;
    // Outside the top element there is no current name, so a name found here means the walk didn't
    // return to the start.
    return !input->GetElementName(&name);
}

} // namespace xml_tests
