#pragma once

// Builders of small topologies for the tests and benchmarks of the kernel, the ring
// invariant checker run after every operation, and a text form of a topology that two
// topologies are compared by.

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CArchive.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <string>
#include <vector>

namespace orlend::model
{
class CComponent;
class CEdge;
class CFace;
class CLoop;
class CVertex;
} // namespace orlend::model

namespace kerneltest
{

// A stand-in for a component: an entity of the component type that holds entities as their
// parent, so owner-component lookups and entity counts work in topology tests.
class CTestComponent : public orlend::model::CEntity, public orlend::model::IEntityContainer
{
public:
    int32_t GetEntityType() const override { return orlend::model::etComponent; }
    int32_t GetCount() const override { return static_cast<int32_t>(m_items.size()); }
    bool Contains(const orlend::model::CEntity* entity) const override;
    bool Add(orlend::model::CEntity* entity) override;
    bool Remove(orlend::model::CEntity* entity) override;
    void RemoveAll() override { m_items.clear(); }
    orlend::model::CEntity* GetAt(int32_t index) const override;
    orlend::model::IEntityIterator* CreateIterator() override { return nullptr; }

    std::vector<orlend::model::CEntity*> m_items;
};

// Faces and edges that the topology owns; the destructor erases them (faces first, so the
// edges are free of uses when they go).
struct Topology
{
    Topology() = default;
    Topology(Topology&& other) noexcept;
    Topology& operator=(Topology&& other) noexcept;
    Topology(const Topology&) = delete;
    ~Topology();

    // Erases everything now.
    void Release();
    std::vector<orlend::model::CLoop*> Loops() const;

    // Puts every face and edge into the component (their parent from then on).
    void AddTo(CTestComponent& component) const;

    std::vector<orlend::model::CFace*> faces;
    std::vector<orlend::model::CEdge*> edges;
};

// Puts the topology's edges, then its faces, into the component, whose they are from then on;
// the topology's lists are left empty. Undo recording is left to the caller.
void MoveInto(orlend::model::CComponent& into, Topology& topology);
// The same for a topology made for it, e.g. MoveInto(root, BuildGrid(100)).
void MoveInto(orlend::model::CComponent& into, Topology&& topology);

// The unit cube: 8 vertices, 12 edges, 6 square faces with outward normals, each built
// from its edge array.
Topology BuildCube();
// A box from low to high made of the unit cube's topology, its faces and edges put into the
// component (their parent from then on).
void AddBox(orlend::model::CComponent& into, const orlend::geometry::CPoint3d& low,
            const orlend::geometry::CPoint3d& high);
// An n x n grid of unit squares in the plane z = 0 (normal +z).
Topology BuildGrid(int n);

// A face with the outer polygon and the holes (corners in order, any winding) in the plane of
// the normal through the first corner; its vertices and edges are new and join the topology.
orlend::model::CFace*
BuildPolygonFace(Topology& topology, const std::vector<orlend::geometry::CPoint3d>& outer,
                 const std::vector<std::vector<orlend::geometry::CPoint3d>>& holes = {},
                 const orlend::geometry::CVector3d& normal = orlend::geometry::CVector3d(0, 0, 1));

// BuildPolygonFace (no holes) with the new face and edges also added to the component.
orlend::model::CFace* BuildPolygonFaceIn(orlend::model::CComponent& component, Topology& topology,
                                         const std::vector<orlend::geometry::CPoint3d>& corners);

// A component (a real one) that holds the topology's faces and edges; the destructor
// erases the component with what is left of them.
struct ComponentTopology
{
    explicit ComponentTopology(Topology&& built);
    ~ComponentTopology();
    ComponentTopology(const ComponentTopology&) = delete;
    ComponentTopology& operator=(const ComponentTopology&) = delete;

    std::vector<orlend::model::CFace*> Faces() const;
    std::vector<orlend::model::CEdge*> Edges() const;
    // CheckRings over the held faces' loops and the held edges.
    std::string Check() const;
    double Area() const;

    orlend::model::CComponent* component;
};

// The corners of the square from (from, from) to (to, to) at height z, counter-clockwise.
std::vector<orlend::geometry::CPoint3d> Square(double from, double to, double z = 0.0);
// The area of a polygon in a plane of constant z by the shoelace formula, without the
// kernel.
double ShoelaceArea(const std::vector<orlend::geometry::CPoint3d>& corners);
// The loop's vertex at the position, or null.
orlend::model::CVertex* VertexAt(const orlend::model::CLoop* loop,
                                 const orlend::geometry::CPoint3d& position);

// Empty when every ring invariant holds, else what failed: loop rings close with previous
// the inverse of next, consecutive uses share their vertex and name their loop; partner
// rings close and name their edge; every edge is listed once by each of its vertices and
// every listed edge ends at its vertex.
std::string CheckRings(const std::vector<orlend::model::CLoop*>& loops,
                       const std::vector<orlend::model::CEdge*>& edges);
std::string CheckRings(const Topology& topology);

// The rings as text: per loop its uses (start position, end position, reversed) in ring
// order, per edge the positions of its ends and its uses in partner order (loop index, use
// index).
std::string Describe(const Topology& topology);

// The topology's faces as a record of their own (count; per face the plane and its loops
// as objects): what a component will write, for round trips.
void WriteFaces(orlend::mfc::CArchive& archive, const Topology& topology);
// Reads the record back; the edges are those the loops reached, in first-use order.
Topology ReadFaces(orlend::mfc::CArchive& archive);

} // namespace kerneltest
