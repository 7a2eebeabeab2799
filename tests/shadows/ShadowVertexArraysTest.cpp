/*
 * Exercises the containers that collect shadow geometry, from single vertices up to whole faces.
 * Containers built with true store each distinct point once and refer to it by index, using a hash
 * table to find repeats; those built with false store plain runs of vertices. Drawers pass either
 * kind to a helper that records its calls as text, so no OpenGL context is created here. Hand-made
 * contour loops are then turned into triangles whose count and signed area are known in advance,
 * and the face cache must give back the same triangles for the same face.
 */
#include "shadows/shadows/ShadowVertexArrays.h"

#include "geometry/CPolygonLoops3d.h"
#include "shadows/shadows/ShadowFaceTriangles.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CPolygonLoops3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using namespace orlend::shadows;
using tarvio::testing::RecordingDrawingHelper;

// Returns the smallest prime not below n, and 2 for smaller n. Slow but plain, it serves as the
// reference for NextPrime.
int32_t TrialDivisionNextPrime(int32_t n)
{
    for (int32_t candidate = std::max(n, 2);; ++candidate)
    {
        bool prime = true;
        // For 2 and 3 the body never runs, because 2 * 2 is already larger, so both count as
        // prime.
        for (int32_t d = 2; d * d <= candidate; ++d)
        {
            prime = prime && candidate % d != 0;
        }
        if (prime)
        {
            return candidate;
        }
    }
}

TEST(ShadowNextPrime, MatchesTrialDivision)
{
    // The index is n itself: a prime gives itself, as 7 does, while 8 moves on to 11.
    const int32_t expected[] = {2, 2, 2, 3, 5, 5, 7, 7, 11, 11, 11, 11, 13};
    for (int32_t n = 0; n <= 12; ++n)
    {
        EXPECT_EQ(NextPrime(n), expected[n]) << n;
    }
    // 25 is 5 * 5, so a divisor search that stopped just short of the square root would wrongly
    // accept it.
    EXPECT_EQ(NextPrime(25), 29);
    for (int32_t n = 3; n < 5000; ++n)
    {
        ASSERT_EQ(NextPrime(n), TrialDivisionNextPrime(n)) << n;
    }
}

float NextFloatUp(float value)
{
    return std::nextafter(value, 1e30F);
}

TEST(ShadowVertexArrayContainer, DeduplicatesOnlyBitIdenticalPoints)
{
    ShadowVertexArrayLines lines(true);
    // A line of zero length is still kept as a line; only its second vertex is merged into the
    // first.
    lines.AddLine(CPoint3d(1, 2, 3), CPoint3d(1, 2, 3));
    ASSERT_EQ(lines.GetVertexCount(), 1);
    ASSERT_EQ(lines.GetLineCount(), 1);
    EXPECT_EQ(lines.Primitives()[0].a, lines.Primitives()[0].b);

    // The smallest step a float can take above 2. It survives the trip through double unchanged,
    // so a comparison with any tolerance would merge the two points.
    const double bumped = NextFloatUp(2.0F);
    lines.AddLine(CPoint3d(1, 2, 3), CPoint3d(1, bumped, 3));
    EXPECT_EQ(lines.GetVertexCount(), 2);
    EXPECT_EQ(lines.Primitives()[1].a, 0U);
    EXPECT_EQ(lines.Primitives()[1].b, 1U);
}

