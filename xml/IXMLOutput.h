#pragma once

// The typed XML writer. A writer is made for a file or a narrow output stream with its root
// element open; the caller nests BeginElement/EndElement pairs below the root and writes
// attributes, text, leaf elements and serialisable objects in between. The document is
// built in memory and reaches its target only through Save, which reports whether it got
// there; destroying a writer that was not saved writes nothing.
//
// Names. Every element and attribute name is either a plain name without a colon, used as it
// stands, or an expanded name: a namespace URI, a colon and the local name, split at the last
// colon (the URI may hold colons itself). The writer writes an expanded name with the prefix
// bound to its URI in the open elements, the innermost binding first. A URI that is not bound
// gets a generated prefix "n0", "n1"... (counted per writer), declared at once on the innermost
// open element, so that the declaration for an element's own namespace stands on its parent.
// An element whose URI is bound to the empty prefix is written with its bare local name; an
// attribute never is, as an unprefixed attribute belongs to no namespace: it gets a prefix of
// its own. The URI of the xml namespace takes the prefix "xml" without a declaration. Callers
// never pass prefixed names: "dp:title" means the URI "dp". A plain element name lies in the
// default namespace in force where it is written, as XML has it.
//
// Values become text by XmlValueText (xml/XMLValueText.h): locale-independent, doubles with 17
// and floats with 9 significant digits. Integers keep their width: the 32-bit long of the
// documents is the int32_t (int) and uint32_t (unsigned int) member, and a C++ long (64 bits
// here, so int64_t and size_t) takes a 64-bit member as long long does, never cut to 32 bits. Texts
// go into the document as UTF-8 and are escaped when it is printed.
//
// Printing. A stream target and GetDocumentText get the compact form: the declaration followed
// by the root, no indentation and no line breaks. A file gets one element a line, indented by
// four spaces a level, an element that holds text on one line (so no indentation enters a
// text), lines ending in carriage return and line feed. A file is replaced atomically: the
// document goes to a new file in the target's folder, is flushed to the disk and renamed over
// the target, so a failed save leaves the old file as it was.
//
// Operations on a writer whose root has been ended do nothing and report false.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace orlend
{

class IXMLSerializableObject;

class IXMLOutput
{
public:
    using ustring = orlend::utils::orlend_ustring;

    virtual ~IXMLOutput() = default;

    // A new child element of the innermost open one, which becomes the innermost; the value's
    // text, when it is not empty, becomes its first text node. False when no element is open
    // or the UTF-8 text is null.
    virtual bool BeginElement(const ustring& name, bool value) = 0;
    virtual bool BeginElement(const ustring& name, unsigned long long value) = 0;
    virtual bool BeginElement(const ustring& name, long long value) = 0;
    virtual bool BeginElement(const ustring& name, uint64_t value) = 0;
    virtual bool BeginElement(const ustring& name, uint32_t value) = 0;
    virtual bool BeginElement(const ustring& name, int64_t value) = 0;
    virtual bool BeginElement(const ustring& name, int value) = 0;
    virtual bool BeginElement(const ustring& name, float value) = 0;
    virtual bool BeginElement(const ustring& name, double value) = 0;
    virtual bool BeginElement(const ustring& name, const char* utf8) = 0;
    virtual bool BeginElement(const ustring& name, const ustring& text) = 0;
    virtual bool BeginElement(const ustring& name) = 0;
    bool BeginElement(const ustring& name, const char16_t* text)
    {
        return BeginElement(name, ustring(text));
    }

    // Closes the innermost open element whatever the name; false when none is open.
    virtual bool EndElement(const ustring& name) = 0;

    // Sets the attribute on the innermost open element: an attribute of the same name keeps
    // its place and takes the new value. A null UTF-8 text writes nothing.
    virtual bool WriteAttribute(const ustring& name, bool value) = 0;
    virtual bool WriteAttribute(const ustring& name, unsigned char value) = 0;
    virtual bool WriteAttribute(const ustring& name, unsigned long long value) = 0;
    virtual bool WriteAttribute(const ustring& name, uint64_t value) = 0;
    virtual bool WriteAttribute(const ustring& name, unsigned int value) = 0;
    virtual bool WriteAttribute(const ustring& name, long long value) = 0;
    virtual bool WriteAttribute(const ustring& name, int64_t value) = 0;
    virtual bool WriteAttribute(const ustring& name, const char* utf8) = 0;
    virtual bool WriteAttribute(const ustring& name, char value) = 0;
    virtual bool WriteAttribute(const ustring& name, unsigned short value) = 0;
    virtual bool WriteAttribute(const ustring& name, short value) = 0;
    virtual bool WriteAttribute(const ustring& name, int value) = 0;
    virtual bool WriteAttribute(const ustring& name, float value) = 0;
    virtual bool WriteAttribute(const ustring& name, double value) = 0;
    virtual bool WriteAttribute(const ustring& name, const ustring& text) = 0;
    bool WriteAttribute(const ustring& name, const char16_t* text)
    {
        return WriteAttribute(name, ustring(text));
    }
    virtual bool WriteTextAttribute(const ustring& name, const ustring& text) = 0;
    // "id" followed by the number (id7).
    virtual bool WriteReferenceAttribute(const ustring& name, uint32_t reference) = 0;

    // Declares the URI on the innermost open element under the prefix ("xmlns" or
    // "xmlns:prefix") and binds it there; returns the prefix, the empty text for an empty URI
    // (which declares nothing).
    virtual ustring DeclareNamespace(const ustring& namespaceUri, const ustring& prefix) = 0;
    // DeclareNamespace with the empty prefix; returns the empty text.
    virtual ustring DeclareDefaultNamespace(const ustring& namespaceUri) = 0;

    // Appends the value's text to the innermost open element as a text node; a null UTF-8
    // text appends an empty one.
    virtual bool WriteValue(bool value) = 0;
    virtual bool WriteValue(unsigned char value) = 0;
    virtual bool WriteValue(unsigned long long value) = 0;
    virtual bool WriteValue(uint64_t value) = 0;
    virtual bool WriteValue(unsigned int value) = 0;
    virtual bool WriteValue(long long value) = 0;
    virtual bool WriteValue(int64_t value) = 0;
    virtual bool WriteValue(const char* utf8) = 0;
    virtual bool WriteValue(char value) = 0;
    virtual bool WriteValue(unsigned short value) = 0;
    virtual bool WriteValue(short value) = 0;
    virtual bool WriteValue(int value) = 0;
    virtual bool WriteValue(float value) = 0;
    virtual bool WriteValue(double value) = 0;
    virtual bool WriteValue(const ustring& text) = 0;
    bool WriteValue(const char16_t* text) { return WriteValue(ustring(text)); }
    // Appends a text node (never CDATA), also an empty one.
    virtual bool WriteText(const ustring& text) = 0;

    // A leaf element with the bytes in decimal, separated by commas (12,0,255).
    virtual bool WriteByteList(const ustring& name, const std::vector<unsigned char>& bytes) = 0;

    // A complete child element of the innermost open one holding the value's text as one text
    // node, also when it is empty; the element is not opened. A null UTF-8 text gives an empty
    // one.
    virtual bool WriteElement(const ustring& name, bool value) = 0;
    virtual bool WriteElement(const ustring& name, unsigned char value) = 0;
    virtual bool WriteElement(const ustring& name, unsigned long long value) = 0;
    virtual bool WriteElement(const ustring& name, uint64_t value) = 0;
    virtual bool WriteElement(const ustring& name, unsigned int value) = 0;
    virtual bool WriteElement(const ustring& name, long long value) = 0;
    virtual bool WriteElement(const ustring& name, int64_t value) = 0;
    virtual bool WriteElement(const ustring& name, const char* utf8) = 0;
    virtual bool WriteElement(const ustring& name, char value) = 0;
    virtual bool WriteElement(const ustring& name, unsigned short value) = 0;
    virtual bool WriteElement(const ustring& name, short value) = 0;
    virtual bool WriteElement(const ustring& name, int value) = 0;
    virtual bool WriteElement(const ustring& name, float value) = 0;
    virtual bool WriteElement(const ustring& name, double value) = 0;
    virtual bool WriteElement(const ustring& name, const ustring& text) = 0;
    bool WriteElement(const ustring& name, const char16_t* text)
    {
        return WriteElement(name, ustring(text));
    }
    virtual bool WriteTextElement(const ustring& name, const ustring& text) = 0;

    // The object as an element named by the given name, or by its registration key when the
    // name is empty. False for a null object or when the element cannot be begun; the object's
    // own result is not used.
    virtual bool WriteObjectAs(IXMLSerializableObject* object, const ustring& name) = 0;
    // A null object writes nothing (true). An object that is not written as an element
    // (IsWrittenAsElement with the context text) writes itself through WriteWithoutElement;
    // otherwise an element named by its registration key, true when the element was begun and
    // the object's WriteXML succeeded.
    virtual bool WriteObject(IXMLSerializableObject* object) = 0;

    // The document as it stands, in the compact form, declaration included.
    virtual ustring GetDocumentText() = 0;

    // Writes the document as it stands to the target, whatever elements are still open; it may
    // be called again after further changes. False, with "Error: Unable to write file" sent to
    // DebugLog, when the file could not be written (the old file then stays as it was) or the
    // stream failed.
    [[nodiscard]] virtual bool Save() = 0;

    // Stored for callers and returned unchanged.
    virtual void SetUserValue(int32_t value) = 0;
    virtual int32_t GetUserValue() const = 0;
    virtual void SetUserValue2(int32_t value) = 0;
    virtual int32_t GetUserValue2() const = 0;
    virtual void SetContext(const ustring& context) = 0;
    virtual ustring GetContext() const = 0;
};

// A writer whose document Save writes to the file at the path (UTF-8 when the path is
// converted for the system). The root is named by the root name, or by the prefix, ":" and
// the root name when the prefix is not empty (this name is not qualified); a non-empty URI is
// declared on the root as the default namespace and, with a prefix, under the prefix as well,
// so expanded names of the URI then take that prefix. Null only when memory cannot be had.
IXMLOutput* CreateXMLOutputForFile(const orlend::utils::orlend_ustring& path,
                                   const orlend::utils::orlend_ustring& rootName,
                                   const orlend::utils::orlend_ustring& namespaceUri,
                                   const orlend::utils::orlend_ustring& prefix);
// The same with a stream as the target; the stream must outlive the writer.
IXMLOutput* CreateXMLOutputForStream(std::ostream& stream,
                                     const orlend::utils::orlend_ustring& rootName,
                                     const orlend::utils::orlend_ustring& namespaceUri,
                                     const orlend::utils::orlend_ustring& prefix);

} // namespace orlend
