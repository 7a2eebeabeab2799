// The installed maker of text image caches.

#include "appearance/TextImageCacheHook.h"

namespace orlend::appearance
{
namespace
{
TextImageCacheMaker s_maker = nullptr;
} // namespace

void SetTextImageCacheMaker(TextImageCacheMaker maker)
{
    s_maker = maker;
}

std::unique_ptr<IGLTiledTextImageCache> MakeTextImageCache()
{
    return s_maker != nullptr ? s_maker() : nullptr;
}

} // namespace orlend::appearance
