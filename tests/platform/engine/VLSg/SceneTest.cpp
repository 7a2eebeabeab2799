// The scene graph without a device: attribute stacks and overrides, traversal functions,
// shared nodes, bounds and culling.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "tests/platform/engine/VLSg/SgTestSupport.h"

#include <cfloat>
#include <vector>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace
{

// Only the red channel differs between the colours of these tests, so it works as a tag: redOf
// reads it back to tell which attribute a stack or a package holds.
vlSmartPointer<vlColorAttr> colorAttr(float red)
{
    vlSmartPointer<vlColorAttr> color(vlColorAttr::_instantiateRef());
    color->set({red, 0, 0, 1});
    return color;
}

// Gives -1 for a null attribute or one of another class. No test sets a negative red, so a missing
// or wrong attribute fails the comparison instead of passing as some colour.
float redOf(vlAttr* attr)
{
    auto* color = vlColorAttr::dynamicCast(attr);
    return color != nullptr ? color->get()[0] : -1.0f;
}

using StackTest = SgTest;

// The line width is pushed between the two colours to show that each attribute class has its own
// stack: it neither hides a colour nor counts in the colour stack's depth.
TEST_F(StackTest, PushesAndPopsInReverseOrder)
{
    vlSmartPointer<vlAttrStackManager> manager(vlAttrStackManager::_instantiateRef());
    auto a = colorAttr(0.1f);
    auto b = colorAttr(0.2f);
    vlSmartPointer<vlLineWidthAttr> width(vlLineWidthAttr::_instantiateRef());
    Core::vlMetaObject* colorMeta = vlColorAttr::getClassMeta();
    EXPECT_EQ(manager->getTop(colorMeta), nullptr);
    // A class nothing has been pushed for has no stack at all, so a caller of getStack must handle
    // null, not just an empty stack.
    EXPECT_EQ(manager->getStack(colorMeta), nullptr);
    EXPECT_FALSE(manager->fastPushAttr(nullptr));
    ASSERT_TRUE(manager->fastPushAttr(a.get()));
    ASSERT_TRUE(manager->fastPushAttr(width.get()));
    ASSERT_TRUE(manager->fastPushAttr(b.get()));
    EXPECT_EQ(manager->getTop(colorMeta), b.get());
    EXPECT_EQ(manager->getTop(vlLineWidthAttr::getClassMeta()), width.get());
    const vlAttrStack* stack = manager->getStack(colorMeta);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getCount(), 2u);
    // Index 0 is the bottom of the stack, the oldest push, and the last index is the top.
    EXPECT_EQ(stack->get(0), a.get());
    EXPECT_EQ(stack->get(1), b.get());
    EXPECT_FALSE(manager->fastPopAttr(a.get())) << "not the top of its stack";
    EXPECT_TRUE(manager->fastPopAttr(b.get()));
    EXPECT_EQ(manager->getTop(colorMeta), a.get());
    EXPECT_TRUE(manager->fastPopAttr(a.get()));
    // Popping from a stack that is already empty returns false, just as popping something other
    // than the top does.
    EXPECT_FALSE(manager->fastPopAttr(a.get()));
    EXPECT_EQ(manager->getTop(colorMeta), nullptr);
    // The default: a colour of the class's defaults, made once.
    vlAttr* fallback = manager->getTopOrDefault(vlColorAttr::getClassMeta());
    EXPECT_EQ(redOf(fallback), 1.0f);
    // The second call must return the same pointer, not merely an equal colour: the default is
    // kept and shared, so changing it through one caller would show to the others.
    EXPECT_EQ(manager->getTopOrDefault(vlColorAttr::getClassMeta()), fallback);
    EXPECT_EQ(manager->getTopOrDefault(vlAttr::getClassMeta()), nullptr) << "abstract";
    // The width was pushed before b and is popped after both colours. The reverse order matters
    // only within one class's stack.
    EXPECT_TRUE(manager->fastPopAttr(width.get()));
}

// The stack manager reports capabilities only while its traversal is bound to a context. Binding
// null takes them away again, so the pointer from getCapabilityManager has to be tested before
// use.
TEST_F(StackTest, CapabilitiesOfTheBoundContext)
{
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    vlAttrStackManager* manager = traversal->getAttrStackManager();
    EXPECT_EQ(manager->getCapabilityManager(), nullptr) << "no context bound";
    context().setCapability(Gfx::VL_GFX_CAPABILITY_MAX_CLIP_PLANES, 6);
    traversal->bind(&context());
    ASSERT_NE(manager->getCapabilityManager(), nullptr);
    EXPECT_EQ(
        manager->getCapabilityManager()->getCapability(Gfx::VL_GFX_CAPABILITY_MAX_CLIP_PLANES), 6);
    EXPECT_EQ(traversal->getVisualContext(), &context());
    traversal->bind(nullptr);
    EXPECT_EQ(manager->getCapabilityManager(), nullptr);
}

