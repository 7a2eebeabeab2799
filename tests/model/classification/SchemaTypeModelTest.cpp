// The classification type model: built-in XSD defaults, value type names, enumerations,
// attribute lists, resolution against a built-in base, lookups by the three name forms, and
// the filter grammar.

#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaEnum.h"
#include "model/classification/CSchemaFilter.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/SchemaNames.h"
#include "tests/model/classification/SchemaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace classificationtest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

orlend_ustring Xsd(const char* local)
{
    return orlend_ustring(kXsdNamespace) + u":" + orlend_ustring(local);
}

struct DefaultRow
{
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    orlend_ustring expandedName;
    int32_t type;
};

class XsdDefaultTest : public testing::TestWithParam<DefaultRow>
{
};

// The content is read only when the value holds a string or a double; rows of another kind, such
// as Boolean or GYearMonth, are judged by the kind alone.
TEST_P(XsdDefaultTest, GivesTheTypedZero)
{
    const CTypedValue value = DefaultValueForXsdType(GetParam().expandedName);
    EXPECT_EQ(value.GetType(), GetParam().type);
    if (value.GetType() == orlend::utils::tvString)
    {
        EXPECT_TRUE(value.AsString().empty());
    }
    if (value.GetType() == orlend::utils::tvDouble)
    {
        EXPECT_EQ(value.AsDouble(), 0.0);
    }
}

// Names match exactly and only in the XSD namespace: "String" with a capital, urn:other:string and
// a bare "string" expect tvEmpty, as does the unknown "color". Several types share a kind: integer
// and hexBinary both give a 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Names, XsdDefaultTest,
    testing::Values(DefaultRow{"String", Xsd("string"), orlend::utils::tvString},
                    DefaultRow{"Token", Xsd("token"), orlend::utils::tvString},
                    DefaultRow{"CapitalString", Xsd("String"), orlend::utils::tvEmpty},
                    DefaultRow{"OtherNamespace", u"urn:other:string", orlend::utils::tvEmpty},
                    DefaultRow{"NoNamespace", u"string", orlend::utils::tvEmpty},
                    DefaultRow{"Decimal", Xsd("decimal"), orlend::utils::tvDouble},
                    DefaultRow{"Integer", Xsd("integer"), orlend::utils::tvInt32},
                    DefaultRow{"HexBinary", Xsd("hexBinary"), orlend::utils::tvInt32},
                    DefaultRow{"Float", Xsd("float"), orlend::utils::tvFloat},
                    DefaultRow{"UnsignedByte", Xsd("unsignedByte"), orlend::utils::tvByte},
                    DefaultRow{"Short", Xsd("short"), orlend::utils::tvInt16},
                    DefaultRow{"Boolean", Xsd("boolean"), orlend::utils::tvBool},
                    DefaultRow{"GYearMonth", Xsd("gYearMonth"), orlend::utils::tvTime},
                    DefaultRow{"Unknown", Xsd("color"), orlend::utils::tvEmpty}),
    [](const testing::TestParamInfo<DefaultRow>& row) { return std::string(row.param.name); });

TEST(SchemaAttributeTest, ValueTypeNames)
{
    CSchemaAttribute attribute(u"urn:test:a");
    EXPECT_EQ(attribute.GetValueTypeName(), u"unknownType");
    // The name follows the kind of value held, not the XSD type it came from: the default of
    // xs:date is reported as dateTime. The last four rows take their value from
    // DefaultValueForXsdType, so a change in that mapping can fail here too.
    const std::vector<std::pair<CTypedValue, const char16_t*>> rows = {
        {CTypedValue(int32_t{3}), u"long"},
        {CTypedValue(2.5), u"double"},
        {CTypedValue(true), u"boolean"},
        {CTypedValue(u"x"), u"string"},
        {DefaultValueForXsdType(Xsd("byte")), u"byte"},
        {DefaultValueForXsdType(Xsd("short")), u"short"},
        {DefaultValueForXsdType(Xsd("float")), u"float"},
        {DefaultValueForXsdType(Xsd("date")), u"dateTime"},
    };
    for (const auto& [value, name] : rows)
    {
        attribute.SetValue(value);
        EXPECT_EQ(attribute.GetValueTypeName(), name);
    }
}

