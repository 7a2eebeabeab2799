// The library's drawing nodes on an OpenGL context of the test display, each against the same
// picture drawn by raw GL in the same test from the test's own computation: auto-scaled
// markers of a known pixel size that keep their look while the camera orbits, faded geometry
// in the interpolated colour, and a ray that ends on the far plane where the test's line
// ends.

#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "tests/support/OglContextTestSupport.h"
#include "tests/velmoraext/Projections.h"
#include "velmoraext/AutoTransform.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/Ray.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/ViewerAttributes.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Vor;
using namespace Vor::tarvio;
using Core::vlSmartPointer;
using Math::vlMatrix44f;
using Math::vlVec3f;
using Math::vlVec4f;

namespace
{

constexpr float kNear = 1.0f;
constexpr float kFar = 100.0f;

class VelmoraGl : public OglContextTest
{
protected:
    void SetUp() override
    {
        OglContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Vor::libVLSg_arkRegister();
        PixelSizeScale::Register();
        ShaderLibrary::Register();
        ASSERT_EQ(openOnWindow(), Core::kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        context().setClearColor(vlVec4f(0, 0, 0, 1));
        projection_ = velmoraext_test::frustum(-1, 1, -1, 1, kNear, kFar);
        traversal_ = Sg::vlFrustCullTraversal::_instantiateRef();
    }
    void TearDown() override
    {
        traversal_ = nullptr;
        if (context_.get() != nullptr)
        {
            context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
            context().setIndexArray(nullptr);
        }
        OglContextTest::TearDown();
    }

    // One frame of the engine: traversal, then the whole display list replayed.
    std::vector<unsigned char> engineFrame(Sg::vlNode* root, const vlMatrix44f& view)
    {
        context().clearRenderDestination(Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                         Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
        traversal_->reset();
        traversal_->bind(&context());
        traversal_->start(0, 0);
        traversal_->setProjectionMatrix(projection_);
        traversal_->setViewMatrix(view);
        context().setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection_);
        context().setMatrix(Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, view);
        context().setViewMatrixHint(view);
        context().setTexture(-1, 0);
        traversal_->apply(root);
        traversal_->getDisplayList()->apply(&context());
        glFinish();
        return pixels();
    }

    // Raw GL's frame start: the state the engine's defaults stand for.
    void rawFrameStart()
    {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection_.getValue());
        glMatrixMode(GL_MODELVIEW);
    }
    void rawDraw(GLenum mode, const std::vector<float>& points, const vlMatrix44f& modelView)
    {
        glLoadMatrixf(modelView.getValue());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points.data());
        glDrawArrays(mode, 0, static_cast<GLsizei>(points.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> data(static_cast<size_t>(window_.width()) * window_.height() *
                                        4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     data.data());
        return data;
    }
    // Pixels whose red is above half.
    static long lit(const std::vector<unsigned char>& image)
    {
        long n = 0;
        for (size_t i = 0; i + 3 < image.size(); i += 4)
            if (image[i] > 127)
                ++n;
        return n;
    }
    const unsigned char* pixel(const std::vector<unsigned char>& image, int x, int y) const
    {
        return &image[(static_cast<size_t>(y) * window_.width() + x) * 4];
    }

    // A geometry node of positions.
    static vlSmartPointer<Sg::vlGeometry> geometry(Sg::vlGeometry* node,
                                                   const std::vector<float>& points,
                                                   Gfx::VL_GFX_DRAW type, unsigned primitives)
    {
        vlSmartPointer<Sg::vlGeometry> held(node);
        vlSmartPointer<Attrs::vlGeometryAttr> attr = Attrs::vlGeometryAttr::_instantiateRef();
        Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        const unsigned count = static_cast<unsigned>(points.size() / 3);
        EXPECT_EQ(attr->configureVertexArray(format, count, 0, nullptr), count);
        for (unsigned v = 0; v < count; ++v)
            attr->setPosition(v, vlVec3f(points[3 * v], points[3 * v + 1], points[3 * v + 2]));
        attr->configurePrimitive(type, primitives, 0, 0);
        held->addGeometryAttr(attr);
        return held;
    }
    static std::vector<float> square(float half)
    {
        return {-half, -half, 0, half, -half, 0, half,  half, 0,
                -half, -half, 0, half, half,  0, -half, half, 0};
    }
    static vlSmartPointer<Sg::vlAttrSet> colored(const vlVec4f& color)
    {
        vlSmartPointer<Sg::vlAttrSet> set = Sg::vlAttrSet::_instantiateRef();
        vlSmartPointer<Attrs::vlColorAttr> attr = Attrs::vlColorAttr::_instantiateRef();
        attr->set(color);
        set->appendAttr(attr);
        return set;
    }

    vlMatrix44f projection_;
    vlSmartPointer<Sg::vlFrustCullTraversal> traversal_;
};

// Markers: a 10-unit white square under an auto-transform at the origin, the camera orbiting
// it at distance 10. The anchor projects onto the corner between four pixels at the centre,
// so the square's edges fall on pixel borders and it covers exactly its size in pixels.
class Marker : public VelmoraGl
{
protected:
    vlSmartPointer<Sg::vlGroup> markerScene(bool align)
    {
        vlSmartPointer<AutoTransform> node = AutoTransform::_instantiateRef();
        node->setAutoScale(true);
        node->setAutoAlign(align);
        node->setPosition(vlVec3f(0, 0, 0));
        vlSmartPointer<Sg::vlAttrSet> set = colored(vlVec4f(1, 1, 1, 1));
        vlSmartPointer<Sg::vlGeometry> marker = Sg::vlGeometry::_instantiateRef();
        set->appendChild(geometry(marker, square(5), Gfx::VL_GFX_DRAW_TRIANGLES, 2));
        node->appendChild(set);
        vlSmartPointer<Sg::vlGroup> root = Sg::vlGroup::_instantiateRef();
        root->appendChild(node);
        return root;
    }
    // Raw GL: the square scaled by the model size of `size` pixels at the anchor, computed
    // here in doubles from the frustum (2 d tan / height per pixel), facing the viewer.
    std::vector<unsigned char> rawMarker(double size, const vlMatrix44f& view)
    {
        const double distance =
            std::sqrt(view(3, 0) * view(3, 0) + view(3, 1) * view(3, 1) + view(3, 2) * view(3, 2));
        const double perPixel = 2.0 * distance * (1.0 / kNear) / window_.height();
        const float s = static_cast<float>(perPixel * size);
        vlMatrix44f modelView;
        modelView.makeScale(s, s, s);
        modelView.setTranslation(view(3, 0), view(3, 1), view(3, 2));
        rawFrameStart();
        glColor4f(1, 1, 1, 1);
        rawDraw(GL_TRIANGLES, square(5), modelView);
        glFinish();
        return pixels();
    }
};

TEST_F(Marker, ATenUnitMarkerCoversTenPixelsAndTwentyAtPixelScaleTwo)
{
    auto root = markerScene(true);
    const vlMatrix44f view = velmoraext_test::orbitView(0, 10);
    const auto once = engineFrame(root, view);
    EXPECT_EQ(lit(once), 100);
    EXPECT_EQ(once, rawMarker(1.0, view));

    PixelSizeScale::SetValue(2.0f, traversal_);
    const auto twice = engineFrame(root, view);
    EXPECT_EQ(lit(twice), 400);
    EXPECT_EQ(twice, rawMarker(2.0, view));
    // Centred on the anchor: the corner pixels of the 20-pixel square are lit, their outer
    // neighbours not.
    EXPECT_GT(pixel(twice, 22, 22)[0], 127);
    EXPECT_GT(pixel(twice, 41, 41)[0], 127);
    EXPECT_LT(pixel(twice, 21, 22)[0], 128);
    EXPECT_LT(pixel(twice, 42, 41)[0], 128);
}

TEST_F(Marker, AnAlignedMarkerKeepsItsLookWhileTheCameraOrbits)
{
    auto root = markerScene(true);
    const auto front = engineFrame(root, velmoraext_test::orbitView(0, 10));
    ASSERT_EQ(lit(front), 100);
    for (float yaw : {0.6f, 1.5707964f, 2.8f, -1.2f})
    {
        const vlMatrix44f view = velmoraext_test::orbitView(yaw, 10);
        EXPECT_EQ(engineFrame(root, view), front) << "yaw " << yaw;
        EXPECT_EQ(rawMarker(1.0, view), front) << "yaw " << yaw;
    }
    // Without alignment the square turns with the model: seen edge-on it nearly vanishes.
    auto unaligned = markerScene(false);
    EXPECT_LT(lit(engineFrame(unaligned, velmoraext_test::orbitView(1.5707964f, 10))), 20);
}

// Fades: a full-view square of one colour, faded towards another at a weight.
class Fade : public VelmoraGl, public ::testing::WithParamInterface<float>
{
};

TEST_P(Fade, FadedGeometryDrawsInTheInterpolatedColour)
{
    const float weight = GetParam();
    const vlVec4f current(0.8f, 0.2f, 0.4f, 1);
    const vlVec4f fade(0.0f, 0.6f, 1.0f, 1);
    vlSmartPointer<Sg::vlAttrSet> set = colored(current);
    vlSmartPointer<GeometryStateAttr> state = GeometryStateAttr::_instantiateRef();
    state->setState(GEOMETRY_STATE_FADED);
    state->setFadeWeight(weight);
    state->setFadeColor(fade);
    set->appendAttr(state);
    std::vector<float> points = square(20);
    for (size_t i = 2; i < points.size(); i += 3)
        points[i] = -5;
    vlSmartPointer<GeometryShader> node = GeometryShader::_instantiateRef();
    set->appendChild(geometry(node, points, Gfx::VL_GFX_DRAW_TRIANGLES, 2));
    const auto engine = engineFrame(set, vlMatrix44f());

    // The colour the test expects, in doubles: from the fade colour at weight 0 to the
    // current one at weight 1.
    double expected[3];
    for (int c = 0; c < 3; ++c)
        expected[c] = fade[c] + static_cast<double>(weight) * (current[c] - fade[c]);
    rawFrameStart();
    glColor4d(expected[0], expected[1], expected[2], 1);
    rawDraw(GL_TRIANGLES, points, vlMatrix44f());
    glFinish();
    const auto raw = pixels();
    // The engine interpolates in floats, the test in doubles: a channel that lands on half a
    // step may round either way, so channels may differ by one.
    int largest = 0;
    for (size_t i = 0; i < raw.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(raw[i]) - engine[i]));
    EXPECT_LE(largest, 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel(engine, 32, 32)[c], expected[c] * 255.0, 1.0) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(VelmoraExt, Fade, ::testing::Values(0.0f, 0.5f, 1.0f));

TEST_F(VelmoraGl, HiddenGeometryDrawsNothing)
{
    vlSmartPointer<Sg::vlAttrSet> set = colored(vlVec4f(1, 1, 1, 1));
    vlSmartPointer<GeometryStateAttr> state = GeometryStateAttr::_instantiateRef();
    state->setState(GEOMETRY_STATE_HIDDEN);
    set->appendAttr(state);
    std::vector<float> points = square(20);
    for (size_t i = 2; i < points.size(); i += 3)
        points[i] = -5;
    vlSmartPointer<GeometryShader> node = GeometryShader::_instantiateRef();
    set->appendChild(geometry(node, points, Gfx::VL_GFX_DRAW_TRIANGLES, 2));
    EXPECT_EQ(lit(engineFrame(set, vlMatrix44f())), 0);
}

// Rays: from a point in view to infinity. The test clips the ray itself, in doubles: the
// point at infinity projects to the direction's vanishing point; on the far plane the line
// ends at the point of the ray whose eye depth is the far distance.
TEST_F(VelmoraGl, ARayEndsOnTheFarPlaneWhereTheTestsLineEnds)
{
    const vlVec3f start(0, 0, -5);
    const vlVec3f direction(0.5f, 0.25f, -1);
    vlSmartPointer<Ray> ray = Ray::_instantiateRef();
    ASSERT_TRUE(ray->Init(start, direction));
    vlSmartPointer<Sg::vlGeometry> node = Sg::vlGeometry::_instantiateRef();
    node->addGeometryAttr(ray);
    node->setFlag(Sg::vlGeometry::kGuide, true);
    vlSmartPointer<Sg::vlAttrSet> set = colored(vlVec4f(1, 1, 1, 1));
    set->appendChild(node);
    const auto engine = engineFrame(set, vlMatrix44f());

    // Where depth z/w reaches 0.9999 for a perspective frustum: z_eye = -2fn / ((f+n) -
    // 0.9999 (f-n)), essentially the far plane.
    const double f = kFar, n = kNear;
    const double farDepth = 2 * f * n / ((f + n) - 0.9999 * (f - n));
    const double t = (farDepth - 5.0) / 1.0;
    const std::vector<float> line = {start[0],
                                     start[1],
                                     start[2],
                                     static_cast<float>(start[0] + t * direction[0]),
                                     static_cast<float>(start[1] + t * direction[1]),
                                     static_cast<float>(start[2] + t * direction[2])};
    rawFrameStart();
    glColor4f(1, 1, 1, 1);
    rawDraw(GL_LINE_STRIP, line, vlMatrix44f());
    glFinish();
    const auto raw = pixels();

    ASSERT_GT(lit(raw), 10);
    long differing = 0;
    for (size_t i = 0; i < raw.size(); i += 4)
        if ((raw[i] > 127) != (engine[i] > 127))
            ++differing;
    // The two ends are computed in floats and in doubles: a pixel at an end may differ.
    EXPECT_LE(differing, 2);
    // The vanishing point of the direction: ndc (0.5, 0.25), pixel (48, 40).
    EXPECT_GT(pixel(engine, 47, 39)[0], 127);
    EXPECT_LT(pixel(engine, 50, 41)[0], 128) << "the ray goes past its vanishing point";
}

} // namespace
