#pragma once

#include <cstdint>

namespace tarvio::graphics
{

// The frame's detail bits (PassSettings::frameFlags, Scene::GetFrameFlags) that the passes,
// the shaders and the geometry made ahead of the draw test.
inline constexpr int32_t kTexturesBit = 0x02;
inline constexpr int32_t kFaceShadowsBit = 0x40;
inline constexpr int32_t kEdgeEffectsBit = 0x80;
inline constexpr int32_t kSortedTransparencyBit = 0x100;

} // namespace tarvio::graphics
