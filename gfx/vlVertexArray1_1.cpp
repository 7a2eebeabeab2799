// The memory-resident vertex array: one block of the array's pool per component, the blend
// weights and indices interleaved per vertex, the conversion of the older stored form and the
// carrying over of data when the array is reconfigured.

#include "gfx/vlVertexArray.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMemoryPool.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{

// Keeps vertex components in pooled memory: a table of slots refers to one block per component,
// while blend weights and blend indices lie in two blocks of their own, interleaved per vertex and
// aligned to this boundary. allocateAbstractVertexArrayMemory sizes the blocks from _vertexFormat
// and _numVerts, so both fields and the table must be in place before it runs. The accessors
// compute addresses straight from those blocks and leave vertex numbers unchecked. makeConcrete
// turns older per-weight and per-index blocks into the interleaved form; reconfigure builds a
// second array, copies the shared data and takes over its blocks.
constexpr unsigned short kBlockAlignment = 16;

} // namespace

// The pool field is not persistent, so it is set again here once the base class has reset its own
// fields.
void vlVertexArray1_1::userResetFields(bool fromFile)
{
    vlVertexArray::userResetFields(fromFile);
    _memPool = getMemoryPool();
}

// Each set takes its own slot from 11 on, so a fifth set would land on 15, the point-sprite slot.
bool vlVertexArray1_1::formatFits(const vlVertexFormat& format)
{
    return format.getTextureCoordCount() <= kMostTextureSets;
}

Core::vlMemoryPool* vlVertexArray1_1::pool()
{
    if (_memPool == nullptr)
        _memPool = getMemoryPool();
    return _memPool;
}

// Null means either no memory or a request for 0 bytes; callers tell the two apart by looking at
// the size they asked for.
void* vlVertexArray1_1::allocateBlock(size_t bytes, bool aligned)
{
    if (bytes == 0)
        return nullptr;
    void* block = aligned ? Core::vlMemory::vlMallocAlignedFromPool(bytes, kBlockAlignment, pool())
                          : Core::vlMemory::vlMallocFromPool(bytes, pool());
    // Clearing is skipped when the caller has promised to write every component, so in that case
    // the block holds arbitrary bytes until it does.
    if (block != nullptr && !_filledInFull)
        std::memset(block, 0, bytes);
    return block;
}

// The table must exist. The old block goes first, so after a failure the slot is empty rather than
// still holding the former data.
bool vlVertexArray1_1::allocateSlot(unsigned index, size_t bytes)
{
    freeSlot(index);
    void* block = allocateBlock(bytes, false);
    if (block == nullptr && bytes > 0)
        return false;
    slot(index).data = block;
    // For slots the count is in bytes, unlike the blend weight block, whose count is in floats.
    slot(index).count = static_cast<uint32_t>(bytes);
    return true;
}

void vlVertexArray1_1::freeSlot(unsigned index)
{
    if (getRawVertexData() == nullptr)
        return;
    Core::vlMemory::vlFree(slot(index).data);
    // Emptying the entry keeps a later freeSlot or freeTable from releasing the same block twice.
    slot(index) = Core::vlMemoryRef();
}

bool vlVertexArray1_1::allocateTable()
{
    freeTable();
    return k_vdata->allocate(this, kSlotCount);
}

// The table holds the only references to its blocks, so they are released before it. The loop
// reads kSlotCount entries, which the table must therefore have. Blend blocks are not touched.
void vlVertexArray1_1::freeTable()
{
    Core::vlMemoryRef* table = getRawVertexData();
    if (table != nullptr)
        for (unsigned i = 0; i < kSlotCount; ++i)
            freeSlot(i);
    Core::vlMemory::vlFree(_vdata.data);
    _vdata = Core::vlMemoryRef();
}

