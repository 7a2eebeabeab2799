/*
 * Keeps two copies of a vertex or index array and lets the caller edit one while the other holds
 * the state from before the last swap. Range records note which elements are current in which
 * copy, one mask bit per copy, so data is carried across only for stretches that are read or about
 * to be swapped. Single-element writes first gather in a pending run, which has to be flushed into
 * the records before these are consulted. Count, format and usage follow the same idea:
 * _configInvalid has a bit for each copy that must still take them over, and validateConfig does
 * so before they are used. Swapping first completes the write copy, then exchanges the roles.
 */
#include "gfx/vlPingPongArrays.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "gfx/vlValidRanges.h"

#include <cstring>

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlPingPongVertexArrayDependencies[] = {&vlVertexArray::arkRegister,
                                                                      nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPingPongVertexArray, vlVertexArray,
                       &vlPingPongVertexArray::arkRegisterInitialize, nullptr,
                       kvlPingPongVertexArrayDependencies)

Core::vlMetaEnum* vlPingPongVertexArray::getCOMPONENT_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(COMPONENT_TYPE, vlPingPongVertexArray_COMPONENT_TYPE_LIST);
}

void vlPingPongVertexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPingPongVertexArray);
}

// Sets up two empty arrays from this object's pool, with array 0 as the write side. An array left
// from an earlier construction is released before its pointer is overwritten.
void vlPingPongVertexArray::userConstruct()
{
    vlVertexArray::userConstruct();
    for (vlVertexArray*& array : _vertexArrays)
    {
        Core::vlObject::release(array);
        array = vlVertexArray::_instantiateFromPool(getMemoryPool());
    }
    _writeIndex = 0;
    _writeArray = _vertexArrays[0];
    // Filled in by swapPingPong. Code that needs the other array earlier takes it from
    // _vertexArrays by getReadIndex.
    _readArray = nullptr;
    // Both arrays still have to take over a configuration.
    _configInvalid = 3;
    // A negative first entry means that the component has no pending run.
    for (int32_t& bound : _curValidRange)
        bound = -1;
    _validRanges = _validRangesBuf;
    for (int c = 0; c < NUM_COMPONENTS; ++c)
    {
        // The records lie in a plain buffer, so each is given an empty state and this object's
        // pool before ranges are added to it.
        rangesOf(c) = vlValidRangeArray{};
        rangesOf(c).pool = getMemoryPool();
    }
    _componentMask = 0;
}

// _writeArray and _readArray are aliases of entries in _vertexArrays, taken without a reference of
// their own, so they are cleared and not released. The range storage is freed before the base
// class is torn down.
void vlPingPongVertexArray::userDestruct()
{
    _writeArray = nullptr;
    _readArray = nullptr;
    if (_validRanges != nullptr)
        for (int c = 0; c < NUM_COMPONENTS; ++c)
            vlFreeRanges(rangesOf(c));
    vlVertexArray::userDestruct();
}

// The raw block exposes all components at once, so the whole write array is brought up to date
// first. The const_cast is needed because that may copy data and change the range records.
Core::vlMemoryRef* vlPingPongVertexArray::getRawVertexData() const
{
    const_cast<vlPingPongVertexArray*>(this)->validateRangeAll();
    return _writeArray != nullptr ? _writeArray->getRawVertexData() : nullptr;
}

namespace
{

using Component = vlPingPongVertexArray::COMPONENT_TYPE;

// Bytes of one element of a component.
unsigned elementBytes(int component, const vlVertexFormat& format)
{
    // Colour is a packed 32-bit value, texture coordinates, weights and sprite sizes are 4-byte
    // floats, and a blend index is one byte. Two-dimensional texture coordinates thus take 8
    // bytes. The final 12 covers the three-float components: position, normal, binormal and
    // tangent.
    if (component == vlPingPongVertexArray::COLOR)
        return 4;
    if (component >= vlPingPongVertexArray::TEXTURE_COORD_0 &&
        component <= vlPingPongVertexArray::TEXTURE_COORD_7)
        return 4 * format.getTextureCoordDimension();
    if (component >= vlPingPongVertexArray::BLEND_WEIGHT_0 &&
        component <= vlPingPongVertexArray::BLEND_WEIGHT_3)
        return 4;
    if (component >= vlPingPongVertexArray::BLEND_INDEX_0 &&
        component <= vlPingPongVertexArray::BLEND_INDEX_3)
        return 1;
    if (component == vlPingPongVertexArray::POINT_SPRITE_SIZE)
        return 4 * format.getPointSpriteCoordCount();
    return 12;
}

// The vertex component of a component number.
vlVertexComponent componentOf(int component)
{
    // The reverse of ConvertToComponentType: TEXTURE_COORD_0 + 3 becomes texture coordinate set 3.
    // A number that matches no branch ends up as the position, so callers check the range
    // beforehand.
    vlVertexComponent result;
    if (component >= vlPingPongVertexArray::TEXTURE_COORD_0 &&
        component <= vlPingPongVertexArray::TEXTURE_COORD_7)
        result.setType(VL_GFX_TEXTURE_COORD, component - vlPingPongVertexArray::TEXTURE_COORD_0);
    else if (component >= vlPingPongVertexArray::BLEND_WEIGHT_0 &&
             component <= vlPingPongVertexArray::BLEND_WEIGHT_3)
        result.setType(VL_GFX_BLEND_WEIGHT, component - vlPingPongVertexArray::BLEND_WEIGHT_0);
    else if (component >= vlPingPongVertexArray::BLEND_INDEX_0 &&
             component <= vlPingPongVertexArray::BLEND_INDEX_3)
        result.setType(VL_GFX_BLEND_INDEX, component - vlPingPongVertexArray::BLEND_INDEX_0);
    else if (component == vlPingPongVertexArray::NORMAL)
        result.setType(VL_GFX_NORMAL, 0);
    else if (component == vlPingPongVertexArray::COLOR)
        result.setType(VL_GFX_COLOR, 0);
    else if (component == vlPingPongVertexArray::POINT_SPRITE_SIZE)
        result.setType(VL_GFX_POINT_SPRITE_SIZE, 0);
    else if (component == vlPingPongVertexArray::BINORMAL)
        result.setType(VL_GFX_BINORMAL, 0);
    else if (component == vlPingPongVertexArray::TANGENT)
        result.setType(VL_GFX_TANGENT, 0);
    else
        result.setType(VL_GFX_POSITION, 0);
    return result;
}

// Copies `count` elements of `bytes` between two edit records.
void copyElements(const void* from, unsigned fromStride, void* to, unsigned toStride,
                  unsigned count, unsigned bytes)
{
    if (from == nullptr || to == nullptr)
        return;
    // When both sides are tightly packed the block goes over in one piece. Otherwise elements are
    // copied one by one, which leaves the bytes of other components between them untouched: with a
    // stride of 32, element 3 is at byte 96.
    if (fromStride == bytes && toStride == bytes)
    {
        std::memcpy(to, from, size_t(count) * bytes);
        return;
    }
    const auto* source = static_cast<const unsigned char*>(from);
    auto* destination = static_cast<unsigned char*>(to);
    for (unsigned i = 0; i < count; ++i)
        std::memcpy(destination + size_t(i) * toStride, source + size_t(i) * fromStride, bytes);
}

} // namespace

