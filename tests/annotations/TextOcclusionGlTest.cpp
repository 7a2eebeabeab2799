// A view-based leader text is hidden when the model lies in front of its attached point: on
// a GLX context of the test display, a quad drawn into a depth buffer through the view
// definition's projection hides the point when it is in front of it and not when behind.

#define GL_GLEXT_PROTOTYPES 1
#include "annotations/CText.h"
#include "components/CConstructionPoint.h"
#include "tests/annotations/DefinitionView.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

constexpr int kSize = 64;

class TextOcclusionGl : public GlTestSuite
{
};

TEST_F(TextOcclusionGl, AFaceInFrontOfAViewBasedTextsPointHidesIt)
{
    annotationtest::DepthFramebuffer framebuffer(kSize, kSize);
    ASSERT_TRUE(framebuffer.Complete());
    annotationtest::DefinitionView view(kSize, kSize);
    view.definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    view.definition.SetClipRange(1.0, 100.0, true);
    view.LoadProjection();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    orlend::model::CConstructionPoint point{CPoint3d()};
    CText text(u"note", kLeaderViewBased, CPointReference(&point), CVector3d(0.5, 0.5, 0), true);
    struct Row
    {
        const char* name;
        bool quad;
        double z;
        bool seen;
    };
    const Row rows[] = {
        {"nothing drawn", false, 0.0, true},
        {"face behind the point", true, -2.0, true},
        {"face in front of the point", true, 2.0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (row.quad)
        {
            glBegin(GL_QUADS);
            glVertex3d(-1, -1, row.z);
            glVertex3d(1, -1, row.z);
            glVertex3d(1, 1, row.z);
            glVertex3d(-1, 1, row.z);
            glEnd();
        }
        glFinish();
        EXPECT_EQ(text.IsAttachmentUnoccluded(&view), row.seen);
    }
    // A pushpin leader that is shown is never hidden so.
    CText pushpin(u"note", kLeaderPushpin, CPointReference(&point), CVector3d(0.5, 0.5, 0), true);
    EXPECT_TRUE(pushpin.IsAttachmentUnoccluded(&view));
    glDisable(GL_DEPTH_TEST);
}

} // namespace