// With no table at all, held is 0 and an empty full-size table is created.
void vlVertexArray1_1::checkVDataSize()
{
    pool();
    const size_t held = _vdata.data != nullptr ? Core::vlMemory::getBlockSize(_vdata.data) : 0;
    constexpr size_t kTableBlockBytes = kSlotCount * sizeof(Core::vlMemoryRef);
    if (held >= kTableBlockBytes)
        return;
    auto* grown = static_cast<Core::vlMemoryRef*>(Core::vlMemory::vlMallocAlignedFromPool(
        kTableBlockBytes, alignof(Core::vlMemoryRef), getMemoryPool()));
    // Without memory the old table stays in place, still short.
    if (grown == nullptr)
        return;
    for (unsigned i = 0; i < kSlotCount; ++i)
        grown[i] = Core::vlMemoryRef();
    // Moves the references, not the blocks, so only the old table itself is freed afterwards. held
    // is below the new size here, so the copy fits, and the entries behind it keep their empty
    // state.
    if (_vdata.data != nullptr)
        std::memcpy(static_cast<void*>(grown), _vdata.data, held);
    Core::vlMemory::vlFree(_vdata.data);
    _vdata.data = grown;
    _vdata.count = kSlotCount;
}

// The caller passes ok as true; a failure turns it false for good, and the byte total then still
// includes blocks that could not be had.
unsigned vlVertexArray1_1::allocateAbstractVertexArrayMemory(bool& ok)
{
    pool();
    const vlVertexFormat format = _vertexFormat;
    const size_t count = _numVerts;
    size_t total = 0;
    auto take = [&](unsigned index, size_t bytes)
    {
        // allocateSlot stands first so that it runs even after an earlier failure; with the
        // operands swapped, the remaining slots would keep their old blocks.
        ok = allocateSlot(index, bytes) && ok;
        total += bytes;
    };
    if (format.hasPositions())
        take(kPositionSlot, 12 * count);
    // With binormals or tangents the normal block has room for three 12-byte vectors per vertex:
    // 100 vertices take 3600 bytes instead of 1200. The separate binormal and tangent slots come
    // on top of that.
    if (format.hasNormals())
        take(kNormalSlot, (format.hasBinormals() || format.hasTangents() ? 36 : 12) * count);
    if (format.hasVertexColors())
        take(kColorSlot, 4 * count);
    const size_t weights = format.getBlendWeightCount();
    if (weights > 0)
    {
        size_t bytes = 4 * weights * count;
        // An existing block is kept with its contents and counted at its own size. A new one for
        // 100 vertices with 4 weights takes 1600 bytes and records 400 floats.
        if (_blendWeights.data == nullptr)
        {
            _blendWeights.data = allocateBlock(bytes, true);
            _blendWeights.count = static_cast<uint32_t>(weights * count);
            ok = ok && (_blendWeights.data != nullptr || bytes == 0);
        }
        else
            bytes = 4 * static_cast<size_t>(_blendWeights.count);
        total += bytes;
    }
    const size_t indices = format.getBlendIndexCount();
    if (indices > 0)
    {
        // An index is one byte, so the byte size and the entry count are the same number.
        size_t bytes = indices * count;
        if (_blendIndices.data == nullptr)
        {
            _blendIndices.data = allocateBlock(bytes, true);
            _blendIndices.count = static_cast<uint32_t>(bytes);
            ok = ok && (_blendIndices.data != nullptr || bytes == 0);
        }
        else
            bytes = _blendIndices.count;
        total += bytes;
    }
    // Four bytes per coordinate value: with dimension 2, 100 vertices need 800 bytes for each set.
    for (unsigned set = 0; set < format.getTextureCoordCount() && set < kMostTextureSets; ++set)
        take(kTextureSlot + set, count * 4 * format.getTextureCoordDimension());
    const unsigned sprites = allocatePointSpriteMemory();
    // The returned size does not reveal a failed allocation, so the slot itself is examined.
    ok = ok && (sprites == 0 || slot(kPointSpriteSlot).data != nullptr);
    const unsigned frames = allocateAbstractBiNormalsAndTangentsMemory();
    // With no vertices a slot rightly stays null, hence the exception for a count of 0.
    ok = ok && (!format.hasBinormals() || slot(kBinormalSlot).data != nullptr || count == 0) &&
         (!format.hasTangents() || slot(kTangentSlot).data != nullptr || count == 0);
    return static_cast<unsigned>(total) + sprites + frames;
}