vlPingPongVertexArray::COMPONENT_TYPE
vlPingPongVertexArray::ConvertToComponentType(const vlVertexComponent& component)
{
    // Indexed kinds count up from the first value of their group, so blend weight 2 becomes
    // BLEND_WEIGHT_0 + 2.
    const int set = static_cast<int>(component.getIndex());
    switch (component.getType())
    {
    case VL_GFX_POSITION:
        return POSITION;
    case VL_GFX_NORMAL:
        return NORMAL;
    case VL_GFX_COLOR:
        return COLOR;
    case VL_GFX_TEXTURE_COORD:
        return static_cast<COMPONENT_TYPE>(TEXTURE_COORD_0 + set);
    case VL_GFX_BLEND_WEIGHT:
        return static_cast<COMPONENT_TYPE>(BLEND_WEIGHT_0 + set);
    case VL_GFX_BLEND_INDEX:
        return static_cast<COMPONENT_TYPE>(BLEND_INDEX_0 + set);
    case VL_GFX_POINT_SPRITE_SIZE:
        return POINT_SPRITE_SIZE;
    case VL_GFX_BINORMAL:
        return BINORMAL;
    case VL_GFX_TANGENT:
        return TANGENT;
    default:
        // Stands for a type that is not tracked; addValidRange, extendValidRangeByOne and
        // validateRange turn this number away.
        return NUM_COMPONENTS;
    }
}

// Views the raw buffer as one record per component. The index is not checked here, so callers must
// pass 0 to NUM_COMPONENTS - 1.
vlValidRangeArray& vlPingPongVertexArray::rangesOf(int component)
{
    return static_cast<vlValidRangeArray*>(static_cast<void*>(_validRangesBuf))[component];
}

// Returns the recorded ranges only; a run still pending in _curValidRange appears after it has
// been flushed.
std::vector<vlValidRange> vlPingPongVertexArray::getValidRanges(int component) const
{
    if (component < 0 || component >= NUM_COMPONENTS)
        return {};
    return vlRangesOf(const_cast<vlPingPongVertexArray*>(this)->rangesOf(component));
}

// Brings the write array to the other array's configuration if its bit in _configInvalid is set,
// then clears that bit. The common case is a single test, so accessors can call this freely.
void vlPingPongVertexArray::validateConfig()
{
    if ((_configInvalid & writeMask()) == 0)
        return;
    syncConfig();
    _configInvalid = static_cast<uint8_t>(_configInvalid & ~writeMask());
}

// Asks the two arrays directly and not this object's own getters: those call validateConfig, whose
// bit is still set at this point, and the calls would recurse without end. Only the configuration
// is taken over; the contents follow through validateRange.
void vlPingPongVertexArray::syncConfig()
{
    vlVertexArray* other = _vertexArrays[getReadIndex()];
    if (_writeArray == nullptr || other == nullptr)
        return;
    const vlVertexFormat format = other->getVertexFormat();
    // Equal count, format and usage need no work, which spares the write array a needless
    // reconfigure.
    if (_writeArray->getCount() == other->getCount() &&
        _writeArray->getVertexFormat().getFlags() == format.getFlags() &&
        _writeArray->getUsageFlags() == other->getUsageFlags())
        return;
    // An array that already holds vertices is reconfigured; an empty one is configured from
    // scratch.
    if (_writeArray->getCount() > 0)
        _writeArray->reconfigure(format, other->getCount(), other->getUsageFlags(), nullptr);
    else
        _writeArray->configure(format, other->getCount(), other->getUsageFlags(), nullptr);
}

