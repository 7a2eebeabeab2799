// The one implementation of the typed XML reader, on a parsed TinyXML document.

#include "xml/IXMLInput.h"
#include "xml/IXMLSerializableObject.h"
#include "xml/XMLClassRegistration.h"
#include "xml/XMLLibrary.h"
#include "xml/XMLNames.h"
#include "xml/XMLValueText.h"
#include "xml/detail/XMLNestingCheck.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <tinyxml.h>

namespace orlend
{
namespace
{

using orlend::utils::orlend_ustring;

// Zero bytes behind the text given to the parser: more than the longest UTF-8 sequence.
constexpr size_t kParserPadding = 8;

// The date-time reads accept a date (10), a date and time (19) or one with a zone (20 and
// more code units).
bool HasDateTimeLength(const orlend_ustring& text)
{
    // The length alone decides, and the content is not parsed: "2024-01-31" has 10 units and
    // passes, "2024-01-31T10:20" has 16 and fails. Callers must still expect text of a fitting
    // length that is no date.
    return text.size() == 10 || text.size() == 19 || text.size() >= 20;
}

// The text of an element: its first child when that is a text node.
std::string ElementText(const TiXmlElement* element)
{
    // Text behind another node does not count: "a<b/>c" gives "a", while "<b/>c" or a leading
    // comment gives the empty text. Callers therefore cannot tell an element without text from one
    // whose text comes later.
    const TiXmlNode* first = element->FirstChild();
    if (first != nullptr && first->ToText() != nullptr)
    {
        return first->ValueStr();
    }
    return std::string();
}

// Broader than DeclaredPrefix: a name such as "xmlnsfoo" counts here too. That sends EnterIfNamed
// down its trial entry, although Enter then binds nothing for the attribute.
bool DeclaresNamespaces(const TiXmlElement* element)
{
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (attribute->NameTStr().compare(0, 5, "xmlns") == 0)
        {
            return true;
        }
    }
    return false;
}

// An attribute name that declares a namespace gives its prefix: "xmlns" the empty one,
// "xmlns:p" the prefix p. Names such as "xmlnsfoo" declare nothing.
bool DeclaredPrefix(const std::string& attributeName, std::string& prefix)
{
    // The prefix is written only when the result is true. "xmlns:" with nothing behind the colon
    // gives the empty prefix, the same as plain "xmlns".
    if (attributeName == "xmlns")
    {
        prefix.clear();
        return true;
    }
    if (attributeName.compare(0, 6, "xmlns:") == 0)
    {
        prefix = attributeName.substr(6);
        return true;
    }
    return false;
}

// A cursor over the parsed tree. The stack of entered elements marks the position: value and
// attribute reads use its top, and names are resolved through the bindings stacked beside it.
// Names may be given in expanded form, the namespace URI, a colon and the local name. Entering and
// leaving must be balanced by the caller, since the reads that enter a child themselves leave just
// that one level again.
class tinyxml_input final : public IXMLInput, public IXMLError
{
public:
    tinyxml_input() : m_document(std::make_unique<TiXmlDocument>()) {}

    // Parses the UTF-8 text; false when it is refused or does not parse.
    bool Parse(std::string text);

    bool GetElementName(ustring* name, bool expand) override;
    bool GetElementName(ustring* name) override { return GetElementName(name, true); }
    ustring ToPrefixedName(const ustring& name) override;
    ustring ToExpandedName(const ustring& name) override;
    ustring LookupPrefix(const ustring& namespaceUri) override;
    ustring LookupNamespace(const ustring& prefix) override;