TEST(ShadowVertexArrayContainer, GrowsVerticesAndTableAsInsertionsArrive)
{
    ShadowVertexArrayTriangles triangles(true);
    EXPECT_EQ(triangles.AddVertex({0, 0, 0}), 0U);
    EXPECT_EQ(triangles.VertexCapacity(), 2);
    EXPECT_EQ(triangles.HashSlotCount(), 3);
    EXPECT_EQ(triangles.AddVertex({1, 0, 0}), 1U);
    EXPECT_EQ(triangles.AddVertex({2, 0, 0}), 2U);
    // The third point no longer fits the capacity of 2, so the vertices grow to 4 and the table
    // from 3 to 7 slots.
    EXPECT_EQ(triangles.VertexCapacity(), 4);
    EXPECT_EQ(triangles.HashSlotCount(), 7);

    // Thousands of points stay distinct and findable across every rehash and after the table
    // is freed and rebuilt.
    for (int i = 0; i < 5000; ++i)
    {
        // The pair of remainder and quotient by 71 differs for each i, and z = 0.5 keeps these
        // points apart from the three above.
        triangles.AddVertex({static_cast<float>(i % 71), static_cast<float>(i / 71), 0.5F});
    }
    const int32_t count = triangles.VertexCount();
    EXPECT_GT(triangles.HashSlotCount(), count);
    triangles.FreeHash();
    EXPECT_EQ(triangles.HashSlotCount(), 0);
    for (int i = 0; i < 5000; i += 7)
    {
        const ShadowVertexArrayPoint point{static_cast<float>(i % 71), static_cast<float>(i / 71),
                                           0.5F};
        // The first insertion after FreeHash has to enter the stored vertices into a new table.
        // Otherwise these old points would be appended again and the count below would rise.
        const uint32_t index = triangles.AddVertex(point);
        EXPECT_EQ(std::memcmp(&triangles.VertexAt(index), &point, sizeof point), 0);
    }
    EXPECT_EQ(triangles.VertexCount(), count);
}

TEST(ShadowVertexArrays, PlainArraysCountRunsOfVertices)
{
    ShadowVertexArrayTriangles triangles(false);
    triangles.AddTriangle(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0, 1, 0));
    // The same triangle again is stored in full: without indices nothing is merged, and the
    // triangle count is 6 vertices / 3.
    triangles.AddTriangle(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0, 1, 0));
    EXPECT_EQ(triangles.GetVertexCount(), 6);
    EXPECT_EQ(triangles.GetTriangleCount(), 2);
    EXPECT_EQ(triangles.GetPrimitiveCount(), 0);
    EXPECT_EQ(triangles.GetIndexData(), nullptr);

    ShadowVertexArrayQuads quads(false);
    // An edge quad knows only its near corners, a and d. The far ones, b and c, stay zero until
    // they are filled in.
    quads.AddEdgeQuad(CPoint3d(1, 2, 3), CPoint3d(4, 5, 6));
    ShadowVertexArrayPoint a{};
    ShadowVertexArrayPoint b{};
    ShadowVertexArrayPoint c{};
    ShadowVertexArrayPoint d{};
    quads.GetQuad(0, a, b, c, d);
    EXPECT_EQ(quads.GetQuadCount(), 1);
    EXPECT_EQ(a.x, 1.0F);
    EXPECT_EQ(b.x + b.y + b.z + c.x + c.y + c.z, 0.0F);
    EXPECT_EQ(d.z, 6.0F);

    ShadowVertexArrayQuads indexed(true);
    // With indices the missing corners take no vertex at all; the marker kUnfilledQuadIndex holds
    // their place, so only 2 vertices are stored.
    indexed.AddEdgeQuad(CPoint3d(1, 2, 3), CPoint3d(4, 5, 6));
    EXPECT_EQ(indexed.GetVertexCount(), 2);
    EXPECT_EQ(indexed.Primitives()[0].b, kUnfilledQuadIndex);
    EXPECT_EQ(indexed.Primitives()[0].c, kUnfilledQuadIndex);
    EXPECT_EQ(indexed.Primitives()[0].d, 1U);
    indexed.GetQuad(0, a, b, c, d);
    EXPECT_EQ(d.y, 5.0F);
    EXPECT_EQ(b.x, 0.0F);
}

