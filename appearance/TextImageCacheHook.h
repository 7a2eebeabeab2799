#pragma once

// The text image the background picture draws its "Original Image Not Found" message with:
// a text laid out centred and drawn once into GL texture tiles. The text library installs
// the maker of its tiled text cache at start-up; until then no message is drawn. Textures
// belong to the drawing helper's context; a release without a helper only forgets them.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <memory>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::appearance
{

class IGLTiledTextImageCache
{
public:
    virtual ~IGLTiledTextImageCache() = default;
    // The text's width in pixels in the font at the height in points, laid out centred.
    virtual double MeasureText(const utils::orlend_ustring& text,
                               const utils::orlend_ustring& fontName, int32_t points, bool bold,
                               bool italic) = 0;
    // Lays the text out centred in the font at the height and makes its image.
    virtual bool BuildImage(render::IDrawingHelper* helper, const utils::orlend_ustring& text,
                            const utils::orlend_ustring& fontName, int32_t height, bool bold,
                            bool italic) = 0;
    virtual void DrawImage(render::IDrawingHelper* helper) = 0;
    virtual void Release(render::IDrawingHelper* helper) = 0;
};

using TextImageCacheMaker = std::unique_ptr<IGLTiledTextImageCache> (*)();

// Installs the maker (null: none).
void SetTextImageCacheMaker(TextImageCacheMaker maker);
// A new cache of the installed maker; null without one.
std::unique_ptr<IGLTiledTextImageCache> MakeTextImageCache();

} // namespace orlend::appearance
