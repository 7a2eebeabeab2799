/*
 * Builds small topologies for the tests, checks that their links agree, and turns them into text
 * or archive data. A Topology lists faces and edges and erases them when it is destroyed; moving
 * it, or moving its contents into a component, empties the lists so that nothing is erased twice.
 * Vertices are not listed but reached through their edges. CheckRings follows the rings of edge
 * uses around loops and edges and names the first fault. WriteFaces and ReadFaces form a pair
 * whose results can be compared through Describe.
 */
#include "tests/kernel/TopologyBuilders.h"

#include "components/CComponent.h"
#include "geometry/CPlane3d.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace kerneltest
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

bool CTestComponent::Contains(const CEntity* entity) const
{
    return std::find(m_items.begin(), m_items.end(), entity) != m_items.end();
}

bool CTestComponent::Add(CEntity* entity)
{
    // An entity already held is refused before its parent is touched, so the list never gets the
    // same pointer twice through here.
    if (Contains(entity))
    {
        return false;
    }
    m_items.push_back(entity);
    SetEntityParent(entity, this);
    return true;
}

bool CTestComponent::Remove(CEntity* entity)
{
    const auto found = std::find(m_items.begin(), m_items.end(), entity);
    if (found == m_items.end())
    {
        return false;
    }
    m_items.erase(found);
    // The entity is only detached: its parent becomes null, but it is not erased.
    SetEntityParent(entity, nullptr);
    return true;
}

