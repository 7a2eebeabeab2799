// The XSD reader on small documents, one per rule, each first compiled by xmllint: the
// element and complex type of one name, local elements with content, leaf elements and
// attributes, choices, bounds of a restriction, shared enumerations, unions, includes read
// once, imports across namespaces with inherited attributes, the import cycle and a root
// outside the XML Schema namespace.

#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaEnum.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/SchemaNames.h"
#include "tests/model/classification/SchemaTestSupport.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace classificationtest
{
namespace
{

using namespace orlend::model;
using orlend::utils::orlend_ustring;

std::vector<orlend_ustring> Names(const CSchemaType& type)
{
    // Keeps the order of the type, so the tests that compare whole lists also fix the order of
    // attributes.
    std::vector<orlend_ustring> names;
    for (const CSchemaAttribute* attribute : type.GetAttributes())
    {
        names.push_back(attribute->GetName());
    }
    return names;
}

std::vector<orlend_ustring> Options(const CSchemaAttribute& attribute)
{
    // Each option is turned into text, which lets the tests compare type names and plain values in
    // the same way.
    std::vector<orlend_ustring> options;
    for (const auto& option : attribute.GetOptions())
    {
        options.push_back(option.AsString());
    }
    return options;
}

// Loads documents from a private folder and keeps every schema until the test ends, so tests use
// the pointers freely and must not erase them.
class SchemaReaderTest : public testing::Test
{
protected:
    // Writes the document into the private folder, checks that it compiles and loads it.
    CSchema* Load(const std::string& name, const std::string& text, int32_t expected = 0)
    {
        const std::string path = Path(name);
        WriteText(path, text);
        // Not fatal, so the document is still loaded when the compiler objects, and both results
        // appear in the report.
        EXPECT_EQ(XsdCompileErrors(path), "") << name;
        return LoadFile(name, expected);
    }
    // Loads a file that is already written, without compiling it. Tests use it directly for
    // documents the compiler would not accept or resolve. With a failure status as `expected`, a
    // null result is normal.
    CSchema* LoadFile(const std::string& name, int32_t expected = 0)
    {
        int32_t status = -1;
        CSchema* schema = LoadXsd(Path(name), &status);
        EXPECT_EQ(status, expected) << name;
        if (schema != nullptr)
        {
            // Recorded at once, so the schema is erased even if a fatal check ends the test early.
            m_loaded.push_back(schema);
        }
        return schema;
    }
    std::string Path(const std::string& name) const { return m_home.Root() + "/xsd/" + name; }
    ~SchemaReaderTest() override
    {
        // The destructor's body runs before the members are destroyed, so the schemas are erased
        // while the private home still exists.
        for (CSchema* schema : m_loaded)
        {
            schema->Erase();
        }
    }

    tarvio::testing::ScopedTempHome m_home;
    std::vector<CSchema*> m_loaded;
};

TEST_F(SchemaReaderTest, ElementAndComplexTypeOfOneNameMakeOneTypeWithNestedLayers)
{
    // The global element and the complex type share a name, and the element refers to the type.
    // They must give a single type, to which the element adds no attribute.
    CSchema* schema = Load("wall.xsd", XsdHead() + R"(
  <xs:element name="Wall" type="t:Wall"/>
  <xs:complexType name="Wall">
    <xs:sequence>
      <xs:element name="Height" type="xs:double"/>
      <xs:element name="Layer" maxOccurs="unbounded">
        <xs:complexType><xs:sequence>
          <xs:element name="Thickness" type="xs:double"/>
        </xs:sequence></xs:complexType>
      </xs:element>
      <xs:element name="Core" minOccurs="0">
        <xs:complexType><xs:sequence>
          <xs:element name="Material" type="xs:string"/>
        </xs:sequence></xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="tag"/>
    <xs:attribute name="code" type="xs:string" use="required"/>
    <xs:attribute name="mark" use="prohibited"/>
  </xs:complexType>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->GetVersion(), u"1.2");
    EXPECT_EQ(schema->GetTargetPrefix(), u"t");
    EXPECT_EQ(schema->GetName(), u"wall");
    ASSERT_NE(schema->GetPackage(), nullptr);
    CSchemaType* wall = TestType(*schema, "Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->GetBase().empty());
    EXPECT_TRUE(wall->IsSelectable(true));
    // The elements of the sequence come first and the XML attributes follow, both in document
    // order. The prohibited "mark" stays in the list and is marked by its bounds alone.
    EXPECT_EQ(Names(*wall),
              (std::vector<orlend_ustring>{TestName("Height"), TestName("Layer"), TestName("Core"),
                                           TestName("tag"), TestName("code"), TestName("mark")}));
    const CSchemaAttribute* height = wall->FindAttribute(TestName("Height"));
    EXPECT_EQ(height->GetValue().GetType(), orlend::utils::tvDouble);

    // A local element with content of its own becomes a nested type named after its owner, here
    // Wall_Layer, while its local name stays Layer. This keeps equal element names in different
    // types apart.
    CSchemaType* layer = TestType(*schema, "Wall_Layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLocalName(), u"Layer");
    EXPECT_TRUE(layer->IsNested());
    EXPECT_EQ(Names(*layer), std::vector<orlend_ustring>{TestName("Thickness")});
    const CSchemaAttribute* layers = wall->FindAttribute(TestName("Layer"));
    // Unbounded is held as -1, so the maximum cannot simply be compared as a number. An element
    // that may repeat has its type as an option, not as its complex type.
    EXPECT_EQ(layers->GetMaximum(), -1);
    EXPECT_FALSE(layers->HasComplexType());
    EXPECT_EQ(Options(*layers), std::vector<orlend_ustring>{TestName("Wall_Layer")});
    const CSchemaAttribute* core = wall->FindAttribute(TestName("Core"));
    // Core may occur once at most, so it points to its nested type directly, unlike Layer.
    EXPECT_EQ(core->GetComplexType(), TestType(*schema, "Wall_Core"));
    EXPECT_EQ(core->GetMinimum(), 0);

    const CSchemaAttribute* tag = wall->FindAttribute(TestName("tag"));
    // A missing type counts as string. Without "use" the minimum is 0, "required" makes it 1, and
    // "prohibited" gives 0 for both bounds.
    EXPECT_EQ(tag->GetValue().GetType(), orlend::utils::tvString);
    EXPECT_EQ(tag->GetMinimum(), 0);
    EXPECT_EQ(wall->FindAttribute(TestName("code"))->GetMinimum(), 1);
    const CSchemaAttribute* mark = wall->FindAttribute(TestName("mark"));
    EXPECT_EQ(mark->GetMinimum(), 0);
    EXPECT_EQ(mark->GetMaximum(), 0);
}

TEST_F(SchemaReaderTest, ChoiceGivesOneAttributeWithAnOptionPerAlternative)
{
    CSchema* schema = Load("choice.xsd", XsdHead() + R"(
  <xs:element name="Door" type="xs:string"/>
  <xs:complexType name="Opening">
    <xs:choice minOccurs="0">
      <xs:element ref="t:Door"/>
      <xs:element name="Window" type="xs:string"/>
      <xs:element name="Hatch"/>
    </xs:choice>
  </xs:complexType>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    CSchemaType* opening = TestType(*schema, "Opening");
    ASSERT_NE(opening, nullptr);
    ASSERT_EQ(opening->GetAttributes().size(), 1u);
    const CSchemaAttribute* choice = opening->GetAttributes().front();
    // The choice has no name of its own, so its attribute takes the name of the type that holds
    // it. The minimum of 0 comes from the choice's minOccurs.
    EXPECT_EQ(choice->GetName(), TestName("Opening"));
    EXPECT_EQ(choice->GetMinimum(), 0);
    // References and local elements are treated alike, and the options follow the order of the
    // alternatives.
    EXPECT_EQ(Options(*choice), (std::vector<orlend_ustring>{TestName("Door"), TestName("Window"),
                                                             TestName("Hatch")}));
    // The local alternatives must also exist as types, or the options would name something that
    // cannot be looked up.
    EXPECT_NE(TestType(*schema, "Window"), nullptr);
    EXPECT_NE(TestType(*schema, "Hatch"), nullptr);
}

TEST_F(SchemaReaderTest, RestrictionBoundsEnumerationsAndUnions)
{
    CSchema* schema = Load("simple.xsd", XsdHead() + R"(
  <xs:simpleType name="StepCount">
    <xs:restriction base="xs:int">
      <xs:minInclusive value="2"/>
      <xs:maxExclusive value="10"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Swing">
    <xs:restriction base="xs:string">
      <xs:enumeration value="left"/>
      <xs:enumeration value="right"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:complexType name="Door"><xs:attribute name="swing" type="t:Swing"/></xs:complexType>
  <xs:complexType name="Gate"><xs:attribute name="swing" type="t:Swing"/></xs:complexType>
  <xs:simpleType name="Size">
    <xs:union memberTypes="xs:double">
      <xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType>
      <xs:simpleType>
        <xs:restriction base="xs:string"><xs:enumeration value="auto"/></xs:restriction>
      </xs:simpleType>
    </xs:union>
  </xs:simpleType>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    // A global simple type with bounds is kept as an attribute of the schema and found by its bare
    // name.
    const CSchemaAttribute* steps = schema->FindAttribute(u"StepCount");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->GetMinimum(), 2);
    // The bound is exclusive and the type a whole number, so 10 becomes a maximum of 9. The
    // inclusive lower bound 2 is taken as it is.
    EXPECT_EQ(steps->GetMaximum(), 9);
    EXPECT_EQ(steps->GetValue().GetType(), orlend::utils::tvInt32);

    CSchemaEnum* swing = schema->FindEnum(u"Swing");
    ASSERT_NE(swing, nullptr);
    // The first value listed serves as the default.
    EXPECT_EQ(swing->GetDefaultValue(), u"left");
    EXPECT_EQ(swing->GetValues().size(), 2u);
    // The pointers are compared, not the values: both attributes share the one enumeration object,
    // so a change to it affects Door and Gate alike.
    EXPECT_EQ(TestType(*schema, "Door")->FindAttribute(TestName("swing"))->GetEnumeration(), swing);
    EXPECT_EQ(TestType(*schema, "Gate")->FindAttribute(TestName("swing"))->GetEnumeration(), swing);

    const CSchemaAttribute* size = schema->FindAttribute(u"Size");
    ASSERT_NE(size, nullptr);
    CSchemaType* members = size->GetComplexType();
    ASSERT_NE(members, nullptr);
    // The members of a union are gathered in a nested type, named after the simple type with
    // "_union" added.
    EXPECT_EQ(members->GetName(), TestName("Size_union"));
    EXPECT_TRUE(members->IsNested());
    // The type named in memberTypes comes first and keeps its own name. The two unnamed members
    // are numbered from 1 after the simple type, regardless of the member before them.
    EXPECT_EQ(Names(*members), (std::vector<orlend_ustring>{u"double", TestName("SizeValue1"),
                                                            TestName("SizeValue2")}));
    EXPECT_EQ(members->FindAttribute(TestName("SizeValue1"))->GetValue().GetType(),
              orlend::utils::tvInt32);
    const CSchemaAttribute* automatic = members->FindAttribute(TestName("SizeValue2"));
    ASSERT_TRUE(automatic->HasEnumeration());
    EXPECT_EQ(automatic->GetEnumeration()->GetDefaultValue(), u"auto");
}

TEST_F(SchemaReaderTest, AnIncludedDocumentIsReadOnce)
{
    WriteText(Path("part.xsd"), XsdHead() + R"(
  <xs:complexType name="Beam"><xs:attribute name="span" type="xs:double"/></xs:complexType>
)" + XsdTail());
    // Both includes name the same file. The location is stored once and Beam has its single
    // attribute, so the second include adds nothing.
    CSchema* schema = Load("main.xsd", XsdHead() + R"(
  <xs:include schemaLocation="part.xsd"/>
  <xs:include schemaLocation="part.xsd"/>
  <xs:complexType name="Column"/>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->GetIncludeLocations().size(), 1u);
    ASSERT_NE(TestType(*schema, "Beam"), nullptr);
    EXPECT_EQ(TestType(*schema, "Beam")->GetAttributes().size(), 1u);
    EXPECT_NE(TestType(*schema, "Column"), nullptr);
}

// Locations written as the target namespace and a separator lose that prefix; xmllint does not
// resolve such locations, so these documents are not compiled by it.
TEST_F(SchemaReaderTest, LocationsLoseOnlyATargetNamespacePrefix)
{
    WriteText(Path("part.xsd"), XsdHead() + "<xs:complexType name=\"Beam\"/>" + XsdTail());
    // Cutting "urn:test" and the separator leaves part.xsd for the first location. "urn:testing"
    // begins with the same letters, but a further letter follows where the separator would have to
    // be, so nothing is cut.
    WriteText(Path("prefixed.xsd"),
              XsdHead() + "<xs:include schemaLocation=\"urn:test/part.xsd\"/>" +
                  "<xs:include schemaLocation=\"urn:testing/part.xsd\"/>" + XsdTail());
    CSchema* schema = LoadFile("prefixed.xsd");
    ASSERT_NE(schema, nullptr);
    EXPECT_NE(TestType(*schema, "Beam"), nullptr);
    // The second location leads to no file, yet the load succeeded and the location is kept. A
    // missing include is therefore tolerated, unlike a missing import, which fails the root with
    // status 3.
    ASSERT_EQ(schema->GetIncludeLocations().size(), 2u);
    EXPECT_EQ(schema->GetIncludeLocations()[0], orlend_ustring(Path("part.xsd")));
    // The other location keeps its whole text (the path's normal form turns its colon into '_').
    EXPECT_NE(schema->GetIncludeLocations()[1].find(u"/xsd/urn_testing/part.xsd"),
              orlend_ustring::npos);

    // Without a target namespace nothing is cut.
    WriteText(Path("plain.xsd"), "<?xml version=\"1.0\"?>\n<xs:schema "
                                 "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                 "<xs:include schemaLocation=\"part.xsd\"/></xs:schema>\n");
    CSchema* plain = LoadFile("plain.xsd");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetIncludeLocations().size(), 1u);
    EXPECT_EQ(plain->GetIncludeLocations()[0], orlend_ustring(Path("part.xsd")));
}

TEST_F(SchemaReaderTest, ImportedBaseTypesGiveTheirAttributesAfterTheTypesOwn)
{
    WriteText(Path("base.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:base">
  <xs:complexType name="Element">
    <xs:attribute name="name" type="xs:string"/>
    <xs:attribute name="guid" type="xs:string"/>
  </xs:complexType>
</xs:schema>
)");
    CSchema* schema = Load("building.xsd", XsdHead(" xmlns:b=\"urn:base\"") + R"(
  <xs:import namespace="urn:base" schemaLocation="base.xsd"/>
  <xs:complexType name="Wall">
    <xs:complexContent>
      <xs:extension base="b:Element">
        <xs:attribute name="height" type="xs:double"/>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    ASSERT_EQ(schema->GetImports().size(), 1u);
    // The name of an imported schema comes from its file name, not from its namespace.
    EXPECT_EQ(schema->GetImports().front()->GetName(), u"base");
    EXPECT_EQ(schema->GetLoadedSchemas().size(), 1u);
    CSchemaType* wall = TestType(*schema, "Wall");
    ASSERT_NE(wall, nullptr);
    // Wall's own height stands before the inherited pair, which keeps the order of the base type.
    // Inherited names stay in the namespace where they were declared.
    EXPECT_EQ(Names(*wall), (std::vector<orlend_ustring>{TestName("height"), u"urn:base:name",
                                                         u"urn:base:guid"}));
    // A lookup on the root also reaches the types of its imports, given the full name.
    EXPECT_NE(schema->FindType(u"urn:base:Element"), nullptr);
}

TEST_F(SchemaReaderTest, AnImportCycleIsLeftOutAndTheRootLoads)
{
    WriteText(Path("A.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:a">
  <xs:import namespace="urn:r" schemaLocation="R.xsd"/>
  <xs:complexType name="Part"/>
</xs:schema>
)");
    CSchema* root = Load("R.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:r">
  <xs:import namespace="urn:a" schemaLocation="A.xsd"/>
  <xs:complexType name="Whole"/>
</xs:schema>
)");
    ASSERT_NE(root, nullptr);
    // R imports A and A imports R. The link from R to A is the one left out, so code that walks
    // GetImports from the root cannot go round in circles.
    EXPECT_TRUE(root->GetImports().empty());
    // A is still loaded and listed here, although no import of the root leads to it. Code that
    // needs all schemas has to use this list.
    ASSERT_EQ(root->GetLoadedSchemas().size(), 1u);
    const CSchema* a = root->GetLoadedSchemas().front();
    EXPECT_EQ(a->GetName(), u"A");
    ASSERT_EQ(a->GetImports().size(), 1u);
    // The import of A points to the root object itself, so R was not read a second time.
    EXPECT_EQ(a->GetImports().front(), root);
}

TEST_F(SchemaReaderTest, DocumentsThatAreNoSchemasFail)
{
    // The root element has the right local name but another namespace, which is what makes the
    // reader refuse it.
    const std::string other = "<?xml version=\"1.0\"?>\n<schema xmlns=\"urn:not-xsd\"/>\n";
    WriteText(Path("other.xsd"), other);
    EXPECT_NE(XsdCompileErrors(Path("other.xsd")), "");
    EXPECT_EQ(LoadFile("other.xsd", 1), nullptr);
    // The text ends inside a tag, so it is no well-formed XML. The status is 1, as for the wrong
    // namespace; 3 is kept for files that cannot be found.
    WriteText(Path("broken.xsd"), XsdHead() + "<xs:element");
    EXPECT_EQ(LoadFile("broken.xsd", 1), nullptr);
    EXPECT_EQ(LoadFile("missing.xsd", 3), nullptr);
    // A missing import fails its root, and so does an import that is only on the web: it is
    // never fetched.
    WriteText(Path("needs.xsd"),
              XsdHead() + "<xs:import namespace=\"urn:gone\" schemaLocation=\"gone.xsd\"/>" +
                  XsdTail());
    EXPECT_EQ(LoadFile("needs.xsd", 3), nullptr);
    WriteText(Path("web.xsd"),
              XsdHead() +
                  "<xs:import namespace=\"urn:web\" schemaLocation=\"http://127.0.0.1:9/w.xsd\"/>" +
                  XsdTail());
    // For a plain file a web location counts as missing and gives 3, whereas the same kind of
    // import inside a package is refused with 1.
    EXPECT_EQ(LoadFile("web.xsd", 3), nullptr);
}

TEST_F(SchemaReaderTest, FilterCompanionHidesTypesAndAttributes)
{
    // The companion has to be in place before Load, which reads the schema straight away.
    WriteText(Path("filtered.xsd.filter"), "Wall\n{\nheight\n}\n");
    CSchema* schema = Load("filtered.xsd", XsdHead() + R"(
  <xs:complexType name="Wall">
    <xs:attribute name="height" type="xs:double"/>
    <xs:attribute name="width" type="xs:double"/>
  </xs:complexType>
  <xs:complexType name="Slab"/>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    ASSERT_TRUE(schema->HasFilter());
    CSchemaType* wall = TestType(*schema, "Wall");
    EXPECT_FALSE(wall->IsHidden());
    EXPECT_FALSE(wall->FindAttribute(TestName("height"))->IsHidden());
    // Wall's block names height alone, so width is hidden while the type stays shown.
    EXPECT_TRUE(wall->FindAttribute(TestName("width"))->IsHidden());
    // A type that the filter does not mention is hidden as a whole.
    EXPECT_TRUE(TestType(*schema, "Slab")->IsHidden());
    // Wall is enough for this: one shown type keeps the schema selectable although Slab is hidden.
    EXPECT_TRUE(schema->HasSelectableType(true));
}

TEST_F(SchemaReaderTest, SelectingATypeOfAnImportLeavesOneSelection)
{
    WriteText(Path("lib.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:lib">
  <xs:complexType name="Pipe"/>
</xs:schema>
)");
    CSchema* schema = Load("plant.xsd", XsdHead() + R"(
  <xs:import namespace="urn:lib" schemaLocation="lib.xsd"/>
  <xs:complexType name="Pump"/>
)" + XsdTail());
    ASSERT_NE(schema, nullptr);
    CSchemaType* pump = TestType(*schema, "Pump");
    CSchemaType* pipe = schema->FindType(u"urn:lib:Pipe");
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(schema->SelectType(pump));
    EXPECT_EQ(schema->GetSelectedType(), pump);
    // The selection moves from the root's own type to one of the import. The root reports a single
    // selected type for the whole tree, so Pump is no longer the answer.
    EXPECT_TRUE(schema->SelectType(pipe));
    EXPECT_EQ(schema->GetSelectedType(), pipe);
    // The name carries the target namespace, but the object belongs to no schema of this tree. The
    // call returns false and leaves the earlier selection as it was.
    CSchemaType stranger(u"urn:test:Stranger");
    EXPECT_FALSE(schema->SelectType(&stranger));
    EXPECT_EQ(schema->GetSelectedType(), pipe);
}

} // namespace
} // namespace classificationtest