// Follows the top through a mix of pushes. With plain 0.1 pushed, override 0.2 on it, then push
// 0.3 and override 0.4, the top stays 0.2 throughout. Undoing them in reverse, each by the pop
// that matches its push, brings 0.1 back.
TEST_F(StackTest, OutermostOverrideBeatsNestedPushes)
{
    vlSmartPointer<vlAttrStackManager> manager(vlAttrStackManager::_instantiateRef());
    auto plain = colorAttr(0.1f);
    auto outer = colorAttr(0.2f);
    auto nested = colorAttr(0.3f);
    auto inner = colorAttr(0.4f);
    Core::vlMetaObject* meta = vlColorAttr::getClassMeta();
    manager->fastPushAttr(plain.get());
    manager->fastPushOverride(outer.get());
    manager->fastPushAttr(nested.get());
    EXPECT_EQ(manager->getTop(meta), outer.get());
    manager->fastPushOverride(inner.get());
    EXPECT_EQ(manager->getTop(meta), outer.get()) << "the outer override wins";
    // The refused pop leaves inner in place, which is why the fastPopOverride after it can still
    // succeed.
    EXPECT_FALSE(manager->fastPopAttr(inner.get())) << "an override pops as an override";
    EXPECT_TRUE(manager->fastPopOverride(inner.get()));
    // Nested was hidden by the outer override the whole time, yet it lies on the stack and needs
    // its own pop before outer can go.
    EXPECT_TRUE(manager->fastPopAttr(nested.get()));
    EXPECT_TRUE(manager->fastPopOverride(outer.get()));
    EXPECT_EQ(manager->getTop(meta), plain.get());
    manager->fastPopAttr(plain.get());
}

// Attribute sets in a scene: the colour each geometry is drawn with.
TEST_F(StackTest, AttributeSetsNestAndOverride)
{
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    vlSmartPointer<vlAttrSet> outer(vlAttrSet::_instantiateRef());
    vlSmartPointer<vlAttrSet> inner(vlAttrSet::_instantiateRef());
    auto red = colorAttr(0.5f);
    auto nested = colorAttr(0.25f);
    // The outer set gives 0.5 to its subtree and the inner set, a child of the outer one, gives
    // 0.25 to its own. The first quad sits directly under outer and the second under inner, so
    // they should draw with 0.5 and 0.25.
    outer->appendAttr(red.get());
    inner->appendAttr(nested.get());
    auto first = sg_test::quadNode(0, 0, 1, 1);
    auto second = sg_test::quadNode(0, 0, 1, 1);
    outer->appendChild(first.get());
    outer->appendChild(inner.get());
    inner->appendChild(second.get());
    // Looks up the colour a package was drawn with. A package stores its state by stack number, so
    // the number of the colour class is asked from the manager first; a negative number or a
    // missing package gives -1.
    auto colorOf = [&](uint32_t package)
    {
        vlRenderPackage* drawn = traversal->getSorter()->getRenderPackageList()->get(package);
        const int stack =
            traversal->getAttrStackManager()->findStackNumber(vlColorAttr::getClassMeta());
        return drawn != nullptr && stack >= 0
                   ? redOf(drawn->getStateAttr(static_cast<uint32_t>(stack)))
                   : -1.0f;
    };
    traversal->reset();
    traversal->bind(&context());
    traversal->apply(outer.get());
    // Package 0 is the first quad and package 1 the second, in the order the traversal reaches
    // them.
    EXPECT_EQ(colorOf(0), 0.5f);
    EXPECT_EQ(colorOf(1), 0.25f);

    // The same colour pushed as an override by a node above wins.
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    root->appendChild(outer.get());
    auto forced = colorAttr(1.0f);
    // The installed function is a plain function pointer and cannot capture, so the colour reaches
    // it through a static. It sits inside a function because a local class may not have static
    // data members.
    struct Forcing
    {
        static VL_TRAVERSAL_RETURN run(vlTraversal* t, Core::vlObject* object)
        {
            auto* common = vlCommonTraversal::dynamicCast(t);
            auto* group = vlGroup::dynamicCast(object);
            vlAttr* force = forcedColor();
            // The override must be on the stack before the children are traversed and come off
            // only after them. Being outermost, it beats both 0.5 and 0.25 pushed further down.
            common->getAttrStackManager()->fastPushOverride(force);
            const VL_TRAVERSAL_RETURN result = vlTraverseGroup(t, group);
            common->getAttrStackManager()->fastPopOverride(force);
            return result;
        }
        static vlAttr*& forcedColor()
        {
            static vlAttr* color = nullptr;
            return color;
        }
    };
    Forcing::forcedColor() = forced.get();
    vlTraversalFunctionTable* table = vlCommonTraversal::_getTraversalFunctions();
    // The table comes from a static function of the class, not from this traversal object, so the
    // entry affects other traversals of the class until it is taken out again.
    vlTraversal::_setFunction(table, vlGroup::getClassMeta(), &Forcing::run);
    traversal->reset();
    traversal->apply(root.get());
    // Null removes the entry. Left in place, it would run for groups in later tests, with a forced
    // colour that is null by then.
    vlTraversal::_setFunction(table, vlGroup::getClassMeta(), nullptr);
    EXPECT_EQ(colorOf(0), 1.0f);
    EXPECT_EQ(colorOf(1), 1.0f);
    EXPECT_EQ(traversal->getAttrStackManager()->getTop(vlColorAttr::getClassMeta()), nullptr)
        << "every push popped";
    // The static outlives the test while the smart pointer that owns the colour does not, so the
    // raw pointer is cleared here.
    Forcing::forcedColor() = nullptr;
}

} // namespace

