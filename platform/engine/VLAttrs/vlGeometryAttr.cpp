/*
 * Builds the arrays a drawable needs and issues its draw calls. The configure methods create the
 * vertex array, the index array and the primitive description independently of each other; apply
 * then binds both arrays and draws either a plain primitive or a set of strips. The setters of
 * vlGeometryAttr write into arrays that already exist, so configuring comes before filling. Arrays
 * may be shared between attributes, and a write through one attribute then shows in the others
 * that hold the same array.
 */
#include "platform/engine/VLAttrs/vlGeometryAttr.h"

#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

#include <cfloat>

namespace Vor::Attrs
{

using namespace Vor::Gfx;

VL_ATTRS_IMPLEMENT_CLASS(vlGeometryAttr1_5, vlAttr)
VL_ATTRS_IMPLEMENT_CLASS(vlGeometryAttr, vlGeometryAttr1_5)

namespace
{

// The vertex array's usage for the attribute's flags: flag 2 asks for client memory, so the
// array never forces a buffer object and is marked as updated often.
unsigned usageOf(unsigned flags)
{
    // The fill flag has to go, since the array would otherwise receive a bit that is no usage
    // flag. With flags 0x40000002, 2 is left, which then loses the force bit and gains the
    // frequent-updates bit.
    flags &= ~vlGeometryAttr1_5::kFilledInFull;
    if ((flags & vlGeometryAttr1_5::kClientMemory) != 0)
        return (flags & ~static_cast<unsigned>(VL_GFX_USAGE_FORCE_VID_MEM_BUFFER)) |
               VL_GFX_USAGE_FREQUENT_UPDATES;
    return flags;
}

// The strip kind drawMultiple draws for a strip type.
VL_GFX_DRAW_MULTIPLE stripKind(VL_GFX_DRAW type)
{
    switch (type)
    {
    case VL_GFX_DRAW_LINE_STRIP:
        return VL_GFX_DRAW_MULTIPLE_LINE_STRIPS;
    case VL_GFX_DRAW_TRIANGLE_FAN:
        return VL_GFX_DRAW_MULTIPLE_TRIANGLE_FANS;
    // apply asks only for types that pass isStripType, so the triangle strip is the one type that
    // arrives here.
    default:
        return VL_GFX_DRAW_MULTIPLE_TRIANGLE_STRIPS;
    }
}

} // namespace

unsigned vlGeometryAttr1_5::configureVertexArray(const vlVertexFormat& format, unsigned count,
                                                 unsigned flags, vlVisualContext* context)
{
    // The old array goes before anything is checked, so after a failed call the attribute holds no
    // vertex array and apply draws nothing.
    _vertexArray = nullptr;
    if (count == 0 || format.empty())
        return 0;
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    if (array.get() == nullptr)
        return 0;
    // The mark must be set before configure, which makes the blocks it concerns. An array that is
    // not a vlVertexArray1_1 goes without it.
    if ((flags & kFilledInFull) != 0)
        if (auto* plain = vlVertexArray1_1::dynamicCast(array.get()))
            plain->setFilledInFull(true);
    const unsigned result = array->configure(format, count, usageOf(flags), context);
    // Success means the full count: if 100 vertices were asked for and the array reports 60, the
    // new array is dropped with the local pointer and the result is 0.
    if (result == vlVertexArray::kConfigureFailed || array->getCount() != count)
        return 0;
    _vertexArray = array;
    return count;
}

unsigned vlGeometryAttr1_5::configureIndexArray(unsigned count, VL_GFX_INDEX_DATA_SIZE size,
                                                unsigned flags, vlVisualContext* context)
{
    // Same pattern as for the vertices: the old indices go first, and a failure leaves none. apply
    // then draws from the vertices in order, so callers need to look at the result.
    _indexArray = nullptr;
    if (count == 0 || (size != VL_GFX_INDEX_SIZE_16_BIT && size != VL_GFX_INDEX_SIZE_32_BIT))
        return 0;
    Core::vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
    if (indices.get() == nullptr)
        return 0;
    indices->configure(count, usageOf(flags), size, context);
    // The result of configure is not used here; the count the array reports decides whether it
    // worked.
    if (indices->getCount() != count)
        return 0;
    _indexArray = indices;
    return count;
}

bool vlGeometryAttr1_5::isStripType(VL_GFX_DRAW type)
{
    return type == VL_GFX_DRAW_LINE_STRIP || type == VL_GFX_DRAW_TRIANGLE_STRIP ||
           type == VL_GFX_DRAW_TRIANGLE_FAN;
}

bool vlGeometryAttr1_5::configurePrimitive(VL_GFX_DRAW type, unsigned count, unsigned offset,
                                           unsigned skipped)
{
    // The range test relies on VL_GFX_DRAW running without gaps from points to triangle fan.
    if (type < VL_GFX_DRAW_POINTS || type > VL_GFX_DRAW_TRIANGLE_FAN)
        return false;
    if (isStripType(type))
    {
        // apply subtracts skipped from count. With count 3 and skipped 5 the unsigned result would
        // wrap and reach drawMultiple as -2. Equal values are allowed and leave zero strips to
        // draw.
        if (skipped > count)
            return false;
        if (_lengths.get() == nullptr)
            _lengths = vlPrimLengthArray::_instantiateRef();
        if (_lengths.get() == nullptr)
            return false;
        _lengths->configure(count, 32, nullptr);
        if (_lengths->getCount() != count)
            return false;
        // The length array is reused from one call to the next, so lengths set for an earlier
        // primitive must be wiped; a strip the caller never sets stays at 0.
        for (unsigned i = 0; i < count; ++i)
            _lengths->setPrimLength(i, 0);
    }
    else
        _lengths = nullptr;
    // The description is stored only after every check has passed. For the types without strips,
    // skipped is kept unchecked, and apply does not use it.
    _type = type;
    _count = count;
    _offset = offset;
    _skipped = skipped;
    return true;
}

void vlGeometryAttr1_5::setPrimitiveLength(unsigned index, unsigned length)
{
    // Lengths exist only while a strip type is configured, so configurePrimitive has to come
    // first; a length set earlier is lost.
    if (_lengths.get() != nullptr && index < _lengths->getCount())
        _lengths->setPrimLength(index, length);
}

unsigned vlGeometryAttr1_5::getPrimitiveLength(unsigned index) const
{
    if (_lengths.get() == nullptr || index >= _lengths->getCount())
        return 0;
    return _lengths->getPrimLength(index);
}

// Starts from an inverted box, so the first vertex sets both corners: (1,2,3) and (4,0,3) give
// minimum (1,0,3) and maximum (4,2,3). Every vertex of the array counts, whether or not an index
// or strip uses it, so an attribute sharing another's vertex array gets the box of all its
// vertices. A NaN coordinate fails both comparisons and leaves the box alone.
void vlGeometryAttr1_5::computeBound(Math::vlVec3f* min, Math::vlVec3f* max)
{
    if (min == nullptr || max == nullptr)
        return;
    *min = Math::vlVec3f(FLT_MAX, FLT_MAX, FLT_MAX);
    *max = Math::vlVec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    if (_vertexArray.get() == nullptr || !_vertexArray->getVertexFormat().hasPositions())
        return;
    const unsigned count = _vertexArray->getCount();
    for (unsigned v = 0; v < count; ++v)
    {
        Math::vlVec3f p;
        _vertexArray->getPosition(v, p);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (p[axis] < (*min)[axis])
                (*min)[axis] = p[axis];
            if (p[axis] > (*max)[axis])
                (*max)[axis] = p[axis];
        }
    }
}

