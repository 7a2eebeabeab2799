#pragma once

// The card's texture size rules as the texture code asks for them. The view installs the
// rules once it knows the card; until then no size changes.

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::model
{

// Rounds the size to the texture size the card takes; true when it changed.
using TextureSizeRule = bool (*)(int32_t& width, int32_t& height);

// Installs the rule (null: none) and returns the previous one.
TextureSizeRule SetTextureSizeRule(TextureSizeRule rule);
// The installed rule's answer; false, size unchanged, without one.
bool ComputeTextureSize(int32_t& width, int32_t& height);
// Whether the image's size would change.
bool NeedsTextureResize(const imageutils::ImageRep& image);

} // namespace orlend::model
