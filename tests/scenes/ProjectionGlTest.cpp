// The view definition's matrices against OpenGL's own: glFrustum and glOrtho from the view's
// clip range, gluLookAt from its camera, and gluProject for the whole mapping to pixels, read
// back with glGetDoublev on a small GLX context of the test display (the Xvfb of
// scripts/test.sh).

#include "scenes/CViewDefinition.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <string>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::scenes::CViewDefinition;

using ProjectionAgainstGl = GlTestSuite;

// One named way of setting up a view, and the parameter of the three tests below. Each test
// default-constructs a fresh CViewDefinition and passes it to set, so no case can see what another
// left behind.
struct ViewCase
{
    // Becomes the last part of the test's name, so it must be unique in kCases and hold nothing
    // but letters, digits and underscores.
    std::string name;
    void (*set)(CViewDefinition&);
};

// The common start of the cases. The line of sight from eye to target is (-2, 42, -11.5), parallel
// to no axis and not to the up vector, so a swapped axis or a wrong sign shows up in the matrices.
void Base(CViewDefinition& view)
{
    view.SetViewport(0, 0, 640, 480);
    view.SetCameraEyeTargetUp({3, -40, 12}, {1, 2, 0.5}, {0, 0, 1});
    view.SetClipRange(2.5, 300.0, true);
}

// The entries are lambdas without captures because set is a plain function pointer. Each calls
// Base first and then changes what it needs; calling Base last would overwrite, for example, the
// 200 by 700 viewport with 640 by 480.
const ViewCase kCases[] = {
    {"Perspective", [](CViewDefinition& v) { Base(v); }},
    {"PerspectiveWideHorizontal",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetFieldOfViewAndAxis(75.0, false);
     }},
    {"PerspectiveShifted",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetImageShift(true, 0.4, 0.3, -0.2);
     }},
    {"PerspectiveExplicit",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetExplicitExtents(true, -0.7, 1.1, -0.4, 0.9);
     }},
    {"Orthographic",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetPerspective(false);
     }},
    {"OrthographicShifted",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetPerspective(false);
         v.SetImageShift(true, 0.5, 0.5, 0.0);
     }},
    {"OrthographicTallViewport",
     [](CViewDefinition& v)
     {
         Base(v);
         v.SetViewport(0, 0, 200, 700);
         v.SetPerspective(false);
         v.SetOrthoHeight(33.0);
     }},
};

// TEST_P needs one ::testing::Test base, which comes through ProjectionAgainstGl.
// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base.
class ProjectionCases : public ProjectionAgainstGl, public ::testing::WithParamInterface<ViewCase>
{
};

void ReadMatrix(GLenum which, GLdouble out[16])
{
    glGetDoublev(which, out);
}

TEST_P(ProjectionCases, ProjectionEqualsGlFrustumOrGlOrtho)
{
    CViewDefinition view;
    GetParam().set(view);
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    double nearDistance = 0;
    double farDistance = 0;
    // The extents handed to GL are the view's own, so this test checks how the matrix is built
    // from them, not whether they suit the field of view or the image shift.
    view.GetClipRange(left, right, bottom, top, nearDistance, farDistance);
    glMatrixMode(GL_PROJECTION);
    // glFrustum and glOrtho multiply onto the current matrix, so whatever an earlier case left
    // there must be cleared first.
    glLoadIdentity();
    if (view.GetCamera().IsPerspective())
    {
        glFrustum(left, right, bottom, top, nearDistance, farDistance);
    }
    else
    {
        glOrtho(left, right, bottom, top, nearDistance, farDistance);
    }
    GLdouble gl[16];
    ReadMatrix(GL_PROJECTION_MATRIX, gl);
    // GL rejects bad extents, such as left equal to right, with an error and leaves the matrix as
    // it was. Stopping here keeps that from appearing as sixteen confusing differences.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Entries are compared index by index, so both sides must use GL's column-major order. The
    // tolerance grows with the entry: 1e-6 at 0, 5e-6 at 4.
    for (int i = 0; i < 16; ++i)
    {
        // Mesa builds the matrix in single precision.
        EXPECT_NEAR(view.GetProjection().m[i], gl[i], 1e-6 * (1.0 + std::fabs(gl[i]))) << i;
    }
}

TEST_P(ProjectionCases, ModelViewEqualsGluLookAt)
{
    CViewDefinition view;
    GetParam().set(view);
    const auto& camera = view.GetCamera();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(camera.GetEye().x, camera.GetEye().y, camera.GetEye().z, camera.GetTarget().x,
              camera.GetTarget().y, camera.GetTarget().z, camera.GetUp().x, camera.GetUp().y,
              camera.GetUp().z);
    GLdouble gl[16];
    ReadMatrix(GL_MODELVIEW_MATRIX, gl);
    CTransformation modelView;
    ASSERT_GT(view.GetModelViewTransform(modelView), 0.0);
    double ours[16];
    modelView.ToMatrix4d(ours);
    for (int i = 0; i < 16; ++i)
    {
        // Ten times looser than for the projection: an entry of 40 may differ by 4.1e-4.
        EXPECT_NEAR(ours[i], gl[i], 1e-5 * (1.0 + std::fabs(gl[i]))) << i;
    }
}

// gluProject gets the view's own matrices and reads no GL state, so this test covers the steps
// after them: the divide by w and the mapping to the viewport. It works in doubles, which allows
// far tighter tolerances than above.
TEST_P(ProjectionCases, ModelToScreenEqualsGluProject)
{
    CViewDefinition view;
    GetParam().set(view);
    CTransformation modelView;
    view.GetModelViewTransform(modelView);
    double modelViewMatrix[16];
    modelView.ToMatrix4d(modelViewMatrix);
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    view.GetViewport(x, y, width, height);
    const GLint viewport[4] = {x, y, width, height};
    // The first point is the camera's target. All three lie in front of the eye, so w stays
    // positive in the perspective cases.
    for (const CPoint3d& p : {CPoint3d(1, 2, 0.5), CPoint3d(-4, 10, 3), CPoint3d(6, -12, -2)})
    {
        GLdouble wx = 0;
        GLdouble wy = 0;
        GLdouble wz = 0;
        ASSERT_EQ(gluProject(p.x, p.y, p.z, modelViewMatrix, view.GetProjection().m, viewport, &wx,
                             &wy, &wz),
                  GL_TRUE);
        CPoint3d screen;
        ASSERT_TRUE(view.ModelToScreen(p, screen));
        // Window y grows upward in GL and downward in pixels.
        EXPECT_NEAR(screen.x, wx, 1e-7);
        // Height alone is enough for the flip because the cases all place their viewport at y 0:
        // with height 480, a wy of 100 must give 380.
        EXPECT_NEAR(screen.y, height - wy, 1e-7);
        EXPECT_NEAR(screen.z, wz, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ProjectionCases, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

} // namespace
