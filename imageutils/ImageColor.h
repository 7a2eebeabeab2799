#pragma once

// The colour value that the image operations take and return: red, green, blue and alpha
// bytes, in that order in memory, so that the four bytes read as one little-endian 32-bit
// value are 0xAABBGGRR (the packed value). The all-zero value means "no colour".
//
// It has the interface of the program-wide colour type for the operations the image code
// needs, so the image code can move to that type without changing its callers.

#include <cstdint>

namespace orlend::imageutils
{

class CColor
{
public:
    CColor() = default;
    CColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }
    explicit CColor(uint32_t packed)
        : m_red(static_cast<uint8_t>(packed)), m_green(static_cast<uint8_t>(packed >> 8)),
          m_blue(static_cast<uint8_t>(packed >> 16)), m_alpha(static_cast<uint8_t>(packed >> 24))
    {
    }

    uint8_t GetRed() const { return m_red; }
    uint8_t GetGreen() const { return m_green; }
    uint8_t GetBlue() const { return m_blue; }
    uint8_t GetAlpha() const { return m_alpha; }
    void SetAlpha(uint8_t alpha) { m_alpha = alpha; }

    // 0xAABBGGRR.
    uint32_t GetPacked() const
    {
        return uint32_t(m_red) | (uint32_t(m_green) << 8) | (uint32_t(m_blue) << 16) |
               (uint32_t(m_alpha) << 24);
    }
    uint32_t SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    {
        m_red = red;
        m_green = green;
        m_blue = blue;
        m_alpha = alpha;
        return GetPacked();
    }
    // The Windows COLORREF form 0x00BBGGRR (alpha dropped).
    uint32_t ToCOLORREF() const { return GetPacked() & 0x00FFFFFFu; }
    bool IsGray() const { return m_red == m_green && m_green == m_blue; }

    // False, outputs untouched, for the all-zero colour.
    bool GetHLS(double& hue, double& lightness, double& saturation) const;
    bool GetHSV(double& hue, double& saturation, double& value) const;

    // Lays this colour, with its own alpha, over the background (see the .cpp).
    void ComposeOver(const CColor& background);

    bool operator==(const CColor& other) const { return GetPacked() == other.GetPacked(); }

private:
    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
    uint8_t m_alpha = 0;
};

} // namespace orlend::imageutils
