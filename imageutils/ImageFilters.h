#pragma once

// The per-pixel filters run over an image by ImageRep::ApplyFilter. Each holds copies of its
// parameters and is built on the stack by the code that runs it. None handles one-byte pixels.

#include "imageutils/ImageColor.h"
#include "imageutils/ImageRep.h"

namespace orlend::imageutils
{

// Exchanges the red and blue bytes (alpha kept).
class SwapRedAndBlue : public ImageRep::Filter
{
public:
    void ApplyRGB(PixelRGB& pixel) override;
    void ApplyRGBA(PixelRGBA& pixel) override;
};

// Sets alpha of four-byte pixels.
class ApplyAlpha : public ImageRep::Filter
{
public:
    explicit ApplyAlpha(uint8_t alpha) : m_alpha(alpha) {}
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    uint8_t m_alpha;
};

// Multiplies alpha of four-byte pixels, clamped to 0..255 and truncated.
class ScaleAlpha : public ImageRep::Filter
{
public:
    explicit ScaleAlpha(double factor) : m_factor(factor) {}
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    double m_factor;
};

// Paints every pixel with the colour (its alpha too, on four-byte pixels).
class ApplyColor : public ImageRep::Filter
{
public:
    explicit ApplyColor(const CColor& color)
        : m_red(color.GetRed()), m_green(color.GetGreen()), m_blue(color.GetBlue()),
          m_alpha(color.GetAlpha())
    {
    }
    void ApplyRGB(PixelRGB& pixel) override;
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
    uint8_t m_alpha;
};

// Four-byte pixels of the key colour become transparent, all others opaque.
class AlphaDropOut : public ImageRep::Filter
{
public:
    AlphaDropOut(uint8_t red, uint8_t green, uint8_t blue)
        : m_red(red), m_green(green), m_blue(blue)
    {
    }
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
};

// Replaces one colour by another: red, green and blue on three-byte pixels, all four bytes
// (matched and written) on four-byte pixels.
class ReplaceColor : public ImageRep::Filter
{
public:
    ReplaceColor(const CColor& source, const CColor& replacement)
        : m_source(source), m_replacement(replacement)
    {
    }
    void ApplyRGB(PixelRGB& pixel) override;
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    CColor m_source;
    CColor m_replacement;
};

// Composites four-byte pixels over an opaque-making background colour; a zero background
// makes the filter fail.
class BlendIntoBackground : public ImageRep::Filter
{
public:
    explicit BlendIntoBackground(const CColor& background);
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    bool m_hasBackground;
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
    uint8_t m_alpha;
    double m_redF;
    double m_greenF;
    double m_blueF;
};

// Derives alpha from brightness (white transparent, black opaque), optionally recolouring the
// pixel and scaling the new alpha by a factor.
class ApplyIntensityForAlpha : public ImageRep::Filter
{
public:
    ApplyIntensityForAlpha(const CColor& color, double factor) : m_color(color), m_factor(factor) {}
    void ApplyRGBA(PixelRGBA& pixel) override;

private:
    CColor m_color;
    double m_factor;
};

} // namespace orlend::imageutils