    bool ReadText(ustring* text) override;
    bool ReadValue(bool* value) override { return ReadCurrentValue(value); }
    bool ReadValue(long long* value) override { return ReadCurrentValue(value); }
    bool ReadValue(int64_t* value) override { return ReadCurrentValue(value); }
    bool ReadValue(unsigned char* value) override { return ReadCurrentValue(value); }
    bool ReadValue(unsigned long long* value) override { return ReadCurrentValue(value); }
    bool ReadValue(uint64_t* value) override { return ReadCurrentValue(value); }
    bool ReadValue(unsigned int* value) override { return ReadCurrentValue(value); }
    bool ReadValue(int* value) override { return ReadCurrentValue(value); }
    bool ReadValue(char* value) override { return ReadCurrentValue(value); }
    bool ReadValue(unsigned short* value) override { return ReadCurrentValue(value); }
    bool ReadValue(short* value) override { return ReadCurrentValue(value); }
    bool ReadValue(float* value) override { return ReadCurrentValue(value); }
    bool ReadValue(double* value) override { return ReadCurrentValue(value); }
    bool ReadString(ustring* text) override { return ReadText(text); }
    bool ReadDateTime(ustring* text) override;

    bool EnterElement(const ustring& name) override;
    bool EnterFirstElement() override;
    // The name is ignored: whatever element is current is left, so a caller that skipped a leave
    // further in ends up one level too deep without notice.
    void LeaveElement(const ustring&) override { Leave(); }
    bool EnterNextElement() override;
    bool EnterNextElement(const ustring& name) override;

    bool ReadAttribute(const ustring& name, bool* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, unsigned char* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, unsigned long long* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, uint64_t* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, unsigned int* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, long long* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, int64_t* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, char* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, unsigned short* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, short* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, int* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, float* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, double* value) override
    {
        return ReadAttributeValue(name, value);
    }
    bool ReadAttribute(const ustring& name, ustring* text) override;
    bool ReadAttributeString(const ustring& name, ustring* text) override
    {
        return ReadAttribute(name, text);
    }
    bool ReadDateTimeAttribute(const ustring& name, ustring* text) override;
    bool ReadReferenceAttribute(const ustring& name, uint32_t* reference) override;
    bool ReadByteList(const ustring& name, std::vector<unsigned char>* bytes) override;

    bool ReadElement(const ustring& name, bool* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, long long* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, int64_t* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, unsigned char* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, unsigned long long* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, uint64_t* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, unsigned int* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, char* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, unsigned short* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, short* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, int* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, float* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, double* value) override
    {
        return ReadChildValue(name, value);
    }
    bool ReadElement(const ustring& name, ustring* text) override;
    bool ReadElementString(const ustring& name, ustring* text) override
    {
        return ReadElement(name, text);
    }
    bool ReadDateTimeElement(const ustring& name, ustring* text) override;

    bool ReadObject(IXMLSerializableObject** object,
                    const XMLClassRegistration* registration) override;
    bool ReadObjectAs(IXMLSerializableObject* object, const ustring& name) override;
    bool ReadObject(IXMLSerializableObject* object) override
    {
        return ReadObjectAs(object, ustring());
    }
    bool ReadAnyObject(IXMLSerializableObject** object) override;

    void AddNamespaceConversions(const NamespaceConversions& conversions) override
    {
        // Conversions take effect when an element is entered. Bindings of elements already on the
        // stack stay as they are, so add the conversions before entering the root. A URI that
        // already has a conversion keeps its first one.
        m_namespaceConversions.insert(conversions.begin(), conversions.end());
    }

    // The user value and the context below are carried for the objects being read; the reader
    // stores them and hands them back without acting on them.
    void SetUserValue(int32_t value) override { m_userValue = value; }
    int32_t GetUserValue() const override { return m_userValue; }
    void SetContext(const ustring& context) override { m_context = context; }
    ustring GetContext() const override { return m_context; }

    bool HasError() override;
    void GetError(ustring* message, int* row, int* column) override;

private:
    using Bindings = std::map<orlend_ustring, orlend_ustring>;

    // Null at document level, before the root is entered or after it is left. Reads of values and
    // attributes then fail instead of falling back to the root.
    const TiXmlElement* Current() const
    {
        return m_enteredElements.empty() ? nullptr : m_enteredElements.back();
    }
    // Treats the document as the parent of the root, so the root is entered by the same child
    // search as any other element.
    const TiXmlNode* CurrentOrDocument() const
    {
        return m_enteredElements.empty() ? static_cast<const TiXmlNode*>(m_document.get())
                                         : m_enteredElements.back();
    }
    void Enter(const TiXmlElement* element);
    void Leave();
    // Whether the element, seen from the current element, has the wanted name; enters it
    // when it has.
    bool EnterIfNamed(const TiXmlElement* element, const orlend_ustring& wanted,
                      const orlend_ustring& prefixed);
    // Enters the first matching child of the current element (or of the document), starting
    // with the given child.
    bool EnterMatching(const TiXmlElement* first, const orlend_ustring& name);
    const std::string* FindAttribute(const orlend_ustring& name);
    // The named child's text; false when there is no such child.
    bool ChildText(const orlend_ustring& name, std::string& text);

