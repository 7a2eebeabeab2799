// Labels of each cache kind drawn on a GLX context of the test display into a framebuffer
// and read back: text pictures against the CPU composite of their alpha over white (within 2
// per channel, across tile seams), outlines against the flattened outline's lines and its
// even-odd fill (within a one-pixel band of the outline).

#define GL_GLEXT_PROTOTYPES 1

#include "annotations/GLTextCache.h"
#include "annotations/TextToImage.h"
#include "tests/annotations/GlDrawingHelper.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint2d;

// A white RGBA framebuffer of the size with a pixel-unit projection, bound while it lives.
class Framebuffer
{
public:
    // Needs a current GL context. Besides making the buffer it resets the viewport, both matrices
    // and the current colour, so each new instance starts a drawing from the same state.
    Framebuffer(int width, int height) : m_width(width), m_height(height)
    {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_colour);
        // Binding comes before the storage call, which acts on whatever renderbuffer is bound.
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with the origin at the bottom left, so the centre of pixel (x, y)
        // lies at (x + 0.5, y + 0.5).
        glOrtho(0, width, 0, height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // White ground and black drawing colour make a pixel covered with alpha a come out as 255
        // - a, which the picture test relies on.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(0, 0, 0);
    }
    // Goes back to the default framebuffer before deleting. The viewport and matrices are not put
    // back.
    ~Framebuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &m_colour);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    bool Complete() const
    {
        // Asks about the framebuffer bound at the moment, not about m_framebuffer by name, so it
        // must be called while this object is still the bound one. Read has the same condition.
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Rows bottom-up, RGBA.
    std::vector<uint8_t> Read() const
    {
        // The cast comes first so that the whole product is computed as size_t rather than int.
        std::vector<uint8_t> pixels(size_t(m_width) * m_height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
};

FontDescription Font(int points)
{
    FontDescription font;
    font.faceName = u"Arial";
    font.size = points;
    return font;
}

// Copies the alpha channel out of the callback's pixels into a tightly packed array, so that a
// test can compare against it after TextToImage has returned.
class AlphaCapture : public TvFontUtils::TextToImageCallback
{
public:
    bool OnTextImage(int w, int h, uint8_t* pixels, int bits, int rowBytes, double) override
    {
        width = w;
        height = h;
        alpha.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Rows are stepped by rowBytes, not by the width, so padding at the row ends is
                // skipped. The product x * bits is formed before the division: at 32 bits, x = 3
                // gives 96 / 8 = 12 bytes.
                alpha[size_t(y) * w + x] =
                    AlphaOfPixel(pixels + size_t(y) * rowBytes + x * bits / 8);
            }
        }
        return true;
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha; // rows top-down
};

using TextCacheGl = GlTestSuite;

// The same text and font go once through TextToImage for the expected alpha and once through the
// tiled cache for the drawn pixels. A tile that is misplaced, scaled or filtered at its edge shows
// up as a large difference.
TEST_F(TextCacheGl, PicturesMatchTheCompositeOfTheirAlphaAcrossTiles)
{
    // Wider than one 1024 tile: the picture is cut into columns of 1024, 512 and less.
    const orlend::utils::orlend_ustring text = u"Tiled labels read back: WWWW mmmm gggg 0123456789";
    AlphaCapture capture;
    ASSERT_TRUE(TextToImage(text, 0, Font(40), &capture));
    // Guards the purpose of the test: a picture that fitted one tile would have no seam to check.
    ASSERT_GT(capture.width, 1100);
    Framebuffer framebuffer(capture.width, capture.height);
    ASSERT_TRUE(framebuffer.Complete());

    annotationtest::GlDrawingHelper helper;
    CGLTiledTextImageCache cache;
    cache.SetText(&helper, text, 0, Font(40));
    // The comparison below uses the captured width as its row length, so the sizes have to agree
    // first.
    ASSERT_EQ(cache.GetWidth(), capture.width);
    cache.Draw(&helper);
    const std::vector<uint8_t> drawn = framebuffer.Read();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Only the largest difference is kept, which gives one failure message instead of one for each
    // pixel.
    int worst = 0;
    for (int y = 0; y < capture.height; ++y)
    {
        // GL's row y shows the picture's row height - 1 - y.
        const uint8_t* alphas = &capture.alpha[size_t(capture.height - 1 - y) * capture.width];
        for (int x = 0; x < capture.width; ++x)
        {
            // Black at alpha a over white leaves 255 - a in each colour channel: alpha 255 gives 0
            // and alpha 64 gives 191.
            const int expected = 255 - alphas[x];
            for (int c = 0; c < 3; ++c)
            {
                worst = std::max(
                    worst, std::abs(drawn[(size_t(y) * capture.width + x) * 4 + c] - expected));
            }
        }
    }
    EXPECT_LE(worst, 2);
    // Release comes while the context and helper still exist. Equal counts afterwards mean that as
    // many textures were deleted as created.
    cache.Release(&helper);
    EXPECT_EQ(helper.CountCalls("DeleteTexture"), helper.CountCalls("CreateTexture"));
}

// The flattened outline as closed polygons.
class PolygonCollector : public CTvFontOutline::IDrawer
{
public:
    void BeginContour(const CPoint2d& p) override { polygons.push_back({p}); }
    // Relies on BeginContour having come first, since back() on an empty list is undefined.
    void LineTo(const CPoint2d& p) override { polygons.back().push_back(p); }
    // The end point is stored as a last vertex. OutlineGeometry does not wrap from the last vertex
    // to the first, so a contour is closed only when this point repeats its start.
    void EndContour(const CPoint2d& p) override { polygons.back().push_back(p); }
    std::vector<std::vector<CPoint2d>> polygons;
};

// Projects the point on the segment's line and clamps the result to the ends. For a = (0, 0), b =
// (10, 0) and the point (13, 4), t is 130 / 100, clamped to 1, and the distance is hypot(3, 4) =
// 5.
double DistanceToSegment(double px, double py, const CPoint2d& a, const CPoint2d& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // This is the squared length. For a segment of no length t stays 0, which avoids dividing by
    // zero and measures to a.
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

struct OutlineGeometry
{
    std::vector<std::vector<CPoint2d>> polygons;
    double Distance(double x, double y) const
    {
        // With no polygons this value is returned, so no pixel would count as near an outline.
        double best = 1e30;
        for (const auto& polygon : polygons)
        {
            for (size_t i = 0; i + 1 < polygon.size(); ++i)
            {
                best = std::min(best, DistanceToSegment(x, y, polygon[i], polygon[i + 1]));
            }
        }
        return best;
    }
    // Counts crossings of a ray going right from the point, over all polygons together. From the
    // hole of an "o" it crosses the inner and the outer contour, two in all, so the hole is
    // outside.
    bool InsideEvenOdd(double x, double y) const
    {
        bool inside = false;
        for (const auto& polygon : polygons)
        {
            for (size_t i = 0; i + 1 < polygon.size(); ++i)
            {
                const CPoint2d& a = polygon[i];
                const CPoint2d& b = polygon[i + 1];
                // The one-sided comparison counts a vertex shared by two edges once and rejects
                // level edges, so b.y - a.y is never zero in the division.
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
                {
                    inside = !inside;
                }
            }
        }
        return inside;
    }
};

TEST_F(TextCacheGl, OutlinesDrawTheirLinesAndEvenOddFill)
{
    const int width = 220;
    const int height = 80;
    for (int kind : {1, 2})
    {
        SCOPED_TRACE(kind);
        // A new framebuffer for each kind also resets the modelview matrix, so the translation
        // below does not add up.
        Framebuffer framebuffer(width, height);
        ASSERT_TRUE(framebuffer.Complete());
        annotationtest::GlDrawingHelper helper;
        std::unique_ptr<IGLTextCache> cache(NewGLTextCache(kind));
        cache->SetText(&helper, u"Ho8@", 0, Font(40));
        ASSERT_LT(cache->GetWidth(), width - 4);
        ASSERT_LT(cache->GetHeight(), height - 4);
        // Leaves a margin of two pixels at the left and bottom. The collected points are shifted
        // by the same 2 further down, and both must change together.
        glTranslated(2, 2, 0);
        cache->Draw(&helper);
        const std::vector<uint8_t> drawn = framebuffer.Read();

        OutlineGeometry geometry;
        PolygonCollector collector;
        // The cast is unchecked and holds only for kinds whose cache derives from
        // CGLFontOutlineCacheBase.
        static_cast<CGLFontOutlineCacheBase&>(*cache).GetOutline().DrawThrough(&collector, 0.5);
        for (auto& polygon : collector.polygons)
        {
            for (auto& point : polygon)
            {
                point = CPoint2d(point.x + 2, point.y + 2);
            }
        }
        geometry.polygons = collector.polygons;
        int wrong = 0;
        int dark = 0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const bool isDark = drawn[(size_t(y) * width + x) * 4] < 128;
                dark += isDark ? 1 : 0;
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const double distance = geometry.Distance(cx, cy);
                if (distance <= 1.0)
                {
                    continue; // the band around the outline may go either way
                }
                // Away from the band, kind 1 must leave everything white and kind 2 must be dark
                // exactly where the even-odd rule says inside.
                const bool expected = kind == 2 && geometry.InsideEvenOdd(cx, cy);
                wrong += isDark != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // A blank framebuffer would give kind 1 no wrong pixels at all, so a least number of dark
        // pixels is asked for too. The filled kind has to reach a higher one.
        EXPECT_GT(dark, kind == 1 ? 200 : 800);
        cache->Release(&helper);
    }
}

} // namespace
