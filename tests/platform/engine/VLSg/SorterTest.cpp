// The sorter: the order of its display list, its hooks, the replay of the list in the two
// parts the render stages use, and what lives until the replay.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "tests/platform/engine/VLSg/SgTestSupport.h"

#include <algorithm>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Gfx;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace sg_test
{

// A sorter of the test whose hooks record their calls and order the transparent packages
// nearest first.
class HookSorter : public vlSorter
{
    VL_ENGINE_CLASS(HookSorter)

    int allocations = 0;
    int configured = 0;
    int customSorts = 0;
    // Raw pointers in the order the packages were configured. The test just compares them with the
    // fixture's nodes, which hold the geometry meanwhile.
    std::vector<vlGeometry*> configuredGeometry;

    // Passes the call straight on, so the list a test reads is still built by the base sorter,
    // with the hooks below called along the way.
    Attrs::vlDisplayListAttr* getOutput(vlAttrStackManager* manager) override
    {
        return vlSorter::getOutput(manager);
    }
    // Sorts in place: the transparent list holds indices into the render package list, not
    // packages, so each comparison looks up two sort keys. Ascending keys put the nearest first,
    // the opposite of the sorter's own distance order.
    void customSortTransparentPackages(vlAttrStackManager*) override
    {
        ++customSorts;
        Core::vlIntList* list = getTransparentPackageList();
        vlRenderPackageList* packages = getRenderPackageList();
        // With the fixture's scene the list names the packages of nodes 1 and 3, at z = -4 and z =
        // -8; node 1 has the smaller key and comes first.
        std::sort(list->getData(), list->getData() + list->getCount(),
                  [packages](int a, int b)
                  {
                      return packages->get(static_cast<uint32_t>(a))->getSortKey() <
                             packages->get(static_cast<uint32_t>(b))->getSortKey();
                  });
    }
    vlRenderPackage* allocateCustomRenderPackage() override
    {
        ++allocations;
        return vlSorter::allocateCustomRenderPackage();
    }
    void configureCustomRenderPackage(vlRenderPackage* package, vlGeometry* geometry,
                                      vlAttrStackManager*) override
    {
        ++configured;
        configuredGeometry.push_back(geometry);
        // The sorter must have put the geometry into the package before it calls this hook.
        EXPECT_EQ(package->getGeometry(), geometry);
    }
};

VL_IMPLEMENT_ENGINE_CLASS(HookSorter, vlSorter, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

// A group class of the test whose function pushes a pooled colour for its children.
class TintGroup : public vlGroup
{
    // Adds no members: the class exists to have class metadata of its own, under which a test can
    // install a traversal function without touching plain groups.
    VL_ENGINE_CLASS(TintGroup)
};

VL_IMPLEMENT_ENGINE_CLASS(TintGroup, vlGroup, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

// A sorter with a package pool of its own, let go before the base sorter's clean-up.
class OwnPoolSorter : public vlSorter
{
    VL_ENGINE_CLASS(OwnPoolSorter)

    vlObjectPool* pool = nullptr;

    void userConstruct() override
    {
        // The base sorter is set up first and, in userDestruct, taken down last.
        vlSorter::userConstruct();
        pool = vlObjectPool::_instantiate();
        // The pool makes objects of the class it is given here; the cast in
        // allocateCustomRenderPackage relies on it being vlRenderPackage.
        pool->setObjectMeta(vlRenderPackage::getClassMetaSafe());
    }
    void userDestruct() override
    {
        // The pool goes while the base sorter may still list packages that came from it, so the
        // base clean-up has to cope with that order.
        Core::vlObject::release(pool);
        pool = nullptr;
        vlSorter::userDestruct();
    }
    vlRenderPackage* allocateCustomRenderPackage() override
    {
        return static_cast<vlRenderPackage*>(pool->allocate());
    }
};

VL_IMPLEMENT_ENGINE_CLASS(OwnPoolSorter, vlSorter, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace sg_test

namespace
{
using sg_test::HookSorter;
using sg_test::OwnPoolSorter;
using sg_test::TintGroup;

// A scene of four quads at growing distance: opaque, transparent, opaque, transparent.
class SorterTest : public SgTest
{
protected:
    // Node i stands at z = -2 - 2i, so the four quads lie at -2, -4, -6 and -8 and their walk
    // order is also nearest first. The base SetUp runs first because it registers the scene-graph
    // classes instantiated here.
    void SetUp() override
    {
        SgTest::SetUp();
        traversal_ = vlFrustCullTraversal::_instantiateRef();
        // The fixture sets no camera matrices, so culling is off to keep every quad in the list
        // whatever the frustum would be.
        traversal_->setCullingEnabled(false);
        root_ = vlGroup::_instantiateRef();
        blend_ = vlBlendStateAttr::_instantiateRef();
        // Enabled blending is the one thing that sets the odd nodes apart, and so what makes the
        // sorter treat them as transparent.
        blend_->setEnabled(true);
        for (int i = 0; i < 4; ++i)
        {
            vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
            place->setMatrix(sg_test::translation(0, 0, -2.0f - 2.0f * static_cast<float>(i)));
            nodes_.push_back(sg_test::quadNode(0, 0, 1, 1));
            if (i % 2 == 1)
            {
                // The attribute set confines blending to the quad below it; without it the state
                // would have to sit where the opaque quads could see it too.
                vlSmartPointer<vlAttrSet> transparent(vlAttrSet::_instantiateRef());
                transparent->appendAttr(blend_.get());
                transparent->appendChild(nodes_.back().get());
                place->appendChild(transparent.get());
            }
            else
                place->appendChild(nodes_.back().get());
            root_->appendChild(place.get());
        }
    }
    // All references are dropped before the base TearDown, which ends the engine and expects no
    // engine object to be left.
    void TearDown() override
    {
        nodes_.clear();
        root_ = nullptr;
        blend_ = nullptr;
        traversal_ = nullptr;
        SgTest::TearDown();
    }
    // One frame in the order the traversal needs: forget the last frame, bind the context, start,
    // then walk the scene. A change of scene or sorter mode shows up in the list after the next
    // call.
    vlDisplayListAttr* traverse()
    {
        traversal_->reset();
        traversal_->bind(&context());
        traversal_->start(64, 64);
        traversal_->apply(root_.get());
        return traversal_->getDisplayList();
    }
    // The geometry of a display-list entry (a package), or of each package of a nested list.
    std::vector<vlGeometry*> geometryOf(vlAttr* entry)
    {
        // Nested lists are flattened by recursion. A package without geometry, such as the tail,
        // yields one null pointer, while an empty nested list yields an empty result; the tests
        // tell the two apart that way.
        std::vector<vlGeometry*> drawn;
        if (auto* package = vlRenderPackage::dynamicCast(entry))
            drawn.push_back(package->getGeometry());
        else if (auto* list = vlDisplayListAttr::dynamicCast(entry))
            for (uint32_t i = 0; i < list->getCount(); ++i)
                for (vlGeometry* geometry : geometryOf(list->get(i)))
                    drawn.push_back(geometry);
        return drawn;
    }
    std::vector<vlGeometry*> nodes(std::initializer_list<int> indices)
    {
        std::vector<vlGeometry*> picked;
        for (int i : indices)
            picked.push_back(nodes_[static_cast<size_t>(i)].get());
        return picked;
    }
    // The vertex arrays drawn by the recorded calls, as node numbers.
    std::vector<int> drawnNodes()
    {
        // Remembers the array bound last and, at each draw, looks for the node that owns it. A
        // draw with no new binding counts for the array still bound; a draw from an array of no
        // fixture node adds nothing.
        std::vector<int> drawn;
        std::string array;
        for (const auto& call : context().calls())
        {
            if (call.name == "setVertexArray")
                array = call.arguments;
            if (call.name == "draw")
                for (size_t i = 0; i < nodes_.size(); ++i)
                    if (array ==
                        Recording::pointerText(nodes_[i]->getGeometryAttr(0)->getVertexArray()))
                        drawn.push_back(static_cast<int>(i));
        }
        return drawn;
    }

    vlSmartPointer<vlFrustCullTraversal> traversal_;
    vlSmartPointer<vlGroup> root_;
    // One attribute shared by nodes 1 and 3.
    vlSmartPointer<vlBlendStateAttr> blend_;
    // The position in this vector is the node number that nodes() takes and drawnNodes() returns.
    std::vector<vlSmartPointer<vlGeometry>> nodes_;
};

// Under the default mode four quads give four entries: a package for each of the two opaque quads,
// one nested list with both transparent ones, and the tail.
TEST_F(SorterTest, OpaqueInOrderThenTransparentFarthestFirstThenTail)
{
    vlDisplayListAttr* list = traverse();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCount(), 4u);
    EXPECT_EQ(geometryOf(list->get(0)), nodes({0}));
    EXPECT_EQ(geometryOf(list->get(1)), nodes({2}));
    EXPECT_EQ(geometryOf(list->get(2)), nodes({3, 1})) << "farthest first";
    auto* tail = vlRenderPackage::dynamicCast(list->get(3));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getGeometry(), nullptr);
    // Opaque sort keys grow with distance: node 0 at z = -2 is below node 2 at z = -6.
    EXPECT_TRUE(vlRenderPackage::dynamicCast(list->get(0))->getSortKey() <
                vlRenderPackage::dynamicCast(list->get(1))->getSortKey());

    vlSorter* sorter = traversal_->getSorter();
    sorter->clearMode(vlSorter::kSortTransparentByDistance);
    list = traverse();
    EXPECT_EQ(geometryOf(list->get(2)), nodes({1, 3})) << "traversal order";

    // Without separation all four quads become entries of their own. The nested list stays in
    // place, though empty, as entry 4, and the tail is entry 5, so the second to last entry keeps
    // its role.
    sorter->clearMode(vlSorter::kSeparateTransparent);
    EXPECT_EQ(sorter->getMode(vlSorter::kSeparateTransparent), 0u);
    list = traverse();
    ASSERT_EQ(list->getCount(), 6u) << "every package opaque";
    EXPECT_EQ(geometryOf(list->get(1)), nodes({1}));
    EXPECT_TRUE(geometryOf(list->get(4)).empty());
    sorter->setMode(vlSorter::kDefaultMode);
    EXPECT_EQ(sorter->getMode(), vlSorter::kDefaultMode);
}

TEST_F(SorterTest, EmptySceneGivesTwoEntries)
{
    root_->removeAllChildren();
    vlDisplayListAttr* list = traverse();
    // The empty nested list and the tail are there even without a quad, so code that replays the
    // last two entries needs no special case.
    ASSERT_EQ(list->getCount(), 2u);
    EXPECT_TRUE(geometryOf(list->get(0)).empty());
    vlSmartPointer<vlCommonTraversal> fresh(vlCommonTraversal::_instantiateRef());
    EXPECT_EQ(fresh->getDisplayList()->getCount(), 2u) << "before any traversal";
}

TEST_F(SorterTest, HooksOfADerivedSorter)
{
    vlSmartPointer<HookSorter> sorter(HookSorter::_instantiateRef());
    traversal_->setSorter(sorter.get());
    // A null sorter is ignored and the one set before stays, as the next check shows.
    traversal_->setSorter(nullptr);
    EXPECT_EQ(traversal_->getSorter(), sorter.get());
    sorter->clearMode(vlSorter::kSortTransparentByDistance);
    sorter->setMode(vlSorter::kCustomSortTransparent);
    vlDisplayListAttr* list = traverse();
    // One allocation per quad, opaque or transparent. The tail package is not requested through
    // the hook, or the count would be 5.
    EXPECT_EQ(sorter->allocations, 4);
    EXPECT_EQ(sorter->configured, 4);
    EXPECT_EQ(sorter->configuredGeometry, nodes({0, 1, 2, 3}));
    EXPECT_EQ(sorter->customSorts, 1);
    EXPECT_EQ(geometryOf(list->get(2)), nodes({1, 3})) << "the hook's order, nearest first";
    // Bit 16 wins over bit 4.
    sorter->setMode(vlSorter::kSortTransparentByDistance);
    list = traverse();
    // The counter runs on over both frames: one call in each.
    EXPECT_EQ(sorter->customSorts, 2);
    // The distance sort would have given 3, 1.
    EXPECT_EQ(geometryOf(list->get(2)), nodes({1, 3}));
}

TEST_F(SorterTest, DerivedSorterMayDropItsPoolFirst)
{
    {
        // The inner scope ends the test's own reference, so the sorter is destroyed together with
        // the traversal at the end of the test.
        vlSmartPointer<OwnPoolSorter> sorter(OwnPoolSorter::_instantiateRef());
        traversal_->setSorter(sorter.get());
    }
    vlDisplayListAttr* list = traverse();
    EXPECT_EQ(list->getCount(), 4u);
    // Four packages come from the derived pool, one per quad; the tail, again, does not.
    EXPECT_EQ(static_cast<OwnPoolSorter*>(traversal_->getSorter())->pool->getUsedCount(), 4u);
    // The traversal and its sorter go with packages still holding their geometry: every
    // object is freed (the fixture counts them) and nothing is touched twice.
    traversal_ = nullptr;
}

TEST_F(SorterTest, DataWordsHoldPointers)
{
    traverse();
    vlRenderPackage* package = traversal_->getSorter()->getRenderPackageList()->get(0);
    ASSERT_NE(package, nullptr);
    // A pointer-sized value with bits above the low 32.
    const uintptr_t word = static_cast<uintptr_t>(0x1234567890ABCDEFull);
    package->setData(0, word);
    package->setData(5, 1);
    EXPECT_EQ(package->getData(0), word);
    // The write to index 5 left nothing behind, and reading it gives 0.
    EXPECT_EQ(package->getData(5), 0u);
    // The same pooled package is handed out again next frame: word 0 is copied into word 1.
    traverse();
    vlRenderPackage* again = traversal_->getSorter()->getRenderPackageList()->get(0);
    // The check of word 1 means something only if this is the very package written to above.
    ASSERT_EQ(again, package);
    EXPECT_EQ(again->getData(1), word);
}

// The two parts of the list that the render stages replay: all but entry n-2, then the last
// two. With four entries the first part is entries 0, 1 and 3, the second 2 and 3.
TEST_F(SorterTest, FourEntriesReplayInTwoParts)
{
    vlDisplayListAttr* list = traverse();
    ASSERT_EQ(list->getCount(), 4u);
    // Drops what the traversal itself recorded, so the texts below come from the replay alone.
    context().clearCalls();
    list->get(0)->apply(&context());
    list->get(1)->apply(&context());
    list->get(3)->apply(&context());
    EXPECT_EQ(drawnNodes(), (std::vector<int>{0, 2}));
    // Three entries but two calls: the first package sets all its state, the second finds blending
    // already off and sends nothing, and the tail sets it again.
    EXPECT_EQ(callsNamed({"setBlendingState"}),
              (std::vector<std::string>{"setBlendingState(false)", "setBlendingState(false)"}))
        << "the first package and the tail start from nothing known";
    context().clearCalls();
    list->get(2)->apply(&context());
    list->get(3)->apply(&context());
    EXPECT_EQ(drawnNodes(), (std::vector<int>{3, 1}));
    // Node 3 turns blending on, node 1 shares that state and sends nothing, and the tail turns it
    // off.
    EXPECT_EQ(callsNamed({"setBlendingState"}),
              (std::vector<std::string>{"setBlendingState(true)", "setBlendingState(false)"}))
        << "blending on for the transparent packages, off again after";
    // The same list replays again alike.
    context().clearCalls();
    // Applying the whole list runs the nested one in its place; the tail draws nothing.
    list->apply(&context());
    EXPECT_EQ(drawnNodes(), (std::vector<int>{0, 2, 3, 1}));
}

TEST_F(SorterTest, ReplayPutsOnlyChangesOnTheContext)
{
    vlDisplayListAttr* list = traverse();
    context().clearCalls();
    list->get(0)->apply(&context());
    // The first package finds nothing known on the context, so its number of calls is the upper
    // limit for the second.
    const size_t full = context().calls().size();
    context().clearCalls();
    list->get(1)->apply(&context());
    // Only the model-view differs between the two opaque packages.
    const auto matrices = callsNamed({"setMatrix"});
    // Nodes 0 and 2 differ in their transform only, z = -2 against z = -6, hence a single matrix
    // call.
    EXPECT_EQ(matrices.size(), 1u);
    EXPECT_LT(context().calls().size(), full);
    EXPECT_TRUE(callsNamed({"setBlendingState", "setMatrix(0"}).empty());
}

// The colour is pushed before the children are walked, so their packages pick it up, and popped
// after, so siblings of the group do not see it.
VL_TRAVERSAL_RETURN tint(vlTraversal* traversal, Core::vlObject* object)
{
    auto* common = vlCommonTraversal::dynamicCast(traversal);
    auto* color =
        static_cast<vlColorAttr*>(common->getAttrPool(vlColorAttr::getClassMetaSafe())->allocate());
    color->set({0.25f, 0.5f, 0.75f, 1});
    common->getAttrStackManager()->fastPushAttr(color);
    const VL_TRAVERSAL_RETURN result = vlTraverseGroup(traversal, static_cast<vlGroup*>(object));
    common->getAttrStackManager()->fastPopAttr(color);
    return result;
}

TEST_F(SorterTest, PooledAttributesLiveUntilTheReplay)
{
    // The function table is shared by all common traversals, so the entry is set back to null at
    // the end of the test; otherwise it would outlast it.
    vlTraversal::_setFunction(vlCommonTraversal::_getTraversalFunctions(),
                              TintGroup::getClassMetaSafe(), &tint);
    vlSmartPointer<TintGroup> tinted(TintGroup::_instantiateRef());
    auto node = sg_test::quadNode(0, 0, 1, 1, -3);
    tinted->appendChild(node.get());
    root_ = vlGroup::_instantiateRef();
    root_->appendChild(tinted.get());
    vlDisplayListAttr* list = traverse();
    // The traversal is over and the colour popped; the package still holds it.
    vlObjectPool* pool = traversal_->getAttrPool(vlColorAttr::getClassMeta());
    EXPECT_EQ(pool->getUsedCount(), 1u);
    context().clearCalls();
    list->apply(&context());
    // The quad has no vertex colours, so its colour comes from the attribute state.
    EXPECT_EQ(callsNamed({"setColor"}), (std::vector<std::string>{"setColor((0.25, 0.5, 0.75, 1))",
                                                                  "setColor((1, 1, 1, 1))"}))
        << "the pooled colour, then the tail's default";
    // The next frame reuses it rather than making another.
    list = traverse();
    EXPECT_EQ(pool->getUsedCount(), 1u);
    // Used and pooled counts are both still 1 after a second frame, so the colour of the first was
    // handed out again.
    EXPECT_EQ(pool->getPooledCount(), 1u);
    vlTraversal::_setFunction(vlCommonTraversal::_getTraversalFunctions(),
                              TintGroup::getClassMeta(), nullptr);
}

TEST_F(SorterTest, CompiledGeometryReplaysItsRenderList)
{
    root_ = vlGroup::_instantiateRef();
    auto node = sg_test::quadNode(0, 0, 1, 1, -3);
    node->setFlag(vlGeometry::kUseDisplayList, true);
    root_->appendChild(node.get());
    // The recording context needs its answers before the first replay; the 3 given here is the
    // list number in the expected calls below.
    context().setAnswer<int>(215, 3);
    context().setAnswer<bool>(218, true);
    context().setAnswer<bool>(219, true);
    vlDisplayListAttr* list = traverse();
    context().clearCalls();
    list->apply(&context());
    // The first replay creates the list, draws the quad into it and then executes it.
    EXPECT_EQ(
        callsNamed({"createRenderList", "beginRenderListDraw", "draw", "endRenderListDraw",
                    "executeRenderList"}),
        (std::vector<std::string>{"createRenderList()", "beginRenderListDraw(3)", "draw(3, 2, 0)",
                                  "endRenderListDraw()", "executeRenderList(3)"}));
    context().clearCalls();
    list = traverse();
    list->apply(&context());
    EXPECT_EQ(callsNamed({"createRenderList", "draw", "executeRenderList"}),
              (std::vector<std::string>{"executeRenderList(3)"}))
        << "compiled once";
    // A list the context cannot replay is drawn directly; a change compiles it again.
    context().setAnswer<bool>(219, false);
    context().clearCalls();
    list->apply(&context());
    // The list is tried first, and the direct draw follows because the context answered false.
    EXPECT_EQ(callsNamed({"draw", "executeRenderList"}),
              (std::vector<std::string>{"executeRenderList(3)", "draw(3, 2, 0)"}));
    // Marks the compiled list as out of date; the next replay deletes list 3 and makes a new one,
    // without another traversal.
    node->geometryChanged();
    context().clearCalls();
    list->apply(&context());
    EXPECT_EQ(callsNamed({"deleteRenderList", "createRenderList"}),
              (std::vector<std::string>{"deleteRenderList(3)", "createRenderList()"}));
    context().clearCalls();
    root_ = nullptr;
    node = nullptr;
    // Packages of the last frame still hold the geometry after root and node are gone; the reset
    // lets go of them, and only then is the render list deleted.
    traversal_->reset();
    EXPECT_EQ(callsNamed({"deleteRenderList"}), (std::vector<std::string>{"deleteRenderList(3)"}))
        << "the node's list goes with it";
}

} // namespace
