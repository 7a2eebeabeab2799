/*
 * Stores the vertex data of a mesh as separate component arrays and describes how those arrays
 * pack into one interleaved vertex buffer. When blending runs in software, positions, normals,
 * binormals and tangents also live in 16-byte initial arrays, and the accessors use those in
 * preference to the slot arrays. Setup runs through configure, or through makeConcrete for an
 * array turned from its abstract form; both size the blend blocks, clear unused weights and
 * compute the layout. Edits then widen a shared range of changed vertices and raise
 * _vboNeedsUpdate. A change of format, count or class drops the buffer object and marks the whole
 * array as changed.
 */
#include "gfx/vlOglVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglVertexArray1_1, vlVertexArray1_1,
                       &vlOglVertexArray1_1::arkRegisterInitialize, nullptr, nullptr)

void vlOglVertexArray1_1::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglVertexArray1_1);
    _Meta->setAbstractBaseGetter(&vlVertexArray1_1::getClassMetaSafe);
}

namespace
{
// The null entry ends the list, since the array is handed over without a count.
const Core::vlArkRegisterCall kvlNonRefCountedOglVertexArray1_1ListDependencies[] = {
    &vlOglVertexArray1_1::arkRegister, nullptr};

// Each initial element is four floats, 16 bytes, so an aligned block keeps every element aligned.
constexpr unsigned short kInitialAlignment = 16;

// Weights stored per vertex: four for one to four weights, else the format's count.
unsigned internalWeightsOf(const vlVertexFormat& format)
{
    // Two weights give 4, six give 6, and none gives 0, which the rest of the code takes as "no
    // blending data".
    const unsigned weights = format.getBlendWeightCount();
    return weights >= 1 && weights <= 4 ? 4 : weights;
}

} // namespace

VL_GFX_IMPLEMENT_CLASS(vlNonRefCountedOglVertexArray1_1List, Core::vlNonRefCountedObjectList,
                       nullptr, nullptr, kvlNonRefCountedOglVertexArray1_1ListDependencies)

unsigned vlOglVertexArray1_1::weightStride() const
{
    // The widened count rules once the blocks are laid out; while it is zero the format's own
    // count is the stride. The result counts elements, not bytes.
    return _internalWeightCount != 0 ? _internalWeightCount : _vertexFormat.getBlendWeightCount();
}

// Indices are widened together with the weights, so both blocks share _internalWeightCount and
// differ just in the fallback.
unsigned vlOglVertexArray1_1::indexStride() const
{
    return _internalWeightCount != 0 ? _internalWeightCount : _vertexFormat.getBlendIndexCount();
}

// Picks the first table entry strictly above the packed size, so 36 gives 48 and an exact 32 also
// gives 48. Past the table the same rule holds: 256 gives (256 + 16) & ~15 = 272.
int vlOglVertexArray1_1::strideOfPackedSize(int packed)
{
    static const int kStrides[] = {4, 8, 12, 16, 20, 24, 28, 32, 48, 64, 80, 96, 128, 192, 256};
    for (int stride : kStrides)
        if (stride > packed)
            return stride;
    // Wider vertices than the table knows: the packed size rounded up to 16 bytes.
    return (packed + 16) & ~15;
}

// Both ends are inclusive. The range can only grow here, so edits to vertices 3 and 90 leave 3 to
// 90 marked, including the untouched ones between.
void vlOglVertexArray1_1::markChanged(unsigned first, unsigned last)
{
    _indexMin = std::min(_indexMin, first);
    _indexMax = std::max(_indexMax, last);
    _vboNeedsUpdate = true;
}

void vlOglVertexArray1_1::setVBODirty()
{
    // With no vertices, _numVerts - 1 would wrap to the largest unsigned value and ruin the range,
    // so just the flag is set.
    if (_numVerts > 0)
        markChanged(0, _numVerts - 1);
    else
        _vboNeedsUpdate = true;
}

// Slots beyond the texture sets belong to other components, so a set past the limit yields null
// instead of their data. A set within the limit but without storage has to be handled by the
// caller as null too.
unsigned char* vlOglVertexArray1_1::texSet(unsigned set) const
{
    return set < kMostTextureSets ? slotData<unsigned char>(kTextureSlot + set) : nullptr;
}