TEST(ShadowVertexArrays, ClearKeepsCapacityAndTransformedCopiesFlip)
{
    ShadowVertexArrayTriangles source(false);
    source.AddTriangle(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0, 1, 0));
    ShadowVertexArrayTriangles target(true);
    const CTransformation shift(CVector3d(10, 0, 0));
    // The flip swaps the first and last corners and leaves the middle one. The shifted corners
    // (10, 0), (11, 0), (10, 1) therefore come out as (10, 1), (11, 0), (10, 0).
    target.AppendTransformed(source, shift, true);
    ShadowVertexArrayPoint a{};
    ShadowVertexArrayPoint b{};
    ShadowVertexArrayPoint c{};
    target.GetTriangle(0, a, b, c);
    EXPECT_EQ(a.x, 10.0F);
    EXPECT_EQ(a.y, 1.0F);
    EXPECT_EQ(b.x, 11.0F);
    EXPECT_EQ(c.x, 10.0F);
    EXPECT_EQ(c.y, 0.0F);

    const int32_t capacity = target.VertexCapacity();
    // Clear drops the contents and the hash table but keeps the vertex memory for the next fill;
    // Release gives that up too.
    target.Clear();
    EXPECT_EQ(target.GetVertexCount(), 0);
    EXPECT_EQ(target.GetTriangleCount(), 0);
    EXPECT_EQ(target.HashSlotCount(), 0);
    EXPECT_EQ(target.VertexCapacity(), capacity);
    EXPECT_EQ(target.GetVertexData(), nullptr);
    target.Release();
    EXPECT_EQ(target.VertexCapacity(), 0);
}

TEST(ShadowVertexArrayDrawers, DrawIndexedByElementsAndPlainByArrays)
{
    RecordingDrawingHelper drawing;
    ShadowVertexArrayQuads quads(true);
    quads.AddQuad(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0), CPoint3d(0, 1, 0));
    // This quad shares the corners (1, 0, 0) and (1, 1, 0) with the first, so 8 indices refer to 6
    // vertices.
    quads.AddQuad(CPoint3d(1, 0, 0), CPoint3d(2, 0, 0), CPoint3d(2, 1, 0), CPoint3d(1, 1, 0));
    ShadowVertexArrayQuadsDrawer(&quads).Draw(drawing);

    ShadowVertexArrayLines lines(false);
    lines.AddLine(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    ShadowVertexArrayLinesDrawer(&lines).Draw(drawing);

    // An empty array still produces a draw call, with null pointers and a count of 0.
    ShadowVertexArrayTriangles empty(true);
    ShadowVertexArrayTrianglesDrawer(&empty).Draw(drawing);

    const std::vector<std::string> expected = {
        "DrawElements(7, vertices, 3, indices, 8)",
        "DrawArrays(1, vertices, 3, 2)",
        "DrawElements(4, null, 3, null, 0)",
    };
    EXPECT_EQ(drawing.Calls(), expected);
    EXPECT_EQ(quads.GetVertexCount(), 6);
}

// A loops record by hand: the outer loop, then holes, all in the z = 0 plane.
CPolygonLoops3d MakeLoops(const std::vector<std::vector<CPoint3d>>& contours, bool convex)
{
    CPolygonLoops3d loops;
    for (const auto& contour : contours)
    {
        for (const CPoint3d& point : contour)
        {
            CPolygonLoops3d::VertexRecord record;
            record.position = point;
            loops.vertices.push_back(record);
        }
        // Each entry is the index just past its loop: a square with a square hole gives 4 and 8.
        loops.loopEnds.push_back(static_cast<int32_t>(loops.vertices.size()));
    }
    // Convexity is taken on the caller's word, and holes rule out the single loop.
    loops.singleLoop = convex && contours.size() == 1;
    return loops;
}

