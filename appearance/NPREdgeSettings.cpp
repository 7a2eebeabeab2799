/*
 * Switches a view's drawing state to flat, pixel-based stroke drawing and back. Begin records the
 * state in the m_saved fields before changing it, and End undoes the change from those fields
 * through the same view's helper. The m_active flag pairs the two, so a second Begin cannot
 * overwrite the saved values with the pass's own. The view and the strokes are borrowed; nothing
 * here deletes them.
 */
#include "appearance/NPREdgeSettings.h"

#include "appearance/CTvoStyle.h"
#include "appearance/NPREdge.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"

namespace orlend
{

void NPREdgeSettings::Init(render::IModelView* view)
{
    // A pass still open on the former view must be ended before this, because clearing the flag
    // turns its End into a no-op.
    m_view = view;
    m_active = false;
}

void NPREdgeSettings::Begin()
{
    if (m_active || m_view == nullptr)
    {
        return;
    }
    render::IDrawingHelper* helper = m_view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    m_savedBlend = helper->IsBlendEnabled();
    m_savedCullFace = helper->GetCullFace();
    m_savedDepthTest = helper->IsDepthTestEnabled();
    m_savedLighting = helper->IsLightingEnabled();

    helper->SetTexture2DEnabled(true);
    helper->LoadIdentity(render::gl::kTexture);
    helper->PushMatrix(render::gl::kModelView);
    helper->LoadIdentity(render::gl::kModelView);
    helper->PushMatrix(render::gl::kProjection);
    helper->LoadIdentity(render::gl::kProjection);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (const scenes::CViewDefinition* definition = m_view->GetViewDefinition())
    {
        definition->GetViewport(x, y, width, height);
    }
    // With an identity model-view matrix, vertices are in viewport pixels: a viewport at (10, 20)
    // of 800 by 600 spans 10 to 810 and 20 to 620.
    helper->Ortho(render::gl::kProjection, x, x + width, y, y + height, -1.0, 1.0);

    helper->SetDepthTestEnabled(false);
    helper->SetCullFace(0);
    helper->SetBlendEnabled(true);
    helper->SetBlendFuncSeparate(render::gl::kSrcAlpha, render::gl::kOneMinusSrcAlpha,
                                 render::gl::kSrcAlpha, render::gl::kOne);
    helper->SetLightingEnabled(false);

    model::CTvoStyle* style = m_view->GetStyle();
    // May be null; the pass still becomes active, so callers have to check GetNPREdge.
    m_edge = style != nullptr ? style->GetDocument().GetNPREdge() : nullptr;
    if (m_edge != nullptr)
    {
        m_edge->UploadTextures(helper);
    }
    m_active = true;
}

void NPREdgeSettings::End()
{
    if (!m_active || m_view == nullptr)
    {
        return;
    }
    render::IDrawingHelper* helper = m_view->GetDrawingHelper();
    if (helper != nullptr)
    {
        // Begin turned blending on and the other three off, so only states that differed need a
        // call.
        if (!m_savedBlend)
        {
            helper->SetBlendEnabled(false);
        }
        if (m_savedDepthTest)
        {
            helper->SetDepthTestEnabled(true);
        }
        if (m_savedCullFace != 0)
        {
            helper->SetCullFace(m_savedCullFace);
        }
        if (m_savedLighting)
        {
            helper->SetLightingEnabled(true);
        }
        helper->SetTexture2DEnabled(false);
        helper->PopMatrix(render::gl::kProjection);
        helper->PopMatrix(render::gl::kModelView);
    }
    m_active = false;
}

void NPREdgeSettings::Detach()
{
    if (m_view == nullptr)
    {
        return;
    }
    // Must come before m_view is cleared, since End reaches the helper through it.
    End();
    m_view = nullptr;
    m_edge = nullptr;
}

} // namespace orlend
