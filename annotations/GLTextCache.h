#pragma once

// A screen label's text, alignment and font with the GL form of that text, rebuilt only when
// one of the three changes. Kind 0 holds a text picture (alpha textures in tiles), kind 1
// the glyph outlines drawn as line strips, kind 2 the outlines filled. A cache draws at the
// origin in pixel units; the caller sets the transformation. Callers release a cache with
// their drawing helper before they drop it: destruction only forgets textures.

#include "annotations/CGLImage.h"
#include "annotations/CGLTiledImage.h"
#include "annotations/CTvFontOutline.h"
#include "annotations/FontDescription.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox2d.h"

#include <memory>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::annotations
{

class IGLTextCache
{
public:
    IGLTextCache() = default;
    IGLTextCache(const IGLTextCache&) = delete;
    IGLTextCache& operator=(const IGLTextCache&) = delete;
    virtual ~IGLTextCache() = default;

    virtual void Draw(render::IDrawingHelper* helper) = 0;
    // The drawn size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void Build(render::IDrawingHelper* helper, const utils::orlend_ustring& text,
                       int alignment, const FontDescription& description) = 0;
    // Drops the GL form and forgets the text, so the next SetText builds again.
    virtual void Release(render::IDrawingHelper* helper) = 0;
    virtual bool CanDraw() const = 0;
    virtual int GetKind() const = 0;
    virtual void SetSmooth(bool smooth, render::IDrawingHelper* helper) = 0;

    // Rebuilds when the text, the alignment or the font differ from the cached ones (an
    // empty text only releases), then keeps the three.
    void SetText(render::IDrawingHelper* helper, const utils::orlend_ustring& text, int alignment,
                 const FontDescription& description);
    void Reset();

    const utils::orlend_ustring& GetText() const { return m_text; }
    int GetAlignment() const { return m_alignment; }
    const FontDescription& GetFontDescription() const { return m_font; }

private:
    utils::orlend_ustring m_text;
    int m_alignment = 0;
    FontDescription m_font;
};

// Kind 0: the text as a picture (black on white turned into alpha textures).
class CGLTextImageCacheBase : public IGLTextCache
{
public:
    void Draw(render::IDrawingHelper* helper) override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Build(render::IDrawingHelper* helper, const utils::orlend_ustring& text, int alignment,
               const FontDescription& description) override;
    void Release(render::IDrawingHelper* helper) override;
    // A valid scale and an alignment of 0, 1 or 2.
    bool CanDraw() const override;
    int GetKind() const override { return 0; }
    // A new flag releases the picture so that the next SetText builds with it.
    void SetSmooth(bool smooth, render::IDrawingHelper* helper) override;

    virtual const CGLImageBase& GetImage() const = 0;
    virtual CGLImageBase& GetImageForUpdate() = 0;
};

// A text-picture cache over a picture class; destruction forgets the textures.
template <typename Image>
class CGLTextImageCacheOf : public CGLTextImageCacheBase
{
public:
    ~CGLTextImageCacheOf() override
    {
        m_image.Release(nullptr);
        Reset();
    }
    const CGLImageBase& GetImage() const override { return m_image; }
    CGLImageBase& GetImageForUpdate() override { return m_image; }

private:
    Image m_image;
};

// One texture per text.
class CGLTextImageCache : public CGLTextImageCacheOf<CGLImage>
{
};

// Tiles, so that a text picture never needs a texture above 1024 pixels; kind 0 makes it.
class CGLTiledTextImageCache : public CGLTextImageCacheOf<CGLTiledImage>
{
};

// Kinds 1 and 2: the glyph outlines of the text.
class CGLFontOutlineCacheBase : public IGLTextCache
{
public:
    CGLFontOutlineCacheBase();
    ~CGLFontOutlineCacheBase() override;

    void Draw(render::IDrawingHelper* helper) override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Build(render::IDrawingHelper* helper, const utils::orlend_ustring& text, int alignment,
               const FontDescription& description) override;
    // Clears the outline and its bounds.
    void Release(render::IDrawingHelper* helper) override;
    bool CanDraw() const override { return true; }
    void SetSmooth(bool, render::IDrawingHelper*) override {}

    virtual void DrawOutline(render::IDrawingHelper& helper) = 0;

    const CTvFontOutline& GetOutline() const { return *m_outline; }
    const geometry::CBoundingBox2d& GetBounds() const { return m_bounds; }

protected:
    std::unique_ptr<CTvFontOutline> m_outline;
    geometry::CBoundingBox2d m_bounds;
};

class CGLFontOutlineCache : public CGLFontOutlineCacheBase
{
public:
    int GetKind() const override { return 1; }
    void DrawOutline(render::IDrawingHelper& helper) override;
};

class CGLFontFilledOutlineCache : public CGLFontOutlineCacheBase
{
public:
    int GetKind() const override { return 2; }
    void DrawOutline(render::IDrawingHelper& helper) override;
};

// A new cache of the kind (0, 1 or 2); null for any other kind.
IGLTextCache* NewGLTextCache(int kind);

} // namespace orlend::annotations
