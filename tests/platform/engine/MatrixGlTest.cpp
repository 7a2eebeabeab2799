// Engine matrices against OpenGL's own: the matrices glOrtho, glFrustum, glRotate,
// glTranslate, glScale, gluLookAt and glMultMatrix build, read back with glGetDoublev on a
// small GLX pbuffer context of the test display (the Xvfb of scripts/test.sh).

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <functional>
#include <string>

using namespace Vor::Math;

namespace
{

// The model-view matrix after running `build` on an identity, as floats.
vlMatrix44f glMatrix(const std::function<void()>& build)
{
    // Needs a current OpenGL context and leaves the model-view mode and matrix changed. Loading
    // the identity on each call keeps one result from depending on the one before.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    build();
    GLdouble values[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, values);
    vlMatrix44f m;
    // The sixteen values are copied in order without transposing. OpenGL stores columns and
    // multiplies column vectors, the engine stores rows and multiplies row vectors, and the two
    // conventions give the same layout.
    m.copyMatrix(values);
    return m;
}

using MatrixAgainstGl = GlTestSuite;

// Pairs a run of OpenGL calls with the engine matrix that should equal it. `gl` needs a current
// context, and glMatrix runs it on an identity.
struct BuilderCase
{
    // Also becomes part of the test's name, so it must be unique among the cases and use only
    // letters, digits and underscores.
    std::string name;
    std::function<void()> gl;
    std::function<vlMatrix44f()> engine;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name. Without it a
// failure would show the raw bytes of the structure.
void PrintTo(const BuilderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns the engine's in-place builders into an expression that yields a matrix, so that a case
// fits in one lambda.
vlMatrix44f make(const std::function<void(vlMatrix44f&)>& build)
{
    vlMatrix44f m;
    build(m);
    return m;
}

const BuilderCase kBuilders[] = {
    {"Ortho", [] { glOrtho(-2, 3, -1, 4, 0.5, 50); },
     [] {
         return make([](vlMatrix44f& m) { m.makeOrthographicProjection(-2, 3, -1, 4, 0.5f, 50); });
     }},
    {"Rotate", [] { glRotatef(37, 1, 2, 3); },
     [] { return make([](vlMatrix44f& m) { m.makeRotation(37, 1, 2, 3); }); }},
    {"RotateRadians", [] { glRotatef(-120, 0, 0, 1); },
     []
     { return make([](vlMatrix44f& m) { m.makeRotationRadians(-120 * kPif / 180, 0, 0, 1); }); }},
    {"Translate", [] { glTranslatef(4, -5, 6); },
     [] { return make([](vlMatrix44f& m) { m.makeTranslation(4, -5, 6); }); }},
    {"Scale", [] { glScalef(2, 3, 0.5f); },
     [] { return make([](vlMatrix44f& m) { m.makeScale(2, 3, 0.5f); }); }},
    // GL's later call applies to the vertices first: the row-vector product is reversed.
    {"TranslateThenRotate",
     []
     {
         glTranslatef(4, -5, 6);
         glRotatef(37, 1, 2, 3);
     },
     []
     {
         vlMatrix44f r, t;
         r.makeRotation(37, 1, 2, 3);
         t.makeTranslation(4, -5, 6);
         return r * t;
     }},
    {"ScaleAfterRotate",
     []
     {
         glRotatef(20, 0, 1, 0);
         glScalef(2, 3, 4);
     },
     []
     {
         vlMatrix44f m;
         m.makeRotation(20, 0, 1, 0);
         // glScalef comes after the rotation in the OpenGL version, so it acts on vertices first.
         // Here that means scaling from the left.
         m.preScale(2, 3, 4);
         return m;
     }},
    {"PostScale",
     []
     {
         glScalef(2, 3, 4);
         glRotatef(20, 0, 1, 0);
     },
     []
     {
         vlMatrix44f m;
         m.makeRotation(20, 0, 1, 0);
         // The OpenGL version scales first, so its scale acts on vertices last, after the
         // rotation. From the right, it multiplies the columns instead of the rows.
         m.postScale(2, 3, 4);
         return m;
     }},
};

// Joins the fixture that provides the OpenGL context with the table of cases.
class BuildersAgainstGl : public MatrixAgainstGl, public ::testing::WithParamInterface<BuilderCase>
{
};

TEST_P(BuildersAgainstGl, SameSixteenFloats)
{
    const vlMatrix44f expected = glMatrix(GetParam().gl);
    const vlMatrix44f actual = GetParam().engine();
    // GL computes in double and we in float: a few float ulps of entries near 1.
    EXPECT_TRUE(actual.almostEqual(expected, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Gl, BuildersAgainstGl, ::testing::ValuesIn(kBuilders),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST_F(MatrixAgainstGl, FrustumParametersOfGlFrustum)
{
    // No two opposite bounds mirror each other, so swapped sides or a lost sign would show in the
    // results.
    const vlMatrix44f frustum = glMatrix([] { glFrustum(-0.4, 0.6, -0.3, 0.5, 0.25, 80); });
    float l, r, b, t, n, f;
    ASSERT_EQ(frustum.getFrustumParameters(l, r, b, t, n, f), Vor::Core::kSuccess);
    EXPECT_NEAR(l, -0.4, 1e-5);
    EXPECT_NEAR(r, 0.6, 1e-5);
    EXPECT_NEAR(b, -0.3, 1e-5);
    EXPECT_NEAR(t, 0.5, 1e-5);
    EXPECT_NEAR(n, 0.25, 1e-5);
    // The far plane comes from a difference of near-equal terms: a looser bound.
    EXPECT_NEAR(f, 80, 0.05);
}

TEST_F(MatrixAgainstGl, ProductMatchesGlMultMatrix)
{
    const vlMatrix44f view = glMatrix([] { gluLookAt(3, 4, 5, 0, 1, 0, 0, 1, 0); });
    const vlMatrix44f frustum = glMatrix([] { glFrustum(-1, 1, -0.75, 0.75, 1, 100); });
    // GL's current matrix times the argument: the argument applies first.
    const vlMatrix44f glProduct = glMatrix(
        [&]
        {
            // Loading replaces the identity that glMatrix set up, so the result is exactly the
            // frustum times the view. The engine's arrays can be passed as they are because the
            // layouts agree.
            glLoadMatrixf(frustum.getValue());
            glMultMatrixf(view.getValue());
        });
    EXPECT_TRUE((view * frustum).almostEqual(glProduct, 1e-5f));
}

TEST_F(MatrixAgainstGl, InverseOfTheLookAtMatrixPlacesTheCamera)
{
    const vlMatrix44f view = glMatrix([] { gluLookAt(3, 4, 5, 0, 1, 0, 0, 1, 0); });
    vlMatrix44f inverse;
    ASSERT_EQ(inverse.invert(view), Vor::Core::kSuccess);
    // The view matrix moves the camera to the origin, so its inverse must take the origin back to
    // the eye position (3, 4, 5).
    vlVec3f eye;
    eye.transformPoint(vlVec3f(0, 0, 0), inverse);
    EXPECT_TRUE(eye.almostEqual(vlVec3f(3, 4, 5), 1e-4f));
    vlVec3f forward;
    // The camera looks down its own negative z axis. In the world that is the target minus the
    // eye: (0, 1, 0) - (3, 4, 5) = (-3, -3, -5), compared at unit length.
    forward.transformVector(vlVec3f(0, 0, -1), inverse);
    vlVec3f want(-3, -3, -5);
    want.normalize();
    EXPECT_TRUE(forward.almostEqual(want, 1e-5f));
    EXPECT_TRUE((view * inverse).almostEqual(vlMatrix44f(), 1e-5f));
}

TEST_F(MatrixAgainstGl, PointsProjectLikeGluProject)
{
    const vlMatrix44f view = glMatrix([] { gluLookAt(3, 4, 5, 0, 1, 0, 0, 1, 0); });
    const vlMatrix44f projection = glMatrix([] { glFrustum(-1, 1, -0.75, 0.75, 1, 100); });
    // gluProject takes matrices of doubles, so the engine's floats are widened one by one.
    GLdouble model[16], proj[16];
    for (int i = 0; i < 16; ++i)
    {
        model[i] = view.getValue()[i];
        proj[i] = projection.getValue()[i];
    }
    const GLint viewport[4] = {0, 0, 640, 480};
    // All three points lie in front of the camera, which keeps the fourth clip component positive
    // for the division below. The first is the look-at target, so it lands at the window's centre,
    // (320, 240).
    const vlVec3f points[] = {{0, 1, 0}, {1, 2, -1}, {-0.5f, 0.5f, 2}};
    for (const vlVec3f& p : points)
    {
        GLdouble wx, wy, wz;
        ASSERT_EQ(gluProject(p[0], p[1], p[2], model, proj, viewport, &wx, &wy, &wz), GL_TRUE);
        vlVec4f clip;
        clip.transformPoint(vlVec4f(p, 1), view * projection);
        // Dividing by the fourth component gives -1 to 1, which is then mapped to the viewport: 0
        // becomes 320 across and 240 up. Depth maps to 0 to 1, the range gluProject uses.
        const float x = (clip[0] / clip[3] + 1) * 0.5f * 640;
        const float y = (clip[1] / clip[3] + 1) * 0.5f * 480;
        const float z = (clip[2] / clip[3] + 1) * 0.5f;
        // x and y are in pixels and depth runs from 0 to 1, hence the different tolerances.
        EXPECT_NEAR(x, wx, 1e-2);
        EXPECT_NEAR(y, wy, 1e-2);
        EXPECT_NEAR(z, wz, 1e-5);
    }
}

} // namespace
