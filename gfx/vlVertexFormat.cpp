/*
 * Edits and combines the 32-bit word that describes a vertex layout, tests whether a component is
 * present in it, and makes and frees the small records around it. Setters change one bit or bit
 * field and leave the rest of the word alone. Creation goes through makeRecord and ends with
 * release, which returns the memory without running a destructor. The accessors near the end give
 * typed references to single elements through an edit info.
 */
#include "gfx/vlVertexFormat.h"

#include "gfx/vlComponentEditInfo.h"

namespace Vor::Gfx
{

namespace
{

// Allocates a record from the engine allocator and gives it its initial word(s); a failed
// allocation gives null and touches nothing.
template <class T>
T* makeRecord(Core::vlMemoryPool* pool, bool fromPool)
{
    // The pool is read only when fromPool is true, which is why the plain _instantiate overloads
    // can pass null for it.
    void* memory = fromPool ? Core::vlMemory::vlMallocFromPool(sizeof(T), pool)
                            : Core::vlMemory::vlMalloc(sizeof(T));
    // T() runs the member initialisers, so a format starts as 0 and a filter as 0xFFFFFFFF.
    return memory != nullptr ? new (memory) T() : nullptr;
}

} // namespace

vlVertexFormat::vlVertexFormat() = default;

void vlVertexFormat::setHasPositions(bool on)
{
    setBit(0, on);
}

void vlVertexFormat::setHasNormals(bool on)
{
    setBit(1, on);
}

void vlVertexFormat::setHasVertexColors(bool on)
{
    setBit(2, on);
}

void vlVertexFormat::setTextureCoordCount(unsigned char count)
{
    // The field holds 0 to 15; setField ignores 16 or more, so the earlier count remains. A count
    // of 2 is stored as 0x00020000.
    setField(16, 4, count);
}

void vlVertexFormat::setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE type)
{
    setField(24, 2, static_cast<unsigned char>(type));
}

void vlVertexComponent::setType(VL_GFX_VERTEX_COMPONENT type, uint32_t index)
{
    _type = static_cast<uint32_t>(type);
    _index = index;
}

vlVertexFormat* vlVertexFormat::_instantiate()
{
    return makeRecord<vlVertexFormat>(nullptr, false);
}

vlVertexFormat* vlVertexFormat::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexFormat>(pool, true);
}

void vlVertexFormat::release()
{
    // The object is gone after this call, so the pointer must not be used again. Records from
    // either _instantiate overload end here.
    Core::vlMemory::vlFree(this);
}

unsigned vlVertexFormat::getTextureCoordDimension() const
{
    switch (getTextureCoordType())
    {
    case VL_GFX_TEXTURE_COORD_TYPE_S:
        return 1;
    case VL_GFX_TEXTURE_COORD_TYPE_STR:
        return 3;
    case VL_GFX_TEXTURE_COORD_TYPE_STRQ:
        return 4;
    default:
        return 2;
    }
}

namespace
{

// The texture-coordinate type of a dimension: 1 S, 3 STR, 4 STRQ, any other ST.
VL_GFX_TEXTURE_COORD_TYPE typeOfDimension(unsigned dimension)
{
    // Inverse of getTextureCoordDimension, so a type can be turned into a size, compared, and
    // turned back.
    switch (dimension)
    {
    case 1:
        return VL_GFX_TEXTURE_COORD_TYPE_S;
    case 3:
        return VL_GFX_TEXTURE_COORD_TYPE_STR;
    case 4:
        return VL_GFX_TEXTURE_COORD_TYPE_STRQ;
    default:
        return VL_GFX_TEXTURE_COORD_TYPE_ST;
    }
}

// The counts and the type of a combined format: `pick` chooses between the two values.
template <class Pick>
vlVertexFormat combineCounts(uint32_t word, const vlVertexFormat& a, const vlVertexFormat& b,
                             Pick pick)
{
    // The bitwise result is right for the one-bit flags but not for counts: 1 | 2 gives 3 where
    // the larger is 2, and 1 & 2 gives 0 where the smaller is 1. The setters below therefore
    // replace the blend and texture-coordinate fields.
    vlVertexFormat result(word);
    result.setBlendWeightCount(
        static_cast<unsigned char>(pick(a.getBlendWeightCount(), b.getBlendWeightCount())));
    result.setBlendIndexCount(
        static_cast<unsigned char>(pick(a.getBlendIndexCount(), b.getBlendIndexCount())));
    result.setTextureCoordCount(
        static_cast<unsigned char>(pick(a.getTextureCoordCount(), b.getTextureCoordCount())));
    // Types are compared by dimension, not by enum value: S with STRQ compares 1 with 4, so the
    // union takes STRQ and the intersection S.
    result.setTextureCoordType(
        typeOfDimension(pick(a.getTextureCoordDimension(), b.getTextureCoordDimension())));
    return result;
}

} // namespace

