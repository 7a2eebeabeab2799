#pragma once

// The program-wide texture size limit and the rule that turns an image size into a
// power-of-two texture size within it, the in-place resizing of an image to that size, and
// textures made from images. The texture calls need a current GL context; the sizing works
// without one (the card's limit then counts as 1024).

#include "foundation/PreferenceServices.h"

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::scenes
{

// -1: 1024; 0: what the card allows, kept between 1024 and 4096; a power of two from 2 up:
// that size but not above the card's limit. Other values are ignored. An accepted value
// posts "Max texture size changed" (null data), changed or not.
void SetMaxTextureSize(int size);
int GetMaxTextureSizeSetting();
// Negative: never round down; 0: always halve once more; positive: halve once more when a
// rounded side exceeds it. Values below -1 are ignored.
void SetTextureRoundDownLimit(int limit);
int GetTextureRoundDownLimit();

// The largest texture side the setting and the card allow.
int GetEffectiveMaxTextureSize();
// Rounds both sides up to powers of two (0 becomes 2), halves both while one exceeds the
// maximum (stopping once one has dropped below 2), then applies the round-down limit
// (never below 1). True when the size changed.
bool ComputeTextureSize(int32_t& width, int32_t& height);
bool NeedsTextureResize(const imageutils::ImageRep* image);
// Resamples the image in place to its texture size when that differs.
void ResizeImageForTexture(imageutils::ImageRep* image);

// A 2D texture of the image (a resized copy when its size is not a texture size): BGR, BGRA
// or alpha texels by pixel type, linear or nearest filtering, mipmaps when asked, repeated
// or clamped. 0 for a missing or invalid image.
uint32_t CreateGLTextureFromImage(const imageutils::ImageRep* image, bool mipmaps, bool linear,
                                  bool repeat);
void DeleteGLTexture(uint32_t name);

// Holds the maximum texture size at 1024 while it lives and puts the setting back after;
// neither change is announced.
class TextureSizeLimitScope
{
public:
    TextureSizeLimitScope();
    ~TextureSizeLimitScope();
    TextureSizeLimitScope(const TextureSizeLimitScope&) = delete;
    TextureSizeLimitScope& operator=(const TextureSizeLimitScope&) = delete;

private:
    int m_saved;
};

// The settings as the foundation's texture-size service; the sizing rule that the texture
// code takes is ComputeTextureSize.
prefs::TextureSizeService MakeTextureSizeService();
// Installs both for the rest of the process.
void InstallTextureSettings();

} // namespace orlend::scenes