// Leaves the table standing, for freeTable to release afterwards. The blend blocks lie outside the
// table and are freed even when there is none.
void vlVertexArray1_1::freeAbstractVertexArrayMemory()
{
    if (getRawVertexData() != nullptr)
    {
        freeSlot(kPositionSlot);
        freeSlot(kNormalSlot);
        freeSlot(kColorSlot);
        for (unsigned set = 0; set < kMostTextureSets; ++set)
            freeSlot(kTextureSlot + set);
        freePointSpriteMemory();
        freeAbstractBiNormalsAndTangentsMemory();
    }
    Core::vlMemory::vlFree(_blendWeights.data);
    _blendWeights = Core::vlMemoryRef();
    Core::vlMemory::vlFree(_blendIndices.data);
    _blendIndices = Core::vlMemoryRef();
}

// One size per vertex takes 4 bytes, two take 8. The answer is the size asked for, whether or not
// the allocation succeeded.
unsigned vlVertexArray1_1::allocatePointSpriteMemory()
{
    const unsigned sprites = _vertexFormat.getPointSpriteCoordCount();
    unsigned bytes = 0;
    if (sprites > 0)
    {
        bytes = 4 * sprites * _numVerts;
        allocateSlot(kPointSpriteSlot, bytes);
    }
    freeSlot(kSpriteCentreSlot);
    return bytes;
}

unsigned vlVertexArray1_1::allocateAbstractBiNormalsAndTangentsMemory()
{
    unsigned bytes = 0;
    if (_vertexFormat.hasBinormals())
    {
        allocateSlot(kBinormalSlot, 12 * _numVerts);
        bytes += 12 * _numVerts;
    }
    if (_vertexFormat.hasTangents())
    {
        allocateSlot(kTangentSlot, 12 * _numVerts);
        bytes += 12 * _numVerts;
    }
    return bytes;
}

void vlVertexArray1_1::freePointSpriteMemory()
{
    freeSlot(kSpriteCentreSlot);
    freeSlot(kPointSpriteSlot);
}

void vlVertexArray1_1::freeAbstractBiNormalsAndTangentsMemory()
{
    freeSlot(kBinormalSlot);
    freeSlot(kTangentSlot);
}

// Does nothing at this level; reconfigure calls it once the new data is in place.
void vlVertexArray1_1::cache() {}

unsigned vlVertexArray1_1::configure(unsigned fieldMask, unsigned count, unsigned usage,
                                     vlVisualContext* context)
{
    return configure(formatOfFieldMask(fieldMask), count, usage, context);
}

// Ignored when the block or the format's binormal flag is missing.
void vlVertexArray1_1::setBinormal(unsigned vertex, const Math::vlVec3f& binormal)
{
    if (auto* values = slotData<Math::vlVec3f>(kBinormalSlot);
        values != nullptr && _vertexFormat.hasBinormals())
        values[vertex] = binormal;
}

const Math::vlVec3f* vlVertexArray1_1::getBinormal(unsigned vertex) const
{
    auto* values = slotData<Math::vlVec3f>(kBinormalSlot);
    return values != nullptr && _vertexFormat.hasBinormals() ? values + vertex : nullptr;
}

// Leaves the output as it was when there is no binormal, so a caller should set a default first.
// The qualified call reads this class's slot even if a derived class overrides the pointer getter.
void vlVertexArray1_1::getBinormal(unsigned vertex, Math::vlVec3f& binormal) const
{
    if (const Math::vlVec3f* value = vlVertexArray1_1::getBinormal(vertex))
        binormal = *value;
}

void vlVertexArray1_1::setTangent(unsigned vertex, const Math::vlVec3f& tangent)
{
    if (auto* values = slotData<Math::vlVec3f>(kTangentSlot);
        values != nullptr && _vertexFormat.hasTangents())
        values[vertex] = tangent;
}

const Math::vlVec3f* vlVertexArray1_1::getTangent(unsigned vertex) const
{
    auto* values = slotData<Math::vlVec3f>(kTangentSlot);
    return values != nullptr && _vertexFormat.hasTangents() ? values + vertex : nullptr;
}

