// The three stencil methods of the shadow volumes on an off-screen context: the same volumes
// over the same depth buffer leave byte-equal stencil buffers, and the buffer marks exactly
// the shadowed pixels.

#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/shadows/ShadowDrawContext.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <memory>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPoint3d;
using geometry::CUnitVector3d;
using shadows::ShadowDrawContext;
using shadows::ShadowVolumesBuilder;

constexpr int kSize = 96;
constexpr uint8_t kCleared = 127;

// A square held above the ground, its sides already extruded down to below the ground.
class SquareVolumes : public ShadowVolumesBuilder
{
public:
    explicit SquareVolumes(const CUnitVector3d& light)
    {
        const CPoint3d corners[4] = {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
        for (int i = 0; i < 4; ++i)
        {
            m_staticSides.AddEdgeQuad(corners[i], corners[(i + 1) % 4]);
        }
        const int32_t n = ExtrudeQuads(m_staticSides);
        ProjectFarVertices(m_staticSides, n, -1.0, light);
        // The lit square itself closes the volume towards the sun.
        m_staticCaps.AddTriangle(corners[0], corners[1], corners[2]);
        m_staticCaps.AddTriangle(corners[0], corners[2], corners[3]);
    }
};

class ShadowStencilGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context.reset(static_cast<shadows::CGLContext*>(
            shadows::CreateOffScreenGLContext(false, kSize, kSize, 24, 8, 8, 24)));
        ASSERT_NE(m_context, nullptr);
        m_helper.reset(tarvio::graphics::CreateDrawingHelperGL(m_context.get()));
        ASSERT_NE(m_helper, nullptr);
        m_eye = CPoint3d(3, -5, 7);
        m_shadowContext.viewLine =
            geometry::CLine3d(m_eye, CUnitVector3d(geometry::CPoint3d(0, 0, 0) - m_eye));
        m_shadowContext.perspective = true;
    }

    // The ground drawn into the depth buffer only, the stencil cleared to its middle value,
    // then the volumes counted into it by the method.
    std::vector<uint8_t> StencilAfter(ShadowVolumesBuilder& volumes, int method)
    {
        glViewport(0, 0, kSize, kSize);
        glClearStencil(kCleared);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(50.0, 1.0, 1.0, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(m_eye.x, m_eye.y, m_eye.z, 0, 0, 0, 0, 0, 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glBegin(GL_QUADS);
        glVertex3d(-6, -6, 0);
        glVertex3d(6, -6, 0);
        glVertex3d(6, 6, 0);
        glVertex3d(-6, 6, 0);
        glEnd();

        glDepthMask(GL_FALSE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        volumes.DrawWithMethod(*m_helper, m_shadowContext, method);
        glFinish();
        std::vector<uint8_t> stencil(kSize * kSize);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return stencil;
    }

    std::unique_ptr<shadows::CGLContext> m_context;
    std::unique_ptr<tarvio::graphics::DrawingHelperGL> m_helper;
    ShadowDrawContext m_shadowContext;
    CPoint3d m_eye;
};

TEST_F(ShadowStencilGlTest, TheThreeMethodsCountTheSameShadow)
{
    const CUnitVector3d light(0.3, 0.2, -1.0);
    m_shadowContext.lightDirection = light;
    SquareVolumes volumes(light);

    const std::vector<uint8_t> separate = StencilAfter(volumes, 1);
    const std::vector<uint8_t> culled = StencilAfter(volumes, 2);
    const std::vector<uint8_t> perPrimitive = StencilAfter(volumes, 3);
    EXPECT_EQ(separate, culled);
    EXPECT_EQ(separate, perPrimitive);

    // The shadow on the ground is the square moved along the light: its middle is shadowed
    // once, a far corner of the view is lit.
    int shadowed = 0;
    for (const uint8_t value : separate)
    {
        ASSERT_TRUE(value == kCleared || value == kCleared + 1) << int(value);
        shadowed += value == kCleared + 1 ? 1 : 0;
    }
    EXPECT_GT(shadowed, 50);
    EXPECT_LT(shadowed, kSize * kSize / 2);
    EXPECT_EQ(separate[0], kCleared);

    // Every state the methods touch is put back.
    GLint pass = 0;
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
    EXPECT_EQ(pass, GL_KEEP);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

} // namespace
