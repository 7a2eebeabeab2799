#pragma once

// The form of an image that the Windows drawing layer takes: pixels always four bytes of
// blue, green, red and alpha, with the display adjustments applied when it is drawn (a
// hue-lightness-saturation shift, a fade toward white and a recolouring).

#include "foundation/CColor.h"
#include "imageutils/ImageRep.h"

#include <cstdint>

namespace orlend::bmputils
{

class CWinBmp : public imageutils::ImageRep
{
public:
    CWinBmp() = default;
    ~CWinBmp() override = default;

    // Each loads or copies as the base does, then converts to four bytes per pixel; the
    // answer is whether the image is valid.
    [[nodiscard]] bool CopyFrom(const ImageRep& source) override;
    [[nodiscard]] bool CopyScaled(const ImageRep& source, int width, int height) override;
    [[nodiscard]] bool Load(const utils::orlend_ustring& path) override;
    // Also flips the rows bottom-up, as device-independent bitmaps keep them.
    [[nodiscard]] bool LoadFromMemory(const uint8_t* bytes, int length) override;
    [[nodiscard]] bool LoadToFit(const utils::orlend_ustring& path, int maxWidth,
                                 int maxHeight) override;

    void SetHLSAdjustment(double hueShift, double lightnessShift, double saturationShift,
                          bool relativeHue);
    // amount 0 to 1; the low byte of trunc(amount * 255) is kept.
    void SetFade(double amount);
    void SetRecolor(const utils::CColor& key, const utils::CColor& match,
                    const utils::CColor& other);
    int GetBitsPerPixel() const { return GetBytesPerPixel() * 8; }

    double GetHueShift() const { return m_hueShift; }
    double GetLightnessShift() const { return m_lightnessShift; }
    double GetSaturationShift() const { return m_saturationShift; }
    bool IsRelativeHue() const { return m_relativeHue; }
    uint8_t GetFadeAmount() const { return m_fadeAmount; }
    bool IsRecolorPending() const { return m_recolorPending; }
    const utils::CColor& GetRecolorKey() const { return m_keyColor; }
    const utils::CColor& GetRecolorMatch() const { return m_matchColor; }
    const utils::CColor& GetRecolorOther() const { return m_otherColor; }
    // The drawing code clears it once the recolouring has been shown.
    void ClearRecolorPending() { m_recolorPending = false; }

private:
    double m_hueShift = 0.0;
    double m_lightnessShift = 0.0;
    double m_saturationShift = 0.0;
    bool m_relativeHue = false;
    uint8_t m_fadeAmount = 0;
    bool m_recolorPending = false;
    utils::CColor m_keyColor;
    utils::CColor m_matchColor;
    utils::CColor m_otherColor;
};

// Null is allowed.
void DeleteWinBmp(CWinBmp* bitmap);

} // namespace orlend::bmputils