int vlOglVertexArray1_1::getVBOTextureOffset(unsigned set) const
{
    // -1 means that the set has no place in the packed vertex. The table is filled by
    // setVBOVertexLayout, so the answer is only as fresh as the last layout.
    const auto* offsets = static_cast<const int32_t*>(_vboTexOffset.data);
    return offsets != nullptr && set < _vboTexOffset.count ? offsets[set] : -1;
}

// ---- memory -------------------------------------------------------------------------------

unsigned vlOglVertexArray1_1::allocateOwnMemory(bool& ok)
{
    // Relies on _numVerts, _vertexFormat and the blending flag being set already. For 100 vertices
    // with two weights, four are stored: each initial array takes 1600 bytes, the weights 4 * 4 *
    // 100 = 1600 and the indices 400.
    const vlVertexFormat format = _vertexFormat;
    const size_t count = _numVerts;
    _internalWeightCount = static_cast<uint8_t>(internalWeightsOf(format));
    // Without weights nothing is blended, so no initial arrays are needed and the slot arrays hold
    // the sole copy.
    if (_internalWeightCount == 0)
        return 0;
    unsigned total = 0;
    // Replaces a block and adds its size to the total. A failure clears ok but does not stop the
    // run, so the caller must test ok at the end. The count is in bytes here; the blend blocks get
    // theirs rewritten in elements below.
    auto take = [&](Core::vlMemoryRef& block, size_t bytes, bool aligned)
    {
        Core::vlMemory::vlFree(block.data);
        block.data = allocateBlock(bytes, aligned);
        block.count = static_cast<uint32_t>(block.data != nullptr ? bytes : 0);
        ok = ok && (block.data != nullptr || bytes == 0);
        total += static_cast<unsigned>(bytes);
    };
    // Initial arrays serve software blending alone; when a vertex shader blends, the slot arrays
    // suffice.
    if (!_vertexShaderBlendingEnabled)
    {
        if (format.hasPositions())
            take(_initialPositions, 16 * count, true);
        if (format.hasNormals())
            take(_initialNormals, 16 * count, true);
        if (format.hasTangents())
            take(_initialTangents, 16 * count, true);
        if (format.hasBinormals())
            take(_initialBinormals, 16 * count, true);
        // The fourth component is set to 1 once for the whole block; writeInitial keeps it at 1 on
        // later writes.
        for (Core::vlMemoryRef* block :
             {&_initialPositions, &_initialNormals, &_initialTangents, &_initialBinormals})
            for (size_t v = 0; block->data != nullptr && v < count; ++v)
                initial(*block)[v][3] = 1.0f;
    }
    // The blend blocks are counted by the base, which finds them allocated.
    unsigned initialBytes = total;
    // A format without blend indices still gets an index block, so its one byte per stored weight
    // is added here: 400 bytes for 100 vertices with four stored weights.
    if (format.getBlendIndexCount() == 0)
        initialBytes += static_cast<unsigned>(_internalWeightCount * count);
    if (_blendWeights.data == nullptr)
        take(_blendWeights, 4 * _internalWeightCount * count, true);
    // Counted in elements, not bytes, because relayoutBlendBlocks divides this by the vertex count
    // to find the stored weights per vertex.
    _blendWeights.count = static_cast<uint32_t>(_internalWeightCount * count);
    if (_blendIndices.data == nullptr)
        take(_blendIndices, static_cast<size_t>(_internalWeightCount) * count, true);
    _blendIndices.count = static_cast<uint32_t>(_internalWeightCount * count);
    return initialBytes;
}

// Releases just the four initial arrays; the blend blocks are not touched here. Resetting each
// reference matters because the accessors test its data pointer to choose between initial and slot
// arrays.
void vlOglVertexArray1_1::freeOwnMemory()
{
    for (Core::vlMemoryRef* block :
         {&_initialPositions, &_initialNormals, &_initialTangents, &_initialBinormals})
    {
        Core::vlMemory::vlFree(block->data);
        *block = Core::vlMemoryRef();
    }
}