void vlGeometryAttr1_5::apply(vlVisualContext* context)
{
    if (context == nullptr || _vertexArray.get() == nullptr || _count == 0)
        return;
    context->setVertexArray(_vertexArray.get());
    // Set even when null, so that the indices of a geometry drawn earlier do not stay in force for
    // this one.
    context->setIndexArray(_indexArray.get());
    if (isStripType(_type))
    {
        if (_lengths.get() == nullptr)
            return;
        context->setPrimLengthArray(_lengths.get());
        // The strip count passed is what remains after the skipped ones: count 5, skipped 2 and
        // offset 10 give 3 strips, offset 10, skipped 2.
        context->drawMultiple(stripKind(_type), static_cast<int>(_count - _skipped),
                              static_cast<int>(_offset), static_cast<int>(_skipped));
        // The lengths are unbound again after the draw; the vertex and index arrays stay on the
        // context.
        context->setPrimLengthArray(nullptr);
        return;
    }
    context->draw(_type, static_cast<int>(_count), static_cast<int>(_offset));
}

void vlGeometryAttr1_5::userDestruct()
{
    // The references are let go before the base class's teardown. An apply after this finds no
    // vertex array and returns.
    _vertexArray = nullptr;
    _indexArray = nullptr;
    _lengths = nullptr;
    vlAttr::userDestruct();
}

