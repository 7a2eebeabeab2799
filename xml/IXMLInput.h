#pragma once

// The typed XML reader: a parsed document walked like a cursor. The caller enters a child
// element by name, reads the entered element's text, its attributes and its named child
// elements as typed values, reads serialisable objects, and leaves the element again.
//
// Names are those of the writer (xml/IXMLOutput.h): plain, or expanded (namespace URI,
// colon, local name). Prefixes in the document are resolved through the namespace
// declarations of the entered elements, so a document reads the same whatever prefixes it
// uses; URIs of older documents are mapped to current ones through the conversions the
// caller adds. Element names compare without regard to letter case, attribute names with.
// An element counts as found when its name as written equals the wanted name turned into
// prefixed form, or when its expanded name (its own declarations included) equals the
// wanted one. An attribute is found under the prefixed form of the wanted name, or under any
// prefix that the entered elements bind to the wanted URI.
//
// Values are read by ScanXmlValue (xml/XMLValueText.h): leading white space is skipped, the
// scan stops at the first character that does not fit, and a number outside the target
// type's range fails the read. A failed typed read leaves its output unchanged; a failed
// text read of an attribute or child element leaves its output empty. Texts come back as
// the XML parser decoded them, entities decoded once. The 32-bit long of the documents is read
// through the int and unsigned int members (int32_t, uint32_t), with their range; the int64_t
// and uint64_t members (a C++ long here) read 64-bit values as the long long ones do.
//
// Untrusted documents are safe to read: a document nested deeper than kMaxXmlNestingDepth
// elements, or with an element of more than kMaxXmlAttributes attributes, is refused before
// it is parsed, and damaged text gives an error, never a crash.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <map>
#include <vector>

namespace orlend
{

class IXMLSerializableObject;
class XMLClassRegistration;

// The deepest element nesting a document may have.
inline constexpr int kMaxXmlNestingDepth = 256;
// The most attributes one element may have.
inline constexpr int kMaxXmlAttributes = 256;

class IXMLInput
{
public:
    using ustring = orlend::utils::orlend_ustring;
    // Old namespace URI to current URI.
    using NamespaceConversions = std::map<ustring, ustring>;

    virtual ~IXMLInput() = default;

    // The current element's name, expanded or as written; false when none is entered.
    virtual bool GetElementName(ustring* name, bool expand) = 0;
    virtual bool GetElementName(ustring* name) = 0;
    // An expanded name in the prefixed form of the document (the bare local name when the
    // URI is the default namespace); a name whose URI is not declared comes back unchanged.
    virtual ustring ToPrefixedName(const ustring& name) = 0;
    // A name as written in the document in expanded form; a bare name takes the default
    // namespace, an undeclared prefix stays in place.
    virtual ustring ToExpandedName(const ustring& name) = 0;
    // The prefix bound to the URI, innermost first; "xml" for the xml namespace; otherwise
    // the URI itself.
    virtual ustring LookupPrefix(const ustring& namespaceUri) = 0;
    // The URI bound to the prefix, innermost first; the xml namespace for "xml"; otherwise
    // the prefix itself.
    virtual ustring LookupNamespace(const ustring& prefix) = 0;

    // The current element's text: its first child node when that is a text (CDATA
    // included), else empty. False only when no element is entered.
    virtual bool ReadText(ustring* text) = 0;
    // The current element's text as a value.
    virtual bool ReadValue(bool* value) = 0;
    virtual bool ReadValue(long long* value) = 0;
    virtual bool ReadValue(int64_t* value) = 0;
    virtual bool ReadValue(unsigned char* value) = 0;
    virtual bool ReadValue(unsigned long long* value) = 0;
    virtual bool ReadValue(uint64_t* value) = 0;
    virtual bool ReadValue(unsigned int* value) = 0;
    virtual bool ReadValue(int* value) = 0;
    virtual bool ReadValue(char* value) = 0;
    virtual bool ReadValue(unsigned short* value) = 0;
    virtual bool ReadValue(short* value) = 0;
    virtual bool ReadValue(float* value) = 0;
    virtual bool ReadValue(double* value) = 0;
    virtual bool ReadString(ustring* text) = 0;
    // The current element's text when its length is that of a date (10), a date and time
    // (19) or a date and time with zone (20 or more); the text is not parsed here.
    virtual bool ReadDateTime(ustring* text) = 0;

    // Enters the first child element of the current element (of the document when none is
    // entered) that has the name.
    [[nodiscard]] virtual bool EnterElement(const ustring& name) = 0;
    virtual bool EnterFirstElement() = 0;
    // Leaves the current element whatever the name; nothing when none is entered.
    virtual void LeaveElement(const ustring& name) = 0;
    // Moves to the next sibling element (of the name); false, and nothing changes, when
    // there is none.
    virtual bool EnterNextElement() = 0;
    virtual bool EnterNextElement(const ustring& name) = 0;

