/*
 * Draws entity identifiers as colours off screen and hands the pixels to the caller. RenderInto
 * drives it: it syncs with the source view, resizes the context, draws, reads back and then makes
 * the source current again. The context and helper pointers set up in the constructor decide
 * whether drawing is possible.
 */
#include "shadows/picking/CRenderItemBufferView.h"

#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/DrawingHelperGL.h"
#include "render/IGLContext.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/picking/CItemBuffer.h"

namespace orlend::shadows
{

CRenderItemBufferView::CRenderItemBufferView(bool preferHardware, render::IModelView* source,
                                             int mode)
    : m_source(source)
{
    m_context = CreateOffScreenGLContext(preferHardware, 1024, 1024, 24, 8, 8, 32);
    if (m_context != nullptr)
    {
        // The view owns the context from here on and deletes it with its GL objects.
        SetGLContext(m_context);
        m_helper = tarvio::graphics::CreateDrawingHelperGL(m_context);
        SetDrawingHelper(m_helper);
        InitGLState();
    }
    SetOutputKind(mode);
}

CRenderItemBufferView::~CRenderItemBufferView()
{
    // GL objects can be deleted only while their context is current, so this comes before the
    // release.
    if (m_context != nullptr)
    {
        m_context->MakeCurrent();
    }
    // The view deletes the helper and the context with its GL objects.
    ReleaseGLObjects();
    m_helper = nullptr;
    m_context = nullptr;
}

void CRenderItemBufferView::SetClearColor(appearance::CRenderingOptions*)
{
    if (render::IDrawingHelper* helper = GetDrawingHelper())
    {
        // Pixels here are data, so the rendering options are ignored and the background stays a
        // fixed value.
        helper->SetClearColor(0.0, 0.0, 0.0, 1.0);
    }
}

void CRenderItemBufferView::SetModel(model::CTarvioModel* model)
{
    // A null model leaves the earlier model and camera in place.
    if (model == GetModel() || model == nullptr)
    {
        return;
    }
    CMorrelView::SetModel(model);
    SetCamera(model->GetCamera(), 0.0);
}

void CRenderItemBufferView::NextItemId(utils::CColor& color, const model::CEntity*)
{
    color = ItemIdToColor(NextItemIdValue());
}

bool CRenderItemBufferView::RenderInto(int width, int height, uint8_t* pixels)
{
    if (m_source != nullptr)
    {
        SetModel(m_source->GetModel());
        if (const scenes::CViewDefinition* definition = m_source->GetViewDefinition())
        {
            SetViewDefinition(*definition);
        }
    }
    bool drawn = false;
    if (m_context != nullptr && m_helper != nullptr && pixels != nullptr && width > 0 &&
        height > 0 && m_context->MakeCurrent())
    {
        GetViewDefinition()->SetViewportSize(width, height);
        // Drawing and reading act on the current context, so it is made current again after the
        // resize.
        if (m_context->Resize(width, height) && m_context->MakeCurrent())
        {
            model::UndoRecordingSuspender suspend;
            SetDrawPurpose(render::kDrawEntityIds);
            // With depth testing, overlapping entities leave the nearest one's identifier in a
            // pixel.
            m_helper->SetDepthTestEnabled(true);
            Draw(false);
            // Four bytes per pixel: 200 x 100 fills 80000 bytes.
            m_helper->ReadPixels(render::gl::kBack, 0, 0, width, height, render::gl::kRGBA,
                                 render::gl::kUnsignedByte, pixels);
            drawn = true;
        }
    }
    if (m_source != nullptr)
    {
        // Runs after a failed draw too, so later GL calls reach the source's context.
        m_source->MakeCurrent();
    }
    return drawn;
}

} // namespace orlend::shadows
