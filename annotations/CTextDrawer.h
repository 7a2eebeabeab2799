#pragma once

// The text drawer of a model view on its drawing helper: what a view hands texts and
// dimensions when it has no text drawer of its own.

#include "render/api/ITextDrawingHelper.h"

namespace orlend::annotations
{

class CTextDrawer : public render::ITextDrawingHelper
{
public:
    explicit CTextDrawer(render::IModelView* view) : m_view(view) {}

    void SetDepthFunc(int function) override;
    void SetLineStipple(uint16_t pattern) override;
    bool IsFogEnabled() override;
    void SetFogEnabled(bool enabled) override;
    void PrepareTextCache(IGLTextCache** cache, const CTvFont* font, bool smooth) override;
    void DrawText(const CTvFont* font, const geometry::CPoint3d& anchor,
                  const utils::orlend_ustring& text, int32_t code, int32_t justification,
                  const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                  const geometry::CPlane3d* plane, bool orient, IGLTextCache* cache) override;

private:
    render::IModelView* m_view;
};

// The view's text drawer, else the fall-back made on the view.
class TextDrawerOf
{
public:
    explicit TextDrawerOf(render::IModelView* view);
    render::ITextDrawingHelper* Get() const { return m_drawer; }

private:
    CTextDrawer m_fallback;
    render::ITextDrawingHelper* m_drawer;
};

} // namespace orlend::annotations