CEntity* CTestComponent::GetAt(int32_t index) const
{
    // An index out of range, negative ones included, gives null.
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void Topology::AddTo(CTestComponent& component) const
{
    // Unlike MoveInto, this leaves the topology's lists filled, so the topology still erases the
    // entities when it is destroyed.
    for (CFace* face : faces)
    {
        component.Add(face);
    }
    for (CEdge* edge : edges)
    {
        component.Add(edge);
    }
}

Topology::Topology(Topology&& other) noexcept
    : faces(std::move(other.faces)), edges(std::move(other.edges))
{
    // The source must end up empty, or its destructor would erase entities that now belong to this
    // topology.
    other.faces.clear();
    other.edges.clear();
}

Topology& Topology::operator=(Topology&& other) noexcept
{
    // Without this test, assigning a topology to itself would erase its own entities in Release
    // before moving the lists.
    if (this != &other)
    {
        Release();
        faces = std::move(other.faces);
        edges = std::move(other.edges);
        other.faces.clear();
        other.edges.clear();
    }
    return *this;
}

Topology::~Topology()
{
    Release();
}

void Topology::Release()
{
    // Faces go first, while the edges their loops run along still exist. The lists are cleared at
    // the end, so a second call does nothing.
    for (CFace* face : faces)
    {
        face->Erase();
    }
    for (CEdge* edge : edges)
    {
        edge->Erase();
    }
    faces.clear();
    edges.clear();
}

std::vector<CLoop*> Topology::Loops() const
{
    // Loops come out face by face, in each face's own order; Describe takes its loop numbers from
    // this order.
    std::vector<CLoop*> loops;
    for (const CFace* face : faces)
    {
        for (CLoop* loop : face->GetLoops())
        {
            loops.push_back(loop);
        }
    }
    return loops;
}

Topology BuildCube()
{
    Topology cube;
    CVertex* v[8];
    for (int i = 0; i < 8; ++i)
    {
        // The bits of the index are the coordinates: corner 5, binary 101, lies at (1, 0, 1).
        v[i] = new CVertex(CPoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    }
    // The twelve edges of the cube, by the bit that changes along them.
    const int ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::map<std::pair<int, int>, CEdge*> byEnds;
    for (const auto& pair : ends)
    {
        CEdge* edge = new CEdge(v[pair[0]], v[pair[1]], false);
        cube.edges.push_back(edge);
        // The same edge is entered under both directions, so that the two faces meeting at it find
        // one shared edge whichever way they run along it.
        byEnds[{pair[0], pair[1]}] = edge;
        byEnds[{pair[1], pair[0]}] = edge;
    }
    // Each face as its corners in order, with its outward normal.
    const struct
    {
        // The order of the corners does not tell which side is outside: {0, 1, 3, 2} runs
        // counterclockwise seen from above, yet its normal points down. That is why the normal is
        // given with each face.
        int corners[4];
        CVector3d normal;
    } faces[6] = {{{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
                  {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 3, 7, 6}, {0, 1, 0}},
                  {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}};
    for (const auto& face : faces)
    {
        CEdge* loop[4];
        for (int i = 0; i < 4; ++i)
        {
            // The remainder closes the loop: for the first face, i = 3 looks up the pair (2, 0),
            // which is found through the reversed entry of edge {0, 2}. A pair that is no edge of
            // the cube makes at() throw.
            loop[i] = byEnds.at({face.corners[i], face.corners[(i + 1) % 4]});
        }
        const CPoint3d corner = v[face.corners[0]]->GetPosition();
        cube.faces.push_back(new CFace(4, loop, CPlane3d(corner, face.normal)));
    }
    return cube;
}

void MoveInto(orlend::model::CComponent& into, Topology& topology)
{
    for (orlend::model::CEdge* edge : topology.edges)
    {
        into.Add(edge);
    }
    for (orlend::model::CFace* face : topology.faces)
    {
        into.Add(face);
    }
    // The component has the entities now; with its lists empty, the topology's destructor leaves
    // them alone.
    topology.edges.clear();
    topology.faces.clear();
}

void MoveInto(orlend::model::CComponent& into, Topology&& topology)
{
    // Inside the function the named parameter is an lvalue, so this calls the overload above and
    // not itself.
    MoveInto(into, topology);
}

void AddBox(orlend::model::CComponent& into, const orlend::geometry::CPoint3d& low,
            const orlend::geometry::CPoint3d& high)
{
    using orlend::geometry::CPoint3d;
    Topology cube = BuildCube();
    const orlend::geometry::CVector3d size = high - low;
    // The unit cube's corners carried onto the box: each vertex once.
    std::vector<orlend::model::CVertex*> moved;
    for (orlend::model::CEdge* edge : cube.edges)
    {
        for (orlend::model::CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            // Three edges meet at each corner, so the walk over the edges comes to a vertex three
            // times, and it may be moved only once. For a box from x = 10 to 12, a corner at x = 1
            // moves to 12; a second pass would carry it on to 10 + 12 * 2 = 34.
            if (std::find(moved.begin(), moved.end(), vertex) == moved.end())
            {
                moved.push_back(vertex);
                const CPoint3d p = vertex->GetPosition();
                vertex->SetPosition(
                    CPoint3d(low.x + p.x * size.x, low.y + p.y * size.y, low.z + p.z * size.z));
            }
        }
    }
    // The faces still have the planes of the unit cube. Each plane is set again through a corner
    // that has moved, with its old normal, which stays outward as long as high exceeds low along
    // each axis.
    for (orlend::model::CFace* face : cube.faces)
    {
        // The loop has as many vertices as edge uses, so this count gives the room that
        // GetVertexPositions fills.
        std::vector<CPoint3d> corners(static_cast<size_t>(face->GetOuterLoop()->GetEdgeUseCount()));
        face->GetOuterLoop()->GetVertexPositions(corners.data());
        face->SetPlane(orlend::geometry::CPlane3d(corners[0], face->GetPlane().GetNormal()));
    }
    MoveInto(into, cube);
}

Topology BuildGrid(int n)
{
    Topology grid;
    std::vector<CVertex*> v;
    // A grid of n by n unit squares has n + 1 vertices along each side: n = 2 gives 9 vertices, 12
    // edges and 4 faces.
    v.reserve(static_cast<size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j)
    {
        for (int i = 0; i <= n; ++i)
        {
            v.push_back(new CVertex(CPoint3d(i, j, 0)));
        }
    }
    // Vertices are stored row by row: with n = 2, at(1, 2) is entry 2 * 3 + 1 = 7.
    auto at = [&](int i, int j) { return v[static_cast<size_t>(j * (n + 1) + i)]; };
    // Horizontal edges (i, j)-(i+1, j), then vertical ones (i, j)-(i, j+1).
    std::vector<CEdge*> horizontal;
    std::vector<CEdge*> vertical;
    for (int j = 0; j <= n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            horizontal.push_back(new CEdge(at(i, j), at(i + 1, j), false));
        }
    }
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i <= n; ++i)
        {
            vertical.push_back(new CEdge(at(i, j), at(i, j + 1), false));
        }
    }
    const CPlane3d plane(CPoint3d(), CVector3d(0, 0, 1));
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            // The square's edges in the order bottom, right, top, left, counterclockwise about the
            // normal. A row has n horizontal but n + 1 vertical edges, hence the two strides. With
            // n = 2, square (1, 0) takes horizontal 1, vertical 2, horizontal 3 and vertical 1.
            // Neighbouring squares pick the same edge and so share it.
            CEdge* loop[4] = {horizontal[static_cast<size_t>(j * n + i)],
                              vertical[static_cast<size_t>(j * (n + 1) + i + 1)],
                              horizontal[static_cast<size_t>((j + 1) * n + i)],
                              vertical[static_cast<size_t>(j * (n + 1) + i)]};
            grid.faces.push_back(new CFace(4, loop, plane));
        }
    }
    grid.edges = horizontal;
    grid.edges.insert(grid.edges.end(), vertical.begin(), vertical.end());
    return grid;
}