// Sets one bit for each component the write array's format has; range and validation loops skip
// the others. The limits of 8, 4 and 4 keep the sets, weights and indices inside their groups of
// component numbers. The mask has 32 bits, so component numbers must stay below 32.
void vlPingPongVertexArray::calcComponentMask()
{
    const vlVertexFormat format = _writeArray->getVertexFormat();
    uint32_t mask = 0;
    const auto add = [&mask](int component) { mask |= 1u << component; };
    if (format.hasPositions())
        add(POSITION);
    if (format.hasNormals())
        add(NORMAL);
    if (format.hasVertexColors())
        add(COLOR);
    for (unsigned set = 0; set < std::min<unsigned>(format.getTextureCoordCount(), 8); ++set)
        add(TEXTURE_COORD_0 + static_cast<int>(set));
    for (unsigned w = 0; w < std::min<unsigned>(format.getBlendWeightCount(), 4); ++w)
        add(BLEND_WEIGHT_0 + static_cast<int>(w));
    for (unsigned i = 0; i < std::min<unsigned>(format.getBlendIndexCount(), 4); ++i)
        add(BLEND_INDEX_0 + static_cast<int>(i));
    if (format.getPointSpriteCoordCount() > 0)
        add(POINT_SPRITE_SIZE);
    if (format.hasBinormals())
        add(BINORMAL);
    if (format.hasTangents())
        add(TANGENT);
    _componentMask = mask;
}

// Moves the pending run into the records. Both ends are inclusive, so a run from 4 to 9 is added
// as start 4, count 6.
void vlPingPongVertexArray::flushCurValid(int component)
{
    int32_t* current = &_curValidRange[2 * component];
    if (current[0] < 0)
        return;
    const int first = current[0];
    const int last = current[1];
    // Cleared before the call because addValidRange flushes again; with the run still set the two
    // methods would call each other without end.
    current[0] = current[1] = -1;
    addValidRange(component, first, last - first + 1);
}

// Records the elements under the write array's bit. A pending run goes in first, so that writes
// enter the records in the order they were made.
void vlPingPongVertexArray::addValidRange(int component, int start, int count)
{
    if (component < 0 || component >= NUM_COMPONENTS)
        return;
    flushCurValid(component);
    vlAddValidRange(rangesOf(component), start, count, getCount(), writeMask());
}

// Components missing from the format are passed over, so calcComponentMask has to run first after
// a change of format.
void vlPingPongVertexArray::addValidRangeAll(int start, int count)
{
    for (int c = 0; c < NUM_COMPONENTS; ++c)
        if ((_componentMask & (1u << c)) != 0)
            addValidRange(c, start, count);
}

// Gathers single-vertex writes into one run per component, so that filling an array in order does
// not add a record per vertex. Writes to 5, 6, 7 and then 4 grow the run to 4 to 7; a write to 20
// records that run with count 4 and starts a new one at 20. A vertex already inside the run
// changes nothing.
void vlPingPongVertexArray::extendValidRangeByOne(int component, unsigned vertex)
{
    if (component < 0 || component >= NUM_COMPONENTS)
        return;
    int32_t* current = &_curValidRange[2 * component];
    const int v = static_cast<int>(vertex);
    if (current[0] < 0)
    {
        current[0] = current[1] = v;
        return;
    }
    if (v == current[1] + 1)
        current[1] = v;
    else if (v + 1 == current[0])
        current[0] = v;
    else if (v < current[0] || v > current[1])
    {
        const int first = current[0];
        const int last = current[1];
        // Cleared first, or the flush inside addValidRange would record the same run a second
        // time.
        current[0] = current[1] = -1;
        addValidRange(component, first, last - first + 1);
        current[0] = current[1] = v;
    }
}

// Copies elements of one component from the other array into the write array. It works on the two
// arrays directly, since this object's own getEditableComponent would validate the range again and
// come back here.
void vlPingPongVertexArray::copyComponent(int component, unsigned first, unsigned count)
{
    vlVertexArray* read = _vertexArrays[getReadIndex()];
    if (read == nullptr || _writeArray == nullptr)
        return;
    vlComponentEditInfo from;
    from.component = componentOf(component);
    from.first = first;
    from.count = count;
    vlComponentEditInfo to = from;
    read->getEditableComponent(&from, 0);
    // The whole stretch is about to be overwritten, so its old contents need not be kept.
    _writeArray->getEditableComponent(&to, VL_GFX_EDIT_DISCARD_CONTENTS);
    copyElements(from.data, from.stride, to.data, to.stride, count,
                 elementBytes(component, _writeArray->getVertexFormat()));
    _writeArray->commitComponentEdits(to, 0);
    // The source was only read, so its edit is closed as unchanged.
    read->commitComponentEdits(from, VL_GFX_COMMIT_UNCHANGED);
}

// Makes the write array current for the given vertices of one component, copying what it lacks
// from the other array. A negative count means up to the end, and components outside the format
// are ignored.
void vlPingPongVertexArray::validateRange(int component, int first, int count)
{
    if (component < 0 || component >= NUM_COMPONENTS || (_componentMask & (1u << component)) == 0)
        return;
    // The configuration comes first because the count and the element layout used below depend on
    // it.
    validateConfig();
    // Pending writes must be on record before the copy; otherwise they would count as missing and
    // be overwritten with old data from the other array.
    flushCurValid(component);
    vlValidRangeArray& ranges = rangesOf(component);
    // A lone record with the write array's bit is taken to cover the component, which ends the
    // frequent case without a search.
    if (ranges.count == 1 && (ranges.ranges[0].mask & writeMask()) != 0)
        return;
    const unsigned total = getCount();
    // A negative start is moved to 0 and the length is cut at the end: with 100 vertices, first 90
    // and count 50 leave 10. Comparing from with total before the subtraction keeps total - from
    // from wrapping around.
    const unsigned from = static_cast<unsigned>(std::max(first, 0));
    const unsigned length = count < 0 ? total : static_cast<unsigned>(count);
    if (from >= total || length == 0)
        return;
    vlValidateRange(ranges, from, std::min(length, total - from), writeMask(),
                    [this, component](unsigned start, unsigned n)
                    { copyComponent(component, start, n); });
}

