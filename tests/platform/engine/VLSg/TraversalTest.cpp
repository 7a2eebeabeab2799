// The traversal as the viewer calls it, without a device: attribute stacks and overrides
// step by step, the pixel-to-model scale of degenerate cameras, a shared node replaced in
// all its parents, what the culling traversal counts, and what lives until the next reset.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "tests/platform/engine/VLSg/SgTestSupport.h"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Sg;
using Vor::Core::vlSmartPointer;

namespace
{

// Stack rows: a script of steps on the colour stack over attributes a to e, and the colour
// in force at the end ('-' for none). Steps: +x push, -x pop, *x push as override, /x pop an
// override; a leading ! marks a step that must be refused.
struct StackRow
{
    const char* name;
    const char* script;
    char top;
    uint32_t count;
};

class StackRows : public SgTest, public ::testing::WithParamInterface<StackRow>
{
};

TEST_P(StackRows, TopAfterTheSteps)
{
    const StackRow& row = GetParam();
    vlSmartPointer<vlAttrStackManager> manager(vlAttrStackManager::_instantiateRef());
    std::map<char, vlSmartPointer<vlColorAttr>> attrs;
    for (char name = 'a'; name <= 'e'; ++name)
    {
        attrs[name] = vlColorAttr::_instantiateRef();
        attrs[name]->set({static_cast<float>(name - 'a') / 10, 0, 0, 1});
    }
    std::istringstream steps(row.script);
    std::string step;
    while (steps >> step)
    {
        const bool refused = step[0] == '!';
        const char op = step[refused ? 1 : 0];
        vlColorAttr* attr = attrs[step[refused ? 2 : 1]].get();
        bool done = false;
        switch (op)
        {
        case '+':
            done = manager->fastPushAttr(attr);
            break;
        case '-':
            done = manager->fastPopAttr(attr);
            break;
        case '*':
            done = manager->fastPushOverride(attr);
            break;
        case '/':
            done = manager->fastPopOverride(attr);
            break;
        default:
            FAIL() << "bad step " << step;
        }
        EXPECT_EQ(done, !refused) << step;
    }
    Core::vlMetaObject* meta = vlColorAttr::getClassMeta();
    vlAttr* top = manager->getTop(meta);
    EXPECT_EQ(top, row.top == '-' ? nullptr : attrs[row.top].get());
    const vlAttrStack* stack = manager->getStack(meta);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getCount(), row.count);
    EXPECT_EQ(stack->getTop(), top);
    // The default stands in only on an empty stack.
    vlAttr* shown = manager->getTopOrDefault(meta);
    if (row.top == '-')
        EXPECT_EQ(vlColorAttr::dynamicCast(shown)->get(), Math::vlVec4f(1, 1, 1, 1));
    else
        EXPECT_EQ(shown, top);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StackRows,
    ::testing::Values(StackRow{"LastPushWins", "+a +b", 'b', 2},
                      StackRow{"PopRestores", "+a +b -b", 'a', 1},
                      StackRow{"PopOutOfOrderRefused", "+a +b !-a", 'b', 2},
                      StackRow{"EmptyPopRefused", "+a -a !-a", '-', 0},
                      StackRow{"OverrideBeatsLaterPushes", "*a +b +c", 'a', 3},
                      StackRow{"OverrideBeatsEarlierPush", "+a *b", 'b', 2},
                      StackRow{"NestedOverrideLoses", "*a *b", 'a', 2},
                      StackRow{"NestedOverridesUnderPushes", "+e *a +b *c +d", 'a', 5},
                      StackRow{"PoppedOverrideGivesBack", "+a *b +c -c /b", 'a', 1},
                      StackRow{"LaterOverrideAfterThePop", "*a /a *b +c", 'b', 2},
                      StackRow{"OverridePopsOnlyAsOverride", "*a !-a /a", '-', 0},
                      StackRow{"PushPopsOnlyAsPush", "+a !/a -a", '-', 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Degenerate cameras: the pixel-to-model scale is (0, 0, 0, 0) or the diameter 0, never
// infinite or NaN.
struct DegenerateRow
{
    const char* name;
    // The projection's changed element (row, column, value): -1 leaves the perspective as it
    // is, 9 zeroes all of it.
    int row;
    int column;
    float value;
    int viewportHeight;
    float viewScale;
    float depth;
    bool zeroScale;
};

class DegenerateCamera : public SgTest, public ::testing::WithParamInterface<DegenerateRow>
{
};

TEST_P(DegenerateCamera, GivesNoScale)
{
    const DegenerateRow& row = GetParam();
    vlSmartPointer<vlCommonTraversal> traversal(vlCommonTraversal::_instantiateRef());
    // A perspective of 90 degrees vertically.
    Math::vlMatrix44f projection;
    projection.set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.0f, -1, 0, 0, -0.2f, 0);
    if (row.row == 9)
        projection.set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    else if (row.row >= 0)
        projection(row.row, row.column) = row.value;
    traversal->setProjectionMatrix(projection);
    Math::vlMatrix44f view;
    view.makeScale(row.viewScale, row.viewScale, row.viewScale);
    traversal->setViewMatrix(view);
    traversal->start(200, row.viewportHeight);
    const Math::vlVec4f scale = traversal->getPixelToModelScale();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(std::isfinite(scale[i])) << i;
        if (row.zeroScale)
        {
            EXPECT_EQ(scale[i], 0.0f) << i;
        }
    }
    EXPECT_EQ(traversal->computeModelSpaceDiameter({0, 0, row.depth}, 3), 0.0f);
    EXPECT_EQ(scale.computeModelSpaceDiameter({0, 0, row.depth}, 3), 0.0f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Rows, DegenerateCamera,
    ::testing::Values(DegenerateRow{"NoViewportHeight", -1, 0, 0, 0, 1, -10, true},
                      DegenerateRow{"NegativeViewportHeight", -1, 0, 0, -5, 1, -10, true},
                      DegenerateRow{"ZeroProjection", 9, 0, 0, 100, 1, -10, true},
                      DegenerateRow{"FlatYScale", 1, 1, 0, 100, 1, -10, true},
                      DegenerateRow{"InfiniteYScale", 1, 1, kInf, 100, 1, -10, true},
                      DegenerateRow{"NaNDepthColumn", 2, 3, kNaN, 100, 1, -10, true},
                      DegenerateRow{"CollapsedModelView", -1, 0, 0, 100, 0, -10, true},
                      DegenerateRow{"PointAtTheEye", -1, 0, 0, 100, 1, 0, false}),
    [](const auto& row) { return std::string(row.param.name); });

using TraversalTest = SgTest;

// A leaf shared by three transforms is replaced by another in every parent, at its place;
// bounds above follow, and the traversal draws the new leaf three times.
TEST_F(TraversalTest, SharedNodeReplacedInAllParents)
{
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    std::vector<vlSmartPointer<vlTransform>> places;
    auto old = sg_test::quadNode(0, 0, 1, 1, -5);
    for (int i = 0; i < 3; ++i)
    {
        places.push_back(vlTransform::_instantiateRef());
        places.back()->setMatrix(sg_test::translation(10.0f * static_cast<float>(i), 0, 0));
        if (i == 1)
            places.back()->appendChild(sg_test::quadNode(0, -2, 1, 0, -5).get());
        places.back()->appendChild(old.get());
        root->appendChild(places.back().get());
    }
    vlBoundingBoxesMaker::apply(root.get());
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(21, 1, -5));
    ASSERT_EQ(old->getParentCount(), 3u);
    EXPECT_EQ(old->getRefCount(), 4u);

    auto replacement = sg_test::quadNode(0, 0, 3, 2, -5);
    while (old->getParentCount() > 0)
    {
        vlGroup* parent = old->getParent(0);
        const int index = parent->findChild(old.get());
        ASSERT_GE(index, 0);
        vlSmartPointer<vlNode> removed = parent->removeChild(static_cast<uint32_t>(index));
        EXPECT_EQ(removed.get(), old.get());
        ASSERT_TRUE(parent->insertChild(static_cast<uint32_t>(index), replacement.get()));
    }
    EXPECT_EQ(old->getRefCount(), 1u) << "only the test holds it";
    ASSERT_EQ(replacement->getParentCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        vlGroup* parent = replacement->getParent(i);
        EXPECT_NE(std::find_if(places.begin(), places.end(),
                               [parent](const auto& p) { return p.get() == parent; }),
                  places.end());
    }
    EXPECT_EQ(places[1]->getChild(1), replacement.get()) << "in the old one's place";
    EXPECT_FALSE(places[0]->removeChild(old.get())) << "no longer a child";
    EXPECT_EQ(places[0]->removeChild(5u).get(), nullptr);

    vlBoundingBoxesMaker::apply(root.get());
    EXPECT_EQ(places[0]->getBound()->getMax(), Math::vlVec3f(3, 2, -5));
    EXPECT_EQ(places[1]->getBound()->getMin(), Math::vlVec3f(10, -2, -5));
    EXPECT_EQ(places[2]->getBound()->getMax(), Math::vlVec3f(23, 2, -5));
    EXPECT_EQ(root->getBound()->getMax(), Math::vlVec3f(23, 2, -5));

    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    traversal->setCullingEnabled(false);
    traversal->reset();
    traversal->bind(&context());
    traversal->start(64, 64);
    traversal->apply(root.get());
    vlRenderPackageList* packages = traversal->getSorter()->getRenderPackageList();
    ASSERT_EQ(packages->getCount(), 4u);
    int drawn = 0;
    for (uint32_t i = 0; i < packages->getCount(); ++i)
        drawn += packages->get(i)->getGeometry() == replacement.get() ? 1 : 0;
    EXPECT_EQ(drawn, 3);
}

// What the culling traversal skips and counts, frame after frame, before an orthographic
// camera that sees -10 to 10 in x and y.
TEST_F(TraversalTest, CullingCountsPerFrame)
{
    vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
    auto place = [&](vlGroup* parent, float x, uint32_t flags = 0)
    {
        auto node = sg_test::quadNode(x, 0, x + 1, 1, -5);
        node->setFlags(flags);
        parent->appendChild(node.get());
    };
    for (float x : {-5.0f, 0.0f, 5.0f})
        place(root.get(), x); // three seen
    place(root.get(), 30);    // culled
    place(root.get(), -30);   // culled
    vlSmartPointer<vlGroup> far(vlGroup::_instantiateRef());
    place(far.get(), 40);
    place(far.get(), 45);
    root->appendChild(far.get());              // culled once, its children unvisited
    place(root.get(), 50, vlGeometry::kGuide); // a guide: never culled
    vlSmartPointer<vlGroup> withGuide(vlGroup::_instantiateRef());
    place(withGuide.get(), 60, vlGeometry::kGuide);
    place(withGuide.get(), 65); // its group is visited, the plain child culled
    root->appendChild(withGuide.get());
    vlSmartPointer<vlGroup> nothing(vlGroup::_instantiateRef());
    root->appendChild(nothing.get()); // an empty bound: visited, draws nothing
    vlSmartPointer<vlGeometry> unbound(vlGeometry::_instantiateRef());
    root->appendChild(unbound.get()); // geometry without attributes: no bound, not culled

    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    Math::vlMatrix44f projection;
    projection.makeOrthographicProjection(-10, 10, -10, 10, 1, 100);
    for (int frame = 0; frame < 2; ++frame)
    {
        traversal->reset();
        EXPECT_EQ(traversal->getCulledCount(), 0u);
        traversal->bind(&context());
        traversal->start(64, 64);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(Math::vlMatrix44f());
        traversal->apply(root.get());
        EXPECT_EQ(traversal->getCulledCount(), 4u) << "frame " << frame;
        EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 3u + 2u + 1u)
            << "three seen, two guides, the unbound geometry";
    }
    // The camera moved: what was outside is seen.
    traversal->reset();
    traversal->start(64, 64);
    traversal->setProjectionMatrix(projection);
    traversal->setViewMatrix(sg_test::translation(-42, 0, 0));
    traversal->apply(root.get());
    EXPECT_EQ(traversal->getCulledCount(), 6u) << "all but the far group's children";
    EXPECT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 2u + 2u + 1u);
}