namespace sg_test
{
// A node class of the test whose installed function replaces the group's handling.
class SkippingGroup : public vlGroup
{
    VL_ENGINE_CLASS(SkippingGroup)

    bool visitChildren = false;
    // Counts calls of the installed function, not of the group's default handling. That lets the
    // test see which of the two ran even when the same quads are drawn.
    int visits = 0;
};

VL_IMPLEMENT_ENGINE_CLASS(SkippingGroup, vlGroup, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)
} // namespace sg_test

namespace
{
using sg_test::SkippingGroup;

// The static_cast relies on this function being installed for SkippingGroup's class alone. It
// returns VL_TRAVERSAL_CONTINUE even when it skips the children, so the traversal goes on to the
// group's siblings.
VL_TRAVERSAL_RETURN skippingFunction(vlTraversal* traversal, Core::vlObject* object)
{
    auto* group = static_cast<SkippingGroup*>(object);
    ++group->visits;
    return group->visitChildren ? vlTraverseGroup(traversal, group) : VL_TRAVERSAL_CONTINUE;
}

TEST_F(StackTest, InstalledFunctionReplacesTheDefault)
{
    vlTraversalFunctionTable* table = vlCommonTraversal::_getTraversalFunctions();
    // The entry goes into vlCommonTraversal's table but is exercised through a
    // vlFrustCullTraversal, so the test also covers a derived traversal finding functions
    // installed for its base.
    vlTraversal::_setFunction(table, SkippingGroup::getClassMetaSafe(), &skippingFunction);
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    // With culling off, the package counts below depend only on whether the installed function
    // descends, not on where the quads lie.
    traversal->setCullingEnabled(false);
    vlSmartPointer<SkippingGroup> group(SkippingGroup::_instantiateRef());
    auto child = sg_test::quadNode(0, 0, 1, 1);
    group->appendChild(child.get());
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    root->appendChild(group.get());
    root->appendChild(sg_test::quadNode(0, 0, 1, 1).get());

    traversal->reset();
    traversal->apply(root.get());
    EXPECT_EQ(group->visits, 1);
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 1u)
        << "the group's child is skipped, its sibling is not";
    group->visitChildren = true;
    traversal->reset();
    traversal->apply(root.get());
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 2u);
    // Without the entry both quads are still drawn, so the package count alone proves nothing
    // here. The visit count staying at 2 shows that the function no longer ran.
    vlTraversal::_setFunction(table, SkippingGroup::getClassMeta(), nullptr);
    traversal->reset();
    traversal->apply(root.get());
    EXPECT_EQ(group->visits, 2) << "removed: the group's default handling again";
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 2u);
}

// One geometry under two transforms has two paths from the root and gives one package per path.
// Both packages point to the same geometry and differ in their model view matrix.
TEST_F(StackTest, NodeUnderTwoTransformsIsDrawnTwice)
{
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    auto shared = sg_test::quadNode(0, 0, 1, 1);
    vlSmartPointer<vlTransform> left(vlTransform::_instantiateRef());
    vlSmartPointer<vlTransform> right(vlTransform::_instantiateRef());
    left->setMatrix(sg_test::translation(-2, 0, 0));
    right->setMatrix(sg_test::translation(3, 0, 0));
    ASSERT_TRUE(left->appendChild(shared.get()));
    ASSERT_TRUE(right->appendChild(shared.get()));
    EXPECT_EQ(shared->getParentCount(), 2u);
    EXPECT_EQ(shared->getParent(1), right.get());
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    root->appendChild(left.get());
    root->appendChild(right.get());
    traversal->setViewMatrix(sg_test::translation(0, 0, -10));
    traversal->reset();
    traversal->apply(root.get());
    // This pointer is used again after the second reset, so the test also relies on the sorter
    // refilling the same list object.
    vlRenderPackageList* packages = traversal->getSorter()->getRenderPackageList();
    ASSERT_EQ(packages->getCount(), 2u);
    const int stack =
        traversal->getAttrStackManager()->findStackNumber(vlModelViewMatrixAttr::getClassMeta());
    ASSERT_GE(stack, 0);
    // A missing matrix attribute yields a default matrix, whose translation matches neither value
    // expected below.
    auto matrixOf = [&](uint32_t i)
    {
        auto* attr = vlModelViewMatrixAttr::dynamicCast(
            packages->get(i)->getStateAttr(static_cast<uint32_t>(stack)));
        return attr != nullptr ? attr->getMatrix() : Math::vlMatrix44f();
    };
    // The transform's translation and the view's add up: (-2, 0, 0) and (0, 0, -10) make (-2, 0,
    // -10), and the right one makes (3, 0, -10).
    EXPECT_EQ(matrixOf(0).getTranslation(), Math::vlVec3f(-2, 0, -10));
    EXPECT_EQ(matrixOf(1).getTranslation(), Math::vlVec3f(3, 0, -10));
    EXPECT_EQ(packages->get(0)->getGeometry(), shared.get());
    EXPECT_EQ(packages->get(1)->getGeometry(), shared.get());
    // Keys: the eye distance of the quad's centre (0.5, 0.5, 0) under each matrix.
    EXPECT_NEAR(packages->get(0)->getSortKey(), std::sqrt(1.5f * 1.5f + 0.25f + 100.0f), 1e-4);
    EXPECT_EQ(traversal->getTopMatrix(), traversal->getViewMatrix()) << "all popped";

    // Removing it from one parent leaves one path.
    EXPECT_TRUE(left->removeChild(shared.get()));
    EXPECT_FALSE(left->removeChild(shared.get()));
    EXPECT_EQ(shared->getParentCount(), 1u);
    traversal->reset();
    traversal->apply(root.get());
    EXPECT_EQ(packages->getCount(), 1u);
}