    // The type of the value pointer picks the ScanXmlValue overload, so the public overloads for
    // the numeric types and bool need no code of their own. An element without leading text is
    // scanned as the empty text, not reported as missing.
    template <typename T>
    bool ReadCurrentValue(T* value)
    {
        if (Current() == nullptr)
        {
            return false;
        }
        return ScanXmlValue(ElementText(Current()), value);
    }
    template <typename T>
    bool ReadAttributeValue(const orlend_ustring& name, T* value)
    {
        // A missing attribute and one whose text does not scan both give false; a caller that must
        // tell them apart can read the attribute as text.
        const std::string* text = FindAttribute(name);
        return text != nullptr && ScanXmlValue(*text, value);
    }
    template <typename T>
    bool ReadChildValue(const orlend_ustring& name, T* value)
    {
        std::string text;
        return ChildText(name, text) && ScanXmlValue(text, value);
    }

    // Owns the nodes that the element stack and the results of FindAttribute point into, so it
    // must not be parsed again or replaced while they are in use.
    std::unique_ptr<TiXmlDocument> m_document;
    // From the root down to the current element. The two binding stacks below have one entry for
    // each element here; Enter and Leave change the three together.
    std::vector<const TiXmlElement*> m_enteredElements;
    // One map each per entered element, the URIs after conversion.
    std::vector<Bindings> m_prefixesByUri;
    // The authoritative direction: LookupPrefix checks what it finds in the other map against this
    // one.
    std::vector<Bindings> m_urisByPrefix;
    // From a URI as written in the document to the URI that callers ask for.
    NamespaceConversions m_namespaceConversions;
    int32_t m_userValue = 0;
    orlend_ustring m_context;
    // A document refused besides TinyXML's own errors (too deep a nesting, no root element),
    // reported like a parse error.
    std::string m_refusal;
    // Row and column count from 1 and mean something only while m_refusal is not empty.
    int m_refusalRow = 0;
    int m_refusalColumn = 0;
};

bool tinyxml_input::Parse(std::string text)
{
    InitXMLLibrary();
    // Line ends are normalised to line feeds, as XML requires and as TinyXML does for files
    // only.
    size_t out = 0;
    // Compacts in place: out never runs ahead of in, so no unread byte is overwritten. "a\r\nb"
    // shrinks from four bytes to three, and a lone "\r" becomes "\n" without changing the length.
    for (size_t in = 0; in < text.size(); ++in)
    {
        if (text[in] == '\r')
        {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n')
            {
                ++in;
            }
        }
        else
        {
            text[out++] = text[in];
        }
    }
    // Drops the leftover tail, which still holds old bytes when pairs were joined.
    text.resize(out);
    // TinyXML steps over a multi-byte UTF-8 sequence by the length its lead byte announces,
    // even when the text ends inside it, and then reads on from there: zero bytes behind the
    // text keep every such step inside the buffer, where the next read stops.
    std::vector<char> buffer(text.size() + kParserPadding, '\0');
    // The padded copy is needed only during this call: TinyXML copies names and texts into its
    // nodes, so the tree outlives the buffer.
    std::copy(text.begin(), text.end(), buffer.begin());
    // Must come before the parse, because the recursion it guards against happens inside the
    // parse. On refusal it fills in the message and position, and the document stays unparsed.
    if (!xmldetail::CheckXmlShape(buffer.data(), kMaxXmlNestingDepth, kMaxXmlAttributes, m_refusal,
                                  m_refusalRow, m_refusalColumn))
    {
        return false;
    }
    // With the encoding left unknown, TinyXML settles it from a UTF-8 byte order mark or the XML
    // declaration.
    m_document->Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (m_document->Error())
    {
        return false;
    }
    // TinyXML accepts text that ends before any element starts; a document needs its root.
    if (m_document->RootElement() == nullptr)
    {
        // Reached, for example, by text that holds just a comment, which TinyXML parses without an
        // error. No place in the text is at fault, so the position is given as its start.
        m_refusal = "The document has no root element.";
        m_refusalRow = 1;
        m_refusalColumn = 1;
        return false;
    }
    return true;
}

bool tinyxml_input::HasError()
{
    // A refusal leaves TinyXML's own error flag unset, so both sources have to be asked.
    return !m_refusal.empty() || m_document->Error();
}

void tinyxml_input::GetError(ustring* message, int* row, int* column)
{
    // All three outputs are required. If one is null or there is no error, none of them is
    // touched.
    if (message == nullptr || row == nullptr || column == nullptr || !HasError())
    {
        return;
    }
    // The refusal comes first because in that case the TinyXML document was either never parsed or
    // parsed without an error, and has no message to give.
    if (!m_refusal.empty())
    {
        *message = orlend_ustring(m_refusal);
        *row = m_refusalRow;
        *column = m_refusalColumn;
        return;
    }
    *message = orlend_ustring(m_document->ErrorDesc());
    *row = m_document->ErrorRow();
    *column = m_document->ErrorCol();
}

// Makes the element current and collects the namespace declarations it carries, so that names
// looked up from now on, its own included, see them.
void tinyxml_input::Enter(const TiXmlElement* element)
{
    m_enteredElements.push_back(element);
    // A map is pushed in both stacks even when the element declares nothing, which lets Leave pop
    // one from each without checking.
    Bindings& prefixes = m_prefixesByUri.emplace_back();
    Bindings& uris = m_urisByPrefix.emplace_back();
    std::string prefixUtf8;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (!DeclaredPrefix(attribute->NameTStr(), prefixUtf8))
        {
            continue;
        }
        orlend_ustring prefix(prefixUtf8);
        orlend_ustring uri(attribute->ValueStr());
        // With a conversion from "urn:old" to "urn:new", xmlns:p="urn:old" binds p to "urn:new",
        // and the rest of the reader never sees the old URI. A conversion to the empty text is
        // ignored.
        auto conversion = m_namespaceConversions.find(uri);
        if (conversion != m_namespaceConversions.end() && !conversion->second.empty())
        {
            uri = conversion->second;
        }
        uris[prefix] = uri;
        // When one element binds two prefixes to the same URI, the later attribute wins here while
        // both stay in the other map. FindAttribute has its second pass for the prefix that loses.
        prefixes[uri] = prefix;
    }
}

