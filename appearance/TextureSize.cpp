/*
 * Keeps one process-wide function pointer through which size queries pass, answering false while
 * it is null.
 */
#include "appearance/TextureSize.h"

#include "imageutils/ImageRep.h"

namespace orlend::model
{
namespace
{
TextureSizeRule s_rule = nullptr;
} // namespace

TextureSizeRule SetTextureSizeRule(TextureSizeRule rule)
{
    TextureSizeRule previous = s_rule;
    s_rule = rule;
    return previous;
}

bool ComputeTextureSize(int32_t& width, int32_t& height)
{
    return s_rule != nullptr && s_rule(width, height);
}

bool NeedsTextureResize(const imageutils::ImageRep& image)
{
    // The rule writes through its references, so it gets local copies and the image keeps its
    // size.
    int32_t width = image.GetWidth();
    int32_t height = image.GetHeight();
    return ComputeTextureSize(width, height);
}

} // namespace orlend::model
