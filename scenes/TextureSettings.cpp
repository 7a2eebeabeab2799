/*
 * Keeps the process-wide texture size settings and derives texture dimensions from them.
 * ComputeTextureSize rounds each side up, shrinks the pair to the effective maximum and then
 * applies the round-down limit, in that order. The installer hands the settings and this rule to
 * other modules, so later changes to the settings take effect through the same static variables.
 */
#include "scenes/TextureSettings.h"

#include "appearance/TextureSize.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferenceServices.h"
#include "platform/wgl/GlLimits.h"

#include <algorithm>

namespace orlend::scenes
{
namespace
{

constexpr int kDefaultMaxTextureSize = 1024;
constexpr int kLargestCardTextureSize = 4096;

int s_maxTextureSize = -1;
int s_roundDownLimit = -1;

// The card's texture limit kept between 1024 and 4096; 1024 when the card cannot be asked
// (no context).
int CardMaxTextureSize()
{
    const int card = wgl::QueryMaxTextureSize();
    return card <= 0 ? kDefaultMaxTextureSize
                     : std::clamp(card, kDefaultMaxTextureSize, kLargestCardTextureSize);
}

bool IsPowerOfTwoFromTwo(int value)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95
    // is 64.
    return value >= 2 && (value & (value - 1)) == 0;
}

int32_t RoundUpToPowerOfTwo(int32_t size)
{
    if (size <= 0)
    {
        return 2;
    }
    double copy = size;
    int halvings = 0;
    // Halving a double is exact here, so ending on 1.0 proves a power of two. 256 ends on 1.0 and
    // is kept; 300 ends on about 1.17 after 8 halvings and becomes 1 << 9 = 512.
    while (copy >= 2.0)
    {
        copy /= 2.0;
        ++halvings;
    }
    // Sizes above 2^30 are capped there, since the next power does not fit a signed 32-bit
    // integer.
    if (copy == 1.0 || halvings >= 30)
    {
        return copy == 1.0 ? size : int32_t(1) << 30;
    }
    return int32_t(1) << (halvings + 1);
}

} // namespace

void SetMaxTextureSize(int size)
{
    if (size != -1 && size != 0 && !IsPowerOfTwoFromTwo(size))
    {
        return;
    }
    s_maxTextureSize = size;
    ::GetNotificationCenter().PostNotification(notifications::kMaxTextureSizeChanged, nullptr);
}

int GetMaxTextureSizeSetting()
{
    return s_maxTextureSize;
}

void SetTextureRoundDownLimit(int limit)
{
    if (limit >= -1)
    {
        s_roundDownLimit = limit;
    }
}

int GetTextureRoundDownLimit()
{
    return s_roundDownLimit;
}

int GetEffectiveMaxTextureSize()
{
    // This setting is answered without querying the card.
    if (s_maxTextureSize == -1)
    {
        return kDefaultMaxTextureSize;
    }
    const int card = CardMaxTextureSize();
    return s_maxTextureSize == 0 ? card : std::min(s_maxTextureSize, card);
}

bool ComputeTextureSize(int32_t& width, int32_t& height)
{
    const int32_t maximum = GetEffectiveMaxTextureSize();
    int32_t w = RoundUpToPowerOfTwo(width);
    int32_t h = RoundUpToPowerOfTwo(height);
    // Both sides shrink together to keep their ratio: 2048 by 512 with a maximum of 1024 becomes
    // 1024 by 256.
    while ((w > maximum || h > maximum) && w >= 2 && h >= 2)
    {
        w >>= 1;
        h >>= 1;
    }
    bool changed = w != width || h != height;
    // The limit is compared with the sides already fitted to the maximum. With a limit of 512,
    // 1024 by 256 is halved once to 512 by 128.
    const bool roundDown = s_roundDownLimit == 0 ||
                           (s_roundDownLimit > 0 && (w > s_roundDownLimit || h > s_roundDownLimit));
    if (roundDown && (w > 1 || h > 1))
    {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        changed = true;
    }
    width = w;
    height = h;
    return changed;
}

TextureSizeLimitScope::TextureSizeLimitScope() : m_saved(s_maxTextureSize)
{
    s_maxTextureSize = kDefaultMaxTextureSize;
}

TextureSizeLimitScope::~TextureSizeLimitScope()
{
    // A size set while the scope was alive is overwritten here, so nested scopes must end in
    // reverse order.
    s_maxTextureSize = m_saved;
}

prefs::TextureSizeService MakeTextureSizeService()
{
    return {
        [](int size) { SetMaxTextureSize(size); },
        [] { return GetMaxTextureSizeSetting(); },
        [](int limit)
        {
            SetTextureRoundDownLimit(limit);
            return limit;
        },
    };
}

void InstallTextureSettings()
{
    prefs::InstallTextureSizeService(MakeTextureSizeService());
    model::SetTextureSizeRule(&ComputeTextureSize);
}

} // namespace orlend::scenes