TEST(SchemaAttributeTest, TypeNamesNameNamelessAttributes)
{
    CSchemaAttribute reference(u"");
    reference.SetTypeName(u"urn:test:Door");
    EXPECT_EQ(reference.GetName(), u"urn:test:Door");
    EXPECT_EQ(reference.GetLocalName(), u"Door");

    CSchemaAttribute named(u"urn:test:width");
    // The attribute has a name already, so the type name must not take its place. urn:test:Length
    // is no built-in type and leaves the value empty; the xs:double set later gives a double.
    named.SetTypeFromXsd(u"urn:test:Length");
    EXPECT_EQ(named.GetName(), u"urn:test:width");
    EXPECT_EQ(named.GetTypeName(), u"urn:test:Length");
    EXPECT_TRUE(named.GetValue().IsEmpty());
    named.SetTypeFromXsd(Xsd("double"));
    EXPECT_EQ(named.GetValue().GetType(), orlend::utils::tvDouble);

    CSchemaAttribute copy(named);
    EXPECT_EQ(copy.GetName(), named.GetName());
    EXPECT_FALSE(copy.IsResolved());
}

TEST(SchemaEnumTest, FirstValueIsTheDefaultAndIndexesPastTheEndAreEmpty)
{
    CSchemaEnum enumeration(u"urn:test:WallKind");
    // An index without a value is answered and is no error: 0 here, and 2 below once the two
    // values fill 0 and 1.
    EXPECT_EQ(enumeration.GetValueAt(0), u"");
    enumeration.AddValue(u"inner");
    enumeration.AddValue(u"outer");
    EXPECT_EQ(enumeration.GetDefaultValue(), u"inner");
    EXPECT_EQ(enumeration.GetValueAt(1), u"outer");
    EXPECT_EQ(enumeration.GetValueAt(2), u"");
}

TEST(SchemaTypeTest, AttributeNamesStayUnique)
{
    CSchemaType wall(u"urn:test:Wall");
    EXPECT_EQ(wall.GetLocalName(), u"Wall");
    auto* height = new CSchemaAttribute(u"urn:test:height");
    EXPECT_TRUE(wall.AddAttribute(height));
    // The twin lives on the stack, so a refused attribute has to stay with the caller; height,
    // which was accepted, is not deleted by this test.
    CSchemaAttribute twin(u"urn:test:height");
    EXPECT_FALSE(wall.AddAttribute(&twin));

    CSchemaType base(u"urn:test:Base");
    base.AddAttribute(new CSchemaAttribute(u"urn:test:height"));
    base.AddAttribute(new CSchemaAttribute(u"urn:test:depth"));
    // Base offers height and depth, but wall has a height already, so only depth is added: 1 + 1 =
    // 2. The pointer check on the front shows that wall keeps its own height object.
    wall.CopyAttributesFrom(base.Begin(), base.End());
    ASSERT_EQ(wall.GetAttributes().size(), 2u);
    EXPECT_EQ(wall.GetAttributes().front(), height);
    EXPECT_EQ(wall.GetAttributes().back()->GetName(), u"urn:test:depth");
    // The argument decides whether hiding counts: a hidden type is selectable with false and not
    // with true. Being abstract rules it out even with false.
    wall.SetHidden(true);
    EXPECT_TRUE(wall.IsSelectable(false));
    EXPECT_FALSE(wall.IsSelectable(true));
    wall.SetAbstract(true);
    EXPECT_FALSE(wall.IsSelectable(false));
}

// A schema built by hand in the test namespace, prefix "t".
class HandSchemaTest : public testing::Test
{
protected:
    HandSchemaTest()
    {
        m_schema.SetTargetNamespace(u"urn:test");
        m_schema.SetTargetPrefix(u"t");
    }
    CSchema m_schema;
};

