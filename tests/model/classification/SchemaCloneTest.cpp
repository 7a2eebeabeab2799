// Copies of a schema tree: the copy is its own root with copies of the imports, its
// attributes link to its own enumerations and types, its selected type is its own, and it
// outlives the source; swapping two schemas exchanges their contents and tells a change of
// the selected type.

#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaEnum.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/CSchemaZipFile.h"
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

// The observer registers on construction and deregisters on destruction, so a log holds only the
// codes sent during its own scope. Where a test declares it decides which notifications count.
class SchemaCodes : public orlend::IObserver
{
public:
    SchemaCodes()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kSchemaChanged, this);
    }
    ~SchemaCodes() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        // The cast holds because this observer subscribes to kSchemaChanged alone. Subscribing to
        // another name would need a branch on the name first.
        codes.push_back(static_cast<SchemaChangedData*>(data)->code);
    }
    std::vector<int32_t> codes;
};

class SchemaCloneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The imported file has its own target namespace and must be on disk before plant.xsd is
        // compiled and loaded, since that file refers to it by a relative location.
        WriteText(Path("lib.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:lib">
  <xs:complexType name="Pipe"/>
</xs:schema>
)");
        // The types of Motor and kind have no name in the XSD. The tests look them up as
        // "Pump_Motor" and "Pumpkind", names built from the enclosing type, so renaming Pump,
        // Motor or kind here breaks those lookups.
        WriteText(Path("plant.xsd"), XsdHead() + R"(
  <xs:import namespace="urn:lib" schemaLocation="lib.xsd"/>
  <xs:complexType name="Pump">
    <xs:sequence>
      <xs:element name="Motor"><xs:complexType><xs:sequence>
        <xs:element name="Power" type="xs:double"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:sequence>
    <xs:attribute name="kind" use="required">
      <xs:simpleType><xs:restriction base="xs:string">
        <xs:enumeration value="axial"/><xs:enumeration value="radial"/>
      </xs:restriction></xs:simpleType>
    </xs:attribute>
  </xs:complexType>
)" + XsdTail());
        // A fatal failure in SetUp keeps the test body from running, so a broken fixture shows up
        // here and not as a failed copy or swap.
        ASSERT_EQ(XsdCompileErrors(Path("plant.xsd")), "");
    }
    std::string Path(const std::string& name) const { return m_home.Root() + "/xsd/" + name; }
    // Each call loads the file afresh and gives a separate root that the test must erase. The
    // status starts at -1 so that a 0 can only come from the loader.
    CSchema* Plant()
    {
        int32_t status = -1;
        CSchema* schema = LoadXsd(Path("plant.xsd"), &status);
        EXPECT_EQ(status, 0);
        return schema;
    }
    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(SchemaCloneTest, CopiesLinkIntoThemselvesAndOutliveTheSource)
{
    CSchema* source = Plant();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->SelectType(TestType(*source, "Pump")));
    int32_t status = -1;
    auto* copy = CSchema::CloneWithProgress(source, nullptr, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(copy->IsRoot());
    ASSERT_EQ(copy->GetImports().size(), 1u);
    EXPECT_NE(copy->GetImports().front(), source->GetImports().front());
    EXPECT_EQ(copy->GetLoadedSchemas().size(), 1u);
    ASSERT_NE(copy->GetPackage(), nullptr);
    EXPECT_NE(copy->GetPackage(), source->GetPackage());
    EXPECT_EQ(copy->GetPackage()->GetLength(), source->GetPackage()->GetLength());
    // The source goes before the links are followed. A pointer in the copy that still led into the
    // source would now dangle, and the comparisons below check each link against the copy's own
    // lookup.
    source->Erase();

    CSchemaType* pump = TestType(*copy, "Pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(copy->GetSelectedType(), pump);
    const CSchemaAttribute* motor = pump->FindAttribute(TestName("Motor"));
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->GetComplexType(), TestType(*copy, "Pump_Motor"));
    const CSchemaAttribute* kind = pump->FindAttribute(TestName("kind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetEnumeration(), copy->FindEnum(u"Pumpkind"));
    // Values are counted from zero in document order: axial is 0 and radial is 1.
    EXPECT_EQ(kind->GetEnumeration()->GetValueAt(1), u"radial");
    EXPECT_NE(copy->FindType(u"urn:lib:Pipe"), nullptr);
    copy->Erase();
}

TEST_F(SchemaCloneTest, SwapExchangesContentsAndTellsTheSelection)
{
    CSchema* first = Plant();
    CSchema* second = Plant();
    ASSERT_TRUE(first->SelectType(TestType(*first, "Pump")));
    CSchemaType* pump = TestType(*first, "Pump");
    // The log starts after both loads and the selection, so their notifications stay out of it.
    // Both selections change in the swap, yet a single code 4 is expected.
    SchemaCodes log;
    first->Swap(second);
    EXPECT_EQ(second->GetSelectedType(), pump);
    EXPECT_EQ(first->GetSelectedType(), nullptr);
    EXPECT_EQ(log.codes, std::vector<int32_t>{4});
    // The swap moves the type objects themselves: the pointer taken from first is now what second
    // finds under the same name.
    EXPECT_EQ(TestType(*second, "Pump"), pump);
    // Paths, names and packages stay where they were.
    EXPECT_EQ(first->GetName(), u"plant");
    // A second swap hands the contents back to the schemas that loaded them before both are
    // erased.
    first->Swap(second);
    first->Erase();
    second->Erase();
}

} // namespace
} // namespace classificationtest
