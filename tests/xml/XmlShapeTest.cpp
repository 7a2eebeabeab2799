// The check before parsing sees the elements TinyXML will build: nesting hidden from a
// simpler scan is refused, elements with too many attributes are refused, and on random
// documents the check agrees with the tree the parser actually builds.

#include "xml/IXMLInput.h"
#include "xml/XMLLibrary.h"
#include "xml/detail/XMLNestingCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

namespace xml_tests
{
namespace
{

using orlend::IXMLInput;

std::unique_ptr<IXMLInput> Parse(const std::string& text)
{
    return std::unique_ptr<IXMLInput>(orlend::CreateXMLInputFromText(text.c_str()));
}

// The error message, empty when the document was read.
std::string ErrorOf(IXMLInput& input)
{
    auto& error = dynamic_cast<orlend::IXMLError&>(input);
    if (!error.HasError())
    {
        return std::string();
    }
    orlend::utils::orlend_ustring message;
    int row = 0;
    int column = 0;
    error.GetError(&message, &row, &column);
    return message.ToUtf8();
}

std::string Repeat(const std::string& piece, size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
    {
        text += piece;
    }
    return text;
}

// The deepest element nesting of a (possibly partial) tree and its largest attribute count.
std::pair<int, int> TreeShape(const TiXmlNode& top)
{
    int deepest = 0;
    int attributes = 0;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{&top, 0}};
    while (!stack.empty())
    {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (const TiXmlElement* element = node->ToElement())
        {
            deepest = std::max(deepest, depth);
            int count = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            {
                ++count;
            }
            attributes = std::max(attributes, count);
        }
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr;
             child = child->NextSibling())
        {
            stack.push_back({child, depth + (child->ToElement() != nullptr ? 1 : 0)});
        }
    }
    return {deepest, attributes};
}

struct HiddenRow
{
    const char* name;
    std::string document;
};

class XmlHiddenNesting : public testing::TestWithParam<HiddenRow>
{
};

// Each document nests elements past the limit behind something a tag-and-quote scan reads
// differently from the parser.
TEST_P(XmlHiddenNesting, IsRefused)
{
    const std::string& text = GetParam().document;
    if (text.size() < 10000)
    {
        // TinyXML itself would build the deep elements (shallow enough here for its stack).
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        EXPECT_GT(TreeShape(document).first, orlend::kMaxXmlNestingDepth);
    }
    auto input = Parse(text);
    EXPECT_EQ(ErrorOf(*input), "Elements nested too deeply.");
    EXPECT_FALSE(input->EnterFirstElement());
}

const size_t kOver = orlend::kMaxXmlNestingDepth + 45;

INSTANTIATE_TEST_SUITE_P(
    , XmlHiddenNesting,
    testing::Values(
        // An unknown node ends at its first ">", quotes or not.
        HiddenRow{"QuoteInUnknownNode",
                  "<r><1 x=\">" + Repeat("<a>", kOver) + Repeat("</a>", kOver) + "</r>"},
        HiddenRow{"QuoteInDeclaration",
                  "<r><!x '>" + Repeat("<a>", kOver) + Repeat("</a>", kOver) + "'></r>"},
        // A hexadecimal character reference runs to the next ";" after its last "x".
        HiddenRow{"CharacterReferenceOverTheQuote", "<r a=\"&#x\" b='x41;\">" +
                                                        Repeat("<a>", kOver) +
                                                        Repeat("</a>", kOver) + "'</r>"},
        // In UTF-8, a lead byte takes the bytes it announces, a closing quote among them.
        HiddenRow{"LeadByteOverTheQuote", "\xEF\xBB\xBF<r a=\"\xF0\" b='\">" +
                                              Repeat("<a>", kOver) + Repeat("</a>", kOver) +
                                              "'</r>"},
        // Deep enough to exhaust the stack of the recursive parser.
        HiddenRow{"FiftyThousandBehindAnUnknownNode",
                  "<r><1 x=\">" + Repeat("<a>", 50000) + Repeat("</a>", 50000) + "</r>"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(XmlAttributeCap, ElementsWithMoreAttributesThanTheCapAreRefused)
{
    auto attributes = [](size_t count)
    {
        std::string text = "<r";
        for (size_t i = 0; i < count; ++i)
        {
            text += " a" + std::to_string(i) + "='1'";
        }
        return text + "/>";
    };
    EXPECT_EQ(ErrorOf(*Parse(attributes(orlend::kMaxXmlAttributes))), "");
    EXPECT_EQ(ErrorOf(*Parse("<doc>" + attributes(orlend::kMaxXmlAttributes + 1) + "</doc>")),
              "An element has too many attributes.");
    // Quadratic in the parser: refused before it starts.
    EXPECT_EQ(ErrorOf(*Parse(attributes(80000))), "An element has too many attributes.");
}

bool ShapeFits(const std::vector<char>& buffer, int depth, int attributes)
{
    std::string message;
    int row = 0;
    int column = 0;
    return orlend::xmldetail::CheckXmlShape(buffer.data(), depth, attributes, message, row, column);
}

// Random documents of pieces that change how the parser reads on: the check passes at
// exactly the depth and attribute count of the tree TinyXML builds (even when the parse
// fails, what it built so far stays in the document), and fails one below.
TEST(XmlShapeCheck, AgreesWithTheParserOnRandomDocuments)
{
    const std::vector<std::string> pieces = {
        "<a",  "<b",    ">",           "/>",     "</a>",   "</b>", "</a",  " ",    "\n",
        "x",   "='",    "=\"",         "'",      "\"",     "=",    "<!--", "-->",  "<![CDATA[",
        "]]>", "<?xml", " encoding='", "UTF-8",  "latin1", "?>",   "<!",   "<?pi", "&#x",
        "&#",  ";",     "41",          "&amp;",  "&",      "\xF0", "\xC3", "\xE2", "\xEF\xBB\xBF",
        "<1",  "<_",    "< a",         " y='v'", " x='v'", "text", "/",    "<a/>", "<b>"};
    std::mt19937 random(20261215);
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    int failedParses = 0;
    for (int round = 0; round < 20000; ++round)
    {
        TiXmlBase::SetCondenseWhiteSpace(round % 2 == 0);
        std::string text = round % 3 == 0 ? "<r>" : "";
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
        {
            text += pieces[random() % pieces.size()];
        }
        std::vector<char> buffer(text.size() + 8, '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        TiXmlDocument document;
        document.Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
        failedParses += document.Error() ? 1 : 0;
        const auto [depth, attributes] = TreeShape(document);
        ASSERT_TRUE(ShapeFits(buffer, depth, attributes)) << text;
        if (depth > 0)
        {
            ASSERT_FALSE(ShapeFits(buffer, depth - 1, std::max(attributes, 1))) << text;
        }
        if (attributes > 0)
        {
            ASSERT_FALSE(ShapeFits(buffer, depth, attributes - 1)) << text;
        }
    }
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    // Both kinds occur often.
    EXPECT_GT(failedParses, 1000);
    EXPECT_LT(failedParses, 19000);
}

} // namespace
} // namespace xml_tests
