// Text caches on the recording drawing helper: rebuilds only on changes, release and
// smoothing, the kinds and their replacement, and the sizes each kind reports.

#include "annotations/GLTextCache.h"

#include "annotations/CTvFont.h"
#include "annotations/TextToImage.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace orlend::annotations;
using tarvio::testing::RecordingDrawingHelper;

// Fields other than face and size stay at their defaults, so two fonts from here differ just where
// a test changes them.
FontDescription Font(const char16_t* face = u"Arial", int points = 14)
{
    FontDescription font;
    font.faceName = face;
    font.size = points;
    return font;
}

TEST(GLTextCacheTest, TheSameTextBuildsOnce)
{
    RecordingDrawingHelper helper;
    CGLTiledTextImageCache cache;
    cache.SetText(&helper, u"Label", 0, Font());
    // The number of CreateTexture calls stands in for the number of builds; the count is compared
    // rather than fixed, since a text may need more than one texture.
    const int made = helper.CountCalls("CreateTexture");
    ASSERT_GT(made, 0);
    cache.SetText(&helper, u"Label", 0, Font());
    EXPECT_EQ(helper.CountCalls("CreateTexture"), made);

    FontDescription bold = Font();
    bold.bold = 1;
    int builds = made;
    // Each step is compared with the step before it, not with the first call: alignment 0 becomes
    // 1, then bold is set, then the face comes in lower case with bold back at its default. Moving
    // builds forward each time makes every step add textures of its own.
    for (auto change :
         {std::make_pair(1, Font()), std::make_pair(1, bold), std::make_pair(1, Font(u"arial"))})
    {
        cache.SetText(&helper, u"Label", change.first, change.second);
        EXPECT_GT(helper.CountCalls("CreateTexture"), builds);
        builds = helper.CountCalls("CreateTexture");
    }
    // Four builds have run by now, yet just one set of textures is alive, so each rebuild must
    // have released the set it replaced.
    EXPECT_EQ(helper.LiveTextures().size(), size_t(made));
    cache.Release(&helper);
    EXPECT_TRUE(helper.LiveTextures().empty());
}

TEST(GLTextCacheTest, AnEmptyTextReleasesAndBuildsNothing)
{
    RecordingDrawingHelper helper;
    CGLTiledTextImageCache cache;
    cache.SetText(&helper, u"Label", 0, Font());
    EXPECT_GT(cache.GetWidth(), 0);
    cache.SetText(&helper, u"", 0, Font());
    EXPECT_TRUE(helper.LiveTextures().empty());
    EXPECT_EQ(cache.GetWidth(), 0);
    EXPECT_EQ(cache.GetHeight(), 0);
    // The log is emptied so that a Begin found below could come from Draw alone.
    helper.ClearCalls();
    cache.Draw(&helper);
    EXPECT_FALSE(helper.Called("Begin"));
}

TEST(GLTextCacheTest, SmoothingReleasesOnlyOnAChange)
{
    RecordingDrawingHelper helper;
    CGLTiledTextImageCache cache;
    cache.SetText(&helper, u"Label", 0, Font());
    const size_t live = helper.LiveTextures().size();
    // A new cache starts unsmoothed, so false is no change and the textures stay.
    cache.SetSmooth(false, &helper);
    EXPECT_EQ(helper.LiveTextures().size(), live);
    cache.SetSmooth(true, &helper);
    EXPECT_TRUE(helper.LiveTextures().empty());
    helper.ClearCalls();
    // Text, alignment and font equal those of the first call, so this builds only because the
    // change of smoothing dropped the textures.
    cache.SetText(&helper, u"Label", 0, Font());
    EXPECT_TRUE(helper.Called("CreateTexture"));
    // The last ten characters of the last logged call are the end of CreateTexture's arguments:
    // mipmaps 0, linear 1, repeat 0.
    EXPECT_EQ(helper.Calls().back().substr(helper.Calls().back().size() - 10), ", 0, 1, 0)");
}

