/*
 * Collects lines, triangles and quads as float vertices, merges equal corners through a hash table
 * and hands the buffers to the drawing helper. Indexed primitives send their points through
 * AddVertex, which makes room, searches for an equal vertex, appends only when none is held and
 * returns the index to record; unindexed ones append their corners directly. The table refers to
 * vertices by position and is rebuilt from them after it has been freed or resized.
 */
#include "shadows/shadows/ShadowVertexArrays.h"

#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "render/api/IDrawingHelper.h"

#include <cstdlib>
#include <cstring>

namespace orlend::shadows
{

// Comparing the quotient with the divisor stops at the square root without a product that could
// overflow. For 49 the first round tries 5 and 7, and 7 rejects it; 29 passes that round, and 29 /
// 11 = 2 ends the loop.
bool IsPrimeCandidate(int32_t n)
{
    // Divisors of the form 6k - 1 and 6k + 1 from 5 on, while the quotient is not smaller.
    for (int32_t divisor = 5; n / divisor >= divisor; divisor += 6)
    {
        if (n % divisor == 0 || n % (divisor + 2) == 0)
        {
            return false;
        }
    }
    return true;
}

int32_t NextPrime(int32_t n)
{
    if (n <= 2)
    {
        return 2;
    }
    if (n == 3)
    {
        return 3;
    }
    if (n <= 5)
    {
        return 5;
    }
    // The first number of the form 6k + 1 or 6k + 5 at or above n.
    int32_t candidate = n;
    while (candidate % 6 != 1 && candidate % 6 != 5)
    {
        ++candidate;
    }
    while (!IsPrimeCandidate(candidate))
    {
        // From 6k + 1 the next candidate is 4 further on, from 6k + 5 it is 2. A request for 24
        // starts at 25, rejects it as 5 * 5 and returns 29.
        candidate += candidate % 6 == 1 ? 4 : 2;
    }
    return candidate;
}

namespace
{

// Grows a malloc'ed block of elements to capacity, zero-filling what is new.
template <class T>
T* GrowBlock(T* block, int32_t oldCapacity, int32_t capacity)
{
    void* grown = std::realloc(block, static_cast<std::size_t>(capacity) * sizeof(T));
    if (grown == nullptr)
    {
        // A failed realloc does not free the old block, and throwing here leaves the container's
        // pointer and capacity unchanged, so it still owns that block.
        throw ShadowAllocationError();
    }
    T* typed = static_cast<T*>(grown);
    std::memset(typed + oldCapacity, 0,
                static_cast<std::size_t>(capacity - oldCapacity) * sizeof(T));
    return typed;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool SamePoint(const ShadowVertexArrayPoint& a, const ShadowVertexArrayPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

ShadowVertexArrayPoint ToFloats(const geometry::CPoint3d& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

geometry::CPoint3d ToPoint(const ShadowVertexArrayPoint& point)
{
    return {point.x, point.y, point.z};
}

} // namespace

template <class Point>
ShadowVertexArrayContainer<Point>::~ShadowVertexArrayContainer()
{
    ReleaseStorage();
}

template <class Point>
void ShadowVertexArrayContainer<Point>::Reserve(int32_t n)
{
    if (m_vertexCapacity < n)
    {
        m_vertices = GrowBlock(m_vertices, m_vertexCapacity, n);
        m_vertexCapacity = n;
    }
}

template <class Point>
void ShadowVertexArrayContainer<Point>::ReserveHash(int32_t n)
{
    if (m_hashCapacity < n)
    {
        m_hashSlots = GrowBlock(m_hashSlots, m_hashCapacity, n);
        m_hashCapacity = n;
    }
}

template <class Point>
void ShadowVertexArrayContainer<Point>::Resize(int32_t n)
{
    Reserve(n);
    m_vertexCount = n;
}

template <class Point>
void ShadowVertexArrayContainer<Point>::AppendUnchecked(const Point& point)
{
    if (m_vertexCount == m_vertexCapacity)
    {
        Reserve(m_vertexCapacity > 0 ? m_vertexCapacity * 2 : 1);
    }
    m_vertices[m_vertexCount++] = point;
}

template <class Point>
void ShadowVertexArrayContainer<Point>::Append(const Point& point)
{
    AppendUnchecked(point);
}

// Rounds n up to a prime and empties the slots, so a caller that already holds vertices must call
// Rehash afterwards. The buffer can be longer than the slot count.
template <class Point>
void ShadowVertexArrayContainer<Point>::ResizeHash(int32_t n)
{
    const int32_t slots = NextPrime(n);
    ReserveHash(slots);
    m_hashSlotCount = slots;
    std::memset(m_hashSlots, 0, static_cast<std::size_t>(slots) * sizeof(int32_t));
}

template <class Point>
void ShadowVertexArrayContainer<Point>::Rehash()
{
    for (int32_t i = 0; i < m_vertexCount; ++i)
    {
        // Index plus 1 keeps 0 free to mean empty. Equal vertices that Append let in share one
        // slot, and the last of them wins.
        m_hashSlots[FindSlot(m_vertices[i])] = i + 1;
    }
}

// Prepares both buffers for one more vertex, asking for about three slots per two vertices.
// FindSlot stops only at a match or an empty slot, so the slot count has to stay above the vertex
// count.
template <class Point>
void ShadowVertexArrayContainer<Point>::GrowForInsert()
{
    if (m_vertexCapacity == 0)
    {
        Reserve(2);
        ResizeHash(3);
    }
    if (m_hashSlotCount == 0)
    {
        // After FreeHash the size follows from the capacity: room for 8 vertices asks for 12 slots
        // and gets 13.
        ResizeHash(m_vertexCapacity * 3 / 2);
        Rehash();
    }
    if (m_vertexCount == m_vertexCapacity)
    {
        Reserve(m_vertexCount * 2);
        // The count still equals the old capacity, so three times it is one and a half times the
        // new one: 4 vertices get room for 8 and 13 slots.
        ResizeHash(m_vertexCount * 6 / 2);
        Rehash();
    }
}

// Returns the slot holding an equal vertex, else the empty slot where the point belongs; the
// caller tells them apart by the slot's value. The slot count must not be 0, because the hash is
// reduced modulo it.
template <class Point>
int32_t ShadowVertexArrayContainer<Point>::FindSlot(const Point& point) const
{
    const uint32_t x = FloatBits(point.x);
    const uint32_t y = FloatBits(point.y);
    const uint32_t z = FloatBits(point.z);
    uint32_t hash = x + ((y >> 16) ^ (y << 16)) + z + 1454096921U;
    // The sum alone keeps the structure of grid-like coordinates (floats of whole numbers
    // differ in a few high bits), which packs linear probing into long runs; a finalizing
    // mix spreads it. Which slot a vertex takes never shows outside the table.
    hash ^= hash >> 16;
    hash *= 0x85EBCA6BU;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35U;
    hash ^= hash >> 16;
    const auto slots = static_cast<uint32_t>(m_hashSlotCount);
    uint32_t slot = hash % slots;
    // The test for 0 comes first because an empty slot names no vertex to compare.
    while (m_hashSlots[slot] != 0 && !SamePoint(m_vertices[m_hashSlots[slot] - 1], point))
    {
        slot = (slot + 1) % slots;
    }
    return static_cast<int32_t>(slot);
}

// Makes room before searching, because growth rebuilds the table and would make a slot number
// found earlier stale. Even a duplicate can therefore trigger growth.
template <class Point>
uint32_t ShadowVertexArrayContainer<Point>::AddVertex(const Point& point)
{
    GrowForInsert();
    const int32_t slot = FindSlot(point);
    if (m_hashSlots[slot] != 0)
    {
        return static_cast<uint32_t>(m_hashSlots[slot] - 1);
    }
    AppendUnchecked(point);
    // The count after the append is the new index plus 1, which is what a slot stores: the first
    // vertex writes 1 and returns 0.
    m_hashSlots[slot] = m_vertexCount;
    return static_cast<uint32_t>(m_vertexCount - 1);
}

template <class Point>
void ShadowVertexArrayContainer<Point>::FreeHash()
{
    std::free(m_hashSlots);
    m_hashSlots = nullptr;
    // A slot count of 0 tells GrowForInsert to rebuild the table from the vertices still held.
    m_hashSlotCount = 0;
    m_hashCapacity = 0;
}

template <class Point>
void ShadowVertexArrayContainer<Point>::ReleaseStorage()
{
    FreeHash();
    std::free(m_vertices);
    m_vertices = nullptr;
    m_vertexCount = 0;
    m_vertexCapacity = 0;
}

// Keeps the vertex capacity, so refilling up to it needs no reallocation. The table has to go
// because its slots still name the dropped vertices.
template <class Point>
void ShadowVertexArrayContainer<Point>::ClearVertices()
{
    m_vertexCount = 0;
    if (m_vertices != nullptr)
    {
        std::memset(m_vertices, 0, static_cast<std::size_t>(m_vertexCapacity) * sizeof(Point));
    }
    FreeHash();
}

template class ShadowVertexArrayContainer<ShadowVertexArrayPoint>;

template <class Point, class Primitive>
void ShadowIndexedVertexArrayBase<Point, Primitive>::AddPoints(
    const geometry::CPoint3d* const* points)
{
    if (!m_indexed)
    {
        for (int32_t i = 0; i < kVerticesPerPrimitive; ++i)
        {
            this->Append(ToFloats(*points[i]));
        }
        return;
    }
    Primitive record{};
    // The corners are written through a pointer to the first member, so a Primitive must consist
    // of consecutive uint32_t indices and nothing else.
    uint32_t* indices = &record.a;
    for (int32_t i = 0; i < kVerticesPerPrimitive; ++i)
    {
        indices[i] = this->AddVertex(ToFloats(*points[i]));
    }
    // Stored only once every corner has its index, so an allocation failure in AddVertex leaves no
    // partial record.
    m_primitives.push_back(record);
}

// The caller keeps i below GetCount, as it is not checked, and supplies room for
// kVerticesPerPrimitive points. Unindexed triangle 2 reads vertices 6, 7 and 8.
template <class Point, class Primitive>
void ShadowIndexedVertexArrayBase<Point, Primitive>::GetPoints(int32_t i,
                                                               ShadowVertexArrayPoint* points) const
{
    if (!m_indexed)
    {
        for (int32_t k = 0; k < kVerticesPerPrimitive; ++k)
        {
            points[k] = this->VertexAt(static_cast<uint32_t>(i * kVerticesPerPrimitive + k));
        }
        return;
    }
    const uint32_t* indices = &m_primitives[static_cast<std::size_t>(i)].a;
    for (int32_t k = 0; k < kVerticesPerPrimitive; ++k)
    {
        // An edge quad's corners stay open until its extrusion: they read as the origin.
        const bool held = indices[k] < static_cast<uint32_t>(this->VertexCount());
        points[k] = held ? this->VertexAt(indices[k]) : ShadowVertexArrayPoint{};
    }
}

template class ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayLine>;
template class ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayTriangle>;
template class ShadowIndexedVertexArrayBase<ShadowVertexArrayPoint, ShadowVertexArrayQuad>;

void ShadowVertexArrayLines::AddLine(const geometry::CPoint3d& a, const geometry::CPoint3d& b)
{
    const geometry::CPoint3d* points[] = {&a, &b};
    AddPoints(points);
}

void ShadowVertexArrayLines::GetLine(int32_t i, ShadowVertexArrayPoint& a,
                                     ShadowVertexArrayPoint& b) const
{
    ShadowVertexArrayPoint points[2]{};
    GetPoints(i, points);
    a = points[0];
    b = points[1];
}

void ShadowVertexArrayTriangles::AddTriangle(const geometry::CPoint3d& a,
                                             const geometry::CPoint3d& b,
                                             const geometry::CPoint3d& c)
{
    const geometry::CPoint3d* points[] = {&a, &b, &c};
    AddPoints(points);
}

void ShadowVertexArrayTriangles::GetTriangle(int32_t i, ShadowVertexArrayPoint& a,
                                             ShadowVertexArrayPoint& b,
                                             ShadowVertexArrayPoint& c) const
{
    ShadowVertexArrayPoint points[3]{};
    GetPoints(i, points);
    a = points[0];
    b = points[1];
    c = points[2];
}

void ShadowVertexArrayTriangles::AppendTransformed(const ShadowVertexArrayTriangles& source,
                                                   const geometry::CTransformation& transformation,
                                                   bool flip)
{
    // Taken before the loop, so an array appended to itself does not go on to process its own
    // additions.
    const int32_t count = source.GetTriangleCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ShadowVertexArrayPoint a{};
        ShadowVertexArrayPoint b{};
        ShadowVertexArrayPoint c{};
        source.GetTriangle(i, a, b, c);
        const geometry::CPoint3d pa = transformation.TransformPoint(ToPoint(a));
        const geometry::CPoint3d pb = transformation.TransformPoint(ToPoint(b));
        const geometry::CPoint3d pc = transformation.TransformPoint(ToPoint(c));
        if (flip)
        {
            // Reversing the corners turns the winding round, which offsets the reversal a
            // mirroring transformation causes.
            AddTriangle(pc, pb, pa);
        }
        else
        {
            AddTriangle(pa, pb, pc);
        }
    }
}

void ShadowVertexArrayQuads::AddQuad(const geometry::CPoint3d& a, const geometry::CPoint3d& b,
                                     const geometry::CPoint3d& c, const geometry::CPoint3d& d)
{
    const geometry::CPoint3d* points[] = {&a, &b, &c, &d};
    AddPoints(points);
}

void ShadowVertexArrayQuads::AddEdgeQuad(const geometry::CPoint3d& a, const geometry::CPoint3d& b)
{
    if (!m_indexed)
    {
        // The two placeholder points keep four vertices per quad, on which GetCount and GetPoints
        // rely.
        const geometry::CPoint3d origin(0.0, 0.0, 0.0);
        AddQuad(a, origin, origin, b);
        return;
    }
    const uint32_t first = AddVertex(ToFloats(a));
    const uint32_t last = AddVertex(ToFloats(b));
    // Bypasses AddPoints so that the open corners add no vertices. The extrusion must replace both
    // open indices before drawing, since Draw passes the index buffer on unchanged.
    m_primitives.push_back({first, kUnfilledQuadIndex, kUnfilledQuadIndex, last});
}

void ShadowVertexArrayQuads::GetQuad(int32_t i, ShadowVertexArrayPoint& a,
                                     ShadowVertexArrayPoint& b, ShadowVertexArrayPoint& c,
                                     ShadowVertexArrayPoint& d) const
{
    ShadowVertexArrayPoint points[4]{};
    GetPoints(i, points);
    a = points[0];
    b = points[1];
    c = points[2];
    d = points[3];
}

// The array is not owned and must outlive the drawer. Element drawing receives the number of
// indices, not primitives: two triangles pass 6.
void ShadowVertexArrayBaseDrawer::Draw(render::IDrawingHelper& drawing)
{
    if (m_array->IsIndexed())
    {
        drawing.DrawElements(GetPrimitiveMode(), m_array->GetVertexData(), 3,
                             m_array->GetIndexData(), m_array->GetIndexCount());
    }
    else
    {
        drawing.DrawArrays(GetPrimitiveMode(), m_array->GetVertexData(), 3,
                           m_array->GetVertexCount());
    }
}

} // namespace orlend::shadows
