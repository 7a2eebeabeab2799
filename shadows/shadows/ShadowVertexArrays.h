#pragma once

// The shadow geometry's storage: single-precision vertex arrays of lines, triangles and quads
// that the drawing helper draws straight from their buffers. While an array fills, its
// vertices are deduplicated through an open-addressing table of prime size, so adjacent
// primitives share their corners in the indexed form; the table is freed when the pass that
// filled the array finishes and rebuilt by the next insertion.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace orlend::geometry
{
class CPoint3d;
class CTransformation;
} // namespace orlend::geometry

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::shadows
{

// A vertex in model units, 12 bytes.
struct ShadowVertexArrayPoint
{
    float x;
    float y;
    float z;
};

// Index records of the three primitive kinds, in drawing order.
struct ShadowVertexArrayLine
{
    uint32_t a;
    uint32_t b;
};

struct ShadowVertexArrayTriangle
{
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct ShadowVertexArrayQuad
{
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
};

// The index an extruded edge quad leaves open until the extrusion fills it.
inline constexpr uint32_t kUnfilledQuadIndex = 0xFFFFFFFFU;

// What a failed vertex or hash buffer allocation throws.
class ShadowAllocationError : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// The smallest prime candidate at least n (2 up to 2, 3, 5 for 4 and 5, then numbers of the
// form 6k +- 1 with no divisor of that form up to their square root).
int32_t NextPrime(int32_t n);
// The divisor test alone; n is taken to be divisible by neither 2 nor 3.
bool IsPrimeCandidate(int32_t n);

// The vertex store with its deduplication table. A hash slot holds 0 when empty, else a
// vertex index plus 1.
template <class Point>
class ShadowVertexArrayContainer
{
public:
    ShadowVertexArrayContainer() = default;
    ShadowVertexArrayContainer(const ShadowVertexArrayContainer&) = delete;
    ShadowVertexArrayContainer& operator=(const ShadowVertexArrayContainer&) = delete;
    ~ShadowVertexArrayContainer();

    // Grows the vertex buffer to at least n points, the new part zero-filled.
    void Reserve(int32_t n);
    // Grows the slot buffer to at least n slots.
    void ReserveHash(int32_t n);
    // Reserves n, then holds n vertices.
    void Resize(int32_t n);
    // Appends without deduplication.
    void Append(const Point& point);
    // The index of a bit-identical vertex already held, else of the point appended.
    uint32_t AddVertex(const Point& point);
    // Drops the deduplication table; later insertions rebuild it.
    void FreeHash();
    // Counts and capacities 0, both buffers freed.
    void ReleaseStorage();

    int32_t VertexCount() const { return m_vertexCount; }
    int32_t VertexCapacity() const { return m_vertexCapacity; }
    int32_t HashSlotCount() const { return m_hashSlotCount; }
    int32_t HashCapacity() const { return m_hashCapacity; }
    const Point* Vertices() const { return m_vertices; }
    Point* Vertices() { return m_vertices; }
    const Point& VertexAt(uint32_t index) const { return m_vertices[index]; }

protected:
    // Count 0 with the buffer zero-filled up to its capacity, table freed.
    void ClearVertices();

private:
    void GrowForInsert();
    void ResizeHash(int32_t n);
    void Rehash();
    int32_t FindSlot(const Point& point) const;
    void AppendUnchecked(const Point& point);

    int32_t m_vertexCount = 0;
    int32_t m_vertexCapacity = 0;
    Point* m_vertices = nullptr;
    int32_t m_hashSlotCount = 0;
    int32_t m_hashCapacity = 0;
    int32_t* m_hashSlots = nullptr;
};

extern template class ShadowVertexArrayContainer<ShadowVertexArrayPoint>;

// What a drawer needs of an array.
class ShadowVertexArrayDrawableBase
{
public:
    virtual ~ShadowVertexArrayDrawableBase() = default;
    // Null while the array holds no vertex.
    virtual const float* GetVertexData() const = 0;
    virtual int32_t GetVertexCount() const = 0;
    virtual int32_t GetComponentCount() const = 0;
    virtual bool IsIndexed() const = 0;
    virtual int32_t GetPrimitiveCount() const = 0;
    virtual int32_t GetVerticesPerPrimitive() const = 0;
    // Null unless indexed with at least one primitive.
    virtual const uint32_t* GetIndexData() const = 0;
    virtual int32_t GetIndexCount() const = 0;
};

// An array of one primitive kind. Indexed, every point goes through AddVertex and the
// primitives are index records; not indexed, the primitives' vertices follow one another.
template <class Point, class Primitive>
class ShadowIndexedVertexArrayBase : public ShadowVertexArrayDrawableBase,
                                     public ShadowVertexArrayContainer<Point>
{
public:
    explicit ShadowIndexedVertexArrayBase(bool indexed) : m_indexed(indexed) {}

    const float* GetVertexData() const override
    {
        return this->VertexCount() > 0 ? &this->Vertices()->x : nullptr;
    }
    int32_t GetVertexCount() const override { return this->VertexCount(); }
    int32_t GetComponentCount() const override { return 3; }
    bool IsIndexed() const override { return m_indexed; }
    int32_t GetPrimitiveCount() const override { return static_cast<int32_t>(m_primitives.size()); }
    int32_t GetVerticesPerPrimitive() const override { return kVerticesPerPrimitive; }
    const uint32_t* GetIndexData() const override
    {
        return m_indexed && !m_primitives.empty() ? &m_primitives.front().a : nullptr;
    }
    int32_t GetIndexCount() const override { return GetPrimitiveCount() * kVerticesPerPrimitive; }

    // Index records when indexed, else whole runs of vertices.
    int32_t GetCount() const
    {
        return m_indexed ? GetPrimitiveCount() : this->VertexCount() / kVerticesPerPrimitive;
    }
    void Clear()
    {
        this->ClearVertices();
        m_primitives.clear();
    }
    // Empty with every buffer freed.
    void Release()
    {
        this->ReleaseStorage();
        m_primitives = {};
    }
    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    std::vector<Primitive>& Primitives() { return m_primitives; }

protected:
    static constexpr int32_t kVerticesPerPrimitive =
        static_cast<int32_t>(sizeof(Primitive) / sizeof(uint32_t));

    // Adds one primitive of kVerticesPerPrimitive points.
    void AddPoints(const geometry::CPoint3d* const* points);
    // The i-th primitive's points.
    void GetPoints(int32_t i, ShadowVertexArrayPoint* points) const;

    bool m_indexed;
    std::vector<Primitive> m_primitives;
};

class ShadowVertexArrayLines
    : public ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayLine>
{
public:
    explicit ShadowVertexArrayLines(bool indexed) : ShadowIndexedVertexArrayBase(indexed) {}
    void AddLine(const geometry::CPoint3d& a, const geometry::CPoint3d& b);
    int32_t GetLineCount() const { return GetCount(); }
    void GetLine(int32_t i, ShadowVertexArrayPoint& a, ShadowVertexArrayPoint& b) const;
};

class ShadowVertexArrayTriangles
    : public ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayTriangle>
{
public:
    explicit ShadowVertexArrayTriangles(bool indexed) : ShadowIndexedVertexArrayBase(indexed) {}
    void AddTriangle(const geometry::CPoint3d& a, const geometry::CPoint3d& b,
                     const geometry::CPoint3d& c);
    int32_t GetTriangleCount() const { return GetCount(); }
    void GetTriangle(int32_t i, ShadowVertexArrayPoint& a, ShadowVertexArrayPoint& b,
                     ShadowVertexArrayPoint& c) const;
    // Adds every triangle of the source transformed, wound backwards with flip.
    void AppendTransformed(const ShadowVertexArrayTriangles& source,
                           const geometry::CTransformation& transformation, bool flip);
};

class ShadowVertexArrayQuads
    : public ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayQuad>
{
public:
    explicit ShadowVertexArrayQuads(bool indexed) : ShadowIndexedVertexArrayBase(indexed) {}
    void AddQuad(const geometry::CPoint3d& a, const geometry::CPoint3d& b,
                 const geometry::CPoint3d& c, const geometry::CPoint3d& d);
    // A shadow-volume side before extrusion: (a, open, open, b) when indexed, the points a,
    // origin, origin, b otherwise.
    void AddEdgeQuad(const geometry::CPoint3d& a, const geometry::CPoint3d& b);
    int32_t GetQuadCount() const { return GetCount(); }
    void GetQuad(int32_t i, ShadowVertexArrayPoint& a, ShadowVertexArrayPoint& b,
                 ShadowVertexArrayPoint& c, ShadowVertexArrayPoint& d) const;
};

// Hands an array to the drawing helper: element drawing when indexed, array drawing
// otherwise. Made on the stack for one draw.
class ShadowVertexArrayBaseDrawer
{
public:
    explicit ShadowVertexArrayBaseDrawer(const ShadowVertexArrayDrawableBase* array)
        : m_array(array)
    {
    }
    virtual ~ShadowVertexArrayBaseDrawer() = default;
    virtual void Draw(render::IDrawingHelper& drawing);
    virtual int GetPrimitiveMode() const = 0;

private:
    const ShadowVertexArrayDrawableBase* m_array;
};

class ShadowVertexArrayLinesDrawer : public ShadowVertexArrayBaseDrawer
{
public:
    using ShadowVertexArrayBaseDrawer::ShadowVertexArrayBaseDrawer;
    int GetPrimitiveMode() const override { return 1; } // lines
};

class ShadowVertexArrayTrianglesDrawer : public ShadowVertexArrayBaseDrawer
{
public:
    using ShadowVertexArrayBaseDrawer::ShadowVertexArrayBaseDrawer;
    int GetPrimitiveMode() const override { return 4; } // triangles
};

class ShadowVertexArrayQuadsDrawer : public ShadowVertexArrayBaseDrawer
{
public:
    using ShadowVertexArrayBaseDrawer::ShadowVertexArrayBaseDrawer;
    int GetPrimitiveMode() const override { return 7; } // quads
};

} // namespace orlend::shadows