// A cycle would make a traversal from the top endless, so appendChild and insertChild refuse a
// child that is the group itself or one of its ancestors. They report it by returning false.
TEST_F(StackTest, AppendChildRefusesACycle)
{
    vlSmartPointer<vlGroup> top(vlGroup::_instantiateRef());
    vlSmartPointer<vlTransform> middle(vlTransform::_instantiateRef());
    vlSmartPointer<vlAttrSet> bottom(vlAttrSet::_instantiateRef());
    ASSERT_TRUE(top->appendChild(middle.get()));
    ASSERT_TRUE(middle->appendChild(bottom.get()));
    EXPECT_FALSE(top->appendChild(top.get())) << "itself";
    EXPECT_FALSE(bottom->appendChild(top.get())) << "an ancestor";
    EXPECT_FALSE(bottom->insertChild(0, middle.get()));
    EXPECT_FALSE(top->appendChild(nullptr));
    // A refused call must leave neither half of the link behind: no child in bottom and no parent
    // in top.
    EXPECT_EQ(bottom->getChildCount(), 0u);
    EXPECT_EQ(top->getParentCount(), 0u);
    // A second path to a node is no cycle.
    EXPECT_TRUE(top->appendChild(bottom.get()));
    EXPECT_EQ(bottom->getParentCount(), 2u);
    // Removal by index hands the child back alive.
    vlSmartPointer<vlNode> removed = top->removeChild(1u);
    EXPECT_EQ(removed.get(), bottom.get());
    // An index past the last child gives a null pointer and removes nothing.
    EXPECT_EQ(top->removeChild(5u).get(), nullptr);
}

TEST_F(StackTest, GroupsReleaseTheirChildren)
{
    // The live object count is taken before anything is created and compared after the inner scope
    // has released every smart pointer. A reference cycle between parents and children would leave
    // the count higher.
    const long before = Core::vlGetLiveObjectCount();
    {
        vlSmartPointer<vlGroup> top(vlGroup::_instantiateRef());
        vlSmartPointer<vlGroup> child(vlGroup::_instantiateRef());
        top->appendChild(child.get());
        // The quad's only lasting reference is the one child holds, so it can be freed only when
        // child is.
        child->appendChild(sg_test::quadNode(0, 0, 1, 1).get());
        vlSmartPointer<vlGroup> other(vlGroup::_instantiateRef());
        other->appendChild(child.get());
        // Child has two parents here, top and other. Destroying top must remove its entry from the
        // child's parents, or a later bound change in child would follow a dangling pointer
        // upwards.
        top = nullptr;
        EXPECT_EQ(child->getParentCount(), 1u) << "a destroyed parent is forgotten";
    }
    EXPECT_EQ(Core::vlGetLiveObjectCount(), before);
}

using BoundTest = SgTest;

