// The rings of the topology: a cube built from edge arrays keeps every ring invariant
// through the ring operations, and reads back from the file with identical rings and a
// clean validity check; the loop's two file forms from hand-built bytes; the edge list of a
// vertex that is full.

#include "geometry/CPlane3d.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

TEST(TopologyRings, CubeFromEdgeArrays)
{
    Topology cube = BuildCube();
    EXPECT_EQ(CheckRings(cube), "");
    for (const CFace* face : cube.faces)
    {
        const CLoop* loop = face->GetOuterLoop();
        EXPECT_TRUE(loop->IsOuter());
        EXPECT_TRUE(loop->IsConvex());
        EXPECT_EQ(loop->GetEdgeUseCount(), 4);
        EXPECT_DOUBLE_EQ(loop->GetSignedArea(face->GetNormal()), 1.0);
    }
    for (const CEdge* edge : cube.edges)
    {
        EXPECT_EQ(edge->GetUseCount(), 2);
        // The two faces along an edge run along it in opposite directions.
        EXPECT_NE(edge->GetFirstEdgeUse()->IsReversed(),
                  edge->GetFirstEdgeUse()->GetPartner()->IsReversed());
        EXPECT_EQ(edge->GetStartVertex()->GetEdgeCount(), 3);
        EXPECT_EQ(edge->GetStartVertex()->GetFaceCount(), 3);
        EXPECT_EQ(edge->GetStartVertex()->GetLoopCount(), 3);
    }
}

// Splits the edge at its midpoint as the edge splitting does: the edge keeps its start, a
// new edge runs from the midpoint to the old end, and every use of the edge gets a use of
// the new edge beside it.
CEdge* SplitEdge(CEdge* edge)
{
    CVertex* end = edge->GetEndVertex();
    auto* middle = new CVertex(edge->GetMidpoint());
    edge->SetEndVertex(middle, false);
    auto* second = new CEdge(middle, end, false);
    std::vector<CEdgeUse*> uses;
    CEnumEdgeUseEdge walk(edge);
    CEdgeUse* use = nullptr;
    while (walk.NextEdgeUse(use))
    {
        uses.push_back(use);
    }
    for (CEdgeUse* each : uses)
    {
        each->InsertUseOf(second);
    }
    return second;
}

TEST(TopologyRings, InvariantsHoldAfterEveryOperation)
{
    Topology cube = BuildCube();
    const std::vector<CLoop*> loops = cube.Loops();
    auto check = [&](const char* step) { EXPECT_EQ(CheckRings(cube), "") << step; };

    loops[0]->Reverse();
    EXPECT_LT(loops[0]->GetSignedArea(cube.faces[0]->GetNormal()), 0.0);
    check("loop reversed");
    loops[0]->Reverse();
    cube.faces[1]->Reverse();
    EXPECT_TRUE(cube.faces[1]->GetOuterLoop()->IsCounterClockwise(cube.faces[1]->GetNormal()));
    check("face reversed");
    cube.faces[1]->Reverse();

    // A duplicate ring makes a third use on each edge of the face, last in partner order.
    auto* copy = new CLoop(loops[2]);
    EXPECT_EQ(cube.edges[0]->GetUseCount(), 3);
    EXPECT_NE(CheckRings(cube.Loops(), cube.edges), "") << "the copy's uses are in no loop";
    std::vector<CLoop*> withCopy = cube.Loops();
    withCopy.push_back(copy);
    EXPECT_EQ(CheckRings(withCopy, cube.edges), "") << "duplicate made";
    copy->Erase();
    check("duplicate erased");
    EXPECT_EQ(cube.edges[0]->GetUseCount(), 2);

    // Splitting every edge of the bottom face.
    std::vector<CEdge*> originals(cube.edges.begin(), cube.edges.begin() + 12);
    for (CEdge* edge : originals)
    {
        cube.edges.push_back(SplitEdge(edge));
        check("edge split");
    }
    for (const CLoop* loop : cube.Loops())
    {
        EXPECT_EQ(loop->GetEdgeUseCount(), 8);
        EXPECT_FALSE(loop->IsConvex()) << "straight corners are not convex";
    }

    // Moving a use to another edge and back.
    CEdgeUse* use = cube.edges[0]->GetFirstEdgeUse();
    CEdge* spare = new CEdge(cube.edges[0]->GetStartVertex(), cube.edges[0]->GetEndVertex(), false);
    use->SetEdge(spare, use->IsReversed());
    EXPECT_EQ(cube.edges[0]->GetUseCount(), 1);
    EXPECT_EQ(spare->GetFirstEdgeUse(), use);
    use->SetEdge(cube.edges[0], use->IsReversed());
    check("use moved back");
    spare->Erase();
    check("spare erased");
}

