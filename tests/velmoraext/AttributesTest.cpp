// The viewer's attributes and the fading geometry node: hidden, faded and normal geometry on
// a traversal, the colour each package is drawn in, the node's scratch list between visits,
// and the bundle's and pointer attributes' own rules.

#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/ViewerAttributes.h"

#include <cstring>
#include <optional>

using namespace Vor;
using namespace Vor::tarvio;
using Math::vlVec4f;

namespace
{

// One traversal of a geometry node under an attribute set. An empty state means that no
// GeometryStateAttr is attached at all, which is a different input from an attached NORMAL state.
// The weight is used only when there is a state, and the colour is compared only when the node is
// collected and a colour is in force, so in the other rows it is a filler.
struct FadeRow
{
    const char* name;
    std::optional<GeometryState> state;
    float weight;
    bool colorInForce;
    bool collected;
    // The colour the package is drawn in (when a colour is in force).
    vlVec4f color;
};

// The two colours differ in all four channels, so a channel left out of the blend shows. The
// weight is the share of the current colour: at 0.5 red is 0.5 * 0.2 + 0.5 * 1 = 0.6 and alpha is
// 0.5 * 1 + 0.5 * 0 = 0.5.
const vlVec4f kCurrent(0.2f, 0.4f, 0.6f, 1.0f);
const vlVec4f kFade(1.0f, 1.0f, 1.0f, 0.0f);

class Fading : public VelmoraTest, public ::testing::WithParamInterface<FadeRow>
{
};

TEST_P(Fading, DrawsCollectsOrSkipsTheGeometry)
{
    const FadeRow& row = GetParam();
    Core::vlSmartPointer<Sg::vlAttrSet> set = Sg::vlAttrSet::_instantiateRef();
    Core::vlSmartPointer<Attrs::vlColorAttr> color = Attrs::vlColorAttr::_instantiateRef();
    color->set(kCurrent);
    if (row.colorInForce)
        set->appendAttr(color);
    Core::vlSmartPointer<GeometryStateAttr> state = GeometryStateAttr::_instantiateRef();
    // The state goes on the same set as the colour, so both are in force for the node and for the
    // sibling that follows it.
    if (row.state)
    {
        state->setState(*row.state);
        state->setFadeWeight(row.weight);
        state->setFadeColor(kFade);
        set->appendAttr(state);
    }
    Core::vlSmartPointer<GeometryShader> node = GeometryShader::_instantiateRef();
    addTriangle(node);
    set->appendChild(node);
    // The sibling is a plain geometry under the same state attribute. It has to be collected even
    // in the hidden rows, because hiding is done by the node and not by the set.
    Core::vlSmartPointer<Sg::vlGeometry> sibling = makeTriangle();
    set->appendChild(sibling);

    EXPECT_EQ(traverse(set), Sg::VL_TRAVERSAL_CONTINUE);
    EXPECT_TRUE(wasCollected(sibling));
    Sg::vlRenderPackage* package = packageOf(node);
    EXPECT_EQ(package != nullptr, row.collected);
    // Checked before the early return, so that the hidden rows also prove that the scratch list is
    // empty after the visit.
    EXPECT_EQ(node->getPushedAttrs()->getCount(), 0u);
    if (package == nullptr)
        return;
    auto* drawn =
        Attrs::vlColorAttr::dynamicCast(stateOf(package, Attrs::vlColorAttr::getClassMeta()));
    // Without a colour in force there is nothing to blend with, so even the row faded at 0.5 must
    // reach the package without a colour attribute.
    if (!row.colorInForce)
    {
        EXPECT_EQ(drawn, nullptr) << "a colour appeared from nowhere";
        return;
    }
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->get().almostEqual(row.color, 1e-6f));
    // The sibling after the node draws in the colour in force again.
    auto* after = Attrs::vlColorAttr::dynamicCast(
        stateOf(packageOf(sibling), Attrs::vlColorAttr::getClassMeta()));
    // Compares the attribute object, not its value: a temporary colour left on the stack would
    // fail here even if it held the same numbers.
    EXPECT_EQ(after, color.get());
}

// The normal row has a weight of 0.3 to show that the weight counts only in the FADED state.
// Weights 0 and 1 are the ends of the blend: the pure fade colour and the unchanged current
// colour.
INSTANTIATE_TEST_SUITE_P(
    VelmoraExt, Fading,
    ::testing::Values(
        FadeRow{"noState", std::nullopt, 0, true, true, kCurrent},
        FadeRow{"normal", GEOMETRY_STATE_NORMAL, 0.3f, true, true, kCurrent},
        FadeRow{"hidden", GEOMETRY_STATE_HIDDEN, 0, true, false, kCurrent},
        FadeRow{"hiddenWithoutColour", GEOMETRY_STATE_HIDDEN, 1, false, false, kCurrent},
        FadeRow{"fadedWeight0", GEOMETRY_STATE_FADED, 0, true, true, kFade},
        FadeRow{"fadedWeightHalf", GEOMETRY_STATE_FADED, 0.5f, true, true,
                vlVec4f(0.6f, 0.7f, 0.8f, 0.5f)},
        FadeRow{"fadedWeight1", GEOMETRY_STATE_FADED, 1, true, true, kCurrent},
        FadeRow{"fadedWithoutColour", GEOMETRY_STATE_FADED, 0.5f, false, true, kCurrent}),
    [](const auto& row) { return std::string(row.param.name); });