TEST_F(BoundTest, BoundsFollowTheScene)
{
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    vlSmartPointer<vlTransform> moved(vlTransform::_instantiateRef());
    moved->setMatrix(sg_test::translation(10, 0, 0));
    auto a = sg_test::quadNode(0, 0, 1, 1);
    auto b = sg_test::quadNode(-1, -1, 0, 0, 2);
    root->appendChild(a.get());
    root->appendChild(moved.get());
    moved->appendChild(b.get());
    // Quad a spans (0, 0, 0) to (1, 1, 0). Quad b spans -1 to 0 in x and y at z 2, and moving it
    // by 10 gives x 9 to 10. Together they reach from (0, -1, 0) to (10, 1, 2).
    const Math::vlAABox* bound = root->getBound();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getMin(), Math::vlVec3f(0, -1, 0));
    EXPECT_EQ(bound->getMax(), Math::vlVec3f(10, 1, 2));

    // A given bound stays until cleared; clearing recomputes from below.
    vlSmartPointer<Math::vlAABox> given(Math::vlAABox::_instantiateRef());
    given->set(Math::vlVec3f(-5, -5, -5), Math::vlVec3f(5, 5, 5));
    moved->setBound(given.get());
    EXPECT_TRUE(moved->isBoundGiven());
    // A given bound replaces what lies below the transform and is taken as it stands, without
    // applying the transform's matrix: the maximum is 5, not 15.
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(5, 5, 5));
    moved->setMatrix(sg_test::translation(20, 0, 0));
    EXPECT_EQ(moved->getBound()->getMax(), Math::vlVec3f(5, 5, 5)) << "given";
    moved->setBound(nullptr);
    EXPECT_FALSE(moved->isBoundGiven());
    // Recomputed with the matrix set in the meantime: b's x range of -1 to 0 moves by 20 to 19 to
    // 20. The root's y still reaches 1 because of quad a.
    EXPECT_EQ(moved->getBound()->getMax(), Math::vlVec3f(20, 0, 2));
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(20, 1, 2));

    // Changes below clear the bounds above: a new child, a removed one.
    moved->appendChild(sg_test::quadNode(0, 0, 0, 5).get());
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(20, 5, 2));
    root->removeChild(a.get());
    // Without a, the minimum comes from two quads under the transform: x 19 and y -1 from b, z 0
    // from the zero-width quad just added.
    EXPECT_EQ(root->getBound()->getMin(), Math::vlVec3f(19, -1, 0));

    // Guides do not count and say so.
    auto guide = sg_test::quadNode(100, 100, 101, 101);
    guide->setFlag(vlGeometry::kGuide, true);
    root->appendChild(guide.get());
    // The guide reaches 101 but the root's bound stays at 20. The guide still has a bound of its
    // own, and holdsGuides tells that something below a node is left out of its bound.
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(20, 5, 2));
    EXPECT_TRUE(root->holdsGuides());
    EXPECT_FALSE(moved->holdsGuides());
    EXPECT_EQ(guide->getBound()->getMax(), Math::vlVec3f(101, 101, 0));
    // A geometry whose bound is given says from its flag whether it is a guide, and so does
    // the group above it.
    for (const bool flagged : {false, true})
    {
        auto leaf = sg_test::quadNode(0, 0, 1, 1);
        leaf->setFlag(vlGeometry::kGuide, flagged);
        leaf->setBound(given.get());
        vlSmartPointer<vlGroup> holder(vlGroup::_instantiateRef());
        holder->appendChild(leaf.get());
        // Giving a bound means none is computed from the geometry, so the guide answer has to come
        // from the flag and must not depend on a computation having run.
        EXPECT_EQ(leaf->holdsGuides(), flagged);
        EXPECT_EQ(holder->holdsGuides(), flagged);
        EXPECT_EQ(leaf->getBound()->getMax(), Math::vlVec3f(5, 5, 5)) << "still given";
    }

    // A node with nothing to draw has an empty bound; a volume that is not a box clears.
    vlSmartPointer<vlGroup> empty(vlGroup::_instantiateRef());
    EXPECT_TRUE(empty->getBound()->isEmpty());
    empty->setBound(nullptr);
    EXPECT_TRUE(empty->getBound()->isEmpty());
}

TEST_F(BoundTest, MakerComputesClearedBoundsBelowTheRoot)
{
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    vlSmartPointer<vlGroup> shared(vlGroup::_instantiateRef());
    vlSmartPointer<vlTransform> one(vlTransform::_instantiateRef());
    vlSmartPointer<vlTransform> two(vlTransform::_instantiateRef());
    two->setMatrix(sg_test::translation(0, 4, 0));
    auto leaf = sg_test::quadNode(0, 0, 1, 1);
    shared->appendChild(leaf.get());
    one->appendChild(shared.get());
    two->appendChild(shared.get());
    root->appendChild(one.get());
    root->appendChild(two.get());
    vlBoundingBoxesMaker::apply(root.get());
    // A null root is accepted and does nothing.
    vlBoundingBoxesMaker::apply(nullptr);
    // The unit quad is reached in place through one and moved 4 up through two, so the root spans
    // y from 0 to 5.
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(1, 5, 0));
    // A change in the shared leaf reaches both paths.
    leaf->removeAllGeometryAttrs();
    leaf->addGeometryAttr(sg_test::quad(0, 0, 3, 1).get());
    vlBoundingBoxesMaker::apply(root.get());
    // The leaf is now 3 wide. Both transforms take the new width from the one shared group, and
    // only two adds its 4 in y.
    EXPECT_EQ(one->getBound()->getMax(), Math::vlVec3f(3, 1, 0));
    EXPECT_EQ(two->getBound()->getMax(), Math::vlVec3f(3, 5, 0));
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(3, 5, 0));
}