ComponentTopology::ComponentTopology(Topology&& built) : component(new CComponent)
{
    for (CFace* face : built.faces)
    {
        component->AddEntity(face);
    }
    for (CEdge* edge : built.edges)
    {
        component->AddEntity(edge);
    }
    // Emptied because the component has taken the entities over; otherwise the source would erase
    // them at its end.
    built.faces.clear();
    built.edges.clear();
}

ComponentTopology::~ComponentTopology()
{
    component->Erase();
}

namespace
{

// Asks the component anew on each call, so the result shows what it holds after an operation has
// changed it. The type code and T must belong together, since the static_cast is decided by the
// code alone.
template <class T>
std::vector<T*> HeldOfType(CComponent* component, int32_t type)
{
    std::vector<CEntity*> entities;
    component->CollectEntities(entities);
    std::vector<T*> found;
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == type)
        {
            found.push_back(static_cast<T*>(entity));
        }
    }
    return found;
}

} // namespace

std::vector<CFace*> ComponentTopology::Faces() const
{
    return HeldOfType<CFace>(component, etFace);
}

std::vector<CEdge*> ComponentTopology::Edges() const
{
    return HeldOfType<CEdge>(component, etEdge);
}

std::string ComponentTopology::Check() const
{
    // Loops and edges are both gathered from the component as it is now; an empty result means
    // that the rings are sound.
    std::vector<CLoop*> loops;
    for (CFace* face : Faces())
    {
        for (CLoop* loop : face->GetLoops())
        {
            loops.push_back(loop);
        }
    }
    return CheckRings(loops, Edges());
}

double ComponentTopology::Area() const
{
    double area = 0.0;
    for (CFace* face : Faces())
    {
        area += face->GetArea();
    }
    return area;
}

std::vector<CPoint3d> Square(double from, double to, double z)
{
    // The corners run counterclockwise seen from above when from is less than to.
    return {CPoint3d(from, from, z), CPoint3d(to, from, z), CPoint3d(to, to, z),
            CPoint3d(from, to, z)};
}

double ShoelaceArea(const std::vector<CPoint3d>& corners)
{
    double twice = 0.0;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const CPoint3d& a = corners[i];
        const CPoint3d& b = corners[(i + 1) % corners.size()];
        // Adds up twice the signed area in x and y, ignoring z. For a square from 0 to 2 the terms
        // are 0, 4, 4 and 0, so the area is 8 / 2 = 4. The sign depends on the direction of the
        // corners and is dropped at the end.
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

CVertex* VertexAt(const CLoop* loop, const CPoint3d& position)
{
    CEnumVertexLoop vertices(loop);
    CVertex* vertex = nullptr;
    while (vertices.Next(vertex))
    {
        // Positions are matched within a tolerance, as computed coordinates may be off in their
        // last digits; the first match along the loop wins.
        if (vertex->GetPosition().IsEqual(position, 1e-9))
        {
            return vertex;
        }
    }
    return nullptr;
}

namespace
{

std::vector<CEdge*> PolygonEdges(Topology& topology, const std::vector<CPoint3d>& corners)
{
    std::vector<CVertex*> vertices;
    for (const CPoint3d& corner : corners)
    {
        // Each corner gets a vertex of its own, even where two corners have the same position, so
        // outlines made by separate calls never share vertices.
        vertices.push_back(new CVertex(corner));
    }
    std::vector<CEdge*> edges;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // The last edge returns to the first vertex: four corners give 0-1, 1-2, 2-3 and 3-0.
        edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false));
    }
    topology.edges.insert(topology.edges.end(), edges.begin(), edges.end());
    return edges;
}

} // namespace

CFace* BuildPolygonFace(Topology& topology, const std::vector<CPoint3d>& outer,
                        const std::vector<std::vector<CPoint3d>>& holes, const CVector3d& normal)
{
    // The outer outline must have at least one corner, as its first one fixes the plane. The edges
    // of outline and holes are listed in the topology as they are made, and the face follows at
    // the end.
    std::vector<CEdge*> edges = PolygonEdges(topology, outer);
    auto* face = new CFace(static_cast<int32_t>(edges.size()), edges.data(),
                           CPlane3d(outer.front(), normal));
    for (const std::vector<CPoint3d>& hole : holes)
    {
        std::vector<CEdge*> holeEdges = PolygonEdges(topology, hole);
        // A hole is a further loop of the same face, built with the face's normal.
        face->AddLoop(new CLoop(static_cast<int32_t>(holeEdges.size()), holeEdges.data(), normal));
    }
    topology.faces.push_back(face);
    return face;
}

