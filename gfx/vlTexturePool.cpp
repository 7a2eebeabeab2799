/*
 * Keeps released textures for reuse instead of destroying them straight away. A context must be
 * set, normally through configure, before retire or deletePooledTextures has any effect. retire
 * then either appends a texture to the list or annihilates it, and request takes a matching one
 * out again. Because entries are appended at the end and evicted from the front, the list runs
 * from oldest to newest.
 */
#include "gfx/vlTexturePool.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

#include <algorithm>
#include <cstdint>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlCachedTextureList, Core::vlDataList,
                       &vlCachedTextureList::arkRegisterInitialize, nullptr, nullptr)

void vlCachedTextureList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data", vlGfxElementType<Core::vlStructMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

namespace
{
const Core::vlArkRegisterCall kvlTexturePoolDependencies[] = {&vlCachedTextureList::arkRegister,
                                                              &vlVisualContext::arkRegister,
                                                              &vlImage::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTexturePool, Core::vlObject, &vlTexturePool::arkRegisterInitialize,
                       nullptr, kvlTexturePoolDependencies)

void vlTexturePool::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlTexturePool);
}

namespace
{
constexpr int kDefaultCapacity = 128;
constexpr int kDefaultMinimum = 32;
constexpr int kDefaultMaximum = 256;
} // namespace

// Sums the base image and its mip chain: a base of 4096 bytes with two mip levels gives 4096 +
// 1024 + 256 = 5376. A null image or a negative estimate counts as 0, and a sum too large for the
// result is clamped to UINT32_MAX.
unsigned vlCachedTextureParams::computeEstimatedSizeInBytes(const vlImage* image) const
{
    int imageSize = 0;
    int components = 0;
    int rowBytes = 0;
    int64_t term = 0;
    if (image != nullptr)
        term = std::max(
            image->estimateImageSize(format, width, height, imageSize, components, rowBytes), 0);
    int64_t total = term;
    for (unsigned level = 0; level < mipMapLevelCount && term > 0; ++level)
    {
        // Halving both sides leaves a quarter of the area. Integer division eventually brings the
        // term to 0, which ends the loop early however large the level count is.
        term /= 4;
        total += term;
    }
    return static_cast<unsigned>(std::min<int64_t>(total, UINT32_MAX));
}

void vlTexturePool::configure(vlVisualContext* context, int capacity, int minimumDimension,
                              int maximumDimension)
{
    // Must run before the new context is stored, because the pooled handles belong to the previous
    // context and have to be annihilated through it.
    deletePooledTextures();
    _visualContext = context;
    _poolCapacity = capacity > 0 ? capacity : kDefaultCapacity;
    _minDimensionSize = minimumDimension > 0 ? minimumDimension : kDefaultMinimum;
    _maxDimensionSize = maximumDimension > 0 ? maximumDimension : kDefaultMaximum;
    if (_availableTextures != nullptr)
        _availableTextures->reserve(static_cast<uint32_t>(_poolCapacity));
}

int vlTexturePool::request(const vlCachedTextureParams& params)
{
    if (_availableTextures == nullptr)
        return -1;
    for (uint32_t i = 0; i < _availableTextures->getCount(); ++i)
    {
        const vlCachedTexture pooled = _availableTextures->get(i);
        if (pooled.parameters.equals(params))
        {
            // The entry was copied above, so its handle can still be returned after the removal.
            // Taking it out keeps the same texture from being handed out twice.
            _availableTextures->remove(i);
            return pooled.handle;
        }
    }
    return -1;
}

void vlTexturePool::retire(int handle, const vlCachedTextureParams& params)
{
    if (handle == -1 || _visualContext == nullptr)
        return;
    // Both side limits are inclusive. A true result also means that the list exists, which is why
    // the code below uses it without another null test.
    const bool kept = _availableTextures != nullptr && params.width >= _minDimensionSize &&
                      params.width <= _maxDimensionSize && params.height >= _minDimensionSize &&
                      params.height <= _maxDimensionSize &&
                      params.source == VL_GFX_TEXTURE_SOURCE_IMAGE &&
                      _visualContext->getTextureImage(handle) == nullptr;
    if (!kept)
    {
        _visualContext->annihilateTexture(handle);
        return;
    }
    // Makes room before appending, so that a full pool does not grow past its capacity. The second
    // test protects get(0) when the capacity is 0 and the list is empty.
    if (_availableTextures->getCount() >= static_cast<uint32_t>(_poolCapacity) &&
        _availableTextures->getCount() > 0)
    {
        _visualContext->annihilateTexture(_availableTextures->get(0).handle);
        _availableTextures->remove(0);
    }
    vlCachedTexture entry;
    entry.setHandle(handle);
    entry.setParameters(params);
    _availableTextures->append(entry);
}

void vlTexturePool::deletePooledTextures()
{
    if (_availableTextures == nullptr || _visualContext == nullptr)
        return;
    // Taken out first: annihilation may come back to the pool.
    while (_availableTextures->getCount() > 0)
    {
        const vlCachedTexture pooled = _availableTextures->getLast();
        _availableTextures->removeLast();
        _visualContext->annihilateTexture(pooled.handle);
    }
}

unsigned vlTexturePool::computeEstimatedPoolSizeInBytes() const
{
    if (_availableTextures == nullptr)
        return 0;
    // Summed in 64 bits because a single texture may already report as much as UINT32_MAX.
    uint64_t total = 0;
    for (uint32_t i = 0; i < _availableTextures->getCount(); ++i)
        total +=
            _availableTextures->get(i).parameters.computeEstimatedSizeInBytes(_imageSizeCalculator);
    return static_cast<unsigned>(std::min<uint64_t>(total, UINT32_MAX));
}

unsigned vlTexturePool::getPooledTextureCount() const
{
    return _availableTextures != nullptr ? _availableTextures->getCount() : 0u;
}

void vlTexturePool::userDestruct()
{
    // Has to happen while the list and the context are still set, since deletePooledTextures
    // returns without releasing anything when either is null.
    deletePooledTextures();
    Core::vlObject::userDestruct();
}

} // namespace Vor::Gfx
