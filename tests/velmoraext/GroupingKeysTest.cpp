// The grouping keys' comparers: every pair of keys built from two values per field orders as
// the lexicographic comparison of the same fields (std::tie), so a field left out, compared
// in the wrong place or compared signed shows up; no key orders below itself.

#include "velmoraext/GroupingKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

using namespace Vor::tarvio;

namespace
{

// Stand-ins for model objects: distinct addresses inside one array, so that the built-in
// pointer comparison of the expectation is well defined (null is tested on its own).
char objects[4];
const auto* const kMaterialA = reinterpret_cast<const orlend::model::CMaterial*>(&objects[1]);
const auto* const kMaterialB = reinterpret_cast<const orlend::model::CMaterial*>(&objects[3]);
const auto* const kLayer = reinterpret_cast<const orlend::model::CLayer*>(&objects[2]);
const auto* const kLayerLow = reinterpret_cast<const orlend::model::CLayer*>(&objects[0]);

// Bit i of `bits` picks the second value of field i. Bytes take 0 and 0xFF (0xFF is below 0
// when compared signed).
FaceProperty face(unsigned bits)
{
    FaceProperty p;
    p.material = bits & 1 ? kMaterialB : kMaterialA;
    p.backMaterial = bits & 2 ? kMaterialB : kMaterialA;
    p.frontProjective = bits & 4 ? 0xFF : 0;
    p.backProjective = bits & 8 ? 1 : 0;
    p.layer = bits & 16 ? kLayer : kLayerLow;
    p.hidden = bits & 32 ? 1 : 0;
    p.selected = bits & 64 ? 0xFF : 0;
    p.receivesShadows = bits & 128 ? 1 : 0;
    return p;
}
auto tie(const FaceProperty& p)
{
    return std::tie(p.material, p.backMaterial, p.frontProjective, p.backProjective, p.layer,
                    p.hidden, p.selected, p.receivesShadows);
}

EdgeProperty edge(unsigned bits)
{
    EdgeProperty p;
    p.material = bits & 1 ? kMaterialB : kMaterialA;
    p.layer = bits & 2 ? kLayer : kLayerLow;
    p.hidden = bits & 4 ? 0xFF : 0;
    p.selected = bits & 8 ? 1 : 0;
    p.soft = bits & 16 ? 0xFF : 0;
    return p;
}
auto tie(const EdgeProperty& p)
{
    return std::tie(p.material, p.layer, p.hidden, p.selected, p.soft);
}

PolylineProperty polyline(unsigned bits)
{
    PolylineProperty p;
    p.material = bits & 1 ? kMaterialB : kMaterialA;
    p.layer = bits & 2 ? kLayer : kLayerLow;
    p.hidden = bits & 4 ? 0xFF : 0;
    p.selected = bits & 8 ? 1 : 0;
    return p;
}
auto tie(const PolylineProperty& p)
{
    return std::tie(p.material, p.layer, p.hidden, p.selected);
}

ComponentInstanceProperty instance(unsigned bits)
{
    ComponentInstanceProperty p;
    p.material = bits & 1 ? kMaterialB : kMaterialA;
    p.layer = bits & 2 ? kLayer : kLayerLow;
    p.hidden = bits & 4 ? 0xFF : 0;
    p.selected = bits & 8 ? 1 : 0;
    p.receivesShadows = bits & 16 ? 0xFF : 0;
    p.locked = bits & 32 ? 1 : 0;
    p.mirrored = bits & 64 ? 0xFF : 0;
    return p;
}
auto tie(const ComponentInstanceProperty& p)
{
    return std::tie(p.material, p.layer, p.hidden, p.selected, p.receivesShadows, p.locked,
                    p.mirrored);
}

template <class Key, class Compare>
void expectLexicographic(Key (*make)(unsigned), unsigned fieldCount, Compare compare)
{
    const unsigned count = 1u << fieldCount;
    for (unsigned i = 0; i < count; ++i)
    {
        const Key a = make(i);
        EXPECT_FALSE(compare(a, a)) << "key " << i << " orders below itself";
        for (unsigned j = 0; j < count; ++j)
        {
            const Key b = make(j);
            ASSERT_EQ(compare(a, b), tie(a) < tie(b)) << "keys " << i << " and " << j;
        }
    }
}

TEST(GroupingKeys, FacePropertyOrdersLexicographicallyOverAllFields)
{
    expectLexicographic(&face, 8, CompareFaceProperty());
}

TEST(GroupingKeys, EdgePropertyOrdersLexicographicallyOverAllFields)
{
    expectLexicographic(&edge, 5, CompareEdgeProperty());
}

TEST(GroupingKeys, PolylinePropertyOrdersLexicographicallyOverAllFields)
{
    expectLexicographic(&polyline, 4, ComparePolylineProperty());
}

TEST(GroupingKeys, ComponentInstancePropertyOrdersLexicographicallyOverAllFields)
{
    expectLexicographic(&instance, 7, CompareComponentInstanceProperty());
}

TEST(GroupingKeys, NullLayerOrdersFirstAndAMapKeepsOneGroupPerKey)
{
    std::map<FaceProperty, int, CompareFaceProperty> groups;
    FaceProperty onLayer = face(0);
    onLayer.layer = kLayer;
    FaceProperty onDefault = face(0);
    onDefault.layer = nullptr;
    FaceProperty sameKey = onDefault;
    groups[onLayer] = 1;
    groups[onDefault] = 2;
    groups[sameKey] = 3;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.begin()->first.layer, nullptr);
    EXPECT_EQ(groups.begin()->second, 3);
}

TEST(GroupingKeys, KeysDifferingInTheLastFlagOrderByItAlone)
{
    ComponentInstanceProperty a = instance(0x3F);
    ComponentInstanceProperty b = a;
    b.mirrored = 1;
    EXPECT_TRUE(CompareComponentInstanceProperty()(a, b));
    EXPECT_FALSE(CompareComponentInstanceProperty()(b, a));
}

} // namespace
