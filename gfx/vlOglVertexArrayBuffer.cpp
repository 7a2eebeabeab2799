// The OpenGL side of the vertex array: the interleaved GL vertex buffer updated over the
// vertices changed since the last draw, the binding of the data to the GL vertex pointers, and
// vertex blending on the processor.

#include "gfx/vlOglEntryPoint.h"
#include "gfx/vlOglVertexArray.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLMath/vlVectorBlending.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace Vor::Gfx
{

// Makes the buffer at most once while the handle stays valid. A failed creation leaves -1, so the
// next bind tries again and meanwhile draws from the component blocks.
void vlOglVertexArray1_1::allocateBufferObject(vlOglVisualContext* context)
{
    // A data size of 0 means there is no layout to store yet, so no buffer is asked for.
    if (_vbo != -1 || !vlOglVisualContext::arrayUsesBuffer(context, _usageFlags) ||
        _vboDataSize <= 0)
        return;
    _vbo = context->createArrayBuffer(GL_ARRAY_BUFFER, _vboDataSize, _usageFlags);
    // A new buffer holds none of the vertices, so the whole array has to go up, not just the range
    // changed before.
    if (_vbo != -1)
        setVBODirty();
}

// Gathers the changed vertices from the component blocks into interleaved form and sends them,
// then leaves the range empty for the next changes.
void vlOglVertexArray1_1::downloadToVertexBuffer(vlOglVisualContext* context)
{
    if (_vbo == -1 || !_vboNeedsUpdate)
        return;
    const uint32_t first = _indexMin;
    // The range may reach past the end of the array: with 100 vertices and a maximum of 5000, the
    // last vertex sent is 99.
    const uint32_t last = std::min<uint32_t>(_indexMax, _numVerts > 0 ? _numVerts - 1 : 0);
    // Emptied before the early return below, so a range that lies wholly past the end is dropped
    // instead of being tried at every draw.
    _indexMin = kEmptyRangeMin;
    _indexMax = 0;
    _vboNeedsUpdate = false;
    // The vertex count needs its own test: for an empty array the clamp above gives 0, and a range
    // starting at 0 would pass as one vertex.
    if (first > last || _numVerts == 0)
        return;
    const size_t stride = static_cast<size_t>(_vboStride);
    // Both ends belong to the range: 10 to 19 makes 10 vertices.
    const size_t vertices = last - first + 1;
    // The interleaved vertices go up in slices of a bounded size: a large array never needs a
    // second whole copy of itself beside the buffer.
    constexpr size_t kSliceVertices = 16384;
    // Zeroed once and reused by the slices. Components are written at the same places in each
    // slice, so padding and absent components stay zero.
    std::vector<unsigned char> block(std::min(vertices, kSliceVertices) * stride, 0);
    const vlVertexFormat format = _vertexFormat;
    const auto* positions = slotData<unsigned char>(kPositionSlot);
    const auto* colors = slotData<unsigned char>(kColorSlot);
    const auto* normals = slotData<unsigned char>(kNormalSlot);
    const size_t texBytes = 4 * format.getTextureCoordDimension();
    // With 40000 changed vertices the slices have 16384, 16384 and 7232 vertices.
    for (size_t start = 0; start < vertices; start += kSliceVertices)
    {
        const size_t slice = std::min(kSliceVertices, vertices - start);
        for (size_t k = 0; k < slice; ++k)
        {
            // `v` counts in the whole array and `k` in the slice: the source is read at `v`, the
            // scratch block is written at `k`.
            const size_t v = first + start + k;
            unsigned char* out = block.data() + k * stride;
            if (format.hasPositions() && positions != nullptr)
                std::memcpy(out + _vboPosOffset, positions + 12 * v, 12);
            for (unsigned set = 0; set < _vboTexOffset.count; ++set)
                if (const unsigned char* coords = texSet(set))
                    std::memcpy(out + getVBOTextureOffset(set), coords + texBytes * v, texBytes);
            if (format.hasVertexColors() && colors != nullptr)
                std::memcpy(out + _vboColorOffset, colors + 4 * v, 4);
            if (format.hasNormals() && normals != nullptr)
                std::memcpy(out + _vboNormOffset, normals + 12 * v, 12);
        }
        // The place in the buffer counts from vertex 0 of the array: with first 100, start 16384
        // and stride 32 the slice goes to byte 16484 * 32 = 527488.
        context->updateArrayBuffer(GL_ARRAY_BUFFER, _vbo,
                                   static_cast<long>((first + start) * stride),
                                   static_cast<long>(slice * stride), block.data());
    }
}

// The handle goes by reference and comes back as -1, so a later bind can make a new buffer.
void vlOglVertexArray1_1::deallocateBufferObject()
{
    vlOglVisualContext::releaseArrayBuffer(_vbo, _usageFlags);
}

// Tries the buffer first and falls back to the component blocks when the context refuses buffers,
// none could be made, it has no GL name, or the bind entry point is absent.
void vlOglVertexArray1_1::bindPointers(const VertexEnables& enables, int vertexOffset,
                                       int stageCount, vlOglVisualContext* context)
{
    if (context == nullptr)
        return;
    const bool buffers = vlOglVisualContext::arrayUsesBuffer(context, _usageFlags);
    unsigned name = 0;
    auto bind = glEntry<PFNGLBINDBUFFERPROC>(context->glProc(), GL_Proc::kBindBuffer);
    if (buffers)
    {
        // Creation comes first because it marks every vertex changed, so the upload that follows
        // fills a new buffer in the same call.
        allocateBufferObject(context);
        downloadToVertexBuffer(context);
        name = _vbo != -1 ? context->getNativeVBOHandle(_vbo) : 0;
        if (name != 0 && bind != nullptr)
            bind(GL_ARRAY_BUFFER, name);
    }
    const bool inBuffer = name != 0 && bind != nullptr;
    const vlVertexFormat format = _vertexFormat;
    // A negative offset counts as 0; converted to size_t as it is, it would become a huge one.
    const size_t offset = static_cast<size_t>(std::max(vertexOffset, 0));
    // A stride of 0 tells GL that the elements lie tightly packed, as they do in the component
    // blocks.
    const int stride = inBuffer ? _vboStride : 0;
    // An address in the buffer (offsets from its start) or in a component block.
    auto pointer = [&](int bufferOffset, const unsigned char* block,
                       size_t elementBytes) -> const void*
    {
        // While a buffer is bound, GL reads the pointer argument as a byte offset into it:
        // component offset 12, vertex offset 10 and stride 32 give 332.
        if (inBuffer)
            return reinterpret_cast<const void*>(static_cast<uintptr_t>(bufferOffset) +
                                                 offset * static_cast<size_t>(_vboStride));
        return block != nullptr ? block + offset * elementBytes : nullptr;
    };
    const auto* positions = slotData<unsigned char>(kPositionSlot);
    if (enables.position && (inBuffer || positions != nullptr))
        context->BindAndEnableVertexPointer(0, 3, GL_FLOAT, false, stride,
                                            pointer(_vboPosOffset, positions, 12));
    const unsigned dimension = format.getTextureCoordDimension();
    // Runs from the highest stage down, so when stage 0 is fed, its unit is the last one selected.
    // At most eight stages are visited.
    for (int stage = std::min(stageCount, 8) - 1; stage >= 0; --stage)
    {
        const unsigned char* coords = texSet(static_cast<unsigned>(stage));
        if (!enables.stage[stage] || coords == nullptr)
            continue;
        // The client texture unit steers the fixed-function coordinate arrays; GLSL attributes are
        // addressed by number and do not need it.
        if (!context->getDrawUsingGL2Shader())
            context->selectClientTextureUnit(stage);
        context->BindAndEnableVertexPointer(
            3 + stage, static_cast<int>(dimension), GL_FLOAT, false, stride,
            pointer(getVBOTextureOffset(static_cast<unsigned>(stage)), coords, 4 * dimension));
    }
    const auto* colors = slotData<unsigned char>(kColorSlot);
    // When the draw takes no colour per vertex, the colour array is switched off, so that colours
    // bound by an earlier draw are not read.
    if (enables.color && (inBuffer || colors != nullptr))
        context->BindAndEnableVertexPointer(2, 4, GL_UNSIGNED_BYTE, false, stride,
                                            pointer(_vboColorOffset, colors, 4));
    else
        context->UnbindAndDisableVertexAttrib(2);
    const auto* normals = slotData<unsigned char>(kNormalSlot);
    if (enables.normal && (inBuffer || normals != nullptr))
        context->BindAndEnableVertexPointer(1, 3, GL_FLOAT, false, stride,
                                            pointer(_vboNormOffset, normals, 12));
    // GL remembers the buffer with each pointer as it is set, so unbinding leaves the pointers
    // above intact and lets later calls pass plain memory addresses again.
    if (inBuffer)
        bind(GL_ARRAY_BUFFER, 0);
}

namespace
{

// The first three floats of four-float vectors.
std::vector<Math::vlVec3f> narrowed(const Math::vlVec4f* values, unsigned count)
{
    // Reads `count` vectors, so the block behind `values` has to hold at least that many.
    std::vector<Math::vlVec3f> result(count);
    for (unsigned v = 0; v < count; ++v)
        result[v] = Math::vlVec3f(values[v][0], values[v][1], values[v][2]);
    return result;
}

} // namespace

// Reads the initial copies and writes the component blocks, so each blend starts from the
// unblended shape and results do not pile up from frame to frame.
void vlOglVertexArray1_1::blendVertices(uint32_t generation, int count,
                                        const Math::vlMatrix44f* matrices,
                                        const Math::vlMatrix44f* inverseTransposes)
{
    if (generation == _blendIndex)
        return;
    // Stored before the checks below, so a call that finds nothing to blend also counts as done
    // for this generation.
    _blendIndex = generation;
    if (!isSoftwareBlended() || matrices == nullptr || count <= 0 || _numVerts == 0)
        return;
    const unsigned vertices = _numVerts;
    const unsigned stride = weightStride();
    const auto* weights = static_cast<const float*>(_blendWeights.data);
    const auto* indices = static_cast<const uint8_t*>(_blendIndices.data);
    if (weights == nullptr || indices == nullptr)
        return;
    // One matrix index per vertex for the one-weight form.
    std::vector<uint8_t> firstIndices(vertices);
    // Takes the first index of each vertex: with a stride of 4, vertex 3 reads entry 12.
    for (unsigned v = 0; v < vertices; ++v)
        firstIndices[v] = indices[static_cast<size_t>(v) * stride];
    const auto palette = static_cast<uint32_t>(count);
    auto* positions = slotData<Math::vlVec3f>(kPositionSlot);
    if (positions != nullptr && _initialPositions.data != nullptr)
    {
        const std::vector<Math::vlVec3f> source = narrowed(initial(_initialPositions), vertices);
        // The one-weight form gets no weights at all, only the first matrix index of each vertex.
        if (_vertexFormat.getBlendWeightCount() == 1)
            Math::vlVectorBlending::blendVectorsOneWeight(
                positions, source.data(), vertices, firstIndices.data(), matrices, palette, true);
        else
            Math::vlVectorBlending::blendVectors(positions, source.data(), vertices, weights,
                                                 indices, stride, matrices, palette, true);
    }
    // Without separate inverse transposes the position matrices serve for the directions too.
    const Math::vlMatrix44f* normalMatrices =
        inverseTransposes != nullptr ? inverseTransposes : matrices;
    // Normals, tangents and binormals follow the first matrix of their vertex, however many
    // weights the positions use.
    auto blendDirections = [&](const Core::vlMemoryRef& block, Math::vlVec3f* target)
    {
        if (block.data == nullptr || target == nullptr)
            return;
        const std::vector<Math::vlVec3f> source = narrowed(initial(block), vertices);
        Math::vlVectorBlending::blendVectorsOneWeight(
            target, source.data(), vertices, firstIndices.data(), normalMatrices, palette, false);
    };
    blendDirections(_initialNormals, slotData<Math::vlVec3f>(kNormalSlot));
    blendDirections(_initialTangents, slotData<Math::vlVec3f>(kTangentSlot));
    blendDirections(_initialBinormals, slotData<Math::vlVec3f>(kBinormalSlot));
    // The blocks now differ from the buffer, so the next bindPointers has to send every vertex.
    setVBODirty();
}

} // namespace Vor::Gfx