void tinyxml_input::Leave()
{
    // Leaving at document level does nothing, so a surplus leave cannot pop an empty stack.
    if (m_enteredElements.empty())
    {
        return;
    }
    m_enteredElements.pop_back();
    m_prefixesByUri.pop_back();
    m_urisByPrefix.pop_back();
}

// The innermost binding wins. An unbound prefix stands for itself, so "q:item" expands to
// "q:item", and without a default namespace the empty prefix gives the empty text, which
// ToExpandedName relies on.
orlend_ustring tinyxml_input::LookupNamespace(const orlend_ustring& prefix)
{
    // The test comes before the decrement: two levels are visited as 1 and 0, and an empty stack
    // is not entered although the index is unsigned.
    for (size_t level = m_urisByPrefix.size(); level-- > 0;)
    {
        auto found = m_urisByPrefix[level].find(prefix);
        if (found != m_urisByPrefix[level].end())
        {
            return found->second;
        }
    }
    // XML binds this prefix without a declaration. It is tested after the stack, so a declaration
    // in the document takes precedence.
    if (prefix == kXmlPrefix)
    {
        return orlend_ustring(kXmlNamespaceUri);
    }
    return prefix;
}

// An empty result means the default namespace. A URI with no usable prefix comes back unchanged,
// so it must not be taken for proof that a binding exists.
orlend_ustring tinyxml_input::LookupPrefix(const orlend_ustring& namespaceUri)
{
    // If the root binds p to "urn:a" and the current element binds p to "urn:b", a search for
    // "urn:a" finds p at the root, sees that p now means "urn:b" and goes on looking.
    for (size_t level = m_prefixesByUri.size(); level-- > 0;)
    {
        auto found = m_prefixesByUri[level].find(namespaceUri);
        // A prefix that an inner element binds to another URI no longer names this one.
        if (found != m_prefixesByUri[level].end() && LookupNamespace(found->second) == namespaceUri)
        {
            return found->second;
        }
    }
    if (namespaceUri == kXmlNamespaceUri)
    {
        return orlend_ustring(kXmlPrefix);
    }
    return namespaceUri;
}

