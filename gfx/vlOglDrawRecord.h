#pragma once

// The record of one draw: which array was drawn, which of its components and texture sets fed
// which stages, and the offsets of the draw. Every draw fills one; a render list keeps one per
// recorded draw, with the GL display list that replays it.

#include "gfx/vlArrayList.h"

#include <cstdint>
#include <vector>

namespace Vor::Gfx
{

class vlOglVertexArray1_1;

struct DisplayListInfo
{
    uint32_t displayList = 0;
    vlOglVertexArray1_1* vertexArray = nullptr;
    uint32_t vertexMask = 0;
    uint8_t hasPositions = 0;
    uint8_t hasNormals = 0;
    uint8_t hasColors = 0;
    uint8_t hasBinormals = 0;
    uint8_t hasTangents = 0;
    uint8_t textureEnable[8] = {};
    int32_t textureSet[8] = {};
    int32_t textureSetCount = 0;
    int32_t vertexOffset = 0;
    int32_t indexOffset = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
};

// A render list: its draw records in recording order.
struct vlRenderList
{
    std::vector<DisplayListInfo> records;
};

using vlRenderListTable = ArrayList<vlRenderList>;
// A slot of the buffer table: the GL buffer name (0 none).
struct VBOBlock
{
    uint32_t name = 0;
};
using vlVBOTable = ArrayList<VBOBlock>;

} // namespace Vor::Gfx