TEST(TopologyRings, MergingCoincidentVertices)
{
    // Two triangles that touch at one corner through two vertices 0.0005 apart.
    CVertex* a[3] = {new CVertex(CPoint3d(0, 0, 0)), new CVertex(CPoint3d(1, 0, 0)),
                     new CVertex(CPoint3d(1, 1, 0))};
    CVertex* b[3] = {new CVertex(CPoint3d(1.0005, 1, 0)), new CVertex(CPoint3d(2, 1, 0)),
                     new CVertex(CPoint3d(2, 2, 0))};
    Topology two;
    for (CVertex** t : {a, b})
    {
        CEdge* edges[3];
        for (int i = 0; i < 3; ++i)
        {
            edges[i] = new CEdge(t[i], t[(i + 1) % 3], false);
            two.edges.push_back(edges[i]);
        }
        two.faces.push_back(
            new CFace(3, edges, orlend::geometry::CPlane3d(CPoint3d(), CVector3d(0, 0, 1))));
    }
    CVertex* far = new CVertex(CPoint3d(1.002, 1, 0));
    a[2]->Merge(far);
    EXPECT_EQ(far->GetEdgeCount(), 0) << "too far apart: nothing moves";
    far->Erase();
    a[2]->Merge(b[0]);
    EXPECT_EQ(a[2]->GetEdgeCount(), 4);
    EXPECT_EQ(CheckRings(two), "");
    EXPECT_EQ(two.faces[1]->GetOuterLoop()->GetFirstEdgeUse()->GetStartVertex(), a[2]);
}

TEST(TopologyRings, CubeAndGridReadBackWithIdenticalRings)
{
    for (const int size : {0, 12})
    {
        CTestComponent component;
        Topology original = size == 0 ? BuildCube() : BuildGrid(size);
        original.AddTo(component);
        const Bytes bytes =
            Store([&](orlend::mfc::CArchive& archive) { WriteFaces(archive, original); });
        Topology read;
        Load(bytes, [&](orlend::mfc::CArchive& archive) { read = ReadFaces(archive); });
        EXPECT_EQ(CheckRings(read), "");
        EXPECT_EQ(Describe(read), Describe(original));
        ASSERT_EQ(read.edges.size(), original.edges.size());

        CTestComponent readComponent;
        read.AddTo(readComponent);
        SkipValidityChecksScope checks(true);
        ClearValidityReport();
        ValidityResultMap results;
        for (CLoop* loop : read.Loops())
        {
            EXPECT_EQ(loop->CheckValidity(kCheckOnly, &results), kValid);
        }
        for (CEdge* edge : read.edges)
        {
            EXPECT_EQ(edge->CheckValidity(kCheckOnly, &results), kValid);
        }
        EXPECT_EQ(GetValidityReport().ToUtf8(), "");
        original.Release();
        read.Release();
    }
}