// A diamond of groups: each level's group holds the next level's group twice, once in place
// and once moved one unit along x, and the last holds a unit quad: 2^levels paths reach the
// quad through levels + 1 nodes. Built from the top down, so every child is added below a
// group already reached along every path.
struct Diamond
{
    vlSmartPointer<vlGroup> root;
    // Entry i is the shared group i + 1 steps below the root. The root itself is not in the list,
    // so levels.back() is the group that holds the leaf.
    std::vector<vlSmartPointer<vlGroup>> levels;
    vlSmartPointer<vlGeometry> leaf;
};

// Uses EXPECT rather than ASSERT because ASSERT returns without a value, which a function
// returning a Diamond does not allow. A failed append is therefore reported but building goes on.
Diamond MakeDiamond(int levels)
{
    Diamond diamond;
    diamond.root = vlGroup::_instantiateRef();
    // A raw pointer is enough to walk down: the root and every inner group are held by the Diamond
    // being built.
    vlGroup* outer = diamond.root.get();
    for (int level = 0; level < levels; ++level)
    {
        vlSmartPointer<vlGroup> inner(vlGroup::_instantiateRef());
        vlSmartPointer<vlTransform> moved(vlTransform::_instantiateRef());
        moved->setMatrix(sg_test::translation(1, 0, 0));
        EXPECT_TRUE(moved->appendChild(inner.get()));
        // Inner now hangs under outer both directly and through the transform, which doubles the
        // number of paths. One level gives 2 paths to the leaf, two levels give 4.
        EXPECT_TRUE(outer->appendChild(inner.get()));
        EXPECT_TRUE(outer->appendChild(moved.get()));
        // The transform is held by its parent; the shared group is kept for the test.
        diamond.levels.push_back(inner);
        outer = inner.get();
    }
    diamond.leaf = sg_test::quadNode(0, 0, 1, 1);
    EXPECT_TRUE(outer->appendChild(diamond.leaf.get()));
    return diamond;
}

TEST_F(BoundTest, MakerComputesEachSharedBoundOnce)
{
    // With 64 levels there are 2^64 paths to the quad, so a maker that followed paths instead of
    // nodes would not finish. There are only 2 + 2 * 64 = 130 nodes.
    constexpr int kLevels = 64;
    Diamond diamond = MakeDiamond(kLevels);
    // The root, per level a shared group and a transform, and the quad.
    const uint32_t nodes = 2 + 2 * kLevels;
    EXPECT_EQ(vlBoundingBoxesMaker::apply(diamond.root.get()), nodes);
    EXPECT_EQ(diamond.root->getBound()->getMin(), Math::vlVec3f(0, 0, 0));
    // The path that takes the transform at each level moves the unit quad by 64, so x ends at 65.
    // The path that takes none keeps the minimum at 0.
    EXPECT_EQ(diamond.root->getBound()->getMax(), Math::vlVec3f(kLevels + 1, 1, 0));
    // Nothing cleared: nothing computed again.
    EXPECT_EQ(vlBoundingBoxesMaker::apply(diamond.root.get()), 0u);
    // A change of the quad clears each node above it once, and each is computed once.
    diamond.leaf->removeAllGeometryAttrs();
    diamond.leaf->addGeometryAttr(sg_test::quad(0, 0, 2, 1).get());
    // The count returned is the number of bounds computed, so a node computed once per path or
    // left stale would change it.
    EXPECT_EQ(vlBoundingBoxesMaker::apply(diamond.root.get()), nodes);
    EXPECT_EQ(diamond.root->getBound()->getMax(), Math::vlVec3f(kLevels + 2, 1, 0));
    // A middle level cleared: the levels above it and their transforms again.
    diamond.levels[kLevels / 2]->setBound(nullptr);
    // Clearing levels[32] recomputes that group, the 33 groups above it (levels 0 to 31 and the
    // root) and the 33 transforms down to it: 1 + 2 * 33 = 67. The bounds below it stay valid.
    EXPECT_EQ(vlBoundingBoxesMaker::apply(diamond.root.get()), 1u + 2 * (kLevels / 2 + 1));
}

