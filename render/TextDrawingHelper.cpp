/*
 * Passes primitives and drawing states on to whichever helper is bound at the moment of the call,
 * and texts to the font, which draws them on the view. The two routes are independent: Bind
 * affects the first, while the view is fixed at construction. The helper is tested at each call,
 * so an operation without one is dropped and not kept for later.
 */
#include "render/TextDrawingHelper.h"

#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

namespace orlend::render
{

void TextDrawingHelper::Begin(int mode)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->Begin(mode);
    }
}

void TextDrawingHelper::End()
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->End();
    }
}

void TextDrawingHelper::Vertex3d(double x, double y, double z)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->Vertex3d(x, y, z);
    }
}

void TextDrawingHelper::Vertex(const geometry::CPoint3d& point)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->Vertex(point);
    }
}

void TextDrawingHelper::SetDepthFunc(int function)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetDepthFunc(function);
    }
}

void TextDrawingHelper::SetLineStipple(uint16_t pattern)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetLineStipple(pattern);
    }
}

bool TextDrawingHelper::IsFogEnabled()
{
    return m_drawingHelper != nullptr && m_drawingHelper->IsFogEnabled();
}

void TextDrawingHelper::SetFogEnabled(bool enabled)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetFogEnabled(enabled);
    }
}

void TextDrawingHelper::PrepareTextCache(annotations::IGLTextCache** cache,
                                         const annotations::CTvFont* font, bool smooth)
{
    // Without a slot or a font the caller's cache is left as it was.
    if (cache == nullptr || font == nullptr)
    {
        return;
    }
    *cache = font->EnsureGLTextCacheKind(*cache);
    // The flag is set only on a cache that exists; the bound helper is passed along as it is, null
    // included.
    if (*cache != nullptr)
    {
        (*cache)->SetSmooth(smooth, m_drawingHelper);
    }
}

void TextDrawingHelper::DrawText(const annotations::CTvFont* font, const geometry::CPoint3d& anchor,
                                 const utils::orlend_ustring& text, int32_t code,
                                 int32_t justification, const utils::CColor* color,
                                 bool drawOutline, bool drawText, bool facing,
                                 const geometry::CPlane3d* plane, bool orient,
                                 annotations::IGLTextCache* cache)
{
    // Only the font and the view are needed here; the bound helper is not consulted.
    if (font != nullptr && m_view != nullptr)
    {
        font->DrawText(m_view, anchor, text, code, justification, color, drawOutline, drawText,
                       facing, plane, orient, cache);
    }
}

} // namespace orlend::render