// With xmlns:p="urn:a" in scope "urn:a:item" becomes "p:item", and with xmlns="urn:a" it becomes
// "item". A name without a namespace part is returned as it is.
orlend_ustring tinyxml_input::ToPrefixedName(const orlend_ustring& name)
{
    orlend_ustring namespaceUri;
    orlend_ustring localName;
    if (!SplitExpandedName(name, namespaceUri, localName))
    {
        return name;
    }
    orlend_ustring prefix = LookupPrefix(namespaceUri);
    return prefix.empty() ? localName : prefix + u":" + localName;
}

// The reverse of ToPrefixedName in the current scope: with p bound to "urn:a", "p:item" becomes
// "urn:a:item". A name without a prefix takes the default namespace, as XML prescribes for
// elements; attributes do not come through here.
orlend_ustring tinyxml_input::ToExpandedName(const orlend_ustring& name)
{
    orlend_ustring prefix;
    orlend_ustring localName;
    if (SplitExpandedName(name, prefix, localName))
    {
        return LookupNamespace(prefix) + u":" + localName;
    }
    orlend_ustring defaultUri = LookupNamespace(orlend_ustring());
    return defaultUri.empty() ? name : defaultUri + u":" + name;
}

bool tinyxml_input::GetElementName(ustring* name, bool expand)
{
    if (Current() == nullptr || name == nullptr)
    {
        return false;
    }
    // The element's own declarations are already on the stack, so the expanded form takes them
    // into account.
    orlend_ustring written(Current()->ValueStr());
    *name = expand ? ToExpandedName(written) : written;
    return true;
}

bool tinyxml_input::ReadText(ustring* text)
{
    // Fails just for a missing position or a null target; an element without text succeeds with
    // the empty text.
    if (Current() == nullptr || text == nullptr)
    {
        return false;
    }
    *text = orlend_ustring(ElementText(Current()));
    return true;
}

bool tinyxml_input::ReadDateTime(ustring* text)
{
    // Read into a local first, so the caller's text keeps its value when the length does not fit.
    orlend_ustring value;
    if (text == nullptr || !ReadText(&value) || !HasDateTimeLength(value))
    {
        return false;
    }
    *text = value;
    return true;
}

bool tinyxml_input::EnterIfNamed(const TiXmlElement* element, const orlend_ustring& wanted,
                                 const orlend_ustring& prefixed)
{
    // Element names are compared without regard to letter case, whereas FindAttribute compares
    // attribute names exactly.
    orlend_ustring written(element->ValueStr());
    bool declares = DeclaresNamespaces(element);
    // A written name that matches counts at once, unless the element declares namespaces
    // itself and an expanded name is wanted: its declarations may give its prefix another
    // meaning.
    if (written.CompareNoCase(prefixed) == 0 && (!declares || wanted == prefixed))
    {
        Enter(element);
        return true;
    }
    // The element's own declarations take part in its expanded name; an element without any
    // is expanded in the current scope, without entering it on trial.
    if (!declares)
    {
        if (ToExpandedName(written).CompareNoCase(wanted) == 0)
        {
            Enter(element);
            return true;
        }
        return false;
    }
    // Under a parent that binds p to "urn:a", the element <p:x xmlns:p="urn:b"> looks like
    // "urn:a:x" but is "urn:b:x". Entering it first makes its own binding count, and the
    // comparison then rejects it.
    Enter(element);
    if (ToExpandedName(written).CompareNoCase(wanted) == 0)
    {
        return true;
    }
    // Undoes the trial entry, so the next sibling is judged in the parent's scope again.
    Leave();
    return false;
}