CFace* BuildPolygonFaceIn(CComponent& component, Topology& topology,
                          const std::vector<CPoint3d>& corners)
{
    // The topology may hold edges of earlier faces. Remembering the old count lets the loop below
    // add just the edges this call appends.
    const size_t known = topology.edges.size();
    CFace* face = BuildPolygonFace(topology, corners);
    component.Add(face);
    for (size_t i = known; i < topology.edges.size(); ++i)
    {
        component.Add(topology.edges[i]);
    }
    return face;
}

namespace
{

// A ring longer than this is taken as one that does not close.
constexpr int kRingLimit = 1000000;

std::string Where(const char* what, const void* object)
{
    char text[96];
    // The text is cut to fit the buffer if need be, and is copied into the returned string.
    std::snprintf(text, sizeof(text), "%s (%p)", what, object);
    return text;
}

} // namespace

std::string CheckRings(const std::vector<CLoop*>& loops, const std::vector<CEdge*>& edges)
{
    // Collects the uses met while walking the loops, so that the walk over the edges can find uses
    // that no loop contains.
    std::set<const CEdgeUse*> inLoops;
    for (const CLoop* loop : loops)
    {
        CEdgeUse* first = loop->GetFirstEdgeUse();
        // A loop without uses has no ring to check and is passed over.
        if (first == nullptr)
        {
            continue;
        }
        CEdgeUse* use = first;
        int steps = 0;
        do
        {
            if (use->GetLoop() != loop)
            {
                return Where("use names another loop", use);
            }
            // A missing next is caught here, before the walk steps on through it. The links must
            // agree in both directions.
            if (use->GetNext() == nullptr || use->GetNext()->GetPrevious() != use)
            {
                return Where("previous is not the inverse of next", use);
            }
            if (use->GetEdge() == nullptr)
            {
                return Where("use without edge", use);
            }
            // The comparison takes the vertices in the direction of the uses, so a use with the
            // wrong sense of its edge fails here even though the edges do touch.
            if (use->GetPrevious()->GetEndVertex() != use->GetStartVertex())
            {
                return Where("consecutive uses do not share their vertex", use);
            }
            inLoops.insert(use);
            use = use->GetNext();
            if (++steps > kRingLimit)
            {
                return Where("loop ring does not close", loop);
            }
        } while (use != first);
    }
    std::set<const CVertex*> vertices;
    for (const CEdge* edge : edges)
    {
        CEdgeUse* first = edge->GetFirstEdgeUse();
        // An edge without uses belongs to no face and is accepted; its vertices are still checked.
        if (first != nullptr)
        {
            CEdgeUse* use = first;
            int steps = 0;
            do
            {
                if (use->GetEdge() != edge)
                {
                    return Where("partner ring holds a use of another edge", use);
                }
                // This check applies only if loops were passed, which allows edges to be checked
                // alone. With loops given, the list must cover the loops of the edges' uses, or a
                // sound use is reported.
                if (!loops.empty() && inLoops.count(use) == 0)
                {
                    return Where("use of an edge is in no loop", use);
                }
                use = use->GetPartner();
                // Partners are followed in one direction only. A chain that joins itself behind
                // the first use would never return to it, so the step limit ends the walk.
                if (use == nullptr || ++steps > kRingLimit)
                {
                    return Where("partner ring does not close", edge);
                }
            } while (use != first);
        }
        for (const CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            if (vertex == nullptr)
            {
                return Where("edge without vertex", edge);
            }
            int listed = 0;
            for (int i = 0; i < vertex->GetEdgeCount(); ++i)
            {
                listed += vertex->GetEdgeAt(i) == edge ? 1 : 0;
            }
            // The vertex must know the edge exactly once; this also holds for an edge that starts
            // and ends at the same vertex.
            if (listed != 1)
            {
                return Where("edge not listed exactly once by its vertex", edge);
            }
            vertices.insert(vertex);
        }
    }
    // The opposite direction: each edge a vertex lists must have that vertex as an end, even an
    // edge that the caller did not pass.
    for (const CVertex* vertex : vertices)
    {
        for (int i = 0; i < vertex->GetEdgeCount(); ++i)
        {
            if (!vertex->GetEdgeAt(i)->HasVertex(vertex))
            {
                return Where("vertex lists an edge that does not end there", vertex);
            }
        }
    }
    // An empty text means that no fault was found.
    return {};
}

