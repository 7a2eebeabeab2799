/*
 * Implements the colour arithmetic on four stored bytes. Mixing, scaling and luminance go from
 * bytes to fractions and back, so each such step truncates to a byte again and repeated steps can
 * lose precision. Hue conversions and the named colour table are used through helpers, and results
 * of the gray, hue and text setters are made opaque, which keeps even black distinct from the
 * unset colour.
 */
#include "foundation/CColor.h"

#include "foundation/ColorMath.h"
#include "foundation/NamedColors.h"
#include "foundation/SystemQueries.h"

#include <algorithm>
#include <charconv>

namespace orlend::utils
{

CColor::CColor(double red, double green, double blue, double alpha)
{
    SetRGBAF(red, green, blue, alpha);
}

float CColor::GetRedF() const
{
    return ByteToUnit(m_red);
}

float CColor::GetGreenF() const
{
    return ByteToUnit(m_green);
}

float CColor::GetBlueF() const
{
    return ByteToUnit(m_blue);
}

float CColor::GetAlphaF() const
{
    return ByteToUnit(m_alpha);
}

ColorRGBAF* CColor::GetRGBAF(ColorRGBAF* record) const
{
    static ColorRGBAF shared;
    if (record == nullptr)
    {
        // Callers that pass null share this record, so a result has to be copied before the next
        // such call.
        record = &shared;
    }
    *record = {GetRedF(), GetGreenF(), GetBlueF(), GetAlphaF()};
    return record;
}

float CColor::GetValueF() const
{
    return ByteToUnit(std::max({m_red, m_green, m_blue}));
}

uint32_t CColor::SetFromCOLORREFOpaque(uint32_t colorref)
{
    SetPacked((colorref & 0x00FFFFFFu) | 0xFF000000u);
    return GetPacked();
}

uint32_t CColor::SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
    return GetPacked();
}

uint32_t CColor::SetRGBAF(double red, double green, double blue, double alpha)
{
    return SetRGBA(UnitToByte(red), UnitToByte(green), UnitToByte(blue), UnitToByte(alpha));
}

void CColor::SetAlphaF(double alpha)
{
    m_alpha = UnitToByte(alpha);
}

void CColor::ScaleRGB(double factor)
{
    const float f = static_cast<float>(factor);
    // A product above 1 is clamped to 255 by UnitToByte, so channels that reach the limit lose
    // their proportion to the others.
    m_red = UnitToByte(GetRedF() * f);
    m_green = UnitToByte(GetGreenF() * f);
    m_blue = UnitToByte(GetBlueF() * f);
}

void CColor::Blend(const CColor& other, double t)
{
    // The weight t belongs to this colour: 1 keeps it and 0 gives the other. With t = 0.25, a
    // channel of 1.0 mixed with 0.0 becomes 0.25. t itself is not limited to 0..1; only the
    // resulting components are clamped.
    auto mix = [t](float mine, float theirs) { return t * mine + (1.0 - t) * theirs; };
    SetRGBAF(mix(GetRedF(), other.GetRedF()), mix(GetGreenF(), other.GetGreenF()),
             mix(GetBlueF(), other.GetBlueF()), mix(GetAlphaF(), other.GetAlphaF()));
}

CColor CColor::Interpolate(const CColor& first, const CColor& second, double t)
{
    // The weight counts toward the first colour, so raising t from 0 to 1 moves from second to
    // first.
    CColor result = first;
    result.Blend(second, t);
    return result;
}

void CColor::ComposeOver(const CColor& background)
{
    // The two extremes are settled without arithmetic, so the bytes are taken over or kept
    // exactly. A fully transparent colour takes the background's alpha too.
    if (m_alpha == 0)
    {
        *this = background;
        return;
    }
    if (m_alpha == 255)
    {
        return;
    }
    // Each channel moves from this colour toward the background by the uncovered share.
    double a = GetAlphaF();
    double uncovered = 1.0 - a;
    // At an alpha of 0.25 the uncovered share is 0.75, so a red of 1.0 over 0.0 gives 1 + (0 - 1)
    // * 0.75 = 0.25. The alpha channel goes through the same mix.
    auto mix = [uncovered](double x, double y) { return UnitToByte(x + (y - x) * uncovered); };
    SetRGBA(mix(GetRedF(), background.GetRedF()), mix(GetGreenF(), background.GetGreenF()),
            mix(GetBlueF(), background.GetBlueF()), mix(a, background.GetAlphaF()));
}