// Changes how many weights and indices each vertex occupies while keeping the existing values.
// Going from two to four weights, vertex 5 moves from byte 40 to byte 80 of the weight block and
// its 8 bytes are copied. The added places are not filled here, so clearSpareWeights must follow.
void vlOglVertexArray1_1::relayoutBlendBlocks(unsigned wanted)
{
    const size_t count = _numVerts;
    auto relayout = [&](Core::vlMemoryRef& block, size_t elementBytes)
    {
        if (block.data == nullptr || count == 0 || wanted == 0)
            return;
        // The old stride is derived from the element count: 200 elements for 100 vertices means
        // two per vertex.
        const size_t stored = block.count / count;
        if (stored == wanted || stored == 0)
            return;
        auto* widened =
            static_cast<unsigned char*>(allocateBlock(elementBytes * wanted * count, true));
        if (widened == nullptr)
            return;
        const auto* old = static_cast<const unsigned char*>(block.data);
        // Narrowing keeps the leading elements and drops the rest; widening copies all that were
        // stored.
        const size_t kept = std::min<size_t>(stored, wanted) * elementBytes;
        for (size_t v = 0; v < count; ++v)
            std::memcpy(widened + v * wanted * elementBytes, old + v * stored * elementBytes, kept);
        Core::vlMemory::vlFree(block.data);
        block.data = widened;
        block.count = static_cast<uint32_t>(wanted * count);
    };
    relayout(_blendWeights, 4);
    relayout(_blendIndices, 1);
    _internalWeightCount = static_cast<uint8_t>(wanted);
}

// Zeroes the places between the format's weight count and the stored stride, so padding cannot
// pull a vertex towards a bone. With two weights stored as four, places 2 and 3 of each vertex are
// cleared. It must run after the stride is settled, since it steps through the blocks by
// weightStride.
void vlOglVertexArray1_1::clearSpareWeights()
{
    const unsigned stride = weightStride();
    const unsigned weights = _vertexFormat.getBlendWeightCount();
    // Index padding is cleared only if the format itself has indices.
    const bool indices = _vertexFormat.getBlendIndexCount() > 0;
    auto* weightData = static_cast<float*>(_blendWeights.data);
    auto* indexData = static_cast<unsigned char*>(_blendIndices.data);
    for (unsigned v = 0; v < _numVerts; ++v)
        for (unsigned j = weights; j < stride; ++j)
        {
            if (weightData != nullptr)
                weightData[v * stride + j] = 0.0f;
            if (indices && indexData != nullptr)
                indexData[v * stride + j] = 0;
        }
}

// Works only on an array without vertices; an array already in use goes through reconfigure.
// Returns the bytes reserved, table included, or kConfigureFailed.
unsigned vlOglVertexArray1_1::configure(const vlVertexFormat& format, unsigned count,
                                        unsigned usage, vlVisualContext* context)
{
    // More texture sets than the table holds would overwrite the sprite slots.
    if (_numVerts != 0 || !formatFits(format))
        return kConfigureFailed;
    // Count and format go in before any allocation because the allocation helpers read them from
    // the members.
    _numVerts = count;
    _vertexFormat = format;
    _usageFlags = usage;
    if (!allocateTable())
    {
        // Back to zero, so that a later configure call is not refused as already set up.
        _numVerts = 0;
        return kConfigureFailed;
    }
    bool ok = true;
    // Own memory comes before the base's, as the base expects to find the blend blocks in place.
    // Both share ok, so one test covers every allocation.
    const unsigned own = allocateOwnMemory(ok);
    const unsigned base = allocateAbstractVertexArrayMemory(ok);
    if (!ok)
    {
        // Out of memory: the array stays without vertices.
        freeOwnMemory();
        freeAbstractVertexArrayMemory();
        freeTable();
        _numVerts = 0;
        _internalWeightCount = 0;
        return kConfigureFailed;
    }
    // Needs the blocks and _internalWeightCount from the steps above.
    clearSpareWeights();
    setVBOVertexLayout();
    (void)context;
    deallocateBufferObject();
    setVBODirty();
    _vertexBytes = own + base + kTableBytes;
    return _vertexBytes;
}

unsigned vlOglVertexArray1_1::reconfigure(const vlVertexFormat& format, unsigned count,
                                          unsigned usage, vlVisualContext* context)
{
    // Checked before anything is torn down, so a refused format leaves the array and its buffer
    // object as they were.
    if (!formatFits(format))
        return kConfigureFailed;
    deallocateBufferObject();
    const unsigned result = vlVertexArray1_1::reconfigure(format, count, usage, context);
    // The offsets and stride depend on format and count, so they are recomputed after the base has
    // run, whatever it returned.
    setVBOVertexLayout();
    setVBODirty();
    return result;
}