void vlVertexArray1_1::getTangent(unsigned vertex, Math::vlVec3f& tangent) const
{
    if (const Math::vlVec3f* value = vlVertexArray1_1::getTangent(vertex))
        tangent = *value;
}

void vlVertexArray1_1::setWeight(unsigned weight, unsigned vertex, float value)
{
    // The weights of a vertex lie side by side: with a stride of 4, weight 1 of vertex 2 is entry
    // 9.
    if (auto* weights = static_cast<float*>(_blendWeights.data))
        weights[vertex * weightStride() + weight] = value;
}

float vlVertexArray1_1::getWeight(unsigned weight, unsigned vertex) const
{
    const auto* weights = static_cast<const float*>(_blendWeights.data);
    return weights != nullptr ? weights[vertex * weightStride() + weight] : 0.0f;
}

// Replaces each vertex's last weight with what the others leave of 1: 0.5 and 0.3 give 0.2, while
// 0.8 and 0.4 exceed 1 and give 0. A single weight becomes 1.
void vlVertexArray1_1::validateBlendWeights()
{
    const unsigned count = _vertexFormat.getBlendWeightCount();
    auto* weights = static_cast<float*>(_blendWeights.data);
    if (count == 0 || weights == nullptr)
        return;
    for (unsigned v = 0; v < _numVerts; ++v)
    {
        float* vertex = weights + static_cast<size_t>(v) * weightStride();
        float sum = 0.0f;
        for (unsigned j = 0; j + 1 < count; ++j)
            sum += vertex[j];
        vertex[count - 1] = std::max(0.0f, 1.0f - sum);
    }
}

void vlVertexArray1_1::setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value)
{
    if (auto* indices = static_cast<unsigned char*>(_blendIndices.data))
        indices[vertex * indexStride() + index] = value;
}

unsigned char vlVertexArray1_1::getBlendMatrixIndex(unsigned index, unsigned vertex) const
{
    const auto* indices = static_cast<const unsigned char*>(_blendIndices.data);
    return indices != nullptr ? indices[vertex * indexStride() + index] : 0;
}

// Stores half extents, so a size of (4, 2) is kept as 2 and 1 and doubled again on reading. This
// overload needs a format with two sizes per vertex; the float one addresses a single entry per
// vertex.
void vlVertexArray1_1::setPointSpriteSize(unsigned vertex, Math::vlVec2f size)
{
    if (auto* sizes = slotData<float>(kPointSpriteSlot))
    {
        sizes[2 * vertex] = size[0] * 0.5f;
        sizes[2 * vertex + 1] = size[1] * 0.5f;
    }
}

void vlVertexArray1_1::setPointSpriteSize(unsigned vertex, float size)
{
    if (auto* sizes = slotData<float>(kPointSpriteSlot))
        sizes[vertex] = size * 0.5f;
}

void vlVertexArray1_1::getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const
{
    if (const auto* sizes = slotData<float>(kPointSpriteSlot))
        size = Math::vlVec2f(sizes[2 * vertex] * 2.0f, sizes[2 * vertex + 1] * 2.0f);
}

float vlVertexArray1_1::getPointSpriteSize(unsigned vertex) const
{
    const auto* sizes = slotData<float>(kPointSpriteSlot);
    return sizes != nullptr ? sizes[vertex] * 2.0f : 0.0f;
}