TEST_F(BoundTest, CycleCheckVisitsEachAncestorOnce)
{
    // Every check of a child added low in a 64-level diamond looks at each ancestor once.
    Diamond diamond = MakeDiamond(64);
    EXPECT_TRUE(diamond.leaf->isDescendantOf(diamond.root.get()));
    EXPECT_TRUE(diamond.leaf->isDescendantOf(diamond.levels[10].get()));
    // Level 10 lies above level 40, so it is an ancestor and not a descendant. The false answer
    // needs the whole ancestry of level 10 to be searched, without an early hit.
    EXPECT_FALSE(diamond.levels[10]->isDescendantOf(diamond.levels[40].get()));
    // The root placed below the deepest group would close a cycle.
    EXPECT_FALSE(diamond.levels.back()->appendChild(diamond.root.get()));
    EXPECT_FALSE(diamond.levels.back()->appendChild(diamond.levels.front().get()));
    // A group outside the diamond is accepted at the same place, so the refusals above come from
    // the cycle and not from depth or from the number of paths.
    vlSmartPointer<vlGroup> other(vlGroup::_instantiateRef());
    EXPECT_TRUE(diamond.levels.back()->appendChild(other.get()));
}

// Culling rows: a unit quad placed somewhere before an orthographic camera looking down -z
// at the box -10..10 in x and y, depth 1 to 100.
struct CullRow
{
    // Becomes part of the test's name, so it has to be unique among the rows and made of letters,
    // digits and underscores only.
    const char* name;
    Math::vlVec3f position;
    uint32_t flags;
    bool culled;
};

// Keeps the fixture of the other tests and adds the row parameter, which GetParam returns.
class Culling : public SgTest, public ::testing::WithParamInterface<CullRow>
{
};

TEST_P(Culling, ByBounds)
{
    const CullRow& row = GetParam();
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    Math::vlMatrix44f projection;
    // The camera looks down -z, so depth 1 to 100 means z from -1 to -100: a quad at z 5 is behind
    // the eye and one at -200 lies beyond the far plane.
    projection.makeOrthographicProjection(-10, 10, -10, 10, 1, 100);
    traversal->setProjectionMatrix(projection);
    traversal->setViewMatrix(Math::vlMatrix44f());
    vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
    place->setMatrix(sg_test::translation(row.position[0], row.position[1], row.position[2]));
    auto node = sg_test::quadNode(0, 0, 1, 1);
    node->setFlags(row.flags);
    place->appendChild(node.get());
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    root->appendChild(place.get());
    // A second quad at z -5 is inside in every row, so the package count is 1 or 2 and never 0. It
    // also shows that culling one branch does not stop the traversal of its sibling.
    root->appendChild(sg_test::quadNode(0, 0, 1, 1, -5).get());
    traversal->reset();
    traversal->bind(&context());
    traversal->start(100, 100);
    traversal->apply(root.get());
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), row.culled ? 1u : 2u);
    EXPECT_EQ(traversal->getCulledCount() > 0, row.culled);
}

// The quad is one unit wide, so at x 9.5 it spans 9.5 to 10.5 across the edge at 10 and must be
// kept, while at 11 it is wholly outside. GuideOutside has the position of Right but is drawn,
// because a node that holds guides is not judged by a bound that leaves them out.
INSTANTIATE_TEST_SUITE_P(
    Rows, Culling,
    ::testing::Values(
        CullRow{"Inside", {0, 0, -5}, 0, false}, CullRow{"Straddling", {9.5f, 0, -5}, 0, false},
        CullRow{"Right", {11, 0, -5}, 0, true}, CullRow{"Below", {0, -12, -5}, 0, true},
        CullRow{"BehindTheEye", {0, 0, 5}, 0, true}, CullRow{"BeyondFar", {0, 0, -200}, 0, true},
        CullRow{"GuideOutside", {11, 0, -5}, vlGeometry::kGuide, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BoundTest, CullingCanBeSwitchedOff)
{
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    Math::vlMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
    traversal->setProjectionMatrix(projection);
    // At z -5 the quad is within the depth range of 1 to 10, so only its x and y of 50 to 51, far
    // outside -1 to 1, can get it culled.
    auto far = sg_test::quadNode(50, 50, 51, 51, -5);
    traversal->reset();
    traversal->apply(far.get());
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 0u);
    // The setting must survive the reset that follows, or the second pass would cull the quad
    // again.
    traversal->setCullingEnabled(false);
    traversal->reset();
    traversal->apply(far.get());
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 1u);
}

TEST_F(BoundTest, PixelSizeUnderThePerspective)
{
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    // A perspective of 90 degrees vertically: at depth d the view is 2d high.
    Math::vlMatrix44f projection;
    // The x and y scales are 1, the cotangent of 45 degrees, which is half the vertical angle.
    projection.set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.0f, -1, 0, 0, -0.2f, 0);
    traversal->setProjectionMatrix(projection);
    traversal->start(200, 100);
    const Math::vlVec4f scale = traversal->getPixelToModelScale();
    // At depth d the view is 2d high on 100 pixels, so a pixel covers 0.02 * d. Depth is -z, hence
    // the -0.02 on z. The viewport's width of 200 would give 0.01, so it is the height that
    // counts.
    EXPECT_FLOAT_EQ(scale[2], -0.02f) << "grows with the eye depth";
    EXPECT_EQ(scale[0], 0.0f);
    EXPECT_EQ(scale[1], 0.0f);
    EXPECT_EQ(scale[3], 0.0f);
    EXPECT_NEAR(scale.computeModelSpaceDiameter({0, 0, -10}, 1), 0.2f, 1e-5);
    EXPECT_NEAR(traversal->computeModelSpaceDiameter({0, 0, -10}, 1), 0.2f, 1e-5);
    // Five pixels at depth 20 cover 5 * 0.02 * 20 = 2 units.
    EXPECT_NEAR(traversal->computeModelSpaceDiameter({0, 0, -20}, 5), 2.0f, 1e-5);
    // With a viewport of no height there is no pixel size to divide by, and the answer is 0
    // instead of an infinite diameter.
    traversal->start(0, 0);
    EXPECT_EQ(traversal->computeModelSpaceDiameter({0, 0, -10}, 1), 0.0f) << "no viewport";
}

} // namespace

