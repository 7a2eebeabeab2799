#pragma once

// Pictures drawn flat in the view as OpenGL textures: text pictures, which become one-byte
// alpha textures (dark text on white turns into coverage), and colour pictures such as the
// background picture. A picture never calls OpenGL itself; textures are made, bound and
// deleted through the view's drawing helper, which every operation that touches them gets.
// Quads are drawn at z = 0 in picture pixels times the scale, the picture's first stored
// row at y = 0.

#include <cstdint>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::annotations
{

class CGLImageBase
{
public:
    enum Kind : int32_t
    {
        kNothing = 0,
        kAlpha = 1,
        kColorTiles = 3,
        kColorAlphaTiles = 4,
    };

    CGLImageBase() = default;
    CGLImageBase(const CGLImageBase&) = delete;
    CGLImageBase& operator=(const CGLImageBase&) = delete;
    virtual ~CGLImageBase() = default;

    // Whether textures exist.
    virtual bool IsValid() const = 0;
    // Deletes the textures through the helper (without one they are only forgotten) and
    // empties the picture; the smooth flag stays.
    virtual void Release(render::IDrawingHelper* helper) = 0;
    // Makes alpha textures of a picture of 24- or 32-bit pixels (blue, green, red first);
    // rowBytes 0 means packed rows. With flip the picture's last row becomes the texture's
    // first. The picture is drawn at its size times the scale.
    virtual void CreateAlphaTexture(render::IDrawingHelper* helper, int width, int height,
                                    uint8_t* pixels, int bitsPerPixel, int rowBytes, bool flip,
                                    double scale) = 0;
    // The scale is a finite number other than 0.
    virtual bool HasValidScale() const = 0;
    // One pass over the textures as quads.
    virtual void Draw(render::IDrawingHelper* helper) = 0;

    // Draws the picture: an alpha picture in two passes, the fully opaque texels writing
    // depth and the soft edges blended without depth writes; other kinds in one.
    void Render(render::IDrawingHelper* helper);

    int32_t GetKind() const { return m_kind; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    double GetScale() const { return m_scale; }
    bool IsSmooth() const { return m_smooth; }
    // Linear filtering and half-texel insets for the textures made from now on.
    void SetSmooth(bool smooth) { m_smooth = smooth; }

protected:
    bool ScaleIsValid() const;

    int32_t m_kind = kNothing;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_scale = 1.0;
    bool m_smooth = false;
};

// The coverage of a pixel whose first three bytes are blue, green and red: 255 for black,
// 0 for white.
inline uint8_t AlphaOfPixel(const uint8_t* pixel)
{
    return static_cast<uint8_t>(255 - (11 * pixel[0] + 59 * pixel[1] + 30 * pixel[2]) / 100);
}

// A quad at z = 0 with normal (0, 0, 1): corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) with
// texture coordinates (s0, t0), (s1, t0), (s1, t1), (s0, t1).
void DrawTexturedQuad(render::IDrawingHelper& helper, double x0, double y0, double x1, double y1,
                      double s0, double t0, double s1, double t1);

// A texture of a one-byte picture of packed rows: clamped, without mipmaps, filtered
// linearly when smooth. 0 when none was made.
uint32_t CreateAlphaTextureOf(render::IDrawingHelper& helper, int width, int height,
                              uint8_t* alphas, bool smooth);

} // namespace orlend::annotations
