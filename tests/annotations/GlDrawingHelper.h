/*
 * Each state or texture call goes to the base class's log while record is set and then to the
 * matching fixed-function OpenGL call, so log and framebuffer describe the same sequence. The
 * calls between Begin and End, vertices, normals and texture coordinates included, go straight to
 * OpenGL and are not logged whatever record says, so they can't be counted here. An OpenGL context
 * has to be current before any override is called. Texture names are OpenGL's own and go back
 * through BindTexture and DeleteTexture.
 */
#pragma once

// The recording drawing helper with the calls that pictures and outlines draw with passed on
// to OpenGL, so that what they draw can be read back from a framebuffer. Textures are made
// by the texture code of the scenes. With record off nothing is logged (benchmarks).

#include "geometry/CPoint3d.h"
#include "imageutils/ImageRep.h"
#include "scenes/TextureSettings.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <GL/gl.h>

namespace annotationtest
{

class GlDrawingHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    using Base = tarvio::testing::RecordingDrawingHelper;

    bool record = true;

    void SetTexture2DEnabled(bool on) override
    {
        if (record)
        {
            Base::SetTexture2DEnabled(on);
        }
        on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    }
    uint32_t CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps, int linear,
                           int repeat) override
    {
        if (record)
        {
            // The base's return value is dropped: the caller gets the OpenGL name created below,
            // which later bind and delete calls then carry.
            Base::CreateTexture(image, mipmaps, linear, repeat);
        }
        // The flags are ints and just the value 1 switches one on; 2 would count as off.
        return orlend::scenes::CreateGLTextureFromImage(&image, mipmaps == 1, linear == 1,
                                                        repeat == 1);
    }
    void DeleteTexture(uint32_t name) override
    {
        if (record)
        {
            Base::DeleteTexture(name);
        }
        orlend::scenes::DeleteGLTexture(name);
    }
    void BindTexture(uint32_t name) override
    {
        if (record)
        {
            Base::BindTexture(name);
        }
        glBindTexture(GL_TEXTURE_2D, name);
    }
    void SetAlphaFunc(int func, float reference) override
    {
        if (record)
        {
            Base::SetAlphaFunc(func, reference);
        }
        // Zero is no OpenGL comparison function but this interface's way to switch the test off;
        // the reference is ignored then.
        if (func == 0)
        {
            glDisable(GL_ALPHA_TEST);
            return;
        }
        // Callers have no separate enable call, so choosing a function enables the test, which
        // then stays on until a call with 0.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GLenum(func), reference);
    }
    void SetBlendEnabled(bool on) override
    {
        if (record)
        {
            Base::SetBlendEnabled(on);
        }
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    void SetBlendFunc(int source, int destination) override
    {
        if (record)
        {
            Base::SetBlendFunc(source, destination);
        }
        glBlendFunc(GLenum(source), GLenum(destination));
    }
    void SetDepthMask(bool writes) override
    {
        if (record)
        {
            Base::SetDepthMask(writes);
        }
        glDepthMask(writes ? GL_TRUE : GL_FALSE);
    }
    void Begin(int mode) override { glBegin(GLenum(mode)); }
    void End() override { glEnd(); }
    void Vertex3d(double x, double y, double z) override { glVertex3d(x, y, z); }
    void Vertex(const orlend::geometry::CPoint3d& point) override
    {
        glVertex3d(point.x, point.y, point.z);
    }
    void TexCoord2d(double s, double t) override { glTexCoord2d(s, t); }
    void TexCoord(const double st[2]) override { glTexCoord2d(st[0], st[1]); }
    void Normal3d(double x, double y, double z) override { glNormal3d(x, y, z); }
};

} // namespace annotationtest
