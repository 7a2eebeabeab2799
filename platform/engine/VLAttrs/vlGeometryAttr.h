#pragma once

// Geometry attributes: drawables held by the scene graph's geometry nodes.
//
// vlGeometryAttr1_5 holds a vertex array, an optional index array and the primitives drawn
// from them: a type (VL_GFX_DRAW), a count, an offset and, for strips, a length per strip.
// Triangles, lines and points draw `count` primitives from `offset` on (indices when an
// index array is set, vertices otherwise); line and triangle strips and fans draw `count`
// strips whose lengths are set one by one, the first `offset` vertices (or indices) and the
// first `skipped` strips left out. vlGeometryAttr adds the per-vertex setters.
//
// Flags of configureVertexArray (and configureIndexArray): 2 keeps the array in client
// memory (no buffer object); kFilledInFull says the caller writes every component of every
// vertex, so the vertex array's blocks are not cleared first (it is not a usage flag); other
// bits are the vertex array's usage flags.

#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Attrs
{

class VL_ATTRS_API vlGeometryAttr1_5 : public vlAttr
{
    VL_ENGINE_CLASS(vlGeometryAttr1_5)

    // The flag of configureVertexArray that keeps the array in client memory.
    static constexpr unsigned kClientMemory = 2;
    // The flag of configureVertexArray for arrays the caller fills in full.
    static constexpr unsigned kFilledInFull = 0x40000000u;

    // Creates the attribute's vertex array (replacing any previous one) for `count`
    // vertices of the format, on the context or, without one, on the first it is drawn
    // with. Returns the number of vertices, 0 on failure (a count of 0, an empty format).
    virtual unsigned configureVertexArray(const Gfx::vlVertexFormat& format, unsigned count,
                                          unsigned flags, Gfx::vlVisualContext* context);
    Gfx::vlVertexArray* getVertexArray() const { return _vertexArray.get(); }
    // Creates the index array (replacing any previous one): `count` indices of 16 or 32 bits.
    // Returns the count, 0 on failure.
    virtual unsigned configureIndexArray(unsigned count, Gfx::VL_GFX_INDEX_DATA_SIZE size,
                                         unsigned flags, Gfx::vlVisualContext* context);
    Gfx::vlIndexArray* getIndexArray() const { return _indexArray.get(); }
    // Drops the index array: the primitives draw from the vertices in order.
    void removeIndexArray() { _indexArray = nullptr; }
    // Draws through an index array another attribute made (both hold it), so that two
    // attributes whose vertex arrays are laid out alike keep one copy of their indices.
    void shareIndexArray(Gfx::vlIndexArray* indices) { _indexArray = indices; }
    // Draws from a vertex array another attribute made (both hold it), through an index
    // array of this one's own: a part of that attribute's vertices without a copy of them.
    void shareVertexArray(Gfx::vlVertexArray* vertices) { _vertexArray = vertices; }
    // Sets what apply draws. Strip types make room for `count` strip lengths (0 each).
    // False for a type outside VL_GFX_DRAW or when the lengths cannot be held.
    virtual bool configurePrimitive(Gfx::VL_GFX_DRAW type, unsigned count, unsigned offset,
                                    unsigned skipped);
    // The length of strip `index` (in vertices); indices outside the strips are ignored.
    void setPrimitiveLength(unsigned index, unsigned length);
    unsigned getPrimitiveLength(unsigned index) const;
    Gfx::VL_GFX_DRAW getPrimitiveType() const { return _type; }
    unsigned getPrimitiveCount() const { return _count; }
    unsigned getPrimitiveOffset() const { return _offset; }
    unsigned getPrimitiveSkipped() const { return _skipped; }
    // Whether the type draws strips (line strips, triangle strips and fans).
    static bool isStripType(Gfx::VL_GFX_DRAW type);

    // The box of the vertex positions (minimum above maximum when there are none).
    virtual void computeBound(Math::vlVec3f* min, Math::vlVec3f* max);
    // Draws the configured primitives with the context's current state; nothing without a
    // vertex array or primitives.
    void apply(Gfx::vlVisualContext* context) override;

    void userDestruct() override;

protected:
    Core::vlSmartPointer<Gfx::vlVertexArray> _vertexArray;
    Core::vlSmartPointer<Gfx::vlIndexArray> _indexArray;
    Core::vlSmartPointer<Gfx::vlPrimLengthArray> _lengths;
    Gfx::VL_GFX_DRAW _type = Gfx::VL_GFX_DRAW_TRIANGLES;
    unsigned _count = 0;
    unsigned _offset = 0;
    unsigned _skipped = 0;
};

// A geometry attribute with a setter for every vertex component; the setters write into the
// vertex array and ignore vertices outside it or components its format lacks.
class VL_ATTRS_API vlGeometryAttr : public vlGeometryAttr1_5
{
    VL_ENGINE_CLASS(vlGeometryAttr)

    void setPosition(unsigned vertex, const Math::vlVec3f& position);
    void setNormal(unsigned vertex, const Math::vlVec3f& normal);
    void setColor(unsigned vertex, const Math::vlVec4f& color);
    // A packed colour: red in the low byte, alpha in the high byte.
    void setColor(unsigned vertex, unsigned color);
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value);
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec3f& value);
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec4f& value);
    void setBinormal(unsigned vertex, const Math::vlVec3f& binormal);
    void setTangent(unsigned vertex, const Math::vlVec3f& tangent);
    void setWeight(unsigned weight, unsigned vertex, float value);
    void setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value);
    void setPointSpriteSize(unsigned vertex, float size);
    // One index of the index array (indices outside it are ignored).
    void setIndex(unsigned index, unsigned value);

private:
    bool holds(unsigned vertex) const;
};

} // namespace Vor::Attrs