using Attributes = VelmoraTest;

TEST_F(Attributes, ANewGeometryStateIsNormalWithWeightZero)
{
    Core::vlSmartPointer<GeometryStateAttr> state = GeometryStateAttr::_instantiateRef();
    EXPECT_EQ(state->getState(), GEOMETRY_STATE_NORMAL);
    EXPECT_EQ(state->getFadeWeight(), 0.0f);
    EXPECT_EQ(state->getFadeColor(), vlVec4f());
    Core::vlMetaEnum* metaEnum = GeometryStateAttr::getGeometryStateMetaEnum();
    ASSERT_NE(metaEnum, nullptr);
    // A second call has to return the same object, so the enum description is built once and not
    // per call.
    EXPECT_EQ(metaEnum, GeometryStateAttr::getGeometryStateMetaEnum());
    EXPECT_STREQ(metaEnum->getName(), "GeometryState");
    EXPECT_STREQ(metaEnum->getNameOfValue(GEOMETRY_STATE_HIDDEN), "GEOMETRY_STATE_HIDDEN");
    state->setState(GEOMETRY_STATE_FADED);
    EXPECT_EQ(GeometryStateAttr::k_state->getValueAsString(state), "GEOMETRY_STATE_FADED");
}

TEST_F(Attributes, TheBundleHoldsAndReleasesItsParts)
{
    Core::vlSmartPointer<Attrs::vlColorAttr> color = Attrs::vlColorAttr::_instantiateRef();
    Core::vlSmartPointer<Attrs::vlBlendStateAttr> blend =
        Attrs::vlBlendStateAttr::_instantiateRef();
    {
        Core::vlSmartPointer<MaterialAttr> bundle = MaterialAttr::_instantiateRef();
        EXPECT_EQ(bundle->getColor(), nullptr);
        bundle->setColor(color);
        bundle->setBlendState(blend);
        // Giving the bundle the colour it already holds must leave the count at 2, one for the
        // local pointer and one for the bundle. A missing release would make it 3, and a missing
        // reference 1.
        bundle->setColor(bundle->getColor());
        EXPECT_EQ(color->getRefCount(), 2u);
        EXPECT_EQ(bundle->getColor(), color.get());
        EXPECT_EQ(bundle->getBlendState(), blend.get());
        bundle->setBlendState(nullptr);
        EXPECT_EQ(blend->getRefCount(), 1u);
        // It changes nothing on a context.
        context_->clearCalls();
        bundle->apply(context_);
        bundle->synchronizeDefault(context_);
        EXPECT_TRUE(context_->calls().empty());
    }
    // The bundle went out of scope while it still held the colour, so this count checks its
    // destructor. The blend state had already been released by the null setter.
    EXPECT_EQ(color->getRefCount(), 1u);
}

TEST_F(Attributes, PointerAttributesForgetTheirObjectOnAFieldReset)
{
    // Only the addresses of these bytes are used, as two distinct non-null pointers; the test
    // never reads through them. The alignment keeps both offsets, 0 and 8, valid for
    // pointer-aligned types.
    alignas(8) static char model[16];
    Core::vlSmartPointer<LayerAttr> layer = LayerAttr::_instantiateRef();
    layer->setLayer(reinterpret_cast<const orlend::model::CLayer*>(&model[0]));
    Core::vlSmartPointer<ComponentInstanceAttr> instance = ComponentInstanceAttr::_instantiateRef();
    instance->setInstance(reinterpret_cast<const orlend::model::CComponentInstance*>(&model[8]));
    EXPECT_EQ(LayerAttr::k_layer->getSize(), sizeof(void*));
    // A raw address means nothing outside the running process, so neither pointer field may be
    // marked as persistent.
    EXPECT_FALSE(LayerAttr::k_layer->isPersistent());
    EXPECT_FALSE(ComponentInstanceAttr::k_instance->isPersistent());
    layer->resetFields();
    instance->resetFields();
    EXPECT_EQ(layer->getLayer(), nullptr);
    EXPECT_EQ(instance->getInstance(), nullptr);
}

TEST_F(Attributes, TheShadersReadTheViewersAttributesOffTheStacks)
{
    alignas(8) static char model[8];
    Core::vlSmartPointer<LayerAttr> layer = LayerAttr::_instantiateRef();
    layer->setLayer(reinterpret_cast<const orlend::model::CLayer*>(&model[0]));
    Sg::vlAttrStackManager* stacks = traversal_->getAttrStackManager();
    // Pushed and popped by hand, without a traversal. The pop at the end has to match this push,
    // so that the fixture's stacks are balanced again.
    ASSERT_TRUE(stacks->fastPushAttr(layer));
    EXPECT_EQ(stacks->getTop(LayerAttr::getClassMeta()), layer.get());
    EXPECT_EQ(stacks->getTop(ComponentInstanceAttr::getClassMetaSafe()), nullptr);
    EXPECT_TRUE(stacks->fastPopAttr(layer));
}

} // namespace
