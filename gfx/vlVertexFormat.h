#pragma once

// The plain value types that describe vertices: the vertex-format word, a component filter
// over it, and one component named by type and set index. They are not engine objects; they
// come from the engine allocator when made with _instantiate or new.

#include "gfx/VLGfxExport.h"
#include "gfx/vlGfxEnums.h"
#include "gfx/vlPlainAllocators.h"

#include <cstdint>

namespace Vor::Gfx
{

// Which per-vertex components an array holds, in one 32-bit word:
//   bit 0 positions, 1 normals, 2 colours; bits 4-7 blend weights per vertex, 8-11 blend
//   indices per vertex, 16-19 texture-coordinate sets, 20-21 point-sprite sizes (0, 1 or 2),
//   22 binormals, 23 tangents, 24-25 the texture-coordinate type (one for all sets).
// A zero word has no components and type ST.
class VL_GFX_API vlVertexFormat
{
public:
    VL_GFX_PLAIN_ALLOCATORS

    // Out of line, as the setters below: the constructor and the setters the viewer uses
    // are exports of the library.
    vlVertexFormat();
    explicit vlVertexFormat(uint32_t word) : _word(word) {}

    // A format from the engine allocator with its word cleared; null when memory runs out.
    static vlVertexFormat* _instantiate();
    static vlVertexFormat* _instantiate(Core::vlMemoryPool* pool);
    // Returns a format made by _instantiate to the engine allocator.
    void release();

    uint32_t getFlags() const { return _word; }
    void clear() { _word = 0; }
    bool empty() const { return _word == 0; }

    bool hasPositions() const { return bit(0); }
    void setHasPositions(bool on);
    bool hasNormals() const { return bit(1); }
    void setHasNormals(bool on);
    bool hasVertexColors() const { return bit(2); }
    void setHasVertexColors(bool on);
    unsigned char getBlendWeightCount() const { return field(4, 4); }
    void setBlendWeightCount(unsigned char count) { setField(4, 4, count); }
    unsigned char getBlendIndexCount() const { return field(8, 4); }
    void setBlendIndexCount(unsigned char count) { setField(8, 4, count); }
    unsigned char getTextureCoordCount() const { return field(16, 4); }
    void setTextureCoordCount(unsigned char count);
    unsigned char getPointSpriteCoordCount() const { return field(20, 2); }
    void setPointSpriteCoordCount(unsigned char count) { setField(20, 2, count); }
    bool hasBinormals() const { return bit(22); }
    void setHasBinormals(bool on) { setBit(22, on); }
    bool hasTangents() const { return bit(23); }
    void setHasTangents(bool on) { setBit(23, on); }
    VL_GFX_TEXTURE_COORD_TYPE getTextureCoordType() const
    {
        return static_cast<VL_GFX_TEXTURE_COORD_TYPE>(field(24, 2));
    }
    void setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE type);
    // Floats per texture coordinate: ST 2, S 1, STR 3, STRQ 4.
    unsigned getTextureCoordDimension() const;

    bool operator==(const vlVertexFormat& other) const { return _word == other._word; }
    bool operator!=(const vlVertexFormat& other) const { return _word != other._word; }

    // Union: the bits of both, each count the larger of the two, and the texture-coordinate
    // type of the larger dimension.
    vlVertexFormat operator|(const vlVertexFormat& other) const;
    // Intersection: the bits both share, each count the smaller, the type of the smaller
    // dimension.
    vlVertexFormat operator&(const vlVertexFormat& other) const;

private:
    bool bit(unsigned n) const { return (_word >> n) & 1u; }
    void setBit(unsigned n, bool on) { _word = on ? (_word | (1u << n)) : (_word & ~(1u << n)); }
    unsigned char field(unsigned shift, unsigned width) const
    {
        return static_cast<unsigned char>((_word >> shift) & ((1u << width) - 1u));
    }
    // A value too large for the field's bits is refused and the word stays as it was: stored
    // unmasked it would spill into the next field, and cut to the bits it would become
    // another count.
    void setField(unsigned shift, unsigned width, unsigned char value)
    {
        const uint32_t limit = (1u << width) - 1u;
        if (value > limit)
        {
            return;
        }
        const uint32_t mask = limit << shift;
        _word = (_word & ~mask) | (static_cast<uint32_t>(value) << shift);
    }

    uint32_t _word = 0;
};

// A mask over the vertex-format word; by default every component passes (all ones).
class VL_GFX_API vlVertexComponentFilter
{
public:
    VL_GFX_PLAIN_ALLOCATORS

    vlVertexComponentFilter() = default;
    explicit vlVertexComponentFilter(uint32_t mask) : _mask(mask) {}

    // A filter from the engine allocator set to all ones; null when memory runs out.
    static vlVertexComponentFilter* _instantiate();
    static vlVertexComponentFilter* _instantiate(Core::vlMemoryPool* pool);
    void release();

    operator unsigned int() const { return _mask; }

    // Every component passes (true) or none (false).
    void enableAll(bool on) { _mask = on ? 0xFFFFFFFFu : 0u; }
    void enablePosition(bool on) { setBit(0, on); }
    void enableNormals(bool on) { setBit(1, on); }
    void enableVertexColors(bool on) { setBit(2, on); }

    // The format with only the components the mask lets pass.
    vlVertexFormat operator<<(const vlVertexFormat& format) const
    {
        return vlVertexFormat(format.getFlags() & _mask);
    }

private:
    void setBit(unsigned n, bool on) { _mask = on ? (_mask | (1u << n)) : (_mask & ~(1u << n)); }

    uint32_t _mask = 0xFFFFFFFFu;
};

// One component of a vertex: the set index (which texture set, blend weight or index; 0 for
// single components), then the component type.
class VL_GFX_API vlVertexComponent
{
public:
    VL_GFX_PLAIN_ALLOCATORS

    vlVertexComponent() = default;
    vlVertexComponent(VL_GFX_VERTEX_COMPONENT type, uint32_t index)
        : _index(index), _type(static_cast<uint32_t>(type))
    {
    }

    // A component from the engine allocator with both words cleared; null when memory runs
    // out.
    static vlVertexComponent* _instantiate();
    static vlVertexComponent* _instantiate(Core::vlMemoryPool* pool);
    void release();

    // Out of line: an export of the library.
    void setType(VL_GFX_VERTEX_COMPONENT type, uint32_t index = 0);
    VL_GFX_VERTEX_COMPONENT getType() const { return static_cast<VL_GFX_VERTEX_COMPONENT>(_type); }
    uint32_t getIndex() const { return _index; }
    bool operator==(const vlVertexComponent& other) const
    {
        return _index == other._index && _type == other._type;
    }
    // Whether the format holds this component (for sets, whether the index is below the
    // format's count).
    bool isCompatible(const vlVertexFormat& format) const;

private:
    uint32_t _index = 0;
    uint32_t _type = 0;
};

} // namespace Vor::Gfx