bool tinyxml_input::EnterMatching(const TiXmlElement* first, const orlend_ustring& name)
{
    // Computed once for all siblings: a failed EnterIfNamed leaves the stack as it was, so the
    // scope does not change during the loop.
    orlend_ustring prefixed = ToPrefixedName(name);
    for (const TiXmlElement* child = first; child != nullptr; child = child->NextSiblingElement())
    {
        if (EnterIfNamed(child, name, prefixed))
        {
            return true;
        }
    }
    return false;
}

bool tinyxml_input::EnterElement(const ustring& name)
{
    return EnterMatching(CurrentOrDocument()->FirstChildElement(), name);
}

bool tinyxml_input::EnterFirstElement()
{
    const TiXmlElement* first = CurrentOrDocument()->FirstChildElement();
    if (first == nullptr)
    {
        return false;
    }
    Enter(first);
    return true;
}

bool tinyxml_input::EnterNextElement()
{
    const TiXmlElement* current = Current();
    // The sibling is checked before leaving, so at the last element the call fails and the
    // position stays where it is.
    if (current == nullptr || current->NextSiblingElement() == nullptr)
    {
        return false;
    }
    Leave();
    Enter(current->NextSiblingElement());
    return true;
}

bool tinyxml_input::EnterNextElement(const ustring& name)
{
    const TiXmlElement* current = Current();
    if (current == nullptr)
    {
        return false;
    }
    // Siblings are named in their parent's scope, not in the current element's.
    Leave();
    if (EnterMatching(current->NextSiblingElement(), name))
    {
        return true;
    }
    // No sibling matched: the former element is entered again and its bindings are rebuilt, so the
    // caller still stands where it was and must leave it as usual.
    Enter(current);
    return false;
}

// Searches the current element in two passes, first for the name with the prefix LookupPrefix
// prefers, then for any prefix with the same meaning. The result points into the document and is
// null when nothing matches. For a URI that is the default namespace, the first pass looks for the
// bare local name.
const std::string* tinyxml_input::FindAttribute(const orlend_ustring& name)
{
    const TiXmlElement* current = Current();
    if (current == nullptr)
    {
        return nullptr;
    }
    std::string prefixed = ToPrefixedName(name).ToUtf8();
    for (const TiXmlAttribute* attribute = current->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (attribute->NameTStr() == prefixed)
        {
            return &attribute->ValueStr();
        }
    }
    orlend_ustring namespaceUri;
    orlend_ustring localName;
    // A name without a namespace has no other spelling, so the first pass was final.
    if (!SplitExpandedName(name, namespaceUri, localName) || namespaceUri.empty())
    {
        return nullptr;
    }
    // Any other prefix bound to the URI names the attribute as well.
    std::string localUtf8 = localName.ToUtf8();
    for (const TiXmlAttribute* attribute = current->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        const std::string& attributeName = attribute->NameTStr();
        // An attribute without a prefix is in no namespace and cannot match in this pass.
        size_t colon = attributeName.rfind(':');
        if (colon == std::string::npos ||
            attributeName.compare(colon + 1, std::string::npos, localUtf8) != 0)
        {
            continue;
        }
        std::string prefix = attributeName.substr(0, colon);
        // Declarations such as "xmlns:type" are skipped, so they are not taken for data. If a and
        // b are both bound to "urn:x" and b is preferred, "a:type" is still found here for
        // "urn:x:type".
        if (prefix != "xmlns" && LookupNamespace(orlend_ustring(prefix)) == namespaceUri)
        {
            return &attribute->ValueStr();
        }
    }
    return nullptr;
}

bool tinyxml_input::ReadAttribute(const ustring& name, ustring* text)
{
    if (text == nullptr)
    {
        return false;
    }
    // Cleared before the search, so a missing attribute leaves the empty text; the date-time reads
    // leave the caller's text alone instead.
    text->clear();
    const std::string* value = FindAttribute(name);
    if (value == nullptr)
    {
        return false;
    }
    *text = orlend_ustring(*value);
    return true;
}

