#include "gfx/vlOglPixelFormat.h"

#include <algorithm>

namespace Vor::Gfx
{

namespace
{
// Whether a candidate value X is at least as close to the request R as the best B.
bool atLeastAsClose(int requested, int best, int candidate)
{
    return (best < requested && candidate > best) ||
           (best > requested && candidate >= requested && candidate < best) ||
           (requested < 0 && candidate < best) || candidate == best;
}

constexpr int kMostSamples = 32;

// The best difference before any mode was seen.
constexpr int kNoDifference = -999;

// Whether a difference d (mode value - wanted value) is nearer than the best so far: an
// exact best stays; else exact wins, a larger value beats any smaller one and a nearer
// larger one, a smaller value beats only a farther smaller one.
bool nearer(int best, int d)
{
    if (best == 0 || d == best)
        return false;
    if (d == 0)
        return true;
    if (d > 0)
        return best < 0 || d < best;
    return best < 0 && d > best;
}

int attribute(const vlDisplayMode& mode, int which)
{
    switch (which)
    {
    case 0:
        return mode.width;
    case 1:
        return mode.height;
    case 2:
        return mode.bitsPerPixel;
    default:
        return mode.frequency;
    }
}
} // namespace

int vlChooseClosestPixelFormat(const std::vector<vlPixelFormatBits>& candidates,
                               const vlPixelFormatBits& request)
{
    if (candidates.empty())
        return 0;
    vlPixelFormatBits best = candidates.front();
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const vlPixelFormatBits& x = candidates[i];
        if (atLeastAsClose(request.stencil, best.stencil, x.stencil) &&
            atLeastAsClose(request.alpha, best.alpha, x.alpha) &&
            atLeastAsClose(request.depth, best.depth, x.depth) &&
            atLeastAsClose(request.color, best.color, x.color))
            best = x;
    }
    return best.index;
}

std::vector<vlMultiSampleFormat> vlEnumerateMultiSampleFormats(const vlMultiSampleQuery& query)
{
    std::vector<vlMultiSampleFormat> list;
    for (int n = kMostSamples; n > 0;)
    {
        const vlMultiSampleFormat found = query ? query(n) : vlMultiSampleFormat();
        // A request for n samples may answer a format with more: each format is listed once,
        // under the count it has.
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&found](const vlMultiSampleFormat& entry)
                                        { return entry.format == found.format; });
        if (found.format > 0 && !listed)
            list.push_back(found);
        n = list.empty() ? n / 2 : n - 1;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const vlMultiSampleFormat& a, const vlMultiSampleFormat& b)
                     { return a.samples > b.samples; });
    return list;
}

int vlPickMultiSampleFormat(const std::vector<vlMultiSampleFormat>& list, int wantedSamples)
{
    const int wanted = wantedSamples < 0 ? 4 : wantedSamples;
    int best = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int samples = list[i].samples;
        if (samples == wanted)
            return static_cast<int>(i);
        if (samples > wanted || best < 0)
            best = static_cast<int>(i);
        if (samples < wanted)
            break;
    }
    return best;
}

vlClampedRectangle vlClampRectangle(int x, int y, int width, int height, int destinationWidth,
                                    int destinationHeight)
{
    const int w = std::min(width, destinationWidth - x);
    const int h = std::min(height, destinationHeight - y);
    vlClampedRectangle r;
    r.x = std::max(std::min(x, destinationWidth - 1), 0);
    r.y = std::max(std::min(y, destinationHeight - 1), 0);
    r.width = w > 0 ? w : 1;
    r.height = h > 0 ? h : 1;
    return r;
}

int vlChooseDisplayMode(const std::vector<vlDisplayMode>& modes, const vlDisplayMode& wanted)
{
    constexpr int kAttributes = 4;
    int target[kAttributes];
    for (int a = 0; a < kAttributes; ++a)
    {
        int best = kNoDifference;
        for (const vlDisplayMode& mode : modes)
        {
            const int d = attribute(mode, a) - attribute(wanted, a);
            if (nearer(best, d))
                best = d;
        }
        target[a] = attribute(wanted, a) + best;
    }
    std::vector<int> survivors(modes.size());
    for (size_t i = 0; i < modes.size(); ++i)
        survivors[i] = static_cast<int>(i);
    for (int a = 0; a < kAttributes; ++a)
    {
        std::vector<int> kept;
        int best = kNoDifference;
        for (int i : survivors)
        {
            const int d = attribute(modes[static_cast<size_t>(i)], a) - target[a];
            if (!kept.empty() && d == best)
                kept.push_back(i);
            else if (nearer(best, d))
            {
                kept.assign(1, i);
                best = d;
            }
        }
        survivors.swap(kept);
    }
    return survivors.empty() ? -1 : survivors.front();
}

} // namespace Vor::Gfx
