#pragma once

// The model view's text drawer: every operation goes to the drawing helper the view has at
// the time (the view rebinds it whenever it gets another helper), or to the font's own text
// drawing on the view. Texts and dimensions therefore never hold a drawing helper of their
// own. An unbound drawer draws nothing and answers false.

#include "render/api/ITextDrawingHelper.h"

namespace orlend::render
{

class IDrawingHelper;
class IModelView;

class TextDrawingHelper : public ITextDrawingHelper
{
public:
    explicit TextDrawingHelper(IModelView* view) : m_view(view) {}

    void Bind(IDrawingHelper* helper) { m_drawingHelper = helper; }
    IDrawingHelper* GetDrawingHelper() const { return m_drawingHelper; }

    // Primitives straight to the drawing helper.
    void Begin(int mode);
    void End();
    void Vertex3d(double x, double y, double z);
    void Vertex(const geometry::CPoint3d& point);

    void SetDepthFunc(int function) override;
    void SetLineStipple(uint16_t pattern) override;
    bool IsFogEnabled() override;
    void SetFogEnabled(bool enabled) override;
    // The cache in the slot is kept when it is of the font's kind, else replaced by one
    // that is; then it takes the smooth flag with the drawing helper.
    void PrepareTextCache(annotations::IGLTextCache** cache, const annotations::CTvFont* font,
                          bool smooth) override;
    void DrawText(const annotations::CTvFont* font, const geometry::CPoint3d& anchor,
                  const utils::orlend_ustring& text, int32_t code, int32_t justification,
                  const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                  const geometry::CPlane3d* plane, bool orient,
                  annotations::IGLTextCache* cache) override;

private:
    IModelView* m_view;
    IDrawingHelper* m_drawingHelper = nullptr;
};

} // namespace orlend::render