double CColor::GetLuminance() const
{
    // Summed in extended precision and rounded once, so that white gives exactly 1 (three
    // double roundings give 1 - 2^-53, which would truncate to the byte 254).
    long double sum = 0.299L * GetRedF() + 0.587L * GetGreenF() + 0.114L * GetBlueF();
    return static_cast<double>(sum);
}

void CColor::MakeGray()
{
    uint8_t gray = UnitToByte(GetLuminance());
    // The alpha of 255 replaces whatever was there, so a translucent colour becomes opaque.
    SetRGBA(gray, gray, gray, 255);
}

bool CColor::GetHLS(double& hue, double& lightness, double& saturation) const
{
    // Only the all-zero value is refused. Opaque black is 0xFF000000 and is converted normally.
    if (GetPacked() == 0)
    {
        return false;
    }
    RgbToHls(m_red, m_green, m_blue, hue, lightness, saturation);
    return true;
}

bool CColor::GetHSV(double& hue, double& saturation, double& value) const
{
    if (GetPacked() == 0)
    {
        return false;
    }
    RgbToHsv(m_red, m_green, m_blue, hue, saturation, value);
    return true;
}

bool CColor::SetHLS(double hue, double lightness, double saturation)
{
    HlsToRgb(hue, lightness, saturation, m_red, m_green, m_blue);
    // Without this, a black result on a colour with alpha 0 would pack to 0 and count as unset.
    m_alpha = 255;
    return true;
}

bool CColor::SetHSV(double hue, double saturation, double value)
{
    HsvToRgb(hue, saturation, value, m_red, m_green, m_blue);
    m_alpha = 255;
    return true;
}

const char* CColor::GetNearestColorName() const
{
    int best = 0;
    // A negative distance marks that no entry has been measured yet, so the first one is taken
    // unconditionally.
    int bestDistance = -1;
    for (int i = 0; i < kNamedColorCount; ++i)
    {
        const NamedColor& entry = kNamedColors[i];
        int dr = int(m_red) - entry.red;
        int dg = int(m_green) - entry.green;
        int db = int(m_blue) - entry.blue;
        // Differences are taken as int because they may be negative. The largest sum, 3 * 255 *
        // 255 = 195075, fits easily. Alpha plays no part.
        int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie, which makes the table order
        // significant.
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return kNamedColors[best].name;
}

CColor CColor::Random()
{
    // Drawn one after another so that the order of the random sequence is fixed.
    uint8_t red = UnitToByte(RandomInRange(0.0, 1.0));
    uint8_t green = UnitToByte(RandomInRange(0.0, 1.0));
    uint8_t blue = UnitToByte(RandomInRange(0.0, 1.0));
    uint8_t alpha = UnitToByte(RandomInRange(0.0, 1.0));
    CColor color;
    color.SetRGBA(red, green, blue, alpha);
    return color;
}

bool CColor::SetFromString(const orlend_ustring& text)
{
    // Names are tried before digits, so a table name that could also be read as hexadecimal keeps
    // its named meaning.
    for (const NamedColor& entry : kNamedColors)
    {
        if (text.CompareNoCase(orlend_ustring(entry.name)) == 0)
        {
            SetRGBA(entry.red, entry.green, entry.blue, 255);
            return true;
        }
    }
    return ParseHexColor(text, *this);
}

bool ParseHexColor(const orlend_ustring& text, CColor& color)
{
    size_t first = text.find_first_not_of(u'#');
    // Reached for an empty text and for one made of "#" alone.
    if (first == orlend_ustring::npos)
    {
        return false;
    }
    std::string digits = orlend_ustring(text.substr(first)).ToUtf8();
    if (digits.size() == 3)
    {
        // Each digit is doubled: "1af" becomes "11aaff", which gives the bytes 17, 170 and 255.
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    else if (digits.size() != 6)
    {
        // The length is counted in UTF-8 bytes. A non-ASCII character may bring it to 3 or 6, but
        // the digit check below then refuses it.
        return false;
    }
    uint8_t bytes[3];
    for (int i = 0; i < 3; ++i)
    {
        // Two hexadecimal digits of either case; a sign or anything else stops the read.
        const char* pair = digits.data() + 2 * i;
        auto [end, error] = std::from_chars(pair, pair + 2, bytes[i], 16);
        // The end test catches a pair such as "1g", where the read succeeds on the first digit and
        // stops before the second.
        if (error != std::errc() || end != pair + 2)
        {
            return false;
        }
    }
    // The colour is written only after all three pairs have been read, so a failure in the last
    // one leaves it untouched.
    color.SetRGBA(bytes[0], bytes[1], bytes[2], 255);
    return true;
}

} // namespace orlend::utils