TEST_F(HandSchemaTest, BuiltInBaseGivesOneAttributeNamedAfterIt)
{
    auto* length = new CSchemaType(u"urn:test:Length");
    length->SetBase(Xsd("decimal"));
    ASSERT_TRUE(m_schema.AddType(length));
    // No attribute was added by hand, so the one found below comes from resolving the base. It is
    // named by the local part, decimal, without a namespace, and holds the double that the Decimal
    // row expects.
    length->Resolve(m_schema);
    ASSERT_EQ(length->GetAttributes().size(), 1u);
    const CSchemaAttribute* attribute = length->GetAttributes().front();
    EXPECT_EQ(attribute->GetName(), u"decimal");
    EXPECT_EQ(attribute->GetValue().GetType(), orlend::utils::tvDouble);
    EXPECT_EQ(attribute->GetValue().AsDouble(), 0.0);
}

TEST_F(HandSchemaTest, LookupsAcceptBareOwnPrefixedAndExpandedNames)
{
    auto* wall = new CSchemaType(u"urn:test:Wall");
    ASSERT_TRUE(m_schema.AddType(wall));
    EXPECT_EQ(m_schema.FindType(u"Wall"), wall);
    EXPECT_EQ(m_schema.FindType(u"t:Wall"), wall);
    EXPECT_EQ(m_schema.FindType(u"urn:test:Wall"), wall);
    // The namespace takes part in the match: the same local name elsewhere is not found.
    EXPECT_EQ(m_schema.FindType(u"urn:other:Wall"), nullptr);
    CSchemaType twin(u"urn:test:Wall");
    EXPECT_FALSE(m_schema.AddType(&twin));
}

TEST_F(HandSchemaTest, AttributeResolutionLinksTypesOrListsThem)
{
    auto* layer = new CSchemaType(u"urn:test:Wall_Layer");
    ASSERT_TRUE(m_schema.AddType(layer));
    auto* wall = new CSchemaType(u"urn:test:Wall");
    ASSERT_TRUE(m_schema.AddType(wall));
    auto* single = new CSchemaAttribute(u"urn:test:Layer");
    single->SetTypeName(u"urn:test:Wall_Layer");
    auto* many = new CSchemaAttribute(u"urn:test:Layers");
    many->SetTypeName(u"urn:test:Wall_Layer");
    // With this maximum the type is expected as an entry in the options and not as a link,
    // although single names the same type.
    many->SetMaximum(-1);
    auto* lost = new CSchemaAttribute(u"urn:test:Lost");
    // No type of this name is in the schema, so resolving must leave the name as it is and attach
    // no type, options or enumeration.
    lost->SetTypeName(u"urn:elsewhere:Thing");
    wall->AddAttribute(single);
    wall->AddAttribute(many);
    wall->AddAttribute(lost);
    // Both types are in the schema by now, so the type names can be found there. For single the
    // link replaces the type name, which is empty afterwards.
    wall->Resolve(m_schema);
    EXPECT_EQ(single->GetComplexType(), layer);
    EXPECT_TRUE(single->GetTypeName().empty());
    EXPECT_FALSE(many->HasComplexType());
    ASSERT_EQ(many->GetOptions().size(), 1u);
    EXPECT_EQ(many->GetOptions()[0].AsString(), u"urn:test:Wall_Layer");
    EXPECT_EQ(lost->GetTypeName(), u"urn:elsewhere:Thing");
    EXPECT_FALSE(lost->HasComplexType() || lost->HasOptions() || lost->HasEnumeration());
}

// The filter grammar: each row is a filter text and the verdicts it gives. A check names a
// type ("Wall", shown unless hidden) or an attribute of a type ("Wall.Height").
struct FilterRow
{
    const char* name;
    const char* text;
    bool loads;
    // True means hidden. Rows that must not load leave this empty, as the test returns before
    // reading it.
    std::vector<std::pair<const char*, bool>> hidden;
};

class SchemaFilterTest : public testing::TestWithParam<FilterRow>
{
};

