/*
 * Keeps two corners of a window rectangle and paints its outline by XOR, so a second identical
 * pass removes it. A corner change or Redraw either paints at once into the front buffer or only
 * invalidates the view, leaving DrawInFrame to paint the outline during the next frame. Both
 * routes end in DrawPass, which relies on its callers having checked the view for null.
 */
#include "tools/RubberBand.h"

#include "foundation/CColor.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IMorrelView.h"
#include "tools/ToolView.h"

namespace orlend::render
{

RubberBand::RubberBand(IMorrelView* view, int x1, int y1, int x2, int y2, uint16_t dashPattern)
    : m_view(view), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_dashPattern(dashPattern)
{
    // The viewport size and the buffer choice must be settled before the Redraw below uses them. A
    // view that is not an IToolView keeps the front-buffer default.
    if (m_view != nullptr)
    {
        m_view->GetViewportSize(m_viewportWidth, m_viewportHeight);
        if (auto* toolView = dynamic_cast<IToolView*>(m_view))
        {
            m_frontBuffer = toolView->IsFrontBufferReliable();
        }
    }
    Redraw();
}

void RubberBand::SetFirstCorner(int x, int y)
{
    // The old corners must still be in place here, since only an identical XOR pass removes the
    // outline.
    Redraw();
    m_x1 = x;
    m_y1 = y;
    Redraw();
}

void RubberBand::SetSecondCorner(int x, int y)
{
    Redraw();
    m_x2 = x;
    m_y2 = y;
    Redraw();
}

void RubberBand::Redraw()
{
    if (m_view == nullptr)
    {
        return;
    }
    if (m_frontBuffer)
    {
        DrawPass(true);
    }
    else
    {
        m_view->Invalidate(false);
    }
}

void RubberBand::DrawInFrame()
{
    if (m_view != nullptr)
    {
        DrawPass(false);
    }
}

void RubberBand::DrawPass(bool frontBuffer)
{
    if (m_x1 == m_x2 && m_y1 == m_y2)
    {
        return;
    }
    IDrawingHelper* helper = m_view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    helper->SetLightingEnabled(false);
    if (frontBuffer)
    {
        helper->SetDrawBuffer(gl::kFront);
    }
    m_view->SetColor(utils::CColor(255, 255, 255, 255));
    helper->SetXorMode(true);
    helper->SetDepthTestEnabled(false);
    helper->SetDepthMask(false);
    helper->SetLineWidth(1.0);
    helper->PushMatrix(gl::kModelView);
    helper->LoadIdentity(gl::kModelView);
    helper->PushMatrix(gl::kProjection);
    helper->LoadIdentity(gl::kProjection);
    helper->Ortho(gl::kProjection, 0.0, m_viewportWidth, 0.0, m_viewportHeight, -1.0, 1.0);
    // Dashes appear only while the second corner lies left of the first: with x1 = 200, x2 = 150
    // is dashed and x2 = 250 is solid.
    if (m_dashPattern != 0 && m_x2 < m_x1)
    {
        helper->SetLineStipple(m_dashPattern);
    }
    // Window pixels count y down, GL window coordinates up.
    const double y1 = m_viewportHeight - m_y1;
    // In a viewport 600 pixels high, a window y of 100 becomes 500.
    const double y2 = m_viewportHeight - m_y2;
    helper->Begin(gl::kLines);
    helper->Vertex2d(m_x1, y1);
    helper->Vertex2d(m_x2, y1);
    helper->Vertex2d(m_x1, y2);
    helper->Vertex2d(m_x2, y2);
    helper->Vertex2d(m_x1, y1);
    helper->Vertex2d(m_x1, y2);
    helper->Vertex2d(m_x2, y1);
    helper->Vertex2d(m_x2, y2);
    helper->End();
    helper->SetLineStipple(0);
    helper->PopMatrix(gl::kProjection);
    helper->PopMatrix(gl::kModelView);
    helper->SetDepthMask(true);
    helper->SetDepthTestEnabled(true);
    helper->SetXorMode(false);
    if (frontBuffer)
    {
        helper->SetDrawBuffer(gl::kBack);
        helper->Finish();
    }
}

} // namespace orlend::render
