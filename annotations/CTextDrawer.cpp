/*
 * Passes a text drawer's calls on: depth, stipple and fog settings go to the drawing helper of one
 * model view, text to the font given by the caller. The helper is asked from the view on each
 * call, not kept, and a setting is dropped when the view has none. TextDrawerOf chooses between
 * the view's own drawer and this one.
 */
#include "annotations/CTextDrawer.h"

#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

namespace orlend::annotations
{

void CTextDrawer::SetDepthFunc(int function)
{
    if (render::IDrawingHelper* helper = m_view->GetDrawingHelper())
    {
        helper->SetDepthFunc(function);
    }
}

void CTextDrawer::SetLineStipple(uint16_t pattern)
{
    if (render::IDrawingHelper* helper = m_view->GetDrawingHelper())
    {
        helper->SetLineStipple(pattern);
    }
}

bool CTextDrawer::IsFogEnabled()
{
    render::IDrawingHelper* helper = m_view->GetDrawingHelper();
    return helper != nullptr && helper->IsFogEnabled();
}

void CTextDrawer::SetFogEnabled(bool enabled)
{
    if (render::IDrawingHelper* helper = m_view->GetDrawingHelper())
    {
        helper->SetFogEnabled(enabled);
    }
}

void CTextDrawer::PrepareTextCache(IGLTextCache** cache, const CTvFont* font, bool smooth)
{
    if (cache == nullptr || font == nullptr)
    {
        return;
    }
    *cache = font->EnsureGLTextCacheKind(*cache);
    // The font's answer has already replaced the caller's pointer and may be null, so callers must
    // go on with the pointer as it stands after the call.
    if (*cache != nullptr)
    {
        (*cache)->SetSmooth(smooth, m_view->GetDrawingHelper());
    }
}

void CTextDrawer::DrawText(const CTvFont* font, const geometry::CPoint3d& anchor,
                           const utils::orlend_ustring& text, int32_t code, int32_t justification,
                           const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                           const geometry::CPlane3d* plane, bool orient, IGLTextCache* cache)
{
    if (font != nullptr)
    {
        font->DrawText(m_view, anchor, text, code, justification, color, drawOutline, drawText,
                       facing, plane, orient, cache);
    }
}

// Get() may point into this object, which must therefore outlive every use of the drawer.
TextDrawerOf::TextDrawerOf(render::IModelView* view) : m_fallback(view)
{
    m_drawer = view->GetTextDrawingHelper();
    if (m_drawer == nullptr)
    {
        m_drawer = &m_fallback;
    }
}

} // namespace orlend::annotations