void vlPingPongVertexArray::validateRangeAll()
{
    for (int c = 0; c < NUM_COMPONENTS; ++c)
        if ((_componentMask & (1u << c)) != 0)
            validateRange(c, 0, -1);
}

// Completes the write array, then exchanges the roles. Without the validation the array handed
// over for reading could hold stale stretches, and the next copies would take them as their
// source.
void vlPingPongVertexArray::swapPingPong()
{
    validateRangeAll();
    const int previous = _writeIndex;
    // Toggles between 0 and 1. The new write array still has the older contents; its gaps are
    // filled when something reads them or at the next swap.
    _writeIndex = 1 - _writeIndex;
    _writeArray = _vertexArrays[_writeIndex];
    _readArray = _vertexArrays[previous];
}

// First-time set-up, accepted only while the write array is empty; a filled one goes through
// reconfigure. A refusal returns 0.
unsigned vlPingPongVertexArray::configure(const vlVertexFormat& format, unsigned count,
                                          unsigned usage, vlVisualContext* context)
{
    if (_writeArray == nullptr || _writeArray->getCount() != 0)
        return 0;
    // The ranges number vertices in 16 bits.
    if (count > kMostRangeElements)
        return 0;
    const unsigned result = _writeArray->configure(format, count, usage, context);
    if (result == kConfigureFailed)
        return result;
    // Assigned and not merged: the write array has just received the new configuration, so only
    // the other one is out of date.
    _configInvalid = static_cast<uint8_t>(1u << getReadIndex());
    calcComponentMask();
    for (int c = 0; c < NUM_COMPONENTS; ++c)
    {
        _curValidRange[2 * c] = _curValidRange[2 * c + 1] = -1;
        vlAssignRanges(rangesOf(c), {});
    }
    // The full extent counts as current in the write array, so nothing is copied from the other
    // array, which has no matching contents yet.
    addValidRangeAll(0, static_cast<int>(count));
    return result;
}

// This overload is refused: it configures nothing and returns 0.
unsigned vlPingPongVertexArray::configure(unsigned, unsigned, unsigned, vlVisualContext*)
{
    return 0;
}

// Changes the write array and adjusts the records to match; the other array catches up after a
// later swap. Vertices added at the end are recorded as current in the write array, since the
// other array has none to copy.
unsigned vlPingPongVertexArray::reconfigure(const vlVertexFormat& format, unsigned count,
                                            unsigned usage, vlVisualContext* context)
{
    if (_writeArray == nullptr || count > kMostRangeElements)
        return 0;
    // After a swap the write array may still have an older configuration. Taking over the latest
    // one first makes oldCount and the old format the ones the records refer to.
    validateConfig();
    const unsigned oldCount = _writeArray->getCount();
    const uint32_t oldMask = _componentMask;
    const unsigned result = _writeArray->reconfigure(format, count, usage, context);
    calcComponentMask();
    for (int c = 0; c < NUM_COMPONENTS; ++c)
    {
        const uint32_t bit = 1u << c;
        if ((_componentMask & bit) == 0)
        {
            // The component is gone from the format, so neither a pending run nor records may
            // outlive it.
            _curValidRange[2 * c] = _curValidRange[2 * c + 1] = -1;
            vlFreeRanges(rangesOf(c));
            continue;
        }
        // A component that was already there gains only the new tail, while a newly added one has
        // to be recorded from vertex 0. Going from 100 to 150 vertices and adding normals records
        // 100 to 149 for positions and 0 to 149 for normals.
        const unsigned from = (oldMask & bit) != 0 ? oldCount : 0;
        if (count > from)
        {
            addValidRange(c, static_cast<int>(from), static_cast<int>(count - from));
        }
        else if (count < oldCount)
        {
            // The pending run is recorded first so that the cut at count applies to it too.
            flushCurValid(c);
            vlTruncateRanges(rangesOf(c), count);
        }
    }
    // Merged and not assigned, so that a bit already set for either array is kept.
    _configInvalid = static_cast<uint8_t>(_configInvalid | (1u << getReadIndex()));
    return result;
}

// Although const, this may reconfigure the write array, so that after a swap the caller sees the
// latest format and not the one that array had before.
vlVertexFormat vlPingPongVertexArray::getVertexFormat() const
{
    auto* self = const_cast<vlPingPongVertexArray*>(this);
    self->validateConfig();
    return _writeArray != nullptr ? _writeArray->getVertexFormat() : vlVertexFormat();
}

// Validation and range recording rely on this count, so it takes over a pending configuration
// before answering. Without a write array the answer is 0.
unsigned vlPingPongVertexArray::getCount() const
{
    const_cast<vlPingPongVertexArray*>(this)->validateConfig();
    return _writeArray != nullptr ? _writeArray->getCount() : 0;
}

unsigned vlPingPongVertexArray::getWeightCount() const
{
    return getVertexFormat().getBlendWeightCount();
}