// The setters test this first, because it also guards their use of _vertexArray when none has been
// configured.
bool vlGeometryAttr::holds(unsigned vertex) const
{
    return _vertexArray.get() != nullptr && vertex < _vertexArray->getCount();
}

void vlGeometryAttr::setPosition(unsigned vertex, const Math::vlVec3f& position)
{
    // The format is asked as well as the range, since a vertex can exist without having this
    // component; the write is then dropped silently. The other vertex setters follow the same
    // pattern.
    if (holds(vertex) && _vertexArray->getVertexFormat().hasPositions())
        _vertexArray->setPosition(vertex, position);
}

void vlGeometryAttr::setNormal(unsigned vertex, const Math::vlVec3f& normal)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().hasNormals())
        _vertexArray->setNormal(vertex, normal);
}

void vlGeometryAttr::setColor(unsigned vertex, const Math::vlVec4f& color)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().hasVertexColors())
        _vertexArray->setColor(vertex, color);
}

void vlGeometryAttr::setColor(unsigned vertex, unsigned color)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().hasVertexColors())
        _vertexArray->setColor(vertex, color);
}

void vlGeometryAttr::setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value)
{
    // Sets count from 0, so a format with two texture coordinate sets takes 0 and 1 and ignores 2.
    if (holds(vertex) && set < _vertexArray->getVertexFormat().getTextureCoordCount())
        _vertexArray->setTextureCoord(set, vertex, value);
}

void vlGeometryAttr::setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec3f& value)
{
    if (holds(vertex) && set < _vertexArray->getVertexFormat().getTextureCoordCount())
        _vertexArray->setTextureCoord(set, vertex, value);
}

void vlGeometryAttr::setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec4f& value)
{
    if (holds(vertex) && set < _vertexArray->getVertexFormat().getTextureCoordCount())
        _vertexArray->setTextureCoord(set, vertex, value);
}

void vlGeometryAttr::setBinormal(unsigned vertex, const Math::vlVec3f& binormal)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().hasBinormals())
        _vertexArray->setBinormal(vertex, binormal);
}

void vlGeometryAttr::setTangent(unsigned vertex, const Math::vlVec3f& tangent)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().hasTangents())
        _vertexArray->setTangent(vertex, tangent);
}

void vlGeometryAttr::setWeight(unsigned weight, unsigned vertex, float value)
{
    // The weight number comes before the vertex in the arguments; swapped values may still pass
    // both tests and write to the wrong place.
    if (holds(vertex) && weight < _vertexArray->getVertexFormat().getBlendWeightCount())
        _vertexArray->setWeight(weight, vertex, value);
}

void vlGeometryAttr::setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value)
{
    if (holds(vertex) && index < _vertexArray->getVertexFormat().getBlendIndexCount())
        _vertexArray->setBlendMatrixIndex(index, vertex, value);
}

void vlGeometryAttr::setPointSpriteSize(unsigned vertex, float size)
{
    if (holds(vertex) && _vertexArray->getVertexFormat().getPointSpriteCoordCount() > 0)
        _vertexArray->setPointSpriteSize(vertex, size);
}

void vlGeometryAttr::setIndex(unsigned index, unsigned value)
{
    // Only the slot is checked. The value is not compared with the vertex count, so keeping it
    // inside the vertex array is up to the caller.
    if (_indexArray.get() != nullptr && index < _indexArray->getCount())
        _indexArray->setIndex(index, value);
}

} // namespace Vor::Attrs
