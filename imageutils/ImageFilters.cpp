/*
 * Changes one pixel at a time in place, with a handler for each pixel layout: three bytes, four
 * bytes or one. The base handlers do nothing but clear m_result, so a filter reports failure for
 * every layout it does not override; the alpha filters override the four-byte handler alone.
 * Colours are matched and painted as bytes, while blending goes through numbers from 0 to 1 and
 * truncates on the way back.
 */
#include "imageutils/ImageFilters.h"

#include "imageutils/ImageColorMath.h"

namespace orlend::imageutils
{

void ImageRep::Filter::ApplyRGB(PixelRGB&)
{
    m_result = false;
}

void ImageRep::Filter::ApplyRGBA(PixelRGBA&)
{
    m_result = false;
}

void ImageRep::Filter::ApplyGray(uint8_t*)
{
    m_result = false;
}

void SwapRedAndBlue::ApplyRGB(PixelRGB& pixel)
{
    uint8_t red = pixel.GetRed();
    pixel.SetRed(pixel.GetBlue());
    pixel.SetBlue(red);
}

void SwapRedAndBlue::ApplyRGBA(PixelRGBA& pixel)
{
    uint8_t red = pixel.GetRed();
    pixel.SetRed(pixel.GetBlue());
    pixel.SetBlue(red);
}

void ApplyAlpha::ApplyRGBA(PixelRGBA& pixel)
{
    pixel.SetAlpha(m_alpha);
}

void ScaleAlpha::ApplyRGBA(PixelRGBA& pixel)
{
    // A full alpha with factor 0.5 gives 127.5 and is stored as 127. The range tests must precede
    // the cast, which is undefined for values a byte cannot hold.
    float x = static_cast<float>(pixel.GetAlphaF() * m_factor);
    if (x <= 0.0f)
    {
        pixel.SetAlpha(0);
    }
    else if (x >= 1.0f)
    {
        pixel.SetAlpha(255);
    }
    else
    {
        pixel.SetAlpha(static_cast<uint8_t>(x * 255.0f));
    }
}

void ApplyColor::ApplyRGB(PixelRGB& pixel)
{
    pixel.SetRGB(m_red, m_green, m_blue);
}

void ApplyColor::ApplyRGBA(PixelRGBA& pixel)
{
    pixel.SetRGBA(m_red, m_green, m_blue, m_alpha);
}

void AlphaDropOut::ApplyRGBA(PixelRGBA& pixel)
{
    // The match is exact and the old alpha is ignored, so a half-transparent pixel of another
    // colour becomes opaque.
    bool key = pixel.GetRed() == m_red && pixel.GetGreen() == m_green && pixel.GetBlue() == m_blue;
    pixel.SetAlpha(key ? 0 : 255);
}

void ReplaceColor::ApplyRGB(PixelRGB& pixel)
{
    if (pixel.GetRed() == m_source.GetRed() && pixel.GetBlue() == m_source.GetBlue() &&
        pixel.GetGreen() == m_source.GetGreen())
    {
        pixel.SetRGB(m_replacement.GetRed(), m_replacement.GetGreen(), m_replacement.GetBlue());
    }
}

void ReplaceColor::ApplyRGBA(PixelRGBA& pixel)
{
    if (pixel.GetRed() == m_source.GetRed() && pixel.GetBlue() == m_source.GetBlue() &&
        pixel.GetGreen() == m_source.GetGreen() && pixel.GetAlpha() == m_source.GetAlpha())
    {
        pixel.SetRGBA(m_replacement.GetRed(), m_replacement.GetGreen(), m_replacement.GetBlue(),
                      m_replacement.GetAlpha());
    }
}

BlendIntoBackground::BlendIntoBackground(const CColor& background)
    : m_hasBackground(background.GetPacked() != 0), m_red(0), m_green(0), m_blue(0), m_alpha(0),
      m_redF(0.0), m_greenF(0.0), m_blueF(0.0)
{
    if (m_hasBackground)
    {
        m_red = background.GetRed();
        m_green = background.GetGreen();
        m_blue = background.GetBlue();
        m_alpha = background.GetAlpha();
        m_redF = ByteToUnit(m_red);
        m_greenF = ByteToUnit(m_green);
        m_blueF = ByteToUnit(m_blue);
    }
}

void BlendIntoBackground::ApplyRGBA(PixelRGBA& pixel)
{
    if (!m_hasBackground)
    {
        m_result = false;
        return;
    }
    uint8_t alpha = pixel.GetAlpha();
    if (alpha == 0)
    {
        // Only here does the background's own alpha reach the pixel; mixed pixels below get 255.
        pixel.SetRGBA(m_red, m_green, m_blue, m_alpha);
        return;
    }
    if (alpha == 255)
    {
        return;
    }
    // Single precision throughout, so the truncated bytes match the interface's compositing.
    float t = 1.0f - pixel.GetAlphaF();
    // With an alpha of 0.2, black over white gives 204 here, because the share rounds to just over
    // 0.8 as a float; CColor::ComposeOver holds it in double and gives 203.
    auto mix = [t](float c, double background)
    { return UnitToByte(c + (static_cast<float>(background) - c) * t); };
    pixel.SetRGBA(mix(pixel.GetRedF(), m_redF), mix(pixel.GetGreenF(), m_greenF),
                  mix(pixel.GetBlueF(), m_blueF), 255);
}

void ApplyIntensityForAlpha::ApplyRGBA(PixelRGBA& pixel)
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    pixel.GetRGBA(red, green, blue, alpha);
    if (alpha != 255)
    {
        // Transparency is first turned into lightness over white, so a fully transparent pixel
        // becomes white and ends with alpha 0.
        CColor composed(red, green, blue, alpha);
        composed.ComposeOver(CColor(255, 255, 255, 255));
        red = composed.GetRed();
        green = composed.GetGreen();
        blue = composed.GetBlue();
    }
    double hue = 0.0;
    double saturation = 0.0;
    double value = 0.0;
    CColor(red, green, blue, 255).GetHSV(hue, saturation, value);
    // The value is the largest channel, not a weighted brightness: opaque grey 51 gives 203, while
    // pure red has value 1 and becomes transparent like white.
    alpha = UnitToByte(1.0 - value);
    if (m_color.GetPacked() != 0)
    {
        red = m_color.GetRed();
        green = m_color.GetGreen();
        blue = m_color.GetBlue();
    }
    if (m_factor != 1.0)
    {
        alpha = static_cast<uint8_t>(static_cast<int64_t>(alpha / 255.0 * m_factor * 255.0));
    }
    pixel.SetRGBA(red, green, blue, alpha);
}

} // namespace orlend::imageutils