namespace sg_test
{
// A pool class in the manner of a derived sorter's: its element type is set when it is
// instantiated.
class GeometryPool : public vlTObjectPool<vlGeometry>
{
    VL_ENGINE_CLASS(GeometryPool)
};

// The registered parent is vlObjectPool, although the C++ base is the vlTObjectPool template.
VL_IMPLEMENT_ENGINE_CLASS(GeometryPool, vlObjectPool, Core::vlNoLibraryInit, nullptr, nullptr,
                          nullptr)
} // namespace sg_test

namespace
{

using PoolTest = SgTest;

TEST_F(PoolTest, TypedPoolsHandOutTheirClassAndReuseIt)
{
    vlSmartPointer<sg_test::GeometryPool> pool(sg_test::GeometryPool::_instantiateRef());
    EXPECT_EQ(pool->getObjectMeta(), vlGeometry::getClassMeta());
    vlGeometry* first = pool->allocate();
    vlGeometry* second = pool->allocate();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // Used objects are indexed in the order they were handed out, from 0.
    EXPECT_EQ(pool->getUsed(1), second);
    pool->reset();
    // A reset keeps the objects and only marks them free, so the first one comes out again and the
    // pooled count stays at 2. A pointer from before a reset may therefore point to an object that
    // is in use for something else.
    EXPECT_EQ(pool->allocate(), first);
    EXPECT_EQ(pool->getPooledCount(), 2u);
    // A pool nobody resets starts over at its first allocation after a traversal's reset.
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    // The traversal has no link to this pool, yet its reset makes the pool start over. Without
    // that, the next allocation would give second and the used count would be 2.
    traversal->reset();
    EXPECT_EQ(pool->allocate(), first);
    EXPECT_EQ(pool->getUsedCount(), 1u);
    // A pool of an abstract class or of no class hands out nothing.
    vlSmartPointer<vlObjectPool> plain(vlObjectPool::_instantiateRef());
    EXPECT_EQ(plain->allocate(), nullptr);
    // A vlNode cannot be instantiated, so allocate returns null and a caller of an untyped pool
    // must check for it.
    plain->setObjectMeta(vlNode::getClassMeta());
    EXPECT_EQ(plain->allocate(), nullptr);
    EXPECT_EQ(traversal->getAttrPool(nullptr), nullptr);
}

TEST_F(PoolTest, ClassesRegisterOnce)
{
    // Taken after the fixture is set up, so the repeated calls below may not add a single class.
    const uint32_t before = Core::vlArkCore::getClassCount();
    Vor::libVLSg_arkRegister();
    vlFrustCullTraversal::arkRegister();
    vlDepthStateAttr::arkRegister();
    EXPECT_EQ(Core::vlArkCore::getClassCount(), before) << "a second call does nothing";
    for (const char* name :
         {"vlAlphaFunctionAttr", "vlClearAttr", "vlTextureStateAttr", "vlFrustCullTraversal",
          "vlSorter", "vlRenderPackage", "vlGeometryAttr", "vlDisplayListAttr"})
        EXPECT_NE(Core::vlArkCore::findClass(name), nullptr) << name;
    EXPECT_TRUE(vlFrustCullTraversal::getClassMeta()->isOfType(vlTraversal::getClassMetaSafe()));
    vlSmartPointer<vlAttrList> list(vlAttrList::_instantiateRef());
    auto color = colorAttr(0.5f);
    list->append(color.get());
    // One reference is held by the test's smart pointer and one by the list. Removing the
    // attributes from the list must give its reference back.
    EXPECT_EQ(color->getRefCount(), 2u) << "the list references its attributes";
    EXPECT_EQ(list->get(0), color.get());
    list->removeAll();
    EXPECT_EQ(color->getRefCount(), 1u);
    vlSmartPointer<vlNonRefCountedAttrList> plain(vlNonRefCountedAttrList::_instantiateRef());
    plain->append(color.get());
    // This list holds the attribute without a reference, so whoever fills it must keep the
    // attribute alive for as long as the list points to it.
    EXPECT_EQ(color->getRefCount(), 1u);
    EXPECT_EQ(plain->getCount(), 1u);
}

} // namespace
