#pragma once

// The record of the edit-and-commit protocol of vertex arrays: the caller names a component
// and a vertex range, the array fills the address of the first vertex's value and the stride,
// and the free accessors below reach the value of each vertex of the range.

#include "gfx/VLGfxExport.h"
#include "gfx/vlPlainAllocators.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"

#include <cstdint>

namespace Vor::Gfx
{

class VL_GFX_API vlComponentEditInfo
{
public:
    VL_GFX_PLAIN_ALLOCATORS

    // Every word 0. Out of line: the constructor is one of the library's exports.
    vlComponentEditInfo();
    vlComponentEditInfo(const vlComponentEditInfo&) = default;
    vlComponentEditInfo& operator=(const vlComponentEditInfo&) = default;

    // A record from the engine allocator with every word cleared; null when memory runs out.
    static vlComponentEditInfo* _instantiate();
    void release();

    // Filled by the caller: the component, the first vertex and the vertex count (0 for up to
    // the end of the array, which the array replaces by the real count).
    vlVertexComponent component;
    uint32_t first = 0;
    uint32_t count = 0;
    // Filled by the array: the address of the first vertex's value and the bytes between
    // vertices.
    void* data = nullptr;
    uint32_t stride = 0;
    // Words of the array implementation.
    uint32_t platform[2] = {0, 0};

    // The value of vertex i of the range (i counts from the first vertex; nothing bounds it).
    template <class T>
    T& at(unsigned i) const
    {
        return *reinterpret_cast<T*>(static_cast<unsigned char*>(data) +
                                     static_cast<size_t>(i) * stride);
    }
};

// The value of vertex i of the edited range, at data + i * stride (exported functions).
VL_GFX_API Math::vlVec3f& vlGetPosition(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API Math::vlVec3f& vlGetNormal(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API uint32_t& vlGetColor(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API float& vlGetBlendWeight(const vlComponentEditInfo& info, unsigned i);
inline unsigned char& vlGetBlendMatrixIndex(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<unsigned char>(i);
}
VL_GFX_API Math::vlVec2f& vlGetTextureCoord2D(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API float& vlGetPointSpriteSize(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API Math::vlVec3f& vlGetBinormal(const vlComponentEditInfo& info, unsigned i);
VL_GFX_API Math::vlVec3f& vlGetTangent(const vlComponentEditInfo& info, unsigned i);
} // namespace Vor::Gfx