unsigned vlPingPongVertexArray::getUsageFlags() const
{
    const_cast<vlPingPongVertexArray*>(this)->validateConfig();
    return _writeArray != nullptr ? _writeArray->getUsageFlags() : 0;
}

// Opens a component of the write array for editing. A count of 0 in info stands for everything
// from first on.
void vlPingPongVertexArray::getEditableComponent(vlComponentEditInfo* info, unsigned editFlags)
{
    if (info == nullptr || _writeArray == nullptr)
        return;
    validateConfig();
    // Contents the caller may read or keep have to be current first. Only the exact discard flag
    // skips the copy; combined with other flags it still validates.
    if (editFlags != VL_GFX_EDIT_DISCARD_CONTENTS)
        validateRange(ConvertToComponentType(info->component), static_cast<int>(info->first),
                      info->count != 0 ? static_cast<int>(info->count)
                                       : static_cast<int>(getCount()));
    _writeArray->getEditableComponent(info, editFlags);
}

// Closes an edit. Unless it is marked unchanged, the edited vertices are recorded as current in
// the write array.
void vlPingPongVertexArray::commitComponentEdits(const vlComponentEditInfo& info,
                                                 unsigned commitFlags)
{
    if (_writeArray == nullptr)
        return;
    if ((commitFlags & VL_GFX_COMMIT_UNCHANGED) == 0)
    {
        const unsigned total = getCount();
        // A count of 0 means the rest of the array: 100 vertices with first 40 give 60. A first at
        // or past the end gives 0 and avoids the unsigned wrap-around.
        const unsigned count =
            info.count != 0 ? info.count : (total > info.first ? total - info.first : 0);
        addValidRange(ConvertToComponentType(info.component), static_cast<int>(info.first),
                      static_cast<int>(count));
    }
    _writeArray->commitComponentEdits(info, commitFlags);
}

// Every single-vertex setter here calls this before it writes. The configuration has to be settled
// first, so that the write array has its final size and layout. Nothing is copied across, because
// the vertex is about to be overwritten.
void vlPingPongVertexArray::beforeSet(int component, unsigned vertex)
{
    validateConfig();
    extendValidRangeByOne(component, vertex);
}

// Single-vertex getters call this so that the value they read is current in the write array. It
// also flushes the component's pending run, so alternating reads and writes break the run into
// many small records.
void vlPingPongVertexArray::beforeGet(int component, unsigned vertex) const
{
    const_cast<vlPingPongVertexArray*>(this)->validateRange(component, static_cast<int>(vertex), 1);
}

// Defines the setter and both getters of a three-float component. The bookkeeping call has to
// precede the forwarded one: the setter needs a settled configuration and the getter needs current
// data.
#define VL_PING_PONG_VEC3(Name, COMPONENT)                                                         \
    void vlPingPongVertexArray::set##Name(unsigned vertex, const Math::vlVec3f& value)             \
    {                                                                                              \
        beforeSet(COMPONENT, vertex);                                                              \
        _writeArray->set##Name(vertex, value);                                                     \
    }                                                                                              \
    const Math::vlVec3f* vlPingPongVertexArray::get##Name(unsigned vertex) const                   \
    {                                                                                              \
        beforeGet(COMPONENT, vertex);                                                              \
        return _writeArray->get##Name(vertex);                                                     \
    }                                                                                              \
    void vlPingPongVertexArray::get##Name(unsigned vertex, Math::vlVec3f& value) const             \
    {                                                                                              \
        beforeGet(COMPONENT, vertex);                                                              \
        _writeArray->get##Name(vertex, value);                                                     \
    }

VL_PING_PONG_VEC3(Position, POSITION)
VL_PING_PONG_VEC3(Normal, NORMAL)
VL_PING_PONG_VEC3(Binormal, BINORMAL)
VL_PING_PONG_VEC3(Tangent, TANGENT)
#undef VL_PING_PONG_VEC3

void vlPingPongVertexArray::setColor(unsigned vertex, const Math::vlVec4f& color)
{
    beforeSet(COLOR, vertex);
    _writeArray->setColor(vertex, color);
}

void vlPingPongVertexArray::setColor(unsigned vertex, unsigned color)
{
    // The packed form shares component COLOR with the vector form, so writes through either extend
    // the same pending run.
    beforeSet(COLOR, vertex);
    _writeArray->setColor(vertex, color);
}

void vlPingPongVertexArray::getColor(unsigned vertex, Math::vlVec4f& color) const
{
    beforeGet(COLOR, vertex);
    _writeArray->getColor(vertex, color);
}

unsigned vlPingPongVertexArray::getColor(unsigned vertex) const
{
    beforeGet(COLOR, vertex);
    return _writeArray->getColor(vertex);
}

void vlPingPongVertexArray::setWeight(unsigned weight, unsigned vertex, float value)
{
    // Each weight is a component of its own with its own ranges, so setting weight 1 does not mark
    // weight 0 of that vertex as current.
    beforeSet(BLEND_WEIGHT_0 + static_cast<int>(weight), vertex);
    _writeArray->setWeight(weight, vertex, value);
}

float vlPingPongVertexArray::getWeight(unsigned weight, unsigned vertex) const
{
    beforeGet(BLEND_WEIGHT_0 + static_cast<int>(weight), vertex);
    return _writeArray->getWeight(weight, vertex);
}

void vlPingPongVertexArray::setBlendMatrixIndex(unsigned index, unsigned vertex,
                                                unsigned char value)
{
    // As with the weights, the index selects the component and is tracked separately from the
    // other blend indices.
    beforeSet(BLEND_INDEX_0 + static_cast<int>(index), vertex);
    _writeArray->setBlendMatrixIndex(index, vertex, value);
}

