/*
 * Keeps the GL form of a label's text and rebuilds it only when needed. SetText compares the
 * request with the cached text, alignment and font, and on a difference releases the old form and
 * builds a new one, either a picture delivered through a callback or glyph outlines with their
 * bounds. Draw and the size queries then work from that stored form, so SetText has to come before
 * them. The font's type chooses the kind of cache, and a change of type replaces the whole object.
 */
#include "annotations/GLTextCache.h"

#include "annotations/CTvFont.h"
#include "annotations/ModelComponentHooks.h"
#include "annotations/OutlineDrawers.h"
#include "annotations/TextToImage.h"

namespace orlend::annotations
{

using render::IDrawingHelper;
using utils::orlend_ustring;

namespace
{

// Both outline kinds pass this one value, so the strips and the filled shapes follow the same
// approximated curves.
constexpr double kFlatteningTolerance = 0.5;

// Makes the delivered text picture into the cache's alpha textures, upright in GL's
// bottom-up rows and drawn at its measured size.
class MyTextToImageCallback : public TvFontUtils::TextToImageCallback
{
public:
    MyTextToImageCallback(CGLImageBase& image, IDrawingHelper* helper)
        : m_image(image), m_helper(helper)
    {
    }
    bool OnTextImage(int width, int height, uint8_t* pixels, int bitsPerPixel, int rowBytes,
                     double scale) override
    {
        m_image.CreateAlphaTexture(m_helper, width, height, pixels, bitsPerPixel, rowBytes, true,
                                   scale);
        return true;
    }

private:
    CGLImageBase& m_image;
    IDrawingHelper* m_helper;
};

} // namespace

void IGLTextCache::SetText(IDrawingHelper* helper, const orlend_ustring& text, int alignment,
                           const FontDescription& description)
{
    if (text == m_text && alignment == m_alignment && description == m_font)
    {
        return;
    }
    // Release also resets the cached text, alignment and font, so the new ones can be stored only
    // after it. An empty text is stored too, and asking for it again returns early.
    Release(helper);
    if (!text.empty())
    {
        Build(helper, text, alignment, description);
    }
    m_text = text;
    m_alignment = alignment;
    m_font = description;
}

// Clears only the values SetText compares with and frees no GL form. That is why the Release
// methods drop the form themselves and call this last.
void IGLTextCache::Reset()
{
    m_text.clear();
    m_alignment = 0;
    m_font = FontDescription{};
}

void CGLTextImageCacheBase::Draw(IDrawingHelper* helper)
{
    GetImageForUpdate().Render(helper);
}

int CGLTextImageCacheBase::GetWidth() const
{
    // The fraction is cut off, not rounded: a picture 101 pixels wide at scale 0.5 answers 50.
    return int(GetImage().GetWidth() * GetImage().GetScale());
}

int CGLTextImageCacheBase::GetHeight() const
{
    return int(GetImage().GetHeight() * GetImage().GetScale());
}

void CGLTextImageCacheBase::Build(IDrawingHelper* helper, const orlend_ustring& text, int alignment,
                                  const FontDescription& description)
{
    // The receiver lives only until this method returns, so the textures have to be made during
    // the call below.
    MyTextToImageCallback receiver(GetImageForUpdate(), helper);
    TextToImage(text, alignment, description, &receiver);
}

void CGLTextImageCacheBase::Release(IDrawingHelper* helper)
{
    GetImageForUpdate().Release(helper);
    Reset();
}

bool CGLTextImageCacheBase::CanDraw() const
{
    return GetImage().HasValidScale() && GetAlignment() >= 0 && GetAlignment() <= 2;
}

void CGLTextImageCacheBase::SetSmooth(bool smooth, IDrawingHelper* helper)
{
    if (smooth != GetImage().IsSmooth())
    {
        GetImageForUpdate().SetSmooth(smooth);
        // Releasing also forgets the text, so giving SetText the same text again does not take its
        // early return.
        Release(helper);
    }
}

CGLFontOutlineCacheBase::CGLFontOutlineCacheBase() : m_outline(NewTvFontOutline()) {}

CGLFontOutlineCacheBase::~CGLFontOutlineCacheBase()
{
    m_outline->Clear();
    Reset();
}

void CGLFontOutlineCacheBase::Draw(IDrawingHelper* helper)
{
    if (helper != nullptr)
    {
        DrawOutline(*helper);
    }
}

int CGLFontOutlineCacheBase::GetWidth() const
{
    const double left = m_bounds.x.GetMin();
    const double right = m_bounds.x.GetMax();
    // Rounds to the nearest whole number: bounds from 1.2 to 10 give 8.8 and answer 9. Bounds
    // without extent, as after a release, answer 0.
    return left < right ? int(right - left + 0.5) : 0;
}

int CGLFontOutlineCacheBase::GetHeight() const
{
    const double bottom = m_bounds.y.GetMin();
    const double top = m_bounds.y.GetMax();
    return bottom < top ? int(top - bottom + 0.5) : 0;
}

void CGLFontOutlineCacheBase::Build(IDrawingHelper*, const orlend_ustring& text, int alignment,
                                    const FontDescription& description)
{
    m_outline->Clear();
    m_outline->Build(text, alignment, description);
    // The bounds are copied here because the size queries read the copy, not the outline; they
    // must be renewed with every build.
    m_bounds = m_outline->GetBounds();
}

void CGLFontOutlineCacheBase::Release(IDrawingHelper*)
{
    m_outline->Clear();
    m_bounds = geometry::CBoundingBox2d();
    Reset();
}

void CGLFontOutlineCache::DrawOutline(IDrawingHelper& helper)
{
    CTvFontOutlineDrawerGLLines drawer(helper);
    m_outline->DrawThrough(&drawer, kFlatteningTolerance);
}

void CGLFontFilledOutlineCache::DrawOutline(IDrawingHelper& helper)
{
    CTvFontOutlineDrawerTesselate drawer(helper);
    if (drawer.Tesselator().BeginPolygon(&drawer))
    {
        // With the odd rule an area inside two contours counts as outside, which keeps the hole of
        // an "o" open. The rule is set before the contours are sent.
        drawer.Tesselator().SetOddWinding();
        m_outline->DrawThrough(&drawer, kFlatteningTolerance);
    }
    drawer.Tesselator().EndPolygon();
}

// The caller owns the returned cache and has to delete it.
IGLTextCache* NewGLTextCache(int kind)
{
    NoteElementTextCacheMade();
    switch (kind)
    {
    case 0:
        return new CGLTiledTextImageCache();
    case 1:
        return new CGLFontOutlineCache();
    case 2:
        return new CGLFontFilledOutlineCache();
    default:
        return nullptr;
    }
}

// Takes over the cache passed in: the caller must go on with the returned pointer, since the old
// object may be deleted here. Deleting frees no textures, so a cache about to change kind has to
// be released with its drawing helper beforehand. The new cache is empty until SetText, and is
// null for a font type other than 0, 1 or 2.
IGLTextCache* CTvFont::EnsureGLTextCacheKind(IGLTextCache* cache) const
{
    if (cache != nullptr && cache->GetKind() == GetFontType())
    {
        return cache;
    }
    delete cache;
    return NewGLTextCache(GetFontType());
}

} // namespace orlend::annotations
