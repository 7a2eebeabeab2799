/*
 * Hands each copy or load to the base image, then converts the pixels to four bytes each. The
 * results of the single steps are dropped, because the validity of the image at the end is the
 * answer. The setters only store display adjustments for drawing code to read; no pixel changes
 * here.
 */
#include "imageutils/CWinBmp.h"

#include <cmath>

namespace orlend::bmputils
{

bool CWinBmp::CopyFrom(const ImageRep& source)
{
    (void)ImageRep::CopyFrom(source);
    (void)ConvertToRGBA();
    return IsValid();
}

bool CWinBmp::CopyScaled(const ImageRep& source, int width, int height)
{
    (void)ImageRep::CopyScaled(source, width, height);
    (void)ConvertToRGBA();
    return IsValid();
}

bool CWinBmp::Load(const utils::orlend_ustring& path)
{
    (void)ImageRep::Load(path);
    (void)ConvertToRGBA();
    return IsValid();
}

// The rows are flipped while still in the form the base loaded, and converted afterwards.
bool CWinBmp::LoadFromMemory(const uint8_t* bytes, int length)
{
    (void)ImageRep::LoadFromMemory(bytes, length);
    (void)FlipVertical();
    (void)ConvertToRGBA();
    return IsValid();
}

bool CWinBmp::LoadToFit(const utils::orlend_ustring& path, int maxWidth, int maxHeight)
{
    (void)ImageRep::LoadToFit(path, maxWidth, maxHeight);
    (void)ConvertToRGBA();
    return IsValid();
}

void CWinBmp::SetHLSAdjustment(double hueShift, double lightnessShift, double saturationShift,
                               bool relativeHue)
{
    m_hueShift = hueShift;
    m_lightnessShift = lightnessShift;
    m_saturationShift = saturationShift;
    m_relativeHue = relativeHue;
}

void CWinBmp::SetFade(double amount)
{
    // Truncates, so 0.5 gives 127 and 1.0 gives 255. The mask wraps instead of clamping: 1.01
    // gives 257, which is kept as 1.
    m_fadeAmount = static_cast<uint8_t>(static_cast<int64_t>(std::trunc(amount * 255.0)) & 0xFF);
}

void CWinBmp::SetRecolor(const utils::CColor& key, const utils::CColor& match,
                         const utils::CColor& other)
{
    m_keyColor = key;
    m_matchColor = match;
    m_otherColor = other;
    m_recolorPending = true;
}

} // namespace orlend::bmputils

namespace orlend::imageutils
{

// The caller owns the result and can release it with DeleteWinBmp; null means the copy was not
// valid.
bmputils::CWinBmp* ImageRep::ToWinBmp() const
{
    auto* bitmap = new bmputils::CWinBmp;
    if (!bitmap->CopyFrom(*this))
    {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

} // namespace orlend::imageutils

namespace orlend::bmputils
{

void DeleteWinBmp(CWinBmp* bitmap)
{
    delete bitmap;
}

} // namespace orlend::bmputils