unsigned char vlPingPongVertexArray::getBlendMatrixIndex(unsigned index, unsigned vertex) const
{
    beforeGet(BLEND_INDEX_0 + static_cast<int>(index), vertex);
    return _writeArray->getBlendMatrixIndex(index, vertex);
}

// The set number picks the component, so texture coordinate sets are tracked and copied
// independently. The four value types share the ranges of their set.
#define VL_PING_PONG_TEXTURE(Type)                                                                 \
    void vlPingPongVertexArray::setTextureCoord(unsigned set, unsigned vertex, const Type& value)  \
    {                                                                                              \
        beforeSet(TEXTURE_COORD_0 + static_cast<int>(set), vertex);                                \
        _writeArray->setTextureCoord(set, vertex, value);                                          \
    }                                                                                              \
    void vlPingPongVertexArray::getTextureCoord(unsigned set, unsigned vertex, Type& value) const  \
    {                                                                                              \
        beforeGet(TEXTURE_COORD_0 + static_cast<int>(set), vertex);                                \
        _writeArray->getTextureCoord(set, vertex, value);                                          \
    }

VL_PING_PONG_TEXTURE(Math::vlVec4f)
VL_PING_PONG_TEXTURE(Math::vlVec3f)
VL_PING_PONG_TEXTURE(float)
VL_PING_PONG_TEXTURE(Math::vlVec2f)
#undef VL_PING_PONG_TEXTURE

const Math::vlVec2f* vlPingPongVertexArray::getTextureCoord(unsigned set, unsigned vertex) const
{
    // No validation is needed at this point, as getTextureCoordST does it.
    return getTextureCoordST(set, vertex);
}

// The pointer comes from the array that is the write side at the time of the call. After
// swapPingPong that array is the read side, so the pointer has to be fetched again to follow later
// writes.
#define VL_PING_PONG_TEXTURE_POINTER(Name, Type)                                                   \
    const Type* vlPingPongVertexArray::Name(unsigned set, unsigned vertex) const                   \
    {                                                                                              \
        beforeGet(TEXTURE_COORD_0 + static_cast<int>(set), vertex);                                \
        return _writeArray->Name(set, vertex);                                                     \
    }

VL_PING_PONG_TEXTURE_POINTER(getTextureCoordST, Math::vlVec2f)
VL_PING_PONG_TEXTURE_POINTER(getTextureCoordS, float)
VL_PING_PONG_TEXTURE_POINTER(getTextureCoordSTR, Math::vlVec3f)
VL_PING_PONG_TEXTURE_POINTER(getTextureCoordSTRQ, Math::vlVec4f)
#undef VL_PING_PONG_TEXTURE_POINTER

void vlPingPongVertexArray::setPointSpriteSize(unsigned vertex, Math::vlVec2f size)
{
    // Both size forms are recorded under POINT_SPRITE_SIZE, whose element size follows the
    // format's sprite coordinate count.
    beforeSet(POINT_SPRITE_SIZE, vertex);
    _writeArray->setPointSpriteSize(vertex, size);
}

void vlPingPongVertexArray::setPointSpriteSize(unsigned vertex, float size)
{
    beforeSet(POINT_SPRITE_SIZE, vertex);
    _writeArray->setPointSpriteSize(vertex, size);
}

void vlPingPongVertexArray::getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const
{
    beforeGet(POINT_SPRITE_SIZE, vertex);
    _writeArray->getPointSpriteSize(vertex, size);
}

float vlPingPongVertexArray::getPointSpriteSize(unsigned vertex) const
{
    beforeGet(POINT_SPRITE_SIZE, vertex);
    return _writeArray->getPointSpriteSize(vertex);
}

namespace
{
const Core::vlArkRegisterCall kvlPingPongIndexArrayDependencies[] = {&vlIndexArray::arkRegister,
                                                                     nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPingPongIndexArray, vlIndexArray,
                       &vlPingPongIndexArray::arkRegisterInitialize, nullptr,
                       kvlPingPongIndexArrayDependencies)

void vlPingPongIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPingPongIndexArray);
}

// As for vertices, two arrays come from this object's pool and array 0 starts as the write side.
// Indices have a single component, so one range record and one pending run are enough.
void vlPingPongIndexArray::userConstruct()
{
    vlIndexArray::userConstruct();
    for (vlIndexArray*& array : _indexArrays)
    {
        Core::vlObject::release(array);
        array = vlIndexArray::_instantiateFromPool(getMemoryPool());
    }
    _writeIndex = 0;
    _writeArray = _indexArrays[0];
    _readArray = nullptr;
    // Bits 0 and 1 mark both arrays as still having to take over a configuration.
    _configInvalid = 3;
    _curValidRange[0] = -1;
    _curValidRange[1] = -1;
    _validRanges = vlValidRangeArray{};
    _validRanges.pool = getMemoryPool();
}

void vlPingPongIndexArray::userDestruct()
{
    _writeArray = nullptr;
    _readArray = nullptr;
    // Freed before the base class is torn down, as the record's storage came from this object's
    // pool.
    vlFreeRanges(_validRanges);
    vlIndexArray::userDestruct();
}

std::vector<vlValidRange> vlPingPongIndexArray::getValidRanges() const
{
    return vlRangesOf(_validRanges);
}

// The bit is cleared after the sync, so syncConfigs must query the arrays themselves; this
// object's getCount and getDataSize would lead back here.
void vlPingPongIndexArray::validateConfig()
{
    if ((_configInvalid & writeMask()) == 0)
        return;
    syncConfigs();
    _configInvalid = static_cast<uint8_t>(_configInvalid & ~writeMask());
}