bool tinyxml_input::ReadDateTimeAttribute(const ustring& name, ustring* text)
{
    const std::string* value = FindAttribute(name);
    if (text == nullptr || value == nullptr)
    {
        return false;
    }
    orlend_ustring converted(*value);
    if (!HasDateTimeLength(converted))
    {
        return false;
    }
    *text = converted;
    return true;
}

bool tinyxml_input::ReadReferenceAttribute(const ustring& name, uint32_t* reference)
{
    const std::string* value = FindAttribute(name);
    // The "id" in front is required in lower case, and the comparison also guarantees the two
    // characters that the scan below skips.
    if (reference == nullptr || value == nullptr || value->compare(0, 2, "id") != 0)
    {
        return false;
    }
    unsigned long long number = 0;
    const char* end = nullptr;
    // "id42" gives 42. The limit passed to the scan keeps the number within 32 bits, so the
    // narrowing afterwards loses nothing.
    if (!ScanXmlUnsigned(value->c_str() + 2, UINT32_MAX, number, end))
    {
        return false;
    }
    *reference = uint32_t(number);
    return true;
}

bool tinyxml_input::ChildText(const orlend_ustring& name, std::string& text)
{
    // The child is entered and left again within this call, so the caller's position is the same
    // after success and failure. The text is untouched when the child is missing.
    if (!EnterElement(name))
    {
        return false;
    }
    text = ElementText(Current());
    Leave();
    return true;
}

// Reads a comma-separated list of numbers from 0 to 255 and appends them to the vector without
// clearing it. On failure the bytes read before the bad piece remain in it.
bool tinyxml_input::ReadByteList(const ustring& name, std::vector<unsigned char>* bytes)
{
    if (bytes == nullptr)
    {
        return false;
    }
    std::string text;
    // The result is deliberately not used for failure: a missing child leaves the text empty, the
    // loop does not run, and the call succeeds without adding a byte.
    ChildText(name, text);
    size_t position = 0;
    // "1,,300" adds 1, then 0 for the empty piece, and fails at 300. A trailing comma adds
    // nothing: after "12," the position equals the size and the loop ends.
    while (position < text.size())
    {
        size_t comma = text.find(',', position);
        size_t end = comma == std::string::npos ? text.size() : comma;
        std::string piece = text.substr(position, end - position);
        // Length is checked before value, so "00255" is refused although the number would fit.
        if (piece.size() > 4)
        {
            return false;
        }
        unsigned long long byte = 0;
        long long negative = 0;
        const char* stop = nullptr;
        // Four characters hold at most 9999, so the scan cannot overflow and the test for 255
        // decides on the range.
        if (ScanXmlUnsigned(piece.c_str(), UINT64_MAX, byte, stop))
        {
            if (byte > 255)
            {
                return false;
            }
        }
        else if (ScanXmlSigned(piece.c_str(), INT64_MIN, INT64_MAX, negative, stop))
        {
            // A negative number is no byte either.
            return false;
        }
        else
        {
            // A piece without a number counts as 0.
            byte = 0;
        }
        bytes->push_back(static_cast<unsigned char>(byte));
        if (comma == std::string::npos)
        {
            break;
        }
        position = comma + 1;
    }
    return true;
}

bool tinyxml_input::ReadElement(const ustring& name, ustring* text)
{
    // From here a missing child and an empty one both leave the empty text; the result tells them
    // apart.
    if (text == nullptr)
    {
        return false;
    }
    text->clear();
    std::string value;
    if (!ChildText(name, value))
    {
        return false;
    }
    *text = orlend_ustring(value);
    return true;
}

bool tinyxml_input::ReadDateTimeElement(const ustring& name, ustring* text)
{
    std::string value;
    // The caller's text is written only after the length test passes, so a default set beforehand
    // survives a missing or unfit element.
    if (text == nullptr || !ChildText(name, value))
    {
        return false;
    }
    orlend_ustring converted(value);
    if (!HasDateTimeLength(converted))
    {
        return false;
    }
    *text = converted;
    return true;
}

