#include "xml/XMLNestingCheck.h"

#include <cstring>

namespace orlend::xmldetail
{
namespace
{

// The position just behind the first occurrence of the terminator at or after position, or
// the end of the text.
size_t SkipPast(const std::string& text, size_t position, const char* terminator)
{
    size_t found = text.find(terminator, position);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// From the character after "<" of a start tag to just behind its ">"; quoted attribute
// values are skipped whole, as the parser reads them. selfClosing tells whether the tag
// ended in "/>".
size_t SkipStartTag(const std::string& text, size_t position, bool& selfClosing)
{
    selfClosing = false;
    bool afterEquals = false;
    while (position < text.size())
    {
        char c = text[position];
        if (c == '>')
        {
            selfClosing = position > 0 && text[position - 1] == '/';
            return position + 1;
        }
        if (c == '=')
        {
            afterEquals = true;
        }
        else if (afterEquals && (c == '"' || c == '\''))
        {
            size_t close = text.find(c, position + 1);
            if (close == std::string::npos)
            {
                return text.size();
            }
            position = close;
            afterEquals = false;
        }
        else if (!IsSpace(c))
        {
            afterEquals = false;
        }
        ++position;
    }
    return position;
}

void Locate(const std::string& text, size_t position, int& row, int& column)
{
    row = 1;
    column = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i)
    {
        if (text[i] == '\n')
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

bool CheckXmlNesting(const std::string& text, int maxDepth, int& row, int& column)
{
    int depth = 0;
    size_t position = 0;
    while ((position = text.find('<', position)) != std::string::npos)
    {
        size_t start = position;
        if (text.compare(position, 4, "<!--") == 0)
        {
            position = SkipPast(text, position + 4, "-->");
        }
        else if (text.compare(position, 9, "<![CDATA[") == 0)
        {
            position = SkipPast(text, position + 9, "]]>");
        }
        else if (text.compare(position, 2, "<!") == 0 || text.compare(position, 2, "<?") == 0)
        {
            // The parser ends these at the first ">"; ending the skip early never hides a tag.
            position = SkipPast(text, position + 2, ">");
        }
        else if (text.compare(position, 2, "</") == 0)
        {
            if (depth > 0)
            {
                --depth;
            }
            position = SkipPast(text, position + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            position = SkipStartTag(text, position + 1, selfClosing);
            if (!selfClosing && ++depth > maxDepth)
            {
                Locate(text, start, row, column);
                return false;
            }
        }
    }
    return true;
}

} // namespace orlend::xmldetail