vlVertexFormat vlVertexFormat::operator|(const vlVertexFormat& other) const
{
    return combineCounts(_word | other._word, *this, other,
                         [](unsigned x, unsigned y) { return x > y ? x : y; });
}

vlVertexFormat vlVertexFormat::operator&(const vlVertexFormat& other) const
{
    return combineCounts(_word & other._word, *this, other,
                         [](unsigned x, unsigned y) { return x < y ? x : y; });
}

bool vlVertexComponent::isCompatible(const vlVertexFormat& format) const
{
    switch (getType())
    {
    case VL_GFX_POSITION:
        return format.hasPositions();
    case VL_GFX_NORMAL:
        return format.hasNormals();
    case VL_GFX_COLOR:
        return format.hasVertexColors();
    case VL_GFX_BINORMAL:
        return format.hasBinormals();
    case VL_GFX_TANGENT:
        return format.hasTangents();
    case VL_GFX_TEXTURE_COORD:
        // Set indices start at 0, so a count of 2 accepts 0 and 1, and a count of 0 accepts none.
        // The one-bit components above ignore the index.
        return _index < format.getTextureCoordCount();
    case VL_GFX_BLEND_WEIGHT:
        return _index < format.getBlendWeightCount();
    case VL_GFX_BLEND_INDEX:
        return _index < format.getBlendIndexCount();
    case VL_GFX_POINT_SPRITE_SIZE:
        return _index < format.getPointSpriteCoordCount();
    default:
        return false;
    }
}

vlVertexComponentFilter* vlVertexComponentFilter::_instantiate()
{
    return makeRecord<vlVertexComponentFilter>(nullptr, false);
}

vlVertexComponentFilter* vlVertexComponentFilter::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexComponentFilter>(pool, true);
}

void vlVertexComponentFilter::release()
{
    Core::vlMemory::vlFree(this);
}

vlVertexComponent* vlVertexComponent::_instantiate()
{
    return makeRecord<vlVertexComponent>(nullptr, false);
}

vlVertexComponent* vlVertexComponent::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexComponent>(pool, true);
}

void vlVertexComponent::release()
{
    Core::vlMemory::vlFree(this);
}

vlComponentEditInfo::vlComponentEditInfo() = default;

// The reference lets the caller write the element even though info is const. The element type is
// fixed by the function called, so info must describe data of that type.
Math::vlVec3f& vlGetPosition(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<Math::vlVec3f>(i);
}

Math::vlVec3f& vlGetNormal(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<Math::vlVec3f>(i);
}

uint32_t& vlGetColor(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<uint32_t>(i);
}

float& vlGetBlendWeight(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<float>(i);
}

Math::vlVec2f& vlGetTextureCoord2D(const vlComponentEditInfo& info, unsigned i)
{
    // Two floats per vertex match texture-coordinate type ST; the other types have a different
    // dimension.
    return info.at<Math::vlVec2f>(i);
}

float& vlGetPointSpriteSize(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<float>(i);
}

Math::vlVec3f& vlGetBinormal(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<Math::vlVec3f>(i);
}

Math::vlVec3f& vlGetTangent(const vlComponentEditInfo& info, unsigned i)
{
    return info.at<Math::vlVec3f>(i);
}

vlComponentEditInfo* vlComponentEditInfo::_instantiate()
{
    return makeRecord<vlComponentEditInfo>(nullptr, false);
}

void vlComponentEditInfo::release()
{
    Core::vlMemory::vlFree(this);
}

} // namespace Vor::Gfx