// The class's own blocks go first and the base's userDestruct runs last, after the count and the
// offset table have been reset.
void vlOglVertexArray1_1::userDestruct()
{
    freeOwnMemory();
    freeAbstractVertexArrayMemory();
    freeTable();
    _numVerts = 0;
    Core::vlMemory::vlFree(_vboTexOffset.data);
    _vboTexOffset = Core::vlMemoryRef();
    deallocateBufferObject();
    vlVertexArray1_1::userDestruct();
}

// Fills the initial arrays from the slot arrays, widening each 12-byte vector to 16 bytes with a
// fourth component of 1. Earlier initial arrays are freed first, so it can be called again. A
// component that is absent, or whose allocation fails, ends with an empty block, and its accessors
// then fall back to the slot.
void vlOglVertexArray1_1::createInitialArrays()
{
    const size_t count = _numVerts;
    auto copy = [&](Core::vlMemoryRef& block, const Math::vlVec3f* source)
    {
        Core::vlMemory::vlFree(block.data);
        block = Core::vlMemoryRef();
        if (source == nullptr || count == 0)
            return;
        block.data = Core::vlMemory::vlMallocAlignedFromPool(16 * count, kInitialAlignment, pool());
        if (block.data == nullptr)
            return;
        block.count = static_cast<uint32_t>(16 * count);
        for (size_t v = 0; v < count; ++v)
            initial(block)[v] = Math::vlVec4f(source[v][0], source[v][1], source[v][2], 1.0f);
    };
    copy(_initialPositions, slotData<Math::vlVec3f>(kPositionSlot));
    copy(_initialNormals,
         _vertexFormat.hasNormals() ? slotData<Math::vlVec3f>(kNormalSlot) : nullptr);
    copy(_initialBinormals,
         _vertexFormat.hasBinormals() ? slotData<Math::vlVec3f>(kBinormalSlot) : nullptr);
    copy(_initialTangents,
         _vertexFormat.hasTangents() ? slotData<Math::vlVec3f>(kTangentSlot) : nullptr);
}

// The reverse of createInitialArrays: writes the first three components back to the slots and
// frees the initial arrays. Afterwards the accessors read the slots, which again hold the source
// values.
void vlOglVertexArray1_1::restoreInitialArrays()
{
    auto restore = [&](Core::vlMemoryRef& block, Math::vlVec3f* target)
    {
        if (block.data != nullptr && target != nullptr)
            for (unsigned v = 0; v < _numVerts; ++v)
                target[v] =
                    Math::vlVec3f(initial(block)[v][0], initial(block)[v][1], initial(block)[v][2]);
        Core::vlMemory::vlFree(block.data);
        block = Core::vlMemoryRef();
    };
    restore(_initialPositions, slotData<Math::vlVec3f>(kPositionSlot));
    restore(_initialNormals, slotData<Math::vlVec3f>(kNormalSlot));
    restore(_initialBinormals, slotData<Math::vlVec3f>(kBinormalSlot));
    restore(_initialTangents, slotData<Math::vlVec3f>(kTangentSlot));
}

// Derives the size from the format alone, not from the blocks held. With positions, normals, two
// weights and two indices, a vertex counts 12 + 12 + (8 + 12 + 12) + 2 = 58 bytes, so 100 vertices
// give 5800 plus 32 extra.
unsigned vlOglVertexArray1_1::estimatedSize() const
{
    const vlVertexFormat format = _vertexFormat;
    const unsigned count = _numVerts;
    unsigned perVertex = 0;
    unsigned extra = 0;
    if (format.hasPositions())
        perVertex += 12;
    if (format.hasNormals())
        perVertex += format.hasBinormals() || format.hasTangents() ? 36 : 12;
    if (format.hasVertexColors())
        perVertex += 4;
    if (const unsigned weights = format.getBlendWeightCount())
    {
        perVertex += 4 * weights + (format.hasNormals() ? 12 : 0) + 12;
        extra += 16;
    }
    if (const unsigned indices = format.getBlendIndexCount())
    {
        perVertex += indices;
        extra += 16;
    }
    perVertex += 8 * format.getTextureCoordCount() + 4 * format.getPointSpriteCoordCount();
    return perVertex * count + extra;
}

