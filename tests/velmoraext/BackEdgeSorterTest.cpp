// The back-edge sorter on a traversal: transparent triangles at chosen depths, some of them
// drawn inside a back-edge pass; the order of the transparent list afterwards, the mode
// unchanged by getOutput, and the count's life.

#include "velmoraext/BackEdgeSorter.h"

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/ConfigureTraversal.h"

using namespace Vor;
using namespace Vor::tarvio;

namespace
{

// The viewer's back-edge pass: brackets its subtree's geometry on the traversal's sorter.
class BackEdgePass : public ConfigureTraversalDelegate
{
public:
    // Runs before the children are visited. It returns true even when the traversal has no
    // BackEdgeSorter, because a false answer would make the node skip its subtree. The cast to the
    // common traversal is needed here because the parameter is the more general type, which is not
    // used to reach the sorter.
    bool BeginTraversal(Sg::vlTraversal* traversal) override
    {
        auto* common = Sg::vlCommonTraversal::dynamicCast(traversal);
        if (auto* sorter = BackEdgeSorter::dynamicCast(common ? common->getSorter() : nullptr))
            sorter->beginBackEdgeGeometry();
        return true;
    }
    // Closes the bracket opened in BeginTraversal, so that packages allocated for later siblings
    // are not marked as back edges.
    void EndTraversal(Sg::vlCommonTraversal* traversal) override
    {
        if (auto* sorter = BackEdgeSorter::dynamicCast(traversal->getSorter()))
            sorter->endBackEdgeGeometry();
    }
};

// One transparent triangle of a row. Its position in the row's list is the item number used in the
// expected order.
struct Item
{
    // Eye distance grows with the depth: the sort key.
    float depth;
    bool backEdge;
};

// One scene and the transparent order expected from it. With distanceSort false the sorter's
// distance flag is cleared, so the plain items should stay in traversal order.
struct SortRow
{
    const char* name;
    bool distanceSort;
    std::vector<Item> items;
    // The expected transparent order, as item numbers.
    std::vector<int> order;
};

class BackEdgeSort : public VelmoraTest, public ::testing::WithParamInterface<SortRow>
{
};

TEST_P(BackEdgeSort, OrdersTheTransparentPackages)
{
    const SortRow& row = GetParam();
    Core::vlSmartPointer<BackEdgeSorter> sorter = BackEdgeSorter::_instantiateRef();
    ASSERT_NE(sorter.get(), nullptr);
    if (!row.distanceSort)
        sorter->clearMode(Sg::vlSorter::kSortTransparentByDistance);
    // Read after the flag may have been cleared, so the later comparison is with the mode that was
    // in force when the traversal began.
    const uint32_t mode = sorter->getMode();
    traversal_->setSorter(sorter);

    // All sets share this one enabled blend state, so every triangle is treated as transparent and
    // the opaque list plays no part in the result.
    Core::vlSmartPointer<Attrs::vlBlendStateAttr> blend =
        Attrs::vlBlendStateAttr::_instantiateRef();
    blend->setEnabled(true);
    Core::vlSmartPointer<Sg::vlGroup> root = Sg::vlGroup::_instantiateRef();
    std::vector<Core::vlSmartPointer<Sg::vlGeometry>> geometries;
    // Consecutive back-edge items share one pass, as the viewer's one back-edge pass does.
    Core::vlSmartPointer<ConfigureTraversal> pass;
    for (const Item& item : row.items)
    {
        Core::vlSmartPointer<Sg::vlAttrSet> set = Sg::vlAttrSet::_instantiateRef();
        set->appendAttr(blend);
        // The depth becomes a negative z, so an item of depth 3 lies farther from the eye than one
        // of depth 1.
        geometries.push_back(makeTriangle(-item.depth));
        set->appendChild(geometries.back());
        if (!item.backEdge)
        {
            // A plain item closes the current pass, so a later back-edge item would open a new one
            // and the traversal order would still follow the row. Each begin restarts the sorter's
            // count, which is why the back edges of a row are kept consecutive.
            pass = nullptr;
            root->appendChild(set);
            continue;
        }
        if (pass == nullptr)
        {
            pass = ConfigureTraversal::_instantiateRef();
            pass->Init(new BackEdgePass());
            root->appendChild(pass);
        }
        pass->appendChild(set);
    }

    traverse(root);
    // The final order is made in getOutput. If the traversal has not produced a display list yet,
    // the call is made here, before the transparent list is read.
    if (traversal_->getSorter()->getDisplayList() == nullptr)
        sorter->getOutput(traversal_->getAttrStackManager());

    std::vector<int> order;
    Core::vlIntList* transparent = sorter->getTransparentPackageList();
    Sg::vlRenderPackageList* packages = sorter->getRenderPackageList();
    ASSERT_NE(transparent, nullptr);
    for (uint32_t i = 0; i < transparent->getCount(); ++i)
    {
        // The transparent list holds indices into the package list, not packages, so each entry is
        // looked up there and then matched by its geometry pointer to an item number.
        Sg::vlRenderPackage* package = packages->get(static_cast<uint32_t>(transparent->get(i)));
        ASSERT_NE(package, nullptr);
        for (size_t g = 0; g < geometries.size(); ++g)
            if (package->getGeometry() == geometries[g].get())
                order.push_back(static_cast<int>(g));
    }
    EXPECT_EQ(order, row.order);
    EXPECT_EQ(sorter->getMode(), mode) << "getOutput changed the mode";
    // The count has to be zero again after the output, or the next frame would start with the back
    // edges of this one.
    EXPECT_EQ(sorter->getBackEdgeGeometryCount(), 0);
}

// Plain items come first, farthest to nearest when sorting is on, and back edges follow. In
// farthestIsBackEdge the plain depths 2 and 1 give items 2 and 0, then back edge 1 comes last
// although it is the farthest. Back edges on their own keep their order, but in the mixed row
// without sorting items 1 and 2 come out as 2, 1.
INSTANTIATE_TEST_SUITE_P(
    VelmoraExt, BackEdgeSort,
    ::testing::Values(
        SortRow{
            "noBackEdgesSortsByDistance", true, {{1, false}, {3, false}, {2, false}}, {1, 2, 0}},
        SortRow{
            "noBackEdgesNoSortKeepsOrder", false, {{1, false}, {3, false}, {2, false}}, {0, 1, 2}},
        SortRow{"onlyBackEdgesKeepTheirOrder", true, {{1, true}, {3, true}, {2, true}}, {0, 1, 2}},
        SortRow{"farthestIsBackEdge", true, {{1, false}, {3, true}, {2, false}}, {2, 0, 1}},
        SortRow{"nearestIsBackEdge", true, {{1, true}, {3, false}, {2, false}}, {1, 2, 0}},
        SortRow{"backEdgesLastWithoutSort",
                false,
                {{1, false}, {3, true}, {2, true}, {4, false}},
                {0, 3, 2, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

using BackEdgeCount = VelmoraTest;

// Allocates packages directly, without a traversal. Packages a and b are made inside the bracket
// and c after it, so the count must stay at 2 after the end call and drop to 0 only at the next
// begin.
TEST_F(BackEdgeCount, EndKeepsTheCountAndBeginStartsItAgain)
{
    Core::vlSmartPointer<BackEdgeSorter> sorter = BackEdgeSorter::_instantiateRef();
    sorter->beginBackEdgeGeometry();
    auto* a = BackEdgeRenderPackage::dynamicCast(sorter->allocateCustomRenderPackage());
    auto* b = BackEdgeRenderPackage::dynamicCast(sorter->allocateCustomRenderPackage());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->getIsBackEdgeGeometry());
    sorter->endBackEdgeGeometry();
    auto* c = BackEdgeRenderPackage::dynamicCast(sorter->allocateCustomRenderPackage());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->getIsBackEdgeGeometry());
    EXPECT_EQ(sorter->getBackEdgeGeometryCount(), 2);
    sorter->beginBackEdgeGeometry();
    EXPECT_EQ(sorter->getBackEdgeGeometryCount(), 0);
    sorter->reset();
}

TEST_F(BackEdgeCount, APackageCarriesItsFirstDataWordInItsSecond)
{
    Core::vlSmartPointer<BackEdgeSorter> sorter = BackEdgeSorter::_instantiateRef();
    Sg::vlRenderPackage* package = sorter->allocateCustomRenderPackage();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->getData(1), package->getData(0));
    package->setData(0, 0x1234);
    // After the reset the sorter may hand out a used package again. The second word must then
    // match the first once more, whatever was left from the 0x1234 written above.
    sorter->reset();
    Sg::vlRenderPackage* again = sorter->allocateCustomRenderPackage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getData(1), again->getData(0));
    sorter->reset();
}

} // namespace
