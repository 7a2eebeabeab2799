// The auto-transform node on a traversal: the model-view matrix its children see, for each
// combination of its options, against matrices built here from the camera.

#include "velmoraext/AutoTransform.h"

#include "tests/velmoraext/Projections.h"
#include "tests/velmoraext/ShaderTestSupport.h"
#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/ComponentNodes.h"

using namespace Vor;
using namespace Vor::tarvio;
using Math::vlMatrix44f;
using Math::vlVec3f;

namespace
{

class AutoTransformTest : public VelmoraTest
{
protected:
    // The model-view matrix the node's child sees under the camera.
    vlMatrix44f childMatrix(bool align, bool scale, const vlVec3f& position,
                            const vlMatrix44f& view, float pixelScale = 1.0f)
    {
        Core::vlSmartPointer<AutoTransform> node = AutoTransform::_instantiateRef();
        node->setAutoAlign(align);
        node->setAutoScale(scale);
        node->setPosition(position);
        Core::vlSmartPointer<RootComponent> child = RootComponent::_instantiateRef();
        node->appendChild(child);
        velmoraext_test::CountingShader<RootComponentShader, RootComponent,
                                        &ShaderLibrary::set_root_component_shader>
            shader;
        ShaderLibrary library;
        library.set_root_component_shader(&shader);
        ShaderLibrary::SetShaderLibrary(&library, traversal_);
        PixelSizeScale::SetValue(pixelScale, traversal_);
        traverse(node, view, velmoraext_test::frustum(-1, 1, -1, 1, 1, 100));
        EXPECT_EQ(shader.calls, 1);
        return shader.topMatrix;
    }
    static vlMatrix44f translation(const vlVec3f& t)
    {
        vlMatrix44f m;
        m.makeTranslation(t);
        return m;
    }
    static float rowLength(const vlMatrix44f& m, int row)
    {
        return vlVec3f(m(row, 0), m(row, 1), m(row, 2)).length();
    }
};

TEST_F(AutoTransformTest, WithBothOptionsOffTheChildrenAreOnlyTranslated)
{
    const vlMatrix44f view = velmoraext_test::orbitView(0.4f, 10);
    const vlVec3f position(1, 2, 3);
    EXPECT_TRUE(
        childMatrix(false, false, position, view).almostEqual(translation(position) * view, 1e-5f));
}

TEST_F(AutoTransformTest, AutoScaleMakesOneUnitOnePixelTimesThePixelScale)
{
    const vlMatrix44f view = velmoraext_test::orbitView(0, 10);
    // A 64-pixel viewport across a frustum of half-width 1 at distance 1: at depth 10 the
    // view is 20 units across, so one pixel covers 20 / 64 units.
    const float pixel = 20.0f / 64.0f;
    const vlMatrix44f once = childMatrix(false, true, {0, 0, 0}, view);
    EXPECT_NEAR(rowLength(once, 0), pixel, 1e-4f);
    EXPECT_NEAR(rowLength(once, 2), pixel, 1e-4f);
    const vlMatrix44f twice = childMatrix(false, true, {0, 0, 0}, view, 2.0f);
    EXPECT_NEAR(rowLength(twice, 1), 2 * pixel, 2e-4f);
    // The anchor stays where it is.
    EXPECT_NEAR(twice(3, 2), -10.0f, 1e-4f);
}

class AutoAlign : public AutoTransformTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(AutoAlign, KeepsTheChildrensOrientationOnScreenWhileTheCameraOrbits)
{
    const vlMatrix44f view = velmoraext_test::orbitView(GetParam(), 10);
    const vlVec3f position(0.5f, -1, 2);
    const vlMatrix44f m = childMatrix(true, false, position, view);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << ", " << c;
    // The anchor is where the camera sees it.
    const vlMatrix44f anchored = translation(position) * view;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m(3, c), anchored(3, c), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(VelmoraExt, AutoAlign, ::testing::Values(0.0f, 0.7f, 2.0f, -2.5f));

} // namespace
