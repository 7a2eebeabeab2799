#pragma once

// The colour value of the whole program: red, green, blue and alpha bytes, in that order
// in memory, so that the four bytes read as one little-endian 32-bit value are 0xAABBGGRR
// (the packed value). The all-zero packed value means "no colour set": users of the type
// take it as a request for their default, and the hue queries refuse it. Black with alpha 0
// therefore counts as unset.
//
// Float components are the bytes through ByteToUnit; fractions become bytes through
// UnitToByte (clamped, truncated). A plain value: no allocation, no failure beyond a false
// result.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::utils
{

// The four float components of a colour.
struct ColorRGBAF
{
    float red;
    float green;
    float blue;
    float alpha;
};

class CColor
{
public:
    // The unset colour.
    CColor() = default;
    // Each argument is taken as a byte (its low 8 bits).
    CColor(int red, int green, int blue, int alpha)
        : m_red(static_cast<uint8_t>(red)), m_green(static_cast<uint8_t>(green)),
          m_blue(static_cast<uint8_t>(blue)), m_alpha(static_cast<uint8_t>(alpha))
    {
    }
    // From 0xAABBGGRR.
    explicit CColor(uint32_t packed) { SetPacked(packed); }
    // Fractions in 0..1, through SetRGBAF.
    CColor(double red, double green, double blue, double alpha);

    uint8_t GetRed() const { return m_red; }
    uint8_t GetGreen() const { return m_green; }
    uint8_t GetBlue() const { return m_blue; }
    uint8_t GetAlpha() const { return m_alpha; }
    float GetRedF() const;
    float GetGreenF() const;
    float GetBlueF() const;
    float GetAlphaF() const;
    // Fills the record with the float components and returns it; with null it fills one
    // process-wide record, overwritten by every such call.
    ColorRGBAF* GetRGBAF(ColorRGBAF* record = nullptr) const;
    // The largest of red, green and blue as a float component.
    float GetValueF() const;

    uint32_t GetPacked() const
    {
        return uint32_t(m_red) | (uint32_t(m_green) << 8) | (uint32_t(m_blue) << 16) |
               (uint32_t(m_alpha) << 24);
    }
    void SetPacked(uint32_t packed)
    {
        m_red = static_cast<uint8_t>(packed);
        m_green = static_cast<uint8_t>(packed >> 8);
        m_blue = static_cast<uint8_t>(packed >> 16);
        m_alpha = static_cast<uint8_t>(packed >> 24);
    }

    // The Windows COLORREF form 0x00BBGGRR (alpha dropped).
    uint32_t ToCOLORREF() const { return GetPacked() & 0x00FFFFFFu; }
    // Red, green, blue from the low three bytes; alpha becomes 0.
    void SetFromCOLORREF(uint32_t colorref) { SetPacked(colorref & 0x00FFFFFFu); }
    // Red, green, blue from the low three bytes, alpha 255; returns the packed value.
    uint32_t SetFromCOLORREFOpaque(uint32_t colorref);

    // Set all four components; return the new packed value.
    uint32_t SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    uint32_t SetRGBAF(double red, double green, double blue, double alpha);
    void SetAlpha(uint8_t alpha) { m_alpha = alpha; }
    void SetAlphaF(double alpha);

    // Multiplies red, green and blue by the factor in single precision; alpha unchanged.
    void ScaleRGB(double factor);
    // Every component, alpha included, becomes t * this + (1 - t) * other.
    void Blend(const CColor& other, double t);
    static CColor Interpolate(const CColor& first, const CColor& second, double t);
    // Lays this colour, with its own alpha, over the background.
    void ComposeOver(const CColor& background);

    // 0.299 red + 0.587 green + 0.114 blue of the float components.
    double GetLuminance() const;
    // Red, green and blue become the luminance; alpha 255.
    void MakeGray();
    bool IsGray() const { return m_red == m_green && m_green == m_blue; }

    // Whether the low 24 bits of the packed value equal (differ from) 0x00BBGGRR; alpha is
    // ignored.
    bool EqualsRGB(uint32_t rgb) const { return (GetPacked() & 0x00FFFFFFu) == rgb; }
    bool DiffersRGB(uint32_t rgb) const { return !EqualsRGB(rgb); }

    // False, outputs untouched, for the unset colour.
    bool GetHLS(double& hue, double& lightness, double& saturation) const;
    bool GetHSV(double& hue, double& saturation, double& value) const;
    // Alpha becomes 255; always true.
    bool SetHLS(double hue, double lightness, double saturation);
    bool SetHSV(double hue, double saturation, double value);

    // The name of the nearest named colour by the squared byte distance of red, green and
    // blue; the first of equally near entries.
    const char* GetNearestColorName() const;
    // Red, green, blue and alpha drawn in this order from RandomInRange(0, 1).
    static CColor Random();
    // A colour name (any case) or three or six hexadecimal digits after any number of "#";
    // false, colour unchanged, for anything else.
    [[nodiscard]] bool SetFromString(const orlend_ustring& text);

    bool operator==(const CColor& other) const { return GetPacked() == other.GetPacked(); }
    bool operator!=(const CColor& other) const { return !(*this == other); }

private:
    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
    uint8_t m_alpha = 0;
};

static_assert(sizeof(CColor) == 4, "CColor is four bytes");

// After any number of leading "#": three hexadecimal digits (each doubled) or six, either
// case; the colour becomes them with alpha 255. False, colour unchanged, otherwise.
[[nodiscard]] bool ParseHexColor(const orlend_ustring& text, CColor& color);

} // namespace orlend::utils
