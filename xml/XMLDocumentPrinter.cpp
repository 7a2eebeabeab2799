/*
 * Turns a TinyXML document into text, either without added white space or with line breaks and
 * four-space indentation. PrintCompact and PrintIndented walk the top-level nodes and hand each to
 * a recursive function that appends to one shared string. Elements are handled there, while texts
 * and declarations go through AppendOther. The indented walk passes an element to the compact one
 * when it is empty or has text directly inside.
 */
#include "xml/detail/XMLDocumentPrinter.h"

#include <tinyxml.h>

namespace orlend::xmldetail
{
namespace
{

void AppendAttributes(std::string& out, const TiXmlElement& element)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        out += ' ';
        AppendEscaped(out, attribute->NameTStr());
        // TinyXML's choice of quote, kept so the bytes stay the same: single quotes only when
        // the value holds a double quote (escaped all the same).
        char quote = attribute->ValueStr().find('"') == std::string::npos ? '"' : '\'';
        out += '=';
        out += quote;
        AppendEscaped(out, attribute->ValueStr());
        out += quote;
    }
}

void AppendDeclaration(std::string& out, const TiXmlDeclaration& declaration)
{
    out += "<?xml ";
    // Each part present brings its own trailing space, so a declaration with only version 1.0 ends
    // in a space before the closing question mark; absent parts leave nothing behind.
    if (*declaration.Version() != '\0')
    {
        out += "version=\"";
        out += declaration.Version();
        out += "\" ";
    }
    if (*declaration.Encoding() != '\0')
    {
        out += "encoding=\"";
        out += declaration.Encoding();
        out += "\" ";
    }
    if (*declaration.Standalone() != '\0')
    {
        out += "standalone=\"";
        out += declaration.Standalone();
        out += "\" ";
    }
    out += "?>";
}

void AppendText(std::string& out, const TiXmlText& text)
{
    if (text.CDATA())
    {
        // CDATA content goes out unescaped, since a reader does not expand entities inside such a
        // section.
        out += "<![CDATA[";
        out += text.ValueStr();
        out += "]]>";
    }
    else
    {
        AppendEscaped(out, text.ValueStr());
    }
}

// Texts and the declaration; other kinds of node are never written by the writer.
void AppendOther(std::string& out, const TiXmlNode& node)
{
    if (const TiXmlText* text = node.ToText())
    {
        AppendText(out, *text);
    }
    else if (const TiXmlDeclaration* declaration = node.ToDeclaration())
    {
        AppendDeclaration(out, *declaration);
    }
}

void AppendEndTag(std::string& out, const TiXmlElement& element)
{
    out += "</";
    out += element.ValueStr();
    out += '>';
}

void AppendCompact(std::string& out, const TiXmlNode& node)
{
    if (const TiXmlElement* element = node.ToElement())
    {
        out += '<';
        out += element->ValueStr();
        AppendAttributes(out, *element);
        if (element->FirstChild() == nullptr)
        {
            out += " />";
            return;
        }
        out += '>';
        for (const TiXmlNode* child = element->FirstChild(); child != nullptr;
             child = child->NextSibling())
        {
            AppendCompact(out, *child);
        }
        AppendEndTag(out, *element);
    }
    else
    {
        AppendOther(out, node);
    }
}

void AppendIndent(std::string& out, int depth)
{
    out.append(size_t(depth) * 4, ' ');
}

// Looks at direct children only. CDATA counts too, as TinyXML holds it in a TiXmlText.
bool HasTextChild(const TiXmlElement& element)
{
    for (const TiXmlNode* child = element.FirstChild(); child != nullptr;
         child = child->NextSibling())
    {
        if (child->ToText() != nullptr)
        {
            return true;
        }
    }
    return false;
}

// The layout of TinyXML's file printing, but for mixed content: an element that holds text
// is printed compactly, because the line breaks and indentation TinyXML puts around its
// children would become part of its text when the document is read again.
void AppendIndented(std::string& out, const TiXmlNode& node, int depth, const char* lineBreak)
{
    if (const TiXmlElement* element = node.ToElement())
    {
        if (element->FirstChild() == nullptr || HasTextChild(*element))
        {
            AppendIndent(out, depth);
            // The compact walk never returns to this one, so nothing below an element with text
            // gets added line breaks or indentation.
            AppendCompact(out, *element);
            return;
        }
        AppendIndent(out, depth);
        out += '<';
        out += element->ValueStr();
        AppendAttributes(out, *element);
        out += '>';
        for (const TiXmlNode* child = element->FirstChild(); child != nullptr;
             child = child->NextSibling())
        {
            // A break goes before each child and one more before the end tag, so the element
            // itself ends without one and its caller decides what follows.
            out += lineBreak;
            AppendIndented(out, *child, depth + 1, lineBreak);
        }
        out += lineBreak;
        AppendIndent(out, depth);
        AppendEndTag(out, *element);
    }
    else
    {
        AppendOther(out, node);
    }
}

} // namespace

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        // Plain char may be signed, and then UTF-8 bytes above 127 are negative and would pass for
        // control characters in the test below 32.
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        // Each ampersand is escaped, even one that already starts a reference: &#x41; in the value
        // comes out as &amp;#x41; and is read back as it was.
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // A control byte becomes a two-digit hexadecimal reference: a tab, byte 9, has high
            // half 0 and low half 9 and gives &#x09;.
            if (byte < 32)
            {
                static const char kHex[] = "0123456789ABCDEF";
                out += "&#x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
                out += ';';
            }
            else
            {
                out += c;
            }
        }
    }
}

std::string PrintCompact(const TiXmlDocument& document)
{
    std::string out;
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
    {
        AppendCompact(out, *node);
    }
    return out;
}

std::string PrintIndented(const TiXmlDocument& document, const char* lineBreak)
{
    std::string out;
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
    {
        // Depth 0 puts top-level nodes at the margin; the break after each one also ends the last
        // line.
        AppendIndented(out, *node, 0, lineBreak);
        out += lineBreak;
    }
    return out;
}

} // namespace orlend::xmldetail