bool tinyxml_input::ReadObject(IXMLSerializableObject** object,
                               const XMLClassRegistration* registration)
{
    if (object == nullptr || registration == nullptr)
    {
        return false;
    }
    // Entered before the object is created: without a matching element nothing is allocated and
    // the caller's pointer is not written.
    if (!EnterElement(orlend_ustring(registration->GetKey())))
    {
        return false;
    }
    IXMLSerializableObject* created = registration->Create();
    *object = created;
    // The pointer was handed over before reading, so on false the caller may still hold an object
    // that was read in part. Set it to null before the call to tell the cases apart.
    bool read = created != nullptr && created->ReadXML(this);
    // Pops one level, so ReadXML must have left each element it entered.
    Leave();
    return read;
}

bool tinyxml_input::ReadObjectAs(IXMLSerializableObject* object, const ustring& name)
{
    if (object == nullptr)
    {
        return false;
    }
    // An explicit name lets the same class stand under different elements; without one the key of
    // its registration is used, and an object with neither cannot be read.
    orlend_ustring elementName = name.empty() ? orlend_ustring(GetRegistrationKey(object)) : name;
    if (elementName.empty())
    {
        return false;
    }
    if (!EnterElement(elementName))
    {
        return false;
    }
    bool read = object->ReadXML(this);
    Leave();
    return read;
}

// Lets the document choose the class: the expanded name of the first child is looked up among the
// registrations. An unknown name gives false and leaves the caller's pointer unwritten.
bool tinyxml_input::ReadAnyObject(IXMLSerializableObject** object)
{
    if (!EnterFirstElement())
    {
        return false;
    }
    bool read = false;
    orlend_ustring name;
    GetElementName(&name);
    const XMLClassRegistration* registration = FindXMLClassRegistration(name.ToUtf8());
    if (registration != nullptr && object != nullptr)
    {
        IXMLSerializableObject* created = registration->Create();
        *object = created;
        if (created != nullptr)
        {
            // Asked while the element is current, so the new object can inspect it before
            // deciding. ReadObject and ReadObjectAs do not offer this exchange.
            IXMLSerializableObject* replacement = created->GetReadReplacement(this);
            if (replacement != nullptr)
            {
                // The replacement must be a different object, since the created one is destroyed
                // here. It counts as read without a call of ReadXML.
                delete created;
                *object = replacement;
                read = true;
            }
            else
            {
                read = created->ReadXML(this);
            }
        }
    }
    // Runs for unknown names and failed reads too, so the caller is back at the parent whatever
    // the outcome.
    Leave();
    return read;
}

// Appends to the bytes, so the caller passes an empty string; after a failure they may hold the
// part read so far.
bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        bytes.append(buffer, count);
    }
    // A zero count from fread means the end or an error, and only this flag tells a complete file
    // from a truncated read.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

// Null stands for an unreadable file, a refused or malformed document and exhausted memory alike.
// The error details are lost with the reader; to report a row and column, read the text and use
// CreateXMLInputFromText.
IXMLInput* CreateXMLInputFromFile(const orlend_ustring& path)
{
    try
    {
        std::string bytes;
        if (!ReadFileBytes(path.ToUtf8(), bytes))
        {
            return nullptr;
        }
        auto input = std::make_unique<tinyxml_input>();
        if (!input->Parse(std::move(bytes)))
        {
            return nullptr;
        }
        // Ownership passes to the caller, who must delete the reader.
        return input.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Unlike the file variant, returns the reader even when the text does not parse, so that GetError
// can be asked. The caller must check HasError before reading, and owns the result.
IXMLInput* CreateXMLInputFromText(const char* utf8)
{
    try
    {
        auto input = std::make_unique<tinyxml_input>();
        // Null is treated as the empty text, which has no root element and therefore ends in an
        // error state. The result of Parse is not needed here because the reader keeps the failure
        // itself.
        input->Parse(utf8 != nullptr ? std::string(utf8) : std::string());
        return input.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace orlend
