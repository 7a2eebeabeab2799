#pragma once

// Helpers of the pixel tests of the scene's shaders: the engine's classes registered, a
// read-back of the test window, the window-unit camera, the highlight stipple's mask, a face
// shader that draws each face group's bulk geometry flat and unlit (so that the tests do not
// depend on the face shader's lighting and materials), and a stage that runs the scene's
// traversal on the test's context.

#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/RenderStage.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/PassSettings.h"
#include "tests/support/OglContextTestSupport.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scenegraph_tests
{

inline void RegisterSceneEngine()
{
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    Vor::tarvio::ShaderLibrary::Register();
    Vor::tarvio::PixelSizeScale::Register();
}

// A window-unit orthographic camera looking down the z axis (pixel centres lie at half
// units), depth from 0 to -200.
inline void WindowOrtho(int width, int height, double ortho[16])
{
    std::fill(ortho, ortho + 16, 0.0);
    ortho[0] = 2.0 / width;
    ortho[5] = 2.0 / height;
    ortho[10] = -2.0 / 200.0;
    ortho[12] = -1.0;
    ortho[13] = -1.0;
    ortho[15] = 1.0;
}

// The highlight stipple's mask: rows 0, 8, 16 and 24 of 0x11 bytes, rows 4, 12, 20 and 28 of
// 0x44 bytes, nothing elsewhere; window-aligned, the first byte of a row at x 0, its high bit
// first.
inline bool HighlightMaskBit(int x, int y)
{
    const int row = y % 32;
    const uint8_t byte = row % 8 == 0 ? 0x11 : row % 8 == 4 ? 0x44 : 0;
    return (byte & (0x80 >> (x % 8))) != 0;
}

class PixelTest : public OglContextTest
{
protected:
    // The window's pixels, bottom row first, four bytes each.
    std::vector<unsigned char> Pixels()
    {
        glFinish();
        std::vector<unsigned char> image(static_cast<size_t>(window_.width()) * window_.height() *
                                         4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        return image;
    }
    void Clear(float grey)
    {
        glClearColor(grey, grey, grey, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    const unsigned char* At(const std::vector<unsigned char>& image, int x, int y) const
    {
        return &image[(static_cast<size_t>(y) * window_.width() + x) * 4];
    }
};

// Draws each face group's front bulk geometry in one colour, unlit, untextured and unblended,
// depth-tested and writing depth as opaque faces do, building it on first use; in the
// highlight-only pass of the picture overlay it draws nothing. With marking on it also writes 1
// into the stencil where it draws, as the overlay pass's faces do.
class FlatFaceShader : public Vor::tarvio::FaceShader
{
public:
    FlatFaceShader(::tarvio::graphics::AttributePool* pool,
                   const ::tarvio::graphics::PassSettings* settings, float red, float green,
                   float blue)
        : m_pool(pool), m_settings(settings)
    {
        m_color = Vor::Attrs::vlColorAttr::_instantiateRef();
        m_color->set(Vor::Math::vlVec4f(red, green, blue, 1));
    }
    void SetMarksStencil(bool on) { m_marks = on; }

    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override
    {
        if (!enabled() || node == nullptr || traversal == nullptr ||
            (m_settings != nullptr &&
             m_settings->overlayMode == ::tarvio::graphics::PassSettings::kHighlightOnly))
        {
            return Vor::Sg::VL_TRAVERSAL_CONTINUE;
        }
        if (!node->hasBulkGeometry())
        {
            ::tarvio::graphics::BuildFaceGroupBulkGeometry(node);
        }
        std::vector<Vor::Attrs::vlAttr*> attrs = {
            m_color.get(),
            m_pool->GetStateAttr(::tarvio::graphics::kLightingState, false),
            m_pool->GetStateAttr(::tarvio::graphics::kTextureState, false),
            m_pool->GetStateAttr(::tarvio::graphics::kBlendState, false),
            m_pool->GetStateAttr(::tarvio::graphics::kDepthState, true),
            m_pool->GetStateAttr(::tarvio::graphics::kDepthWriteState, true)};
        if (m_marks)
        {
            attrs.push_back(m_pool->GetStateAttr(::tarvio::graphics::kStencilState, true));
            attrs.push_back(m_pool->GetStencilFunctionAttr(0));
        }
        Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
        for (Vor::Attrs::vlAttr* attr : attrs)
        {
            stacks->fastPushAttr(attr);
        }
        if (Vor::Sg::vlGeometry* geometry = node->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT))
        {
            traversal->dispatch(geometry);
        }
        for (auto attr = attrs.rbegin(); attr != attrs.rend(); ++attr)
        {
            stacks->fastPopAttr(*attr);
        }
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }

private:
    ::tarvio::graphics::AttributePool* m_pool;
    const ::tarvio::graphics::PassSettings* m_settings;
    Vor::Core::vlSmartPointer<Vor::Attrs::vlColorAttr> m_color;
    bool m_marks = false;
};

// Runs the scene's traversal on the test's engine context and replays what it recorded.
class ContextStage : public ::tarvio::graphics::RenderStage
{
public:
    explicit ContextStage(Vor::Gfx::vlVisualContext* context) : m_context(context) {}
    void Render(::tarvio::graphics::StageContext& stage) override
    {
        Vor::Sg::vlCommonTraversal* traversal = stage.m_traversal;
        if (traversal == nullptr || stage.m_sceneContext == nullptr)
        {
            return;
        }
        m_ran = true;
        traversal->reset();
        traversal->bind(m_context);
        traversal->start(0, 0);
        m_context->setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_PROJECTION,
                             traversal->getProjectionMatrix());
        m_context->setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, traversal->getViewMatrix());
        stage.m_sceneContext->Traverse(traversal);
        traversal->getDisplayList()->apply(m_context);
        glFinish();
        m_context->setVertexArray(static_cast<Vor::Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }

    bool m_ran = false;

private:
    Vor::Gfx::vlVisualContext* m_context;
};

} // namespace scenegraph_tests