void vlVertexArray1_1::makeConcrete(Core::vlMetaObject* concreteMeta)
{
    vlVertexArray::makeConcrete(concreteMeta);
    // A nonzero field mask marks the older form. It is cleared below, so the conversion runs once.
    if (_vtype == 0)
        return;
    checkVDataSize();
    const vlVertexFormat format = formatOfFieldMask(_vtype);
    _vertexFormat = format;
    _vtype = 0;
    pool();
    // Fetched after checkVDataSize, which may have replaced the table.
    Core::vlMemoryRef* table = getRawVertexData();
    if (table == nullptr)
        return;
    const size_t count = _numVerts;
    const unsigned weights = format.getBlendWeightCount();
    if (weights > 0)
    {
        Core::vlMemory::vlFree(_blendWeights.data);
        auto* interleaved = static_cast<float*>(allocateBlock(4 * weights * count, true));
        _blendWeights.data = interleaved;
        _blendWeights.count = interleaved != nullptr ? static_cast<uint32_t>(weights * count) : 0;
        // Each older block holds one weight for consecutive vertices. With 2 weights, vertex 1 of
        // the second block moves to entry 1 * 2 + 1 = 3.
        for (unsigned j = 0; j < weights && j < 4; ++j)
        {
            const auto* block = static_cast<const float*>(table[kOlderWeightSlot + j].data);
            const size_t held = block != nullptr ? Core::vlMemory::getBlockSize(block) / 4 : 0;
            // The block's real length also limits the loop, as a stored block may be shorter than
            // the vertex count.
            for (size_t v = 0; interleaved != nullptr && v < count && v < held; ++v)
                interleaved[v * weights + j] = block[v];
            freeSlot(kOlderWeightSlot + j);
        }
    }
    const unsigned indices = format.getBlendIndexCount();
    if (indices > 0)
    {
        Core::vlMemory::vlFree(_blendIndices.data);
        auto* interleaved = static_cast<unsigned char*>(allocateBlock(indices * count, true));
        _blendIndices.data = interleaved;
        _blendIndices.count = interleaved != nullptr ? static_cast<uint32_t>(indices * count) : 0;
        // Same interleaving as for the weights, with one byte per entry, so the block size is
        // already the number of vertices held.
        for (unsigned j = 0; j < indices && j < 4; ++j)
        {
            const auto* block = static_cast<const unsigned char*>(table[kOlderIndexSlot + j].data);
            const size_t held = block != nullptr ? Core::vlMemory::getBlockSize(block) : 0;
            for (size_t v = 0; interleaved != nullptr && v < count && v < held; ++v)
                interleaved[v * indices + j] = block[v];
            freeSlot(kOlderIndexSlot + j);
        }
    }
}

// Works on a second array, so that a failed configure leaves this one unchanged.
unsigned vlVertexArray1_1::reconfigure(const vlVertexFormat& format, unsigned count, unsigned usage,
                                       vlVisualContext* context)
{
    vlVertexArray1_1* fresh = _instantiateFromPool(getMemoryPool());
    if (fresh == nullptr)
        return kConfigureFailed;
    fresh->_memPool = _memPool;
    const unsigned result = fresh->configure(format, count, usage, context);
    if (result == kConfigureFailed)
    {
        fresh->release();
        return result;
    }
    // Components missing from either format, and vertices beyond the smaller count, are not
    // carried over.
    const vlVertexFormat common = _vertexFormat & format;
    const unsigned keep = std::min(_numVerts, count);
    for (unsigned v = 0; v < keep; ++v)
        copyVertex(fresh, v, this, v, common);
    // Also gives vertices that received no data a complete weight set: if their weights are all 0,
    // the last becomes 1.
    fresh->validateBlendWeights();

    Core::vlMetaObject* self = vlVertexArray1_1::getClassMeta();
    // Both arrays go through makeAbstract before their fields are exchanged, and this one through
    // makeConcrete only when the new fields are in place.
    fresh->makeAbstract(self);
    makeAbstract(self);
    // The old data has been copied by now. Components go before the table, since freeing them
    // needs its entries.
    freeAbstractVertexArrayMemory();
    freeTable();

    _numVerts = fresh->_numVerts;
    _vdata = fresh->_vdata;
    _blendWeights = fresh->_blendWeights;
    _blendIndices = fresh->_blendIndices;
    _blendIndex = fresh->_blendIndex;
    _vertexFormat = fresh->_vertexFormat;
    _memPool = fresh->_memPool;
    // The blocks now belong to this array; emptying these fields keeps the release of fresh from
    // freeing them.
    fresh->_numVerts = 0;
    fresh->_vdata = Core::vlMemoryRef();
    fresh->_blendWeights = Core::vlMemoryRef();
    fresh->_blendIndices = Core::vlMemoryRef();

    makeConcrete(self);
    cache();
    fresh->release();
    return result;
}

} // namespace Vor::Gfx
