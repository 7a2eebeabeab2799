#pragma once

// The fake view with a real view definition's screen mapping, drawing through OpenGL with
// the depth and colour read from the bound framebuffer, and a framebuffer with colour and
// depth to draw into (the GL tests and benchmarks).

#include "scenes/CViewDefinition.h"
#include "tests/annotations/GlDrawingHelper.h"
#include "tests/support/FakeModelView.h"

// Users define GL_GLEXT_PROTOTYPES before their first include.
#include <GL/gl.h>
#include <GL/glext.h>

namespace annotationtest
{

// Colour and a 24-bit depth buffer of the size, bound (with the viewport) while it lives.
class DepthFramebuffer
{
public:
    DepthFramebuffer(int width, int height)
    {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_buffers[1]);
        glViewport(0, 0, width, height);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ~DepthFramebuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, m_buffers);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    DepthFramebuffer(const DepthFramebuffer&) = delete;
    DepthFramebuffer& operator=(const DepthFramebuffer&) = delete;
    bool Complete() const
    {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

private:
    GLuint m_framebuffer = 0;
    GLuint m_buffers[2] = {0, 0};
};

// Reads from the bound framebuffer, whatever buffer is named.
class FramebufferReadingHelper : public GlDrawingHelper
{
public:
    void ReadPixels(int, int x, int y, int width, int height, int format, int type,
                    void* data) override
    {
        glReadPixels(x, y, width, height, format, type, data);
    }
};

class DefinitionView : public tarvio::testing::FakeModelView
{
public:
    DefinitionView(int width, int height)
    {
        definition.SetViewportSize(width, height);
        answers.viewDefinition = &definition;
        answers.viewportWidth = width;
        answers.viewportHeight = height;
        SetDrawingHelper(&helper);
    }
    bool ModelToScreen(const orlend::geometry::CPoint3d& model,
                       orlend::geometry::CPoint3d& screen) override
    {
        return definition.ModelToScreen(GetTransform() * model, screen);
    }
    // The definition's projection and camera as the GL projection, the model-view the
    // identity.
    void LoadProjection()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(definition.GetModelViewProjection().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    orlend::scenes::CViewDefinition definition;
    FramebufferReadingHelper helper;
};

} // namespace annotationtest