void vlOglVertexArray1_1::makeConcrete(Core::vlMetaObject* concreteMeta)
{
    checkVDataSize();
    // The base conversion runs only when the concrete class asked for is vlVertexArray's own; the
    // steps below run in either case.
    if (concreteMeta == vlVertexArray::getClassMeta())
        vlVertexArray1_1::makeConcrete(concreteMeta);
    _vertexBytes = estimatedSize();
    // An array coming from its abstract form may store just the format's own weights, so the
    // blocks are widened before clearSpareWeights steps through them with the new stride.
    relayoutBlendBlocks(internalWeightsOf(_vertexFormat));
    if (!_vertexShaderBlendingEnabled && _vertexFormat.getBlendWeightCount() > 0)
        createInitialArrays();
    clearSpareWeights();
    deallocateBufferObject();
    setVBOVertexLayout();
    setVBODirty();
}

void vlOglVertexArray1_1::makeAbstract(Core::vlMetaObject* abstractMeta)
{
    // Must come before the base call, so that the slot arrays carry the source vectors when the
    // array turns abstract.
    restoreInitialArrays();
    deallocateBufferObject();
    setVBODirty();
    vlVertexArray1_1::makeAbstract(abstractMeta);
}

// ---- accessors ----------------------------------------------------------------------------

namespace
{

void writeInitial(Math::vlVec4f* values, unsigned vertex, const Math::vlVec3f& v)
{
    values[vertex] = Math::vlVec4f(v[0], v[1], v[2], 1.0f);
}

// Views the first three floats of a 16-byte element as a three-float vector. The pointer is good
// for that one vertex: adding 1 to it would land on the fourth component, not on the next vertex.
const Math::vlVec3f* readInitial(const Math::vlVec4f* values, unsigned vertex)
{
    return reinterpret_cast<const Math::vlVec3f*>(values + vertex);
}

} // namespace

// Writes to the initial array under software blending and to the slot otherwise, and marks the
// vertex in both cases. Without storage the call does nothing. The index is not checked, so it
// must be below _numVerts.
void vlOglVertexArray1_1::setPosition(unsigned vertex, const Math::vlVec3f& position)
{
    if (isSoftwareBlended() && _initialPositions.data != nullptr)
        writeInitial(initial(_initialPositions), vertex, position);
    else if (auto* values = slotData<Math::vlVec3f>(kPositionSlot))
        values[vertex] = position;
    else
        return;
    markChanged(vertex, vertex);
}

// Returns the source value, which under software blending is the initial one. Neighbouring
// vertices are then 16 bytes apart instead of 12, so ask for each vertex separately.
const Math::vlVec3f* vlOglVertexArray1_1::getPosition(unsigned vertex) const
{
    if (isSoftwareBlended() && _initialPositions.data != nullptr)
        return readInitial(initial(_initialPositions), vertex);
    auto* values = slotData<Math::vlVec3f>(kPositionSlot);
    return values != nullptr ? values + vertex : nullptr;
}

void vlOglVertexArray1_1::getPosition(unsigned vertex, Math::vlVec3f& position) const
{
    // If there are no positions, the output keeps whatever the caller had in it.
    if (const Math::vlVec3f* value = getPosition(vertex))
        position = *value;
}

// Follows the same choice of array as setPosition, but tests the normals' own block, so one
// component can sit in an initial array while another uses its slot.
void vlOglVertexArray1_1::setNormal(unsigned vertex, const Math::vlVec3f& normal)
{
    if (isSoftwareBlended() && _initialNormals.data != nullptr)
        writeInitial(initial(_initialNormals), vertex, normal);
    else if (auto* values = slotData<Math::vlVec3f>(kNormalSlot))
        values[vertex] = normal;
    else
        return;
    markChanged(vertex, vertex);
}

const Math::vlVec3f* vlOglVertexArray1_1::getNormal(unsigned vertex) const
{
    if (isSoftwareBlended() && _initialNormals.data != nullptr)
        return readInitial(initial(_initialNormals), vertex);
    auto* values = slotData<Math::vlVec3f>(kNormalSlot);
    return values != nullptr ? values + vertex : nullptr;
}

void vlOglVertexArray1_1::getNormal(unsigned vertex, Math::vlVec3f& normal) const
{
    if (const Math::vlVec3f* value = getNormal(vertex))
        normal = *value;
}

// The initial write does not mark the vertex as changed; binormals have no place in the packed
// layout built by setVBOVertexLayout.
void vlOglVertexArray1_1::setBinormal(unsigned vertex, const Math::vlVec3f& binormal)
{
    if (isSoftwareBlended() && _initialBinormals.data != nullptr)
        writeInitial(initial(_initialBinormals), vertex, binormal);
    else
        vlVertexArray1_1::setBinormal(vertex, binormal);
}