std::string CheckRings(const Topology& topology)
{
    return CheckRings(topology.Loops(), topology.edges);
}

namespace
{

std::string PointText(const CPoint3d& p)
{
    char text[96];
    // %g keeps six significant digits, so smaller differences between coordinates do not show in
    // the text: a third prints as 0.333333.
    std::snprintf(text, sizeof(text), "(%g %g %g)", p.x, p.y, p.z);
    return text;
}

} // namespace

std::string Describe(const Topology& topology)
{
    // Maps each use to its loop number and its index in that loop. The edge lines name uses this
    // way instead of by address, so two separately built topologies can give equal texts.
    std::map<const CEdgeUse*, std::pair<int, int>> place;
    std::string text;
    const std::vector<CLoop*> loops = topology.Loops();
    for (size_t l = 0; l < loops.size(); ++l)
    {
        text += "loop " + std::to_string(l) + (loops[l]->IsOuter() ? " outer" : " inner") +
                (loops[l]->IsConvex() ? " convex:" : ":");
        CEnumEdgeUseLoop uses(loops[l]);
        CEdgeUse* use = nullptr;
        int index = 0;
        while (uses.NextEdgeUse(use))
        {
            place[use] = {static_cast<int>(l), index++};
            // Each use is written from its start to its end in loop direction, with an r when it
            // runs against its edge.
            text += " " + PointText(use->GetStartVertex()->GetPosition()) + "->" +
                    PointText(use->GetEndVertex()->GetPosition()) + (use->IsReversed() ? "r" : "");
        }
        text += "\n";
    }
    // Edges in the order of their text: a topology read back lists them in first-use order.
    std::vector<std::string> lines;
    for (const CEdge* edge : topology.edges)
    {
        std::string line = "edge " + PointText(edge->GetStartPosition()) +
                           PointText(edge->GetEndPosition()) + " uses";
        CEnumEdgeUseEdge uses(edge);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            const auto found = place.find(use);
            // A use at index 2 of loop 3 appears as 3.2; one that is in none of the listed loops
            // appears as a question mark.
            line += found == place.end() ? std::string(" ?")
                                         : " " + std::to_string(found->second.first) + "." +
                                               std::to_string(found->second.second);
        }
        lines.push_back(line + "\n");
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
    {
        text += line;
    }
    return text;
}

void WriteFaces(orlend::mfc::CArchive& archive, const Topology& topology)
{
    // The layout is the number of faces, then for each face its plane, its number of loops and the
    // loops as objects. ReadFaces has to follow the same order. Edges come along only through the
    // loops, so an edge without a face is not written.
    orlend::mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(topology.faces.size()));
    for (const CFace* face : topology.faces)
    {
        orlend::mfc::ArchiveWritePlane(archive, face->GetPlane());
        orlend::mfc::ArchiveWriteInt32(archive, face->GetLoopCount());
        for (const CLoop* loop : face->GetLoops())
        {
            orlend::mfc::WriteObject(archive, loop);
        }
    }
}

Topology ReadFaces(orlend::mfc::CArchive& archive)
{
    // If a read throws, the destructor of this local topology erases the faces and edges gathered
    // so far.
    Topology topology;
    // An edge between two faces turns up in the loops of both. It may be listed only once, because
    // Release erases each listed edge.
    std::set<CEdge*> seen;
    const int32_t count = orlend::mfc::ArchiveReadInt32(archive);
    for (int32_t f = 0; f < count; ++f)
    {
        CPlane3d plane;
        orlend::mfc::ArchiveReadPlane(archive, plane);
        const int32_t loops = orlend::mfc::ArchiveReadInt32(archive);
        CFace* face = nullptr;
        for (int32_t l = 0; l < loops; ++l)
        {
            auto* loop =
                static_cast<CLoop*>(orlend::mfc::ReadObject(archive, CLoop::GetThisClass()));
            // The first loop creates the face and later ones are added to it, so the order in
            // which the loops were written matters. A face stored with no loops produces no face.
            if (face == nullptr)
            {
                face = new CFace(plane, loop);
                topology.faces.push_back(face);
            }
            else
            {
                face->AddLoop(loop);
            }
            CEnumEdgeLoop edges(loop);
            CEdge* edge = nullptr;
            while (edges.Next(edge))
            {
                if (seen.insert(edge).second)
                {
                    topology.edges.push_back(edge);
                }
            }
        }
    }
    return topology;
}

} // namespace kerneltest