// After apply the caller may drop its scene: the packages keep their geometry and the
// pooled matrices until the next reset, and the display list replays meanwhile; the reset
// lets everything go.
TEST_F(TraversalTest, PackagesOutliveTheSceneUntilTheReset)
{
    const long before = Core::vlGetLiveObjectCount();
    vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
    traversal->setCullingEnabled(false);
    vlSmartPointer<vlColorAttr> color(vlColorAttr::_instantiateRef());
    color->set({0.5f, 0.25f, 1, 1});
    {
        vlSmartPointer<vlGroup> root(vlGroup::_instantiateRef());
        for (int i = 0; i < 3; ++i)
        {
            vlSmartPointer<vlTransform> place(vlTransform::_instantiateRef());
            place->setMatrix(sg_test::translation(static_cast<float>(i), 0, -3));
            vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
            set->appendAttr(color.get());
            set->appendChild(sg_test::quadNode(0, 0, 1, 1).get());
            place->appendChild(set.get());
            root->appendChild(place.get());
        }
        traversal->reset();
        traversal->bind(&context());
        traversal->start(64, 64);
        traversal->apply(root.get());
    }
    vlDisplayListAttr* list = traversal->getDisplayList();
    ASSERT_EQ(list->getCount(), 5u);
    context().clearCalls();
    list->apply(&context());
    EXPECT_EQ(callsNamed({"draw"}).size(), 3u);
    EXPECT_EQ(callsNamed({"setColor"}).front(), "setColor((0.5, 0.25, 1, 1))");
    // Replayed again in the two parts of the render stages.
    context().clearCalls();
    for (uint32_t i : {0u, 1u, 2u, 4u, 3u, 4u})
        list->get(i)->apply(&context());
    EXPECT_EQ(callsNamed({"draw"}).size(), 3u);
    const long held = Core::vlGetLiveObjectCount();
    traversal->reset();
    EXPECT_LT(Core::vlGetLiveObjectCount(), held) << "the scene goes with the reset";
    context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
    color = nullptr;
    traversal = nullptr;
    EXPECT_EQ(Core::vlGetLiveObjectCount(), before);
}

} // namespace