const Math::vlVec3f* vlOglVertexArray1_1::getBinormal(unsigned vertex) const
{
    if (isSoftwareBlended() && _initialBinormals.data != nullptr)
        return readInitial(initial(_initialBinormals), vertex);
    return vlVertexArray1_1::getBinormal(vertex);
}

void vlOglVertexArray1_1::getBinormal(unsigned vertex, Math::vlVec3f& binormal) const
{
    if (const Math::vlVec3f* value = getBinormal(vertex))
        binormal = *value;
}

// Handled like setBinormal: tangents are not part of the packed layout either, so the initial
// write marks nothing.
void vlOglVertexArray1_1::setTangent(unsigned vertex, const Math::vlVec3f& tangent)
{
    if (isSoftwareBlended() && _initialTangents.data != nullptr)
        writeInitial(initial(_initialTangents), vertex, tangent);
    else
        vlVertexArray1_1::setTangent(vertex, tangent);
}

const Math::vlVec3f* vlOglVertexArray1_1::getTangent(unsigned vertex) const
{
    if (isSoftwareBlended() && _initialTangents.data != nullptr)
        return readInitial(initial(_initialTangents), vertex);
    return vlVertexArray1_1::getTangent(vertex);
}

void vlOglVertexArray1_1::getTangent(unsigned vertex, Math::vlVec3f& tangent) const
{
    if (const Math::vlVec3f* value = getTangent(vertex))
        tangent = *value;
}

void vlOglVertexArray1_1::setColor(unsigned vertex, const Math::vlVec4f& color)
{
    setColor(vertex, color.packColor(static_cast<Math::VL_MATH_COLORSPACE_FORMAT>(1)));
}

// Colours have no initial array, so the slot is written directly, whether or not blending is in
// software.
void vlOglVertexArray1_1::setColor(unsigned vertex, unsigned color)
{
    if (auto* values = slotData<uint32_t>(kColorSlot))
    {
        values[vertex] = color;
        markChanged(vertex, vertex);
    }
}

void vlOglVertexArray1_1::getColor(unsigned vertex, Math::vlVec4f& color) const
{
    const unsigned packed = getColor(vertex);
    // The lowest byte becomes component 0. For 0x80FF0040 the result is about 0.25, 0, 1 and 0.5.
    // An array without colours reads as packed 0, so all four components become 0.
    for (int i = 0; i < 4; ++i)
        color[i] = static_cast<float>((packed >> (8 * i)) & 0xFFu) * (1.0f / 255.0f);
}

unsigned vlOglVertexArray1_1::getColor(unsigned vertex) const
{
    const auto* values = slotData<uint32_t>(kColorSlot);
    return values != nullptr ? values[vertex] : 0;
}

namespace
{

// Writes `n` given components into a stored coordinate of `dimension` floats, padding r with
// 0 and q with 1.
void storeCoordinate(float* target, unsigned dimension, const float* value, unsigned n)
{
    // Two values stored into four floats give s, t, 0, 1; three values stored into two floats lose
    // the third.
    for (unsigned i = 0; i < dimension; ++i)
        target[i] = i < n ? value[i] : (i == 3 ? 1.0f : 0.0f);
}

// Reads a stored coordinate into `n` components, padding with zeros.
void loadCoordinate(const float* source, unsigned dimension, float* value, unsigned n)
{
    // Padding is zero even for the fourth component, unlike in storeCoordinate, so reading a
    // two-float coordinate into four gives s, t, 0, 0.
    for (unsigned i = 0; i < n; ++i)
        value[i] = i < dimension ? source[i] : 0.0f;
}

} // namespace

// Generates a setter and getter for one value type. The stored dimension sets the step between
// vertices, while n is the number of floats in the caller's value, so any type works with any
// stored format. The getter leaves its output alone if the set has no data, and its const_cast
// writes only to the caller's non-const value.
#define VL_OGL_TEXTURE_COORD_ACCESSORS(Type, n, valuePointer)                                      \
    void vlOglVertexArray1_1::setTextureCoord(unsigned set, unsigned vertex, const Type& value)    \
    {                                                                                              \
        const unsigned dimension = _vertexFormat.getTextureCoordDimension();                       \
        if (auto* data = reinterpret_cast<float*>(texSet(set)))                                    \
        {                                                                                          \
            storeCoordinate(data + static_cast<size_t>(vertex) * dimension, dimension,             \
                            valuePointer, n);                                                      \
            markChanged(vertex, vertex);                                                           \
        }                                                                                          \
    }                                                                                              \
    void vlOglVertexArray1_1::getTextureCoord(unsigned set, unsigned vertex, Type& value) const    \
    {                                                                                              \
        const unsigned dimension = _vertexFormat.getTextureCoordDimension();                       \
        if (const auto* data = reinterpret_cast<const float*>(texSet(set)))                        \
            loadCoordinate(data + static_cast<size_t>(vertex) * dimension, dimension,              \
                           const_cast<float*>(valuePointer), n);                                   \
    }

