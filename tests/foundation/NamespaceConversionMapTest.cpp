/*
 * Checks the two tables that turn older namespace URIs into the current ones. A parameterised test
 * takes a row, picks the table the row asks for, and expects either the mapped value or no entry.
 * Two plain tests then look at the shared objects behind Instance(): how many entries they hold,
 * which values they map to, and that a released table comes back with the same contents on the
 * next call.
 */
#include "foundation/NamespaceUris.h"
#include "foundation/OrlendNamespaceConversionMap.h"
#include "foundation/TarvioNamespaceConversionMap.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <string>

using orlend::OrlendNamespaceConversionMap;
using orlend::utils::orlend_ustring;
using tarvio::TarvioNamespaceConversionMap;
namespace xmlns = orlend::xmlns;

namespace foundation_tests
{

namespace
{

// Rows print as their names (the operator lives in the enclosing namespace).
using foundation_tests::operator<<;

// Joining the parts at run time is why ConversionCase::key owns its text, while expected can stay
// a pointer to a constant.
std::string Uri(const char* host, const char* path)
{
    return std::string(host) + path;
}

struct ConversionCase
{
    const char* name;
    bool tarvioMap;
    std::string key;
    const char* expected; // null: not a key
};

class NamespaceConversion : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(NamespaceConversion, MapsToTheCurrentUri)
{
    const ConversionCase& row = GetParam();
    const auto& map = row.tarvioMap ? TarvioNamespaceConversionMap::Instance()
                                    : OrlendNamespaceConversionMap::Instance();
    // find() and the end() calls below go to the one object bound to map, since iterators of
    // different maps must not be compared.
    const auto found = map.find(orlend_ustring(row.key));
    if (row.expected == nullptr)
    {
        EXPECT_EQ(found, map.end());
        return;
    }
    // ASSERT rather than EXPECT: a missing key has to leave the test here, before the iterator is
    // dereferenced.
    ASSERT_NE(found, map.end());
    EXPECT_EQ(found->second, orlend_ustring(row.expected));
}

// Rows with a null expected value pin down the gaps: a form that exists for one namespace is not
// assumed for another, and a capital letter in the path is enough to miss.
const ConversionCase kConversionCases[] = {
    {"CurrentMaterialIsItself", true, xmlns::kMaterial, xmlns::kMaterial},
    {"OldestMaterial", true, Uri(xmlns::kOldestHost, "/schemas/orlend/material"), xmlns::kMaterial},
    {"OlderClassification", true, Uri(xmlns::kOlderHost, "/schemas/tarvio/1.0/classification"),
     xmlns::kClassification},
    {"ClassificationHasNoOldestForm", true,
     Uri(xmlns::kOldestHost, "/schemas/orlend/classification"), nullptr},
    {"MetadataHasNoOlderForm", true, Uri(xmlns::kOlderHost, "/schemas/tarvio/1.0/metadata"),
     nullptr},
    {"OlderReferences", false, Uri(xmlns::kOlderHost, "/schemas/1.0/references"),
     xmlns::kReferences},
    {"OldestReferences", false, Uri(xmlns::kOldestHost, "/schemas/tarvio/1.0/references"),
     xmlns::kReferences},
    {"OldestTarvioPreferences", false, Uri(xmlns::kOldestHost, "/schemas/tarvio/preferences"),
     xmlns::kPreferences},
    {"SchemaInstanceIsItself", false, xmlns::kXmlSchemaInstance, xmlns::kXmlSchemaInstance},
    {"PackageEntriesAreInTheTarvioMap", true, Uri(xmlns::kOldestHost, "/schemas/orlend/types"),
     xmlns::kTypes},
    {"ModelEntriesAreNotInThePackageMap", false, xmlns::kMaterial, nullptr},
    {"CaseMatters", true, Uri(xmlns::kOldestHost, "/schemas/orlend/Material"), nullptr},
    {"CaseMattersInThePackageMap", false, Uri(xmlns::kOlderHost, "/schemas/1.0/References"),
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(, NamespaceConversion, testing::ValuesIn(kConversionCases), RowName());

TEST(NamespaceConversionMaps, HoldEveryFormOnce)
{
    EXPECT_EQ(OrlendNamespaceConversionMap::Instance().size(), 14u);
    // The package map's 14 and 16 of its own, the schema-instance key shared.
    EXPECT_EQ(TarvioNamespaceConversionMap::Instance().size(), 29u);
    // Values must be current forms, never older ones. rfind with start position 0 can match only
    // at the beginning, so it acts as a prefix test.
    for (const auto& [key, value] : TarvioNamespaceConversionMap::Instance())
    {
        EXPECT_TRUE(value.rfind(u"http://schemas.tarvio.example/", 0) == 0 ||
                    value == orlend_ustring(xmlns::kXmlSchemaInstance))
            << value.ToUtf8();
    }
}

TEST(NamespaceConversionMaps, ReleasingTheInstanceMakesAFreshOneOnNextUse)
{
    // Plain auto copies the map, so the comparison after the release reads this copy and not the
    // released object. It compares contents, not addresses.
    const auto copy = OrlendNamespaceConversionMap::Instance();
    orlend::ReleaseOrlendNamespaceConversionMap();
    orlend::ReleaseOrlendNamespaceConversionMap(); // none left: nothing happens
    EXPECT_EQ(OrlendNamespaceConversionMap::Instance(), copy);
    tarvio::ReleaseTarvioNamespaceConversionMap();
    EXPECT_EQ(TarvioNamespaceConversionMap::Instance().size(), 29u);
}

} // namespace

} // namespace foundation_tests