void vlPingPongIndexArray::syncConfigs()
{
    vlIndexArray* other = _indexArrays[getReadIndex()];
    if (_writeArray == nullptr || other == nullptr)
        return;
    // The index size takes the place of the vertex format here: a switch between 16 and 32 bits
    // alone is enough to reconfigure the write array.
    if (_writeArray->getCount() == other->getCount() &&
        _writeArray->getDataSize() == other->getDataSize() &&
        _writeArray->getUsageFlags() == other->getUsageFlags())
        return;
    if (_writeArray->getCount() > 0)
        _writeArray->reconfigure(other->getCount(), other->getUsageFlags(), other->getDataSize(),
                                 nullptr);
    else
        _writeArray->configure(other->getCount(), other->getUsageFlags(), other->getDataSize(),
                               nullptr);
}

// Records the pending run, whose ends are inclusive. It is cleared before the call because
// addValidRange flushes in turn.
void vlPingPongIndexArray::flushCurValid()
{
    if (_curValidRange[0] < 0)
        return;
    const int first = _curValidRange[0];
    const int last = _curValidRange[1];
    _curValidRange[0] = _curValidRange[1] = -1;
    addValidRange(first, last - first + 1);
}

void vlPingPongIndexArray::addValidRange(int start, int count)
{
    flushCurValid();
    vlAddValidRange(_validRanges, start, count, getCount(), writeMask());
}

// Works like the vertex version: writes to 10, 11 and 12 stay one run, and a write to 50 records
// 10 to 12 with count 3 and starts again at 50.
void vlPingPongIndexArray::extendValidRangeByOne(unsigned index)
{
    const int i = static_cast<int>(index);
    if (_curValidRange[0] < 0)
    {
        _curValidRange[0] = _curValidRange[1] = i;
        return;
    }
    if (i == _curValidRange[1] + 1)
        _curValidRange[1] = i;
    else if (i + 1 == _curValidRange[0])
        _curValidRange[0] = i;
    else if (i < _curValidRange[0] || i > _curValidRange[1])
    {
        const int first = _curValidRange[0];
        const int last = _curValidRange[1];
        // Cleared first so that the flush inside addValidRange does not record the run twice.
        _curValidRange[0] = _curValidRange[1] = -1;
        addValidRange(first, last - first + 1);
        _curValidRange[0] = _curValidRange[1] = i;
    }
}

// Makes the write array current for a stretch of indices; a negative count means up to the end.
// The configuration is settled first, then the pending run is recorded, so that fresh writes are
// not replaced by older data.
void vlPingPongIndexArray::validateRange(int first, int count)
{
    validateConfig();
    flushCurValid();
    const unsigned total = getCount();
    const unsigned from = static_cast<unsigned>(std::max(first, 0));
    const unsigned length = count < 0 ? total : static_cast<unsigned>(count);
    if (from >= total || length == 0)
        return;
    vlValidateRange(
        _validRanges, from, std::min(length, total - from), writeMask(),
        [this](unsigned start, unsigned n)
        {
            vlIndexArray* read = _indexArrays[getReadIndex()];
            // The raw pointer refers to the start of the read array, so the offset of start is
            // applied to the source below. The editable pointer is requested for start and gets no
            // offset.
            const auto* source = read != nullptr
                                     ? static_cast<const unsigned char*>(read->getRawIndexData())
                                     : nullptr;
            if (source == nullptr)
                return;
            // The write array's index size holds for both sides, since validateConfig has matched
            // them. Five 16-bit indices from index 10 are 10 bytes read from byte 20.
            if (_writeArray->getDataSize() == VL_GFX_INDEX_SIZE_32_BIT)
            {
                if (unsigned* to =
                        _writeArray->getEditableIndices32(VL_GFX_EDIT_DISCARD_CONTENTS, start, n))
                {
                    std::memcpy(to, source + size_t(start) * 4, size_t(n) * 4);
                    // Committed on the array itself: this object's commitIndexEdits would add a
                    // range while vlValidateRange is still working on the records.
                    _writeArray->commitIndexEdits(to, 0, start, n);
                }
            }
            else if (unsigned short* to =
                         _writeArray->getEditableIndices16(VL_GFX_EDIT_DISCARD_CONTENTS, start, n))
            {
                std::memcpy(to, source + size_t(start) * 2, size_t(n) * 2);
                _writeArray->commitIndexEdits(to, 0, start, n);
            }
        });
}

void vlPingPongIndexArray::swapPingPong()
{
    // Done before the roles change, so that the array handed over for reading is complete.
    validateRange(0, -1);
    const int previous = _writeIndex;
    _writeIndex = 1 - _writeIndex;
    _writeArray = _indexArrays[_writeIndex];
    _readArray = _indexArrays[previous];
}

// Accepted only for an empty write array and a count that the range records can number; a refusal
// returns 0.
unsigned vlPingPongIndexArray::configure(unsigned count, unsigned usageFlags,
                                         VL_GFX_INDEX_DATA_SIZE size, vlVisualContext* context)
{
    if (_writeArray == nullptr || _writeArray->getCount() != 0 || count > kMostRangeElements)
        return 0;
    const unsigned result = _writeArray->configure(count, usageFlags, size, context);
    // The write array is up to date and only the other one has to follow. Old ranges are then
    // dropped and the full extent is recorded as current, so nothing is copied in from the other
    // array.
    _configInvalid = static_cast<uint8_t>(1u << getReadIndex());
    _curValidRange[0] = _curValidRange[1] = -1;
    vlAssignRanges(_validRanges, {});
    addValidRange(0, static_cast<int>(count));
    return result;
}