VL_OGL_TEXTURE_COORD_ACCESSORS(Math::vlVec4f, 4, value.getValue())
VL_OGL_TEXTURE_COORD_ACCESSORS(Math::vlVec3f, 3, value.getValue())
VL_OGL_TEXTURE_COORD_ACCESSORS(float, 1, &value)
VL_OGL_TEXTURE_COORD_ACCESSORS(Math::vlVec2f, 2, value.getValue())

#undef VL_OGL_TEXTURE_COORD_ACCESSORS

namespace
{

// Gives direct access without conversion, so the stored type must equal the wanted one; otherwise
// the step of sizeof(T) would not match the data and null is returned. Use getTextureCoord where
// the format may differ.
template <class T>
const T* typedCoordinate(const unsigned char* data, VL_GFX_TEXTURE_COORD_TYPE stored,
                         VL_GFX_TEXTURE_COORD_TYPE wanted, unsigned vertex)
{
    return data != nullptr && stored == wanted ? reinterpret_cast<const T*>(data) + vertex
                                               : nullptr;
}

} // namespace

const Math::vlVec2f* vlOglVertexArray1_1::getTextureCoordST(unsigned set, unsigned vertex) const
{
    return typedCoordinate<Math::vlVec2f>(texSet(set), _vertexFormat.getTextureCoordType(),
                                          VL_GFX_TEXTURE_COORD_TYPE_ST, vertex);
}

const float* vlOglVertexArray1_1::getTextureCoordS(unsigned set, unsigned vertex) const
{
    return typedCoordinate<float>(texSet(set), _vertexFormat.getTextureCoordType(),
                                  VL_GFX_TEXTURE_COORD_TYPE_S, vertex);
}

const Math::vlVec3f* vlOglVertexArray1_1::getTextureCoordSTR(unsigned set, unsigned vertex) const
{
    return typedCoordinate<Math::vlVec3f>(texSet(set), _vertexFormat.getTextureCoordType(),
                                          VL_GFX_TEXTURE_COORD_TYPE_STR, vertex);
}

const Math::vlVec4f* vlOglVertexArray1_1::getTextureCoordSTRQ(unsigned set, unsigned vertex) const
{
    return typedCoordinate<Math::vlVec4f>(texSet(set), _vertexFormat.getTextureCoordType(),
                                          VL_GFX_TEXTURE_COORD_TYPE_STRQ, vertex);
}

// ---- editing ------------------------------------------------------------------------------

