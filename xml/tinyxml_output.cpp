// The one implementation of the typed XML writer, on TinyXML's document model.

#include "xml/DebugLog.h"
#include "xml/IXMLOutput.h"
#include "xml/IXMLSerializableObject.h"
#include "xml/XMLClassRegistration.h"
#include "xml/XMLNames.h"
#include "xml/XMLValueText.h"
#include "xml/detail/ReplaceFile.h"
#include "xml/detail/XMLDocumentPrinter.h"

#include <map>
#include <new>
#include <ostream>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace orlend
{
namespace
{

using orlend::utils::orlend_ustring;

// Builds an XML document in memory as a TinyXML tree and turns it into text only when Save or
// GetDocumentText is called. Start has to run first, because it opens the root and writes fail
// while no element is open. The typed overloads turn their value into UTF-8 text and end in one of
// four helpers: BeginElementUtf8, LeafUtf8, AttributeUtf8 or TextUtf8, which act on the innermost
// open element. Names pass through Qualify, which picks a prefix from m_scopes and may add a
// namespace declaration to that element.
class tinyxml_output final : public IXMLOutput
{
public:
    // Only stores the target. A null stream makes Save write to the path, otherwise the path is
    // not used. The stream is not owned and has to outlive the last call to Save.
    tinyxml_output(std::ostream* stream, const orlend_ustring& path)
        : m_stream(stream), m_path(path)
    {
    }

    void Start(const orlend_ustring& rootName, const orlend_ustring& namespaceUri,
               const orlend_ustring& prefix);

    using IXMLOutput::BeginElement;
    using IXMLOutput::WriteAttribute;
    using IXMLOutput::WriteElement;
    using IXMLOutput::WriteValue;

    bool BeginElement(const ustring& name, bool value) override
    {
        // The int overload does the work, so true is written as the number 1 and false as 0.
        return BeginElement(name, int(value ? 1 : 0));
    }
    bool BeginElement(const ustring& name, unsigned long long value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, long long value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    // This overload can stand beside the one for unsigned long long only where uint64_t is a
    // different type, such as unsigned long. The same holds for int64_t and long long, here and in
    // the other overload groups.
    bool BeginElement(const ustring& name, uint64_t value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, uint32_t value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, int64_t value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, int value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, float value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, double value) override
    {
        return BeginElementUtf8(name, XmlValueText(value));
    }
    bool BeginElement(const ustring& name, const char* utf8) override
    {
        // A null pointer returns false before an element is opened, so the caller must not call
        // EndElement for it; that would close the parent.
        return utf8 != nullptr && BeginElement(name, ustring(utf8));
    }
    bool BeginElement(const ustring& name, const ustring& text) override
    {
        return BeginElementUtf8(name, text.ToUtf8());
    }
    // Empty text means that no text node is added, so the element starts without children.
    bool BeginElement(const ustring& name) override { return BeginElementUtf8(name, {}); }

    bool EndElement(const ustring& name) override;

    bool WriteAttribute(const ustring& name, bool value) override
    {
        return WriteAttribute(name, int(value ? 1 : 0));
    }
    bool WriteAttribute(const ustring& name, unsigned char value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, unsigned long long value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, uint64_t value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, unsigned int value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, long long value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, int64_t value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, const char* utf8) override
    {
        // For a null pointer the attribute is left out and the result is false.
        return utf8 != nullptr && WriteAttribute(name, ustring(utf8));
    }
    bool WriteAttribute(const ustring& name, char value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, unsigned short value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, short value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, int value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, float value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, double value) override
    {
        return AttributeUtf8(name, XmlValueText(value));
    }
    bool WriteAttribute(const ustring& name, const ustring& text) override
    {
        return AttributeUtf8(name, text.ToUtf8());
    }
    bool WriteTextAttribute(const ustring& name, const ustring& text) override
    {
        return AttributeUtf8(name, text.ToUtf8());
    }
    bool WriteReferenceAttribute(const ustring& name, uint32_t reference) override
    {
        // Reference 7 becomes id7, which is a valid XML name, while a bare 7 is not.
        return AttributeUtf8(name, "id" + XmlValueText(reference));
    }

    ustring DeclareNamespace(const ustring& namespaceUri, const ustring& prefix) override;
    ustring DeclareDefaultNamespace(const ustring& namespaceUri) override
    {
        // The result is dropped and an empty prefix returned either way, so the caller cannot tell
        // from it whether a declaration was made.
        DeclareNamespace(namespaceUri, ustring());
        return ustring();
    }

    bool WriteValue(bool value) override { return WriteValue(int(value ? 1 : 0)); }
    bool WriteValue(unsigned char value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(unsigned long long value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(uint64_t value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(unsigned int value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(long long value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(int64_t value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(const char* utf8) override { return WriteText(ustring(utf8)); }
    bool WriteValue(char value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(unsigned short value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(short value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(int value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(float value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(double value) override { return TextUtf8(XmlValueText(value)); }
    bool WriteValue(const ustring& text) override { return WriteText(text); }
    bool WriteText(const ustring& text) override { return TextUtf8(text.ToUtf8()); }

    bool WriteByteList(const ustring& name, const std::vector<unsigned char>& bytes) override;

    bool WriteElement(const ustring& name, bool value) override
    {
        return WriteElement(name, int(value ? 1 : 0));
    }
    bool WriteElement(const ustring& name, unsigned char value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, unsigned long long value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, uint64_t value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, unsigned int value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, long long value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, int64_t value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, const char* utf8) override
    {
        return WriteElement(name, ustring(utf8));
    }
    bool WriteElement(const ustring& name, char value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, unsigned short value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, short value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, int value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, float value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, double value) override
    {
        return LeafUtf8(name, XmlValueText(value));
    }
    bool WriteElement(const ustring& name, const ustring& text) override
    {
        return LeafUtf8(name, text.ToUtf8());
    }
    bool WriteTextElement(const ustring& name, const ustring& text) override
    {
        return LeafUtf8(name, text.ToUtf8());
    }

    bool WriteObjectAs(IXMLSerializableObject* object, const ustring& name) override;
    bool WriteObject(IXMLSerializableObject* object) override;

    // Prints the tree as it stands, including elements that are still open, in the same compact
    // form that Save sends to a stream.
    ustring GetDocumentText() override { return ustring(xmldetail::PrintCompact(m_document)); }
    bool Save() override;

    // The two user values are only kept for whoever holds the writer and do not change the output.
    // The context does: WriteObject passes it to IsWrittenAsElement.
    void SetUserValue(int32_t value) override { m_userValue = value; }
    int32_t GetUserValue() const override { return m_userValue; }
    void SetUserValue2(int32_t value) override { m_userValue2 = value; }
    int32_t GetUserValue2() const override { return m_userValue2; }
    void SetContext(const ustring& context) override { m_context = context; }
    ustring GetContext() const override { return m_context; }

private:
    using Scope = std::map<orlend_ustring, orlend_ustring>;

    // Guards each use of back() on the two stacks, which is undefined on an empty vector. False
    // before Start and again once the root has been closed.
    bool HasOpenElement() const { return !m_openElements.empty(); }
    std::string Qualify(const orlend_ustring& name, bool isAttribute);
    // The prefix bound to the URI in the open elements, unless an inner element binds that
    // prefix to another URI; false when there is none that can be used.
    bool FindPrefix(const orlend_ustring& namespaceUri, orlend_ustring& prefix) const;
    // Looks at the open elements only; a prefix declared on an element that has since been closed
    // counts as free.
    bool IsPrefixBound(const orlend_ustring& prefix) const;
    orlend_ustring NextGeneratedPrefix();

    bool BeginElementUtf8(const orlend_ustring& name, const std::string& text);
    bool LeafUtf8(const orlend_ustring& name, const std::string& text);
    bool AttributeUtf8(const orlend_ustring& name, const std::string& text);
    bool TextUtf8(const std::string& text);

    // Owns the nodes linked into it, so the pointers in m_openElements are borrowed and must not
    // be deleted.
    TiXmlDocument m_document;
    // The open elements, the root first; m_scopes holds one map from URI to prefix for each.
    std::vector<TiXmlElement*> m_openElements;
    std::ostream* m_stream;
    orlend_ustring m_path;
    // Grows and shrinks together with m_openElements, so the same index means the same element in
    // both. As the URI is the key, an element remembers one prefix for each URI, the one declared
    // last.
    std::vector<Scope> m_scopes;
    // Counts through the whole document and does not go back when an element closes, so sibling
    // branches get different generated prefixes.
    uint32_t m_prefixCounter = 0;
    int32_t m_userValue = 0;
    int32_t m_userValue2 = 0;
    orlend_ustring m_context;
};

void tinyxml_output::Start(const orlend_ustring& rootName, const orlend_ustring& namespaceUri,
                           const orlend_ustring& prefix)
{
    // The declaration has to be linked before the root, since children are printed in the order
    // they were linked and XML allows it only at the very start.
    m_document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
    orlend_ustring name = prefix.empty() ? rootName : prefix + u":" + rootName;
    auto* root = new TiXmlElement(name.ToUtf8());
    m_document.LinkEndChild(root);
    // The element and its scope must both be on the stacks before DeclareNamespace runs, because
    // that writes to the back of each.
    m_openElements.push_back(root);
    m_scopes.emplace_back();
    // With a prefix p and the URI U, the root gets both xmlns="U" and xmlns:p="U". The second call
    // replaces the entry for U in the scope, so a later element item in U is written as p:item.
    // Without a prefix only the default is declared and the same element is written as item. With
    // the calls swapped, the default would win in both cases.
    DeclareNamespace(namespaceUri, orlend_ustring());
    if (!prefix.empty())
    {
        DeclareNamespace(namespaceUri, prefix);
    }
}

bool tinyxml_output::FindPrefix(const orlend_ustring& namespaceUri, orlend_ustring& prefix) const
{
    // Runs from the innermost element outwards, so the nearest declaration of the URI wins. The
    // decrement sits in the test because size_t cannot go below zero: two scopes give levels 1 and
    // 0, and no scopes give no pass.
    for (size_t level = m_scopes.size(); level-- > 0;)
    {
        auto found = m_scopes[level].find(namespaceUri);
        if (found == m_scopes[level].end())
        {
            continue;
        }
        // Checks whether an element further in has given the same prefix another meaning. Say the
        // root binds the empty prefix to A and its child binds it to B: a lookup of A inside the
        // child finds the empty prefix at level 0, but level 1 uses it for B, so an unprefixed
        // name there would mean B.
        for (size_t inner = level + 1; inner < m_scopes.size(); ++inner)
        {
            for (const auto& [uri, boundPrefix] : m_scopes[inner])
            {
                if (boundPrefix == found->second && uri != namespaceUri)
                {
                    // Gives up without trying declarations further out and leaves the output
                    // argument untouched. Qualify then declares a fresh prefix.
                    return false;
                }
            }
        }
        prefix = found->second;
        return true;
    }
    return false;
}

bool tinyxml_output::IsPrefixBound(const orlend_ustring& prefix) const
{
    for (const Scope& scope : m_scopes)
    {
        for (const auto& entry : scope)
        {
            if (entry.second == prefix)
            {
                return true;
            }
        }
    }
    return false;
}

orlend_ustring tinyxml_output::NextGeneratedPrefix()
{
    // A prefix the caller declared under the same name is never taken over.
    for (;;)
    {
        // The counter moves on even when the candidate is taken, which is what ends the loop: if
        // n0 is bound in an open element, the next pass tries n1.
        orlend_ustring prefix = u"n" + orlend_ustring(XmlValueText(m_prefixCounter++));
        if (!IsPrefixBound(prefix))
        {
            return prefix;
        }
    }
}

// Turns an expanded name into the text TinyXML stores, with a prefix if one is needed. This can
// change the tree: a missing declaration is added to the innermost open element, so callers must
// check that one is open first.
std::string tinyxml_output::Qualify(const orlend_ustring& name, bool isAttribute)
{
    orlend_ustring namespaceUri;
    orlend_ustring localName;
    if (!SplitExpandedName(name, namespaceUri, localName) || namespaceUri.empty())
    {
        return localName.ToUtf8();
    }
    orlend_ustring prefix;
    bool found = FindPrefix(namespaceUri, prefix);
    // XML binds this prefix to its URI in advance, so it is used without a declaration. A binding
    // the caller made for the URI is found earlier and takes precedence.
    if (!found && namespaceUri == kXmlNamespaceUri)
    {
        prefix = kXmlPrefix;
        found = true;
    }
    // The default namespace does not apply to attributes.
    if (!found || (isAttribute && prefix.empty()))
    {
        // The declaration also goes into the scope, so later names reuse it. If the root has A as
        // its default namespace and gets an attribute id in A, the attribute becomes n0:id, and
        // child elements in A are then written with n0 as well, since the entry for A now holds
        // n0.
        prefix = NextGeneratedPrefix();
        DeclareNamespace(namespaceUri, prefix);
    }
    if (prefix.empty())
    {
        return localName.ToUtf8();
    }
    return (prefix + u":" + localName).ToUtf8();
}

// Adds the declaration to the innermost open element and records it in that element's scope. An
// empty result means either that the default namespace was declared or that nothing was done,
// because the URI was empty or no element was open.
orlend_ustring tinyxml_output::DeclareNamespace(const orlend_ustring& namespaceUri,
                                                const orlend_ustring& prefix)
{
    if (namespaceUri.empty() || !HasOpenElement())
    {
        return orlend_ustring();
    }
    orlend_ustring attribute = prefix.empty() ? orlend_ustring(u"xmlns") : u"xmlns:" + prefix;
    // Setting an attribute that exists replaces its value, so declaring prefix a for U1 and then
    // for U2 on one element leaves only U2. The loop below drops the entry for U1 to match;
    // otherwise names in U1 would still be written with a.
    m_openElements.back()->SetAttribute(attribute.ToUtf8(), namespaceUri.ToUtf8());
    Scope& scope = m_scopes.back();
    // The prefix now means this URI on this element only.
    for (auto entry = scope.begin(); entry != scope.end();)
    {
        if (entry->second == prefix && entry->first != namespaceUri)
        {
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            entry = scope.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    scope[namespaceUri] = prefix;
    return prefix;
}

bool tinyxml_output::BeginElementUtf8(const orlend_ustring& name, const std::string& text)
{
    if (!HasOpenElement())
    {
        return false;
    }
    // Runs while the parent is still the innermost element, so a generated prefix is declared on
    // the parent. It is in scope for the new element and can be reused by its later siblings.
    std::string qualified = Qualify(name, false);
    auto* element = new TiXmlElement(qualified);
    m_openElements.back()->LinkEndChild(element);
    m_openElements.push_back(element);
    m_scopes.emplace_back();
    if (!text.empty())
    {
        element->LinkEndChild(new TiXmlText(text));
    }
    return true;
}

// Closes the innermost open element whatever name is passed, so each successful BeginElement needs
// exactly one call, in nested order. Closing the root is possible too, and after that writes
// return false.
bool tinyxml_output::EndElement(const orlend_ustring&)
{
    if (!HasOpenElement())
    {
        return false;
    }
    m_openElements.pop_back();
    // Forgets the declarations made on the closed element, which do not reach its siblings.
    m_scopes.pop_back();
    return true;
}

// Writes a complete element that is never put on the stacks. It needs no EndElement, and an
// attribute written afterwards goes to the parent. Unlike BeginElementUtf8, it adds a text node
// even when the text is empty.
bool tinyxml_output::LeafUtf8(const orlend_ustring& name, const std::string& text)
{
    if (!HasOpenElement())
    {
        return false;
    }
    std::string qualified = Qualify(name, false);
    auto* element = new TiXmlElement(qualified);
    element->LinkEndChild(new TiXmlText(text));
    m_openElements.back()->LinkEndChild(element);
    return true;
}

bool tinyxml_output::AttributeUtf8(const orlend_ustring& name, const std::string& text)
{
    if (!HasOpenElement())
    {
        return false;
    }
    std::string qualified = Qualify(name, true);
    // Works even after children or text have been written, because the tree is still in memory. A
    // second write under the same qualified name replaces the first value.
    m_openElements.back()->SetAttribute(qualified, text);
    return true;
}

bool tinyxml_output::TextUtf8(const std::string& text)
{
    if (!HasOpenElement())
    {
        return false;
    }
    // Each call adds a node of its own after the existing children, so text and child elements
    // keep the order in which they were written.
    m_openElements.back()->LinkEndChild(new TiXmlText(text));
    return true;
}

bool tinyxml_output::WriteByteList(const orlend_ustring& name,
                                   const std::vector<unsigned char>& bytes)
{
    std::string text;
    for (unsigned char byte : bytes)
    {
        // Puts a comma before each item but the first, so three bytes give three values and two
        // commas. An empty list still writes the element, with empty text.
        if (!text.empty())
        {
            text += ',';
        }
        text += XmlValueText(byte);
    }
    return LeafUtf8(name, text);
}

bool tinyxml_output::WriteObjectAs(IXMLSerializableObject* object, const orlend_ustring& name)
{
    if (object == nullptr)
    {
        return false;
    }
    // A name given by the caller wins over the registration key of the object. If both are empty
    // there is nothing to call the element, and the method fails before anything is written.
    orlend_ustring elementName = name.empty() ? orlend_ustring(GetRegistrationKey(object)) : name;
    if (elementName.empty())
    {
        return false;
    }
    if (!BeginElement(elementName))
    {
        return false;
    }
    // The object has to close each element it opens, since the EndElement below closes the
    // innermost one and does not compare names.
    object->WriteXML(this);
    EndElement(elementName);
    return true;
}

bool tinyxml_output::WriteObject(IXMLSerializableObject* object)
{
    if (object == nullptr)
    {
        // A null object counts as success and leaves no trace in the document, whereas
        // WriteObjectAs returns false for it.
        return true;
    }
    if (!object->IsWrittenAsElement(GetContext()))
    {
        // The object writes straight into the element that is open now, and no registration is
        // needed on this path.
        return object->WriteWithoutElement(this);
    }
    const XMLClassRegistration* registration = object->GetXMLClassRegistration();
    if (registration == nullptr)
    {
        return false;
    }
    orlend_ustring key(registration->GetKey());
    if (!BeginElement(key))
    {
        return false;
    }
    bool written = object->WriteXML(this);
    // Runs also when WriteXML returned false, so the stacks are back at the parent before the
    // failure is reported. What the object wrote until then stays in the tree.
    EndElement(key);
    return written;
}

// Prints the whole tree, with open elements included, and does not change it, so it can be called
// again; a stream then receives the document a second time. Standard exceptions from printing or
// writing are turned into a false result and a log line.
bool tinyxml_output::Save()
{
    bool saved = false;
    try
    {
        if (m_stream != nullptr)
        {
            *m_stream << xmldetail::PrintCompact(m_document);
            // Flushing before the state is tested lets an error that appears only when buffered
            // data is written out count as a failure.
            m_stream->flush();
            saved = m_stream->good();
        }
        else
        {
            // Lines end in carriage return and line feed, as in the files of earlier versions.
            saved = xmldetail::ReplaceFileContents(m_path.ToUtf8(),
                                                   xmldetail::PrintIndented(m_document, "\r\n"));
        }
    }
    catch (const std::exception&)
    {
        saved = false;
    }
    if (!saved)
    {
        DebugLog("Error: Unable to write file\n");
    }
    return saved;
}

// Returns a writer with its root already open, which the caller owns. Running out of memory gives
// a null pointer, while other exceptions pass through to the caller.
IXMLOutput* CreateOutput(std::ostream* stream, const orlend_ustring& path,
                         const orlend_ustring& rootName, const orlend_ustring& namespaceUri,
                         const orlend_ustring& prefix)
{
    try
    {
        auto* output = new tinyxml_output(stream, path);
        try
        {
            output->Start(rootName, namespaceUri, prefix);
        }
        catch (...)
        {
            // Nobody else holds the half-started writer yet, so it is deleted here before the
            // exception goes on. A bad_alloc thrown again from here still reaches the outer
            // handler and becomes a null pointer.
            delete output;
            throw;
        }
        return output;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace

// Does not touch the file: the path is only stored, so a path that cannot be written shows up in
// Save.
IXMLOutput* CreateXMLOutputForFile(const orlend_ustring& path, const orlend_ustring& rootName,
                                   const orlend_ustring& namespaceUri, const orlend_ustring& prefix)
{
    return CreateOutput(nullptr, path, rootName, namespaceUri, prefix);
}

IXMLOutput* CreateXMLOutputForStream(std::ostream& stream, const orlend_ustring& rootName,
                                     const orlend_ustring& namespaceUri,
                                     const orlend_ustring& prefix)
{
    // Keeps the address of the stream, not a copy, and writes nothing to it before Save.
    return CreateOutput(&stream, orlend_ustring(), rootName, namespaceUri, prefix);
}

} // namespace orlend