unsigned vlPingPongIndexArray::reconfigure(unsigned count, unsigned usageFlags,
                                           VL_GFX_INDEX_DATA_SIZE size, vlVisualContext* context)
{
    if (_writeArray == nullptr || count > kMostRangeElements)
        return 0;
    // Takes over the latest configuration first, so that oldCount is the count the range records
    // refer to.
    validateConfig();
    const unsigned oldCount = _writeArray->getCount();
    const unsigned result = _writeArray->reconfigure(count, usageFlags, size, context);
    if (count > oldCount)
    {
        // Growing from 300 to 500 records indices 300 to 499 as current in the write array,
        // because the other array has none to copy.
        addValidRange(static_cast<int>(oldCount), static_cast<int>(count - oldCount));
    }
    else if (count < oldCount)
    {
        // The pending run is recorded before the cut, so that no part of it beyond the new count
        // remains.
        flushCurValid();
        vlTruncateRanges(_validRanges, count);
    }
    _configInvalid = static_cast<uint8_t>(_configInvalid | (1u << getReadIndex()));
    return result;
}

// The caller gets the whole block, so every index is made current first.
void* vlPingPongIndexArray::getRawIndexData() const
{
    auto* self = const_cast<vlPingPongIndexArray*>(this);
    self->validateRange(0, -1);
    return _writeArray != nullptr ? _writeArray->getRawIndexData() : nullptr;
}

unsigned vlPingPongIndexArray::getCount() const
{
    const_cast<vlPingPongIndexArray*>(this)->validateConfig();
    return _writeArray != nullptr ? _writeArray->getCount() : 0;
}

VL_GFX_INDEX_DATA_SIZE vlPingPongIndexArray::getDataSize()
{
    validateConfig();
    // Without a write array the answer falls back to 16 bits.
    return _writeArray != nullptr ? _writeArray->getDataSize() : VL_GFX_INDEX_SIZE_16_BIT;
}

unsigned vlPingPongIndexArray::getUsageFlags() const
{
    const_cast<vlPingPongIndexArray*>(this)->validateConfig();
    return _writeArray != nullptr ? _writeArray->getUsageFlags() : 0;
}

unsigned short* vlPingPongIndexArray::getEditableIndices16(unsigned editFlags, unsigned first,
                                                           unsigned count)
{
    validateConfig();
    // A caller that discards the contents overwrites them anyway, so the copy from the other array
    // is spared. Only the exact flag value skips it.
    if (editFlags != VL_GFX_EDIT_DISCARD_CONTENTS)
        validateRange(static_cast<int>(first), static_cast<int>(count));
    return _writeArray->getEditableIndices16(editFlags, first, count);
}

unsigned* vlPingPongIndexArray::getEditableIndices32(unsigned editFlags, unsigned first,
                                                     unsigned count)
{
    validateConfig();
    if (editFlags != VL_GFX_EDIT_DISCARD_CONTENTS)
        validateRange(static_cast<int>(first), static_cast<int>(count));
    return _writeArray->getEditableIndices32(editFlags, first, count);
}

void vlPingPongIndexArray::commitIndexEdits(unsigned int* indices, unsigned commitFlags,
                                            unsigned first, unsigned count)
{
    // An edit committed as unchanged leaves the records alone; any other is recorded as current in
    // the write array.
    if ((commitFlags & VL_GFX_COMMIT_UNCHANGED) == 0)
        addValidRange(static_cast<int>(first), static_cast<int>(count));
    _writeArray->commitIndexEdits(indices, commitFlags, first, count);
}

void vlPingPongIndexArray::commitIndexEdits(unsigned short* indices, unsigned commitFlags,
                                            unsigned first, unsigned count)
{
    if ((commitFlags & VL_GFX_COMMIT_UNCHANGED) == 0)
        addValidRange(static_cast<int>(first), static_cast<int>(count));
    _writeArray->commitIndexEdits(indices, commitFlags, first, count);
}

void vlPingPongIndexArray::setIndex16(unsigned i, unsigned short value)
{
    // The write array may have changed size since the last swap, so its configuration is settled
    // before the index is written.
    validateConfig();
    extendValidRangeByOne(i);
    _writeArray->setIndex16(i, value);
}

void vlPingPongIndexArray::setIndex32(unsigned i, unsigned value)
{
    validateConfig();
    extendValidRangeByOne(i);
    _writeArray->setIndex32(i, value);
}

void vlPingPongIndexArray::setIndex(unsigned i, unsigned value)
{
    validateConfig();
    extendValidRangeByOne(i);
    _writeArray->setIndex(i, value);
}

unsigned short vlPingPongIndexArray::getIndex16(unsigned i)
{
    // One index is copied across if the write array lacks it. This also flushes the pending run,
    // so mixing reads into a series of writes splits the run.
    validateRange(static_cast<int>(i), 1);
    return _writeArray->getIndex16(i);
}

unsigned vlPingPongIndexArray::getIndex32(unsigned i)
{
    validateRange(static_cast<int>(i), 1);
    return _writeArray->getIndex32(i);
}

unsigned vlPingPongIndexArray::getIndex(unsigned i)
{
    validateRange(static_cast<int>(i), 1);
    return _writeArray->getIndex(i);
}

} // namespace Vor::Gfx