void vlOglVertexArray1_1::getEditableComponent(vlComponentEditInfo* info, unsigned)
{
    // Returns before _editCount is raised, so a call with null must not be paired with a commit.
    if (info == nullptr)
        return;
    // A count of 0 asks for everything from first to the end. With 100 vertices and first at 30 it
    // becomes 70; a first past the end leaves 0.
    if (info->count == 0)
        info->count = _numVerts > info->first ? _numVerts - info->first : 0;
    const size_t first = info->first;
    const unsigned index = info->component.getIndex();
    const bool blended = !_vertexShaderBlendingEnabled && _vertexFormat.getBlendWeightCount() > 0;
    unsigned char* data = nullptr;
    unsigned stride = 0;
    // Points into the initial array or the slot, by the same choice as the accessors. The caller
    // must step by the reported stride, 16 or 12, and not assume packed vectors.
    auto vectorOf = [&](const Core::vlMemoryRef& initialBlock, unsigned slotIndex)
    {
        if (blended && initialBlock.data != nullptr)
        {
            data = static_cast<unsigned char*>(initialBlock.data) + 16 * first;
            stride = 16;
        }
        else if (auto* block = slotData<unsigned char>(slotIndex))
        {
            data = block + 12 * first;
            stride = 12;
        }
    };
    switch (info->component.getType())
    {
    case VL_GFX_POSITION:
        vectorOf(_initialPositions, kPositionSlot);
        break;
    case VL_GFX_NORMAL:
        vectorOf(_initialNormals, kNormalSlot);
        break;
    case VL_GFX_BINORMAL:
        vectorOf(_initialBinormals, kBinormalSlot);
        break;
    case VL_GFX_TANGENT:
        vectorOf(_initialTangents, kTangentSlot);
        break;
    case VL_GFX_COLOR:
        if (auto* block = slotData<unsigned char>(kColorSlot))
            data = block + 4 * first;
        stride = 4;
        break;
    case VL_GFX_TEXTURE_COORD:
        stride = 4 * _vertexFormat.getTextureCoordDimension();
        if (unsigned char* block = texSet(index))
            data = block + stride * first;
        break;
    case VL_GFX_BLEND_WEIGHT:
        // The data pointer starts at the requested weight while the stride spans all stored
        // weights. For weight 1 from vertex 10 with four stored, the start is 4 * (10 * 4 + 1) =
        // 164 bytes and the step is 16.
        stride = 4 * weightStride();
        if (_blendWeights.data != nullptr)
            data = static_cast<unsigned char*>(_blendWeights.data) +
                   4 * (first * weightStride() + index);
        break;
    case VL_GFX_BLEND_INDEX:
        stride = indexStride();
        if (_blendIndices.data != nullptr)
            data = static_cast<unsigned char*>(_blendIndices.data) + first * indexStride() + index;
        break;
    case VL_GFX_POINT_SPRITE_SIZE:
        stride = 4;
        if (auto* block = slotData<unsigned char>(kPointSpriteSlot))
            data = block + 4 * (first + index);
        break;
    default:
        break;
    }
    // Null data tells the caller that the component is absent; the stride can be nonzero even
    // then, so test the pointer.
    info->data = data;
    info->stride = stride;
    info->platform[1] = 0;
    // Counted even when no data was found, so every call with a valid info needs its matching
    // commitComponentEdits.
    ++_editCount;
}

void vlOglVertexArray1_1::commitComponentEdits(const vlComponentEditInfo& info,
                                               unsigned commitFlags)
{
    if ((commitFlags & VL_GFX_COMMIT_UNCHANGED) == 0)
    {
        // A count of 0 again means up to the last vertex. First 10 with count 5 marks vertices 10
        // to 14, and an empty range marks nothing, which avoids a wrapped end.
        const unsigned count =
            info.count != 0 ? info.count : (_numVerts > info.first ? _numVerts - info.first : 0);
        if (count > 0)
            markChanged(info.first, info.first + count - 1);
    }
    // Runs for unchanged commits too, since they also end an edit; the test keeps the counter from
    // going below zero.
    if (_editCount > 0)
        --_editCount;
}

// ---- layout -------------------------------------------------------------------------------

void vlOglVertexArray1_1::setVBOVertexLayout()
{
    const vlVertexFormat format = _vertexFormat;
    const unsigned sets = std::min<unsigned>(format.getTextureCoordCount(), kMostTextureSets);
    Core::vlMemory::vlFree(_vboTexOffset.data);
    _vboTexOffset = Core::vlMemoryRef();
    if (sets > 0)
    {
        _vboTexOffset.data = Core::vlMemory::vlMallocFromPool(sets * sizeof(int32_t), pool());
        // If the table cannot be allocated its count stays 0, so the loop below reserves no room
        // for texture sets and getVBOTextureOffset reports -1 for them.
        _vboTexOffset.count = _vboTexOffset.data != nullptr ? sets : 0;
    }
    int offset = 0;
    _vboPosOffset = 0;
    if (format.hasPositions())
        offset += 12;
    auto* texOffsets = static_cast<int32_t*>(_vboTexOffset.data);
    for (unsigned set = 0; set < _vboTexOffset.count; ++set)
    {
        texOffsets[set] = offset;
        offset += 4 * static_cast<int>(format.getTextureCoordDimension());
    }
    // The offset is recorded even if the format has no colours, and then equals that of the next
    // component. Check the format before using it; the normal offset behaves the same way.
    _vboColorOffset = offset;
    if (format.hasVertexColors())
        offset += 4;
    _vboNormOffset = offset;
    if (format.hasNormals())
        offset += 12;
    _vboStride = strideOfPackedSize(offset);
    _vboDataSize = static_cast<int32_t>(_numVerts) * _vboStride;
}

} // namespace Vor::Gfx