    // An attribute of the current element as a value; false when it is absent or does not
    // read.
    virtual bool ReadAttribute(const ustring& name, bool* value) = 0;
    virtual bool ReadAttribute(const ustring& name, unsigned char* value) = 0;
    virtual bool ReadAttribute(const ustring& name, unsigned long long* value) = 0;
    virtual bool ReadAttribute(const ustring& name, uint64_t* value) = 0;
    virtual bool ReadAttribute(const ustring& name, unsigned int* value) = 0;
    virtual bool ReadAttribute(const ustring& name, long long* value) = 0;
    virtual bool ReadAttribute(const ustring& name, int64_t* value) = 0;
    virtual bool ReadAttribute(const ustring& name, char* value) = 0;
    virtual bool ReadAttribute(const ustring& name, unsigned short* value) = 0;
    virtual bool ReadAttribute(const ustring& name, short* value) = 0;
    virtual bool ReadAttribute(const ustring& name, int* value) = 0;
    virtual bool ReadAttribute(const ustring& name, float* value) = 0;
    virtual bool ReadAttribute(const ustring& name, double* value) = 0;
    virtual bool ReadAttribute(const ustring& name, ustring* text) = 0;
    virtual bool ReadAttributeString(const ustring& name, ustring* text) = 0;
    virtual bool ReadDateTimeAttribute(const ustring& name, ustring* text) = 0;
    // An attribute of the form "id" and a number (id7).
    virtual bool ReadReferenceAttribute(const ustring& name, uint32_t* reference) = 0;
    // The named child's text as comma-separated bytes, appended to the vector (which is not
    // emptied). A missing child or empty text appends nothing and succeeds; a piece of more
    // than 4 characters or above 255 ends the read with false, keeping the bytes before it;
    // a piece that holds no number gives 0.
    virtual bool ReadByteList(const ustring& name, std::vector<unsigned char>* bytes) = 0;

    // The text of the named child element as a value; false when the child is absent, empty
    // or does not read.
    virtual bool ReadElement(const ustring& name, bool* value) = 0;
    virtual bool ReadElement(const ustring& name, long long* value) = 0;
    virtual bool ReadElement(const ustring& name, int64_t* value) = 0;
    virtual bool ReadElement(const ustring& name, unsigned char* value) = 0;
    virtual bool ReadElement(const ustring& name, unsigned long long* value) = 0;
    virtual bool ReadElement(const ustring& name, uint64_t* value) = 0;
    virtual bool ReadElement(const ustring& name, unsigned int* value) = 0;
    virtual bool ReadElement(const ustring& name, char* value) = 0;
    virtual bool ReadElement(const ustring& name, unsigned short* value) = 0;
    virtual bool ReadElement(const ustring& name, short* value) = 0;
    virtual bool ReadElement(const ustring& name, int* value) = 0;
    virtual bool ReadElement(const ustring& name, float* value) = 0;
    virtual bool ReadElement(const ustring& name, double* value) = 0;
    // The child's text; true with empty text when it has none.
    virtual bool ReadElement(const ustring& name, ustring* text) = 0;
    virtual bool ReadElementString(const ustring& name, ustring* text) = 0;
    virtual bool ReadDateTimeElement(const ustring& name, ustring* text) = 0;

    // A new object of the registration's class read from the child named by its key; the
    // object is stored through the pointer (also when its read fails) and then belongs to
    // the caller.
    [[nodiscard]] virtual bool ReadObject(IXMLSerializableObject** object,
                                          const XMLClassRegistration* registration) = 0;
    // The object reads itself from the child of the name (its registration key when empty).
    [[nodiscard]] virtual bool ReadObjectAs(IXMLSerializableObject* object,
                                            const ustring& name) = 0;
    [[nodiscard]] virtual bool ReadObject(IXMLSerializableObject* object) = 0;
    // An object of any registered class from the first child element: the class is found
    // by the child's expanded name. The reader is back on the current element afterwards.
    [[nodiscard]] virtual bool ReadAnyObject(IXMLSerializableObject** object) = 0;

    // Adds conversions for elements entered from now on; an old URI already present keeps
    // its earlier conversion.
    virtual void AddNamespaceConversions(const NamespaceConversions& conversions) = 0;

    // Stored for callers and returned unchanged.
    virtual void SetUserValue(int32_t value) = 0;
    virtual int32_t GetUserValue() const = 0;
    virtual void SetContext(const ustring& context) = 0;
    virtual ustring GetContext() const = 0;
};

// Where parsing failed. The reader from CreateXMLInputFromText implements it as well:
// dynamic_cast<IXMLError*>(input).
class IXMLError
{
public:
    virtual ~IXMLError() = default;
    virtual bool HasError() = 0;
    // The parser's description and the row and column where it stopped, both counted from
    // 1; nothing is written unless all three outputs are given and there is an error.
    virtual void GetError(orlend::utils::orlend_ustring* message, int* row, int* column) = 0;
};

// A reader on the file at the path; null when it cannot be read or does not parse.
IXMLInput* CreateXMLInputFromFile(const orlend::utils::orlend_ustring& path);
// A reader on the null-terminated UTF-8 text, also when it does not parse (IXMLError tells).
IXMLInput* CreateXMLInputFromText(const char* utf8);

} // namespace orlend