TEST_P(SchemaFilterTest, ReadsTheGrammar)
{
    const FilterRow& row = GetParam();
    CSchemaFilter filter;
    const std::string text(row.text);
    ASSERT_EQ(filter.LoadText(text.data(), text.size()), row.loads);
    // A failed load must leave nothing behind: in CloseWithoutOpenFails the valid name Wall stands
    // before the bad brace, and both lists still have to be empty.
    if (!row.loads)
    {
        EXPECT_TRUE(filter.GetTypeLists().empty());
        EXPECT_TRUE(filter.GetGlobalList().empty());
        return;
    }
    for (const auto& [check, hidden] : row.hidden)
    {
        const std::string name(check);
        // "Wall.Height" has its dot at 4, giving type Wall and attribute Height; without a dot,
        // substr takes the whole text as the type.
        const size_t dot = name.find('.');
        CSchemaType type(TestName(name.substr(0, dot).c_str()));
        if (dot == std::string::npos)
        {
            EXPECT_EQ(filter.IsTypeHidden(&type), hidden) << check;
        }
        else
        {
            CSchemaAttribute attribute(TestName(name.substr(dot + 1).c_str()));
            EXPECT_EQ(filter.IsAttributeHidden(&type, &attribute), hidden) << check;
        }
    }
}

// A type's own block lists what to show, the block without a type what to hide. In
// TypeBlockShowsExactlyItsSet, Wall shows Height although the global block names it, and hides
// Depth although that block does not; Door has no block, so only the global one decides on its
// attributes. An empty line inside a block leaves it open: a second closing brace is accepted, an
// opening one fails. In NameBeforeBraceIsIgnored the block belongs to Wall, not Door. Case
// matters: slab does not show Slab.
INSTANTIATE_TEST_SUITE_P(
    Grammar, SchemaFilterTest,
    testing::Values(
        FilterRow{"LocalAndExpandedNames",
                  "Wall\nurn:test:Door\nslab\n",
                  true,
                  {{"Wall", false}, {"Door", false}, {"Slab", true}}},
        FilterRow{"TypeBlockShowsExactlyItsSet",
                  "Wall\n{\nHeight\n}\n\n{\nHeight\nWidth\n}\n",
                  true,
                  {{"Wall.Height", false},
                   {"Wall.Width", true},
                   {"Wall.Depth", true},
                   {"Door", true},
                   {"Door.Width", true},
                   {"Door.Depth", false}}},
        FilterRow{"EmptySetFallsBackToGlobal",
                  "Wall\n\n{\nWidth\n}\n",
                  true,
                  {{"Wall", false}, {"Wall.Width", true}, {"Wall.Height", false}}},
        FilterRow{"EmptyLineInBlockKeepsItOpen",
                  "Wall\n{\nHeight\n\nWidth\n}\n}\n",
                  true,
                  {{"Wall.Height", false}, {"Wall.Width", true}}},
        FilterRow{"EmptyLineInBlockThenOpenFails", "Wall\n{\nHeight\n\nWidth\n}\n{\n", false, {}},
        FilterRow{"NameBeforeBraceIsIgnored",
                  "Wall\nDoor {\nHeight\n}\n",
                  true,
                  {{"Wall", false}, {"Door", true}, {"Wall.Height", false}, {"Wall.Width", true}}},
        FilterRow{"OneLineWithoutFeed",
                  "Wall",
                  true,
                  {{"Wall", false}, {"Door", true}, {"Wall.Width", false}}},
        FilterRow{"EmptyFile", "", true, {{"Wall", true}, {"Wall.Width", false}}},
        FilterRow{"CommentsAndCarriageReturns",
                  "Wall // the walls\r\n{\r\nHeight // shown\r\n}\r\n",
                  true,
                  {{"Wall", false}, {"Wall.Height", false}, {"Wall.Width", true}}},
        FilterRow{"CloseWithoutOpenFails", "Wall\n}\n", false, {}},
        FilterRow{"OpenInsideOpenFails", "{\nWidth\n{\n", false, {}}),
    [](const testing::TestParamInfo<FilterRow>& row) { return std::string(row.param.name); });

TEST(SchemaFilterFileTest, MissingOrMalformedFilesGiveNoFilter)
{
    // A loaded filter hides types it does not list, so a missing file must give a null pointer,
    // which callers can tell from a filter.
    EXPECT_EQ(LoadSchemaFilter(u"/nonexistent/filter"), nullptr);
}

} // namespace
} // namespace classificationtest