// Object tags of a hand-built archive: the index space gives every new class and every
// new object the next index, from 1.
class ArchiveBytes
{
public:
    uint16_t NewClass(const char* name, uint16_t schema)
    {
        Word(0xFFFF);
        Word(schema);
        Word(static_cast<uint16_t>(std::strlen(name)));
        for (const char* c = name; *c != 0; ++c)
        {
            m_bytes.push_back(static_cast<uint8_t>(*c));
        }
        const uint16_t index = m_next++;
        m_classes[name] = index;
        return NewObject();
    }
    // An object of a class already written.
    uint16_t Object(const char* name)
    {
        Word(static_cast<uint16_t>(0x8000 | m_classes.at(name)));
        return NewObject();
    }
    uint16_t ObjectOf(const char* name, uint16_t schema)
    {
        return m_classes.count(name) != 0 ? Object(name) : NewClass(name, schema);
    }
    void Ref(uint16_t index) { Word(index); }
    void Null() { Word(0); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Word(uint16_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Point(double x, double y, double z)
    {
        for (double d : {x, y, z})
        {
            uint8_t raw[8];
            std::memcpy(raw, &d, 8);
            m_bytes.insert(m_bytes.end(), raw, raw + 8);
        }
    }
    const Bytes& Get() const { return m_bytes; }

private:
    uint16_t NewObject() { return m_next++; }

    Bytes m_bytes;
    uint16_t m_next = 1;
    std::map<std::string, uint16_t> m_classes;
};

// The drawing-element part of an edge of drawing-element version 9: no material, shown,
// casting and receiving shadows, not soft, not smooth, not locked, default layer.
void EdgePart(ArchiveBytes& b)
{
    b.Null();
    for (uint8_t flag : {0, 1, 1, 0, 0, 0})
    {
        b.Byte(flag);
    }
    b.Null();
}

// The vertices of the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0).
const double kCorners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The edge from corner i to corner i + 1 (the corners' vertices read on first mention).
uint16_t Edge(ArchiveBytes& b, int i, uint16_t vertices[3])
{
    const uint16_t edge = b.ObjectOf("CEdge", 0x0000);
    EdgePart(b);
    for (int corner : {i, (i + 1) % 3})
    {
        if (vertices[corner] != 0)
        {
            b.Ref(vertices[corner]);
            continue;
        }
        vertices[corner] = b.ObjectOf("CVertex", 0x0000);
        b.Point(kCorners[corner][0], kCorners[corner][1], kCorners[corner][2]);
    }
    return edge;
}

// Version 1: the loop lists its three uses; each use names its edge and the loop.
Bytes TriangleVersion1(bool foreignLoop, bool repeatedUse)
{
    ArchiveBytes b;
    uint16_t vertices[3] = {0, 0, 0};
    const uint16_t loop = b.NewClass("CLoop", 1);
    b.Byte(1);
    b.Byte(1);
    std::vector<uint16_t> uses;
    for (int i = 0; i < 3; ++i)
    {
        uses.push_back(b.ObjectOf("CEdgeUse", 1));
        Edge(b, i, vertices);
        b.Byte(0);
        if (foreignLoop && i == 2)
        {
            b.ObjectOf("CLoop", 1);
            b.Byte(0);
            b.Byte(0);
            b.Null();
        }
        else
        {
            b.Ref(loop);
        }
    }
    if (repeatedUse)
    {
        b.Ref(uses[1]);
    }
    b.Null();
    return b.Get();
}

// Version 0: only the first use is listed; each use stores its previous and next use, so
// the whole ring is read through the first use's links.
Bytes TriangleVersion0(bool brokenRing)
{
    ArchiveBytes b;
    uint16_t vertices[3] = {0, 0, 0};
    const uint16_t loop = b.NewClass("CLoop", 0);
    b.Byte(1);
    b.Byte(1);
    // U0: edge 0, previous U2 (read in place), next U1 (read inside U2).
    const uint16_t u0 = b.NewClass("CEdgeUse", 0);
    Edge(b, 0, vertices);
    b.Byte(0);
    b.Ref(loop);
    const uint16_t u2 = b.Object("CEdgeUse");
    Edge(b, 2, vertices);
    b.Byte(0);
    b.Ref(loop);
    // U2's previous is U1, read in place.
    const uint16_t u1 = b.Object("CEdgeUse");
    Edge(b, 1, vertices);
    b.Byte(0);
    b.Ref(loop);
    b.Ref(u0);
    b.Ref(u2);
    // U2's next: U0, or U1 again for a ring that never comes back to U0.
    b.Ref(brokenRing ? u1 : u0);
    // U0's next.
    b.Ref(u1);
    return b.Get();
}

// Loads a loop with the version map of a file that stores the given loop and use versions.
CLoop* ReadLoop(const Bytes& bytes, uint32_t version)
{
    auto* map = new CVersionMap;
    map->SetVersion("CEntity", 0);
    map->SetVersion("CDrawingElement", 9);
    map->SetVersion("CEdge", 0);
    map->SetVersion("CVertex", 0);
    map->SetVersion("CLoop", version);
    map->SetVersion("CEdgeUse", version);
    SetActiveVersionMap(map);
    CLoop* loop = nullptr;
    const Thrown thrown = Catch(
        [&]
        {
            Load(bytes,
                 [&](orlend::mfc::CArchive& archive) {
                     loop = static_cast<CLoop*>(
                         orlend::mfc::ReadObject(archive, CLoop::GetThisClass()));
                 });
        });
    SetActiveVersionMap(nullptr);
    if (thrown.kind != Thrown::nothing)
    {
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::genericException);
        return nullptr;
    }
    return loop;
}

void ExpectTriangle(CLoop* loop)
{
    ASSERT_NE(loop, nullptr);
    std::vector<CEdge*> edges;
    CEnumEdgeLoop walk(loop);
    CEdge* edge = nullptr;
    while (walk.Next(edge))
    {
        edges.push_back(edge);
    }
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(CheckRings({loop}, edges), "");
    EXPECT_DOUBLE_EQ(loop->GetSignedArea(CVector3d(0, 0, 1)), 0.5);
    EXPECT_EQ(loop->GetFirstEdgeUse()->GetStartVertex()->GetPosition(), CPoint3d(0, 0, 0));
    loop->Erase();
    for (CEdge* each : edges)
    {
        each->Erase();
    }
}

TEST(TopologyRings, TriangleLoopInBothFileForms)
{
    ExpectTriangle(ReadLoop(TriangleVersion1(false, false), 1));
    ExpectTriangle(ReadLoop(TriangleVersion0(false), 0));
}

TEST(TopologyRings, DamagedLoopRingsFailWithCauseOne)
{
    // Every case fails with cause 1 in ReadLoop.
    EXPECT_EQ(ReadLoop(TriangleVersion1(true, false), 1), nullptr) << "use of another loop";
    EXPECT_EQ(ReadLoop(TriangleVersion1(false, true), 1), nullptr) << "use listed twice";
    EXPECT_EQ(ReadLoop(TriangleVersion0(true), 0), nullptr) << "ring does not close";
}

TEST(TopologyRings, AFullVertexRefusesTheNextEdge)
{
    // 65535 edges fan out from one vertex; the file holds one more, which fails the load.
    auto* hub = new CVertex(CPoint3d(0, 0, 0));
    auto* first = new CEdge(hub, new CVertex(CPoint3d(1, 0, 0)), false);
    std::vector<CEdge*> fan{first};
    for (int i = 1; i < 65536; ++i)
    {
        // A copy names the hub without being listed there.
        auto* edge = new CEdge(*first);
        edge->SetEndVertex(new CVertex(CPoint3d(1, i, 0)), false);
        fan.push_back(edge);
    }
    EXPECT_EQ(hub->GetEdgeCount(), 1);
    const Bytes bytes = Store(
        [&](orlend::mfc::CArchive& archive)
        {
            for (CEdge* edge : fan)
            {
                orlend::mfc::WriteObject(archive, edge);
            }
        });
    for (size_t i = 1; i < fan.size(); ++i)
    {
        fan[i]->DetachVertex(hub);
        fan[i]->Erase();
    }
    first->Erase();

    std::vector<CEdge*> read;
    const Thrown thrown = Catch(
        [&]
        {
            Load(bytes,
                 [&](orlend::mfc::CArchive& archive)
                 {
                     for (size_t i = 0; i < 65536; ++i)
                     {
                         read.push_back(ArchiveReadEdge(archive));
                     }
                 });
        });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::genericException);
    ASSERT_EQ(read.size(), 65535u);
    CVertex* readHub = read[0]->GetStartVertex();
    EXPECT_EQ(readHub->GetEdgeCount(), 65535);
    EXPECT_FALSE(readHub->AddEdge(read[0], false));
    EXPECT_EQ(readHub->GetEdgeCount(), 65535);
    for (CEdge* edge : read)
    {
        edge->Erase();
    }
}

} // namespace
} // namespace kerneltest
