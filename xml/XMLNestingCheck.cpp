#include "xml/detail/XMLNestingCheck.h"

#include <memory>
#include <tinyxml.h>
#include <unordered_set>
#include <vector>

namespace orlend::xmldetail
{
namespace
{

// TinyXML's parse of a document and of its elements (TiXmlDocument::Parse, TiXmlNode::Identify,
// TiXmlElement::Parse and ReadValue) walked again without recursion, with the parser's own
// protected routines for everything below an element. A TiXmlElement only to reach them.
class ShapeScan : private TiXmlElement
{
public:
    ShapeScan(const char* text, int maxDepth, int maxAttributes)
        : TiXmlElement(""), m_text(text), m_maxDepth(maxDepth), m_maxAttributes(maxAttributes)
    {
    }

    // False with m_refusedAt set at the start tag that breaks a limit.
    bool Run();

    const char* m_refusedAt = nullptr;
    std::string m_reason;

private:
    // An element whose start tag has been read and whose content is being read.
    struct OpenElement
    {
        std::string endTag;
    };
    enum class StartTag
    {
        kFailed,
        kEmpty,
        kOpened,
        kRefused
    };

    StartTag ReadStartTag(const char*& p, std::string& endTag);
    // Reads the content of the innermost open element and the elements inside it; returns
    // the position after its end tag, or null where the parser fails or a limit is broken.
    const char* ReadElement(const char* p);
    bool Refuse(const char* at, const char* reason)
    {
        m_refusedAt = at;
        m_reason = reason;
        return false;
    }

    const char* m_text;
    int m_maxDepth;
    int m_maxAttributes;
    TiXmlEncoding m_encoding = TIXML_ENCODING_UNKNOWN;
    std::vector<OpenElement> m_open;
};

ShapeScan::StartTag ShapeScan::ReadStartTag(const char*& p, std::string& endTag)
{
    const char* start = p;
    p = SkipWhiteSpace(p, m_encoding);
    if (p == nullptr || *p != '<')
    {
        return StartTag::kFailed;
    }
    p = SkipWhiteSpace(p + 1, m_encoding);
    std::string name;
    p = ReadName(p, &name, m_encoding);
    if (p == nullptr || *p == 0)
    {
        return StartTag::kFailed;
    }
    endTag = "</" + name;
    std::unordered_set<std::string> names;
    while (p != nullptr && *p != 0)
    {
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p == 0)
        {
            return StartTag::kFailed;
        }
        if (*p == '/')
        {
            ++p;
            if (*p != '>')
            {
                return StartTag::kFailed;
            }
            ++p;
            return StartTag::kEmpty;
        }
        if (*p == '>')
        {
            ++p;
            return StartTag::kOpened;
        }
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, m_encoding);
        // A repeated name is an error of the parser.
        if (p == nullptr || *p == 0 || !names.insert(attribute.NameTStr()).second)
        {
            return StartTag::kFailed;
        }
        if (static_cast<int>(names.size()) > m_maxAttributes)
        {
            Refuse(start, "An element has too many attributes.");
            return StartTag::kRefused;
        }
    }
    return StartTag::kFailed;
}

const char* ShapeScan::ReadElement(const char* p)
{
    // The element at p has been identified; it is the one past the open ones.
    const size_t outer = m_open.size();
    bool startTagDue = true;
    while (true)
    {
        if (startTagDue)
        {
            startTagDue = false;
            if (static_cast<int>(m_open.size()) + 1 > m_maxDepth)
            {
                Refuse(p, "Elements nested too deeply.");
                return nullptr;
            }
            std::string endTag;
            const StartTag read = ReadStartTag(p, endTag);
            if (read == StartTag::kFailed || read == StartTag::kRefused)
            {
                return nullptr;
            }
            if (read == StartTag::kEmpty)
            {
                if (m_open.size() == outer)
                {
                    return p;
                }
            }
            else
            {
                m_open.push_back({std::move(endTag)});
            }
        }
        // ReadValue of the innermost open element, up to its end tag or a child element.
        const char* withWhiteSpace = p;
        p = SkipWhiteSpace(p, m_encoding);
        while (p != nullptr && *p != 0)
        {
            if (*p != '<')
            {
                TiXmlText text("");
                p = text.Parse(IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, m_encoding);
            }
            else if (StringEqual(p, "</", false, m_encoding))
            {
                break;
            }
            else
            {
                std::unique_ptr<TiXmlNode> node(Identify(p, m_encoding));
                if (node == nullptr)
                {
                    return nullptr;
                }
                if (node->ToElement() != nullptr)
                {
                    startTagDue = true;
                    break;
                }
                p = node->Parse(p, nullptr, m_encoding);
            }
            withWhiteSpace = p;
            p = SkipWhiteSpace(p, m_encoding);
        }
        if (startTagDue)
        {
            continue;
        }
        // The end tag of the innermost open element.
        if (p == nullptr || *p == 0 ||
            !StringEqual(p, m_open.back().endTag.c_str(), false, m_encoding))
        {
            return nullptr;
        }
        p = SkipWhiteSpace(p + m_open.back().endTag.size(), m_encoding);
        if (p == nullptr || *p != '>')
        {
            return nullptr;
        }
        ++p;
        m_open.pop_back();
        if (m_open.size() == outer)
        {
            return p;
        }
    }
}

bool ShapeScan::Run()
{
    const char* p = m_text;
    if (p == nullptr || *p == 0)
    {
        return true;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        m_encoding = TIXML_ENCODING_UTF8;
    }
    p = SkipWhiteSpace(p, m_encoding);
    while (p != nullptr && *p != 0)
    {
        std::unique_ptr<TiXmlNode> node(Identify(p, m_encoding));
        if (node == nullptr)
        {
            break;
        }
        if (node->ToElement() != nullptr)
        {
            p = ReadElement(p);
            if (m_refusedAt != nullptr)
            {
                return false;
            }
        }
        else
        {
            p = node->Parse(p, nullptr, m_encoding);
        }
        // The first declaration decides the encoding of the rest, as for the parser.
        if (m_encoding == TIXML_ENCODING_UNKNOWN && node->ToDeclaration() != nullptr)
        {
            const char* encoding = node->ToDeclaration()->Encoding();
            m_encoding = *encoding == 0 ||
                                 StringEqual(encoding, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                                 StringEqual(encoding, "UTF8", true, TIXML_ENCODING_UNKNOWN)
                             ? TIXML_ENCODING_UTF8
                             : TIXML_ENCODING_LEGACY;
        }
        p = SkipWhiteSpace(p, m_encoding);
    }
    return true;
}

void Locate(const char* text, const char* position, int& row, int& column)
{
    row = 1;
    column = 1;
    for (const char* c = text; c < position && *c != 0; ++c)
    {
        if (*c == '\n')
        {
            ++row;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
}

} // namespace

bool CheckXmlShape(const char* text, int maxDepth, int maxAttributes, std::string& message,
                   int& row, int& column)
{
    ShapeScan scan(text, maxDepth, maxAttributes);
    if (scan.Run())
    {
        return true;
    }
    message = scan.m_reason;
    Locate(text, scan.m_refusedAt, row, column);
    return false;
}

} // namespace orlend::xmldetail