TEST(GLTextCacheTest, PicturesDrawInTwoPassesAndReportTheirSize)
{
    RecordingDrawingHelper helper;
    CGLTiledTextImageCache cache;
    cache.SetText(&helper, u"Label", 0, Font());
    gdi::RECT rect{};
    ASSERT_TRUE(MeasureTextWithFont(u"Label", 0, Font(), &rect));
    // The width is rounded up to a multiple of four: 37 gives 40 / 4 * 4 = 40, and 40 stays 40.
    // The height is taken as measured.
    EXPECT_EQ(cache.GetWidth(), (rect.right + 3) / 4 * 4);
    EXPECT_EQ(cache.GetHeight(), rect.bottom);
    EXPECT_TRUE(cache.CanDraw());
    helper.ClearCalls();
    cache.Draw(&helper);
    EXPECT_EQ(helper.CountCalls("SetAlphaFunc"), 3);
    // Mode 7 is GL_QUADS, so each pass shows up as one batch of quads.
    EXPECT_EQ(helper.CountCalls("Begin(7)"), 2);

    // Alignment 3 builds a centred picture but cannot be drawn.
    cache.SetText(&helper, u"Label", 3, Font());
    EXPECT_GT(cache.GetWidth(), 0);
    EXPECT_FALSE(cache.CanDraw());
}

TEST(GLTextCacheTest, ShrunkPicturesReportTheirMeasuredWidth)
{
    RecordingDrawingHelper helper;
    CGLTiledTextImageCache cache;
    const orlend::utils::orlend_ustring text(60, u'W');
    gdi::RECT rect{};
    ASSERT_TRUE(MeasureTextWithFont(text, 0, Font(u"Arial", 60), &rect));
    // Guards the premise: the text has to measure wider than 2048 for the shrinking to be tested
    // at all.
    ASSERT_GT(rect.right, 2048);
    cache.SetText(&helper, text, 0, Font(u"Arial", 60));
    EXPECT_EQ(cache.GetWidth(), (rect.right + 3) / 4 * 4);
    // The texture is 1024 wide while GetWidth still gives the full measure, so callers lay the
    // text out at its real size.
    EXPECT_TRUE(helper.Called("CreateTexture(1024x"));
}

TEST(GLTextCacheTest, OutlineCachesMeasureTheirBounds)
{
    RecordingDrawingHelper helper;
    for (int kind : {1, 2})
    {
        std::unique_ptr<IGLTextCache> cache(NewGLTextCache(kind));
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->GetKind(), kind);
        cache->SetText(&helper, u"Ho", 0, Font());
        // The cast is unchecked and holds because kinds 1 and 2 both derive from the outline base;
        // a kind 0 cache must not come through here.
        auto* outline = static_cast<CGLFontOutlineCacheBase*>(cache.get());
        const auto& bounds = outline->GetBounds();
        // Adding 0.5 before the cut to int rounds to the nearest: a span of 23.6 gives 24, one of
        // 23.4 gives 23.
        EXPECT_EQ(cache->GetWidth(), int(bounds.x.GetMax() - bounds.x.GetMin() + 0.5));
        EXPECT_EQ(cache->GetHeight(), int(bounds.y.GetMax() - bounds.y.GetMin() + 0.5));
        EXPECT_GT(cache->GetHeight(), 10);
        EXPECT_TRUE(cache->CanDraw());
        helper.ClearCalls();
        cache->Draw(&helper);
        if (kind == 1)
        {
            // H and the two contours of o: three closed strips.
            EXPECT_EQ(helper.CountCalls("Begin(3)"), 3);
        }
        else
        {
            // Mode 4 is GL_TRIANGLES: the filled kind draws areas and no line strips (mode 3).
            EXPECT_GT(helper.CountCalls("Begin(4)"), 0);
            EXPECT_EQ(helper.CountCalls("Begin(3)"), 0);
        }
        EXPECT_EQ(helper.BalanceReport(), "");
        cache->SetText(&helper, u"", 0, Font());
        EXPECT_EQ(cache->GetWidth(), 0);
        EXPECT_EQ(outline->GetOutline().GetCommandCount(), 0);
    }
    EXPECT_EQ(NewGLTextCache(3), nullptr);
    EXPECT_EQ(std::unique_ptr<IGLTextCache>(NewGLTextCache(0))->GetKind(), 0);
}

TEST(GLTextCacheTest, FontsReplaceCachesOfAnotherKind)
{
    CTvFont font;
    font.SetFontType(2);
    IGLTextCache* lines = NewGLTextCache(1);
    // Only the returned pointer is used from here on, as the cache passed in is replaced when its
    // kind differs from the font's type.
    IGLTextCache* filled = font.EnsureGLTextCacheKind(lines);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->GetKind(), 2);
    EXPECT_EQ(font.EnsureGLTextCacheKind(filled), filled);
    font.SetFontType(7);
    // Type 7 has no cache kind, so the result is null and not the cache that was passed in.
    EXPECT_EQ(font.EnsureGLTextCacheKind(filled), nullptr);
    font.SetFontType(0);
    std::unique_ptr<IGLTextCache> picture(font.EnsureGLTextCacheKind(nullptr));
    EXPECT_EQ(picture->GetKind(), 0);
}

} // namespace