// Signed area in the xy plane, summed over triangles by the shoelace rule.
double SignedArea(const ShadowVertexArrayTriangles& triangles)
{
    double area = 0.0;
    for (int32_t i = 0; i < triangles.GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint a{};
        ShadowVertexArrayPoint b{};
        ShadowVertexArrayPoint c{};
        triangles.GetTriangle(i, a, b, c);
        // Counter-clockwise triangles add and clockwise ones subtract, so a triangle with the
        // wrong winding lowers the sum.
        area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

struct TriangulationCase
{
    const char* name;
    std::vector<std::vector<CPoint3d>> contours;
    bool convex;
    int triangles;
    double area;
};

class ShadowFaceTriangulation : public testing::TestWithParam<TriangulationCase>
{
};

TEST_P(ShadowFaceTriangulation, CoversTheFaceWithWholeTriangles)
{
    const TriangulationCase& c = GetParam();
    const CPolygonLoops3d loops = MakeLoops(c.contours, c.convex);
    // Flipping must turn every triangle over without changing how many there are, so the area only
    // changes sign.
    for (const bool flip : {false, true})
    {
        ShadowVertexArrayTriangles triangles(true);
        AppendTriangles(loops, triangles, CTransformation(), flip);
        EXPECT_EQ(triangles.GetTriangleCount(), c.triangles) << c.name;
        EXPECT_NEAR(SignedArea(triangles), flip ? -c.area : c.area, 1e-9) << c.name;
    }
}

const std::vector<CPoint3d> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
const std::vector<CPoint3d> kHole = {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};

// A contour of n corners with h holes needs n + 2h - 2 triangles: 6 - 2 = 4 for the L shape, 8 + 2
// - 2 = 8 for the square with the hole. The areas are 4 + 3 = 7 and 16 - 4 = 12.
INSTANTIATE_TEST_SUITE_P(
    Faces, ShadowFaceTriangulation,
    testing::Values(TriangulationCase{"triangle", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}}, true, 1, 2},
                    TriangulationCase{"square fan", {kSquare}, true, 2, 16},
                    TriangulationCase{
                        "L shape",
                        {{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}}},
                        false,
                        4,
                        7},
                    TriangulationCase{"square with hole", {kSquare, kHole}, false, 8, 12}),
    [](const testing::TestParamInfo<TriangulationCase>& row)
    {
        std::string name = row.param.name;
        // Test names may hold only letters, digits and underscores.
        for (char& ch : name)
        {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

TEST(ShadowFaceTriangleCache, KeysFacesByTheirWholePointer)
{
    // Two faces whose addresses agree in their low 32 bits; never dereferenced.
    auto* low = reinterpret_cast<orlend::model::CFace*>(std::uintptr_t{0x100001000});
    // Keys cut to 32 bits would both be 0x1000, and the triangle would be given the square's 8
    // triangles.
    auto* high = reinterpret_cast<orlend::model::CFace*>(std::uintptr_t{0x200001000});
    CPolygonLoops3d square = MakeLoops({kSquare, kHole}, false);
    square.face = low;
    CPolygonLoops3d triangle = MakeLoops({{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}}, false);
    triangle.face = high;

    ShadowFaceTriangleCache cache;
    const ShadowVertexArrayTriangles* first = GetCachedFaceTriangles(cache, square);
    const ShadowVertexArrayTriangles* second = GetCachedFaceTriangles(cache, triangle);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsIndexed());
    EXPECT_EQ(first->GetTriangleCount(), 8);
    EXPECT_EQ(second->GetTriangleCount(), 1);
    // Adding the second face must not move the first entry, since callers keep the pointer.
    EXPECT_EQ(GetCachedFaceTriangles(cache, square), first);
    EXPECT_EQ(cache.size(), 2U);

    // Without a face there is no key, so nothing is cached and the result is null.
    CPolygonLoops3d faceless = MakeLoops({kSquare}, false);
    EXPECT_EQ(GetCachedFaceTriangles(cache, faceless), nullptr);

    // Instances copy the cached triangles transformed.
    ShadowVertexArrayTriangles instance(true);
    // The plain source holds 24 vertices; the indexed copy merges them into the 4 outer and 4 hole
    // corners. A shift along z leaves the area at 12.
    instance.AppendTransformed(*first, CTransformation(CVector3d(0, 0, 5)), false);
    EXPECT_EQ(instance.GetTriangleCount(), 8);
    EXPECT_NEAR(SignedArea(instance), 12.0, 1e-9);
    EXPECT_EQ(instance.GetVertexCount(), 8);
}

} // namespace
