#pragma once

// What texts and dimensions draw their state changes and text blocks through: the view's
// text drawer. Line stipple and depth function go to the view's drawing helper; the text
// cache of an entity is made to match its font, and a text block is placed and drawn in the
// font at an anchor point.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::geometry
{
class CPlane3d;
class CPoint3d;
} // namespace orlend::geometry

namespace orlend::annotations
{
class CTvFont;
class IGLTextCache;
} // namespace orlend::annotations

namespace orlend::render
{

class IModelView;

class ITextDrawingHelper
{
public:
    virtual ~ITextDrawingHelper() = default;

    // GL comparison constant.
    virtual void SetDepthFunc(int function) = 0;
    // Pattern with repeat factor 1; 0 switches stippling off.
    virtual void SetLineStipple(uint16_t pattern) = 0;
    virtual bool IsFogEnabled() = 0;
    virtual void SetFogEnabled(bool enabled) = 0;
    // Replaces the cache by one of the font's font type when needed (it may become null)
    // and sets its smooth flag.
    virtual void PrepareTextCache(annotations::IGLTextCache** cache,
                                  const annotations::CTvFont* font, bool smooth) = 0;
    // Places and draws the block (with a temporary cache when none is given); anchor codes
    // and justification as the font's placement takes them.
    virtual void DrawText(const annotations::CTvFont* font, const geometry::CPoint3d& anchor,
                          const utils::orlend_ustring& text, int32_t code, int32_t justification,
                          const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                          const geometry::CPlane3d* plane, bool orient,
                          annotations::IGLTextCache* cache) = 0;
};

} // namespace orlend::render
