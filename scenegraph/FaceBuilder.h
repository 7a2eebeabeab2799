#pragma once

// FaceBuilder: turns the faces of one component into engine nodes. Faces that draw alike
// (materials, projective texture mapping per side, layer, hidden, selected and
// receives-shadows flags) share one FaceGroup node listing its model faces. No triangles are
// made while the scene graph is built: the face shader asks for a group's geometry the first
// time it draws it, through BuildFaceGroupBulkGeometry (one indexed triangle set per side) or
// BuildFaceGroupClusteredGeometry (one indexed triangle set per spatial cluster per side).
// The two sides of a set hold one index array over vertex arrays laid out alike.
//
// The builder lives for one component build; the face lists it makes are held by its map and
// then by the face groups. Groups point at the model faces and the component without owning
// them, so a group must not outlive them. Nodes are handed out with one reference owned by
// the caller. Allocation failure throws std::bad_alloc.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "scenegraph/NodeBuilder.h"
#include "scenegraph/Tesselator.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/ModelLists.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orlend::geometry
{
class CBoundingBox3d;
}

namespace orlend::model
{
class CComponent;
class CFace;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGeometry;
class vlNode;
} // namespace Vor::Sg

namespace tarvio::graphics
{

// One vertex of a face group's triangle lists; every three records form one triangle.
// Texture coordinates are (u, v, w): w is 1 unless a projective placement makes it the
// homogeneous divisor.
struct FaceVertex
{
    float position[3];
    float normal[3];
    float frontTexture[3];
    float backTexture[3];
};

class FaceBuilder : public NodeBuilder
{
public:
    explicit FaceBuilder(orlend::model::CComponent* component);
    ~FaceBuilder() override;

    // Adds one face to the group of its property; null faces and faces without loops are
    // ignored and not counted.
    void AddFace(const orlend::model::CFace* face);
    int32_t GetFaceCount() const { return m_count; }
    // A group of one FaceGroup per distinct property in property order; for the definition
    // of an image, an ImageFace holding the first group only. A new reference.
    Vor::Sg::vlNode* Build();

    // The grouping key of a face.
    static void MakeFaceProperty(Vor::tarvio::FaceProperty* property,
                                 const orlend::model::CFace* face);
    // Parent component, property, face list and bound of a group (nothing for a null list
    // or group).
    void SetUpFaceGroup(const Vor::tarvio::FaceProperty& property, Vor::tarvio::FaceList* list,
                        Vor::tarvio::FaceGroup* group) const;

private:
    using GroupMap =
        std::map<Vor::tarvio::FaceProperty, Vor::Core::vlSmartPointer<Vor::tarvio::FaceList>,
                 Vor::tarvio::CompareFaceProperty>;

    orlend::model::CComponent* m_component;
    GroupMap m_groups;
    int32_t m_count = 0;
};

// Appends the face's triangles (a convex polygon fanned from its first vertex) with both
// sides' texture coordinates. Nothing for a face that tessellates to nothing.
void AppendFaceVertices(const orlend::model::CFace* face, std::vector<FaceVertex>& out);
// The same with a tessellation record the caller keeps across faces, so that a group's
// faces are tessellated without an allocation each.
void AppendFaceVertices(const orlend::model::CFace* face, std::vector<FaceVertex>& out,
                        TesselatedFace& scratch);

// The distinct vertices of a set of triangles and the triangles as indices into them, in
// the order the triangles arrive. Vertices share a record only when position, normal and
// both sides' coordinates are the same to the bit, so the indexed triangles draw exactly as
// the listed ones. The bound is that of the positions.
class SharedFaceVertices
{
public:
    // Room for the expected numbers of distinct vertices and of indices.
    SharedFaceVertices(size_t expectedVertices, size_t expectedIndices);

    // The face's triangles (a convex polygon fanned from its first vertex); nothing for a
    // null face or one that tessellates to nothing. The output record is the caller's, kept
    // across faces; each face has a tessellator of its own, as no state may carry over.
    void AddFace(const orlend::model::CFace* face, TesselatedFace& scratch);
    // Triangles listed vertex by vertex, every three one triangle.
    void AddTriangles(const std::vector<FaceVertex>& vertices);
    // The index of the vertex's record, made when it is new.
    uint32_t Add(const FaceVertex& vertex);

    const std::vector<FaceVertex>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }
    // The least and the greatest coordinates of the positions (high below low when empty).
    const float* GetLow() const { return m_low; }
    const float* GetHigh() const { return m_high; }

private:
    void Grow();

    std::vector<FaceVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    // Open addressing over the records: 0 free, else the record's index plus 1.
    std::vector<uint32_t> m_slots;
    // The records met last, by another part of the hash (0 none, else index plus 1): most
    // vertices met again are a neighbouring face's, found here without a miss in the large
    // table above.
    std::vector<uint32_t> m_recent;
    std::vector<uint32_t> m_corners;
    float m_low[3] = {3.4e38f, 3.4e38f, 3.4e38f};
    float m_high[3] = {-3.4e38f, -3.4e38f, -3.4e38f};
};

// One geometry node of the vertices for a side: positions, normals (negated for the back,
// with the same winding) and the side's texture coordinates, ST or STRQ as the group's
// property says, drawn as indexed triangles in the listed order. An empty vertex list gives
// a node without attributes. Null for a null group; a new reference otherwise.
Vor::Sg::vlGeometry* BuildSideGeometry(const std::vector<FaceVertex>& vertices,
                                       Vor::tarvio::FaceSide side,
                                       const Vor::tarvio::FaceGroup* group);
// Both sides' geometry nodes of the shared vertices, as BuildSideGeometry makes them, the
// two holding one index array. Null nodes for a null group.
void BuildSharedSideGeometries(const SharedFaceVertices& shared,
                               const Vor::tarvio::FaceGroup* group,
                               Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry>& front,
                               Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry>& back);
// The same over several sets of shared vertices, whose arrays follow one another in the
// listed order (each set's indices moved past the vertices of the sets before it).
void BuildSlicedSideGeometries(const std::vector<const SharedFaceVertices*>& parts,
                               const Vor::tarvio::FaceGroup* group,
                               Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry>& front,
                               Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry>& back);

// The faces of one slice of a large face group's geometry: enough that a slice's work
// outweighs starting a thread for it, few enough that a large model keeps every processor
// busy.
inline constexpr uint32_t kBulkSliceFaces = 65536;

// A large face group's bulk geometry made in slices of consecutive faces, each with its
// vertex sharing of its own: the slices are made apart, on any threads (one slice per call,
// distinct slices at once), while nothing changes the model; the group then adopts them on
// the thread that owns the scene graph, the slices' arrays one after another in face order.
// So the triangles are the same ones in the same order as when made in one piece; a vertex
// that two slices both use is kept once in each, so a seam repeats at most the row of
// vertices the neighbouring faces share. The slicing depends on the face count only, so
// every machine makes the same arrays. The face list must outlive the object.
class BulkGeometrySlices
{
public:
    BulkGeometrySlices(const Vor::tarvio::FaceList* list, uint32_t sliceFaces = kBulkSliceFaces);
    ~BulkGeometrySlices();
    BulkGeometrySlices(const BulkGeometrySlices&) = delete;
    BulkGeometrySlices& operator=(const BulkGeometrySlices&) = delete;

    size_t GetSliceCount() const { return m_slices.size(); }
    // The shared vertices of the slice's faces (nothing past the last slice). Throws
    // std::bad_alloc, after which the object can only be destroyed.
    void MakeSlice(size_t index);
    // Both sides' geometry nodes over the slices (any slice not made yet is made first), set
    // as the group's bulk geometry; the slices' records are freed.
    void Adopt(Vor::tarvio::FaceGroup* group);

private:
    const Vor::tarvio::FaceList* m_list;
    size_t m_sliceFaces;
    std::vector<std::unique_ptr<SharedFaceVertices>> m_slices;
};

// The group's triangles, one geometry node per side over the group's distinct vertices
// (nothing for a null group or one without list). Groups of more faces than a slice are
// made slice by slice on the processors the process may use; the triangles are the same and
// in the same order whatever the slice size, a vertex shared across a seam is listed once in
// each slice.
void BuildFaceGroupBulkGeometry(Vor::tarvio::FaceGroup* group,
                                uint32_t sliceFaces = kBulkSliceFaces);
// The group's triangles in spatial clusters: per side a group of one geometry node per
// cluster that received faces. Component bounds set the slab thickness, model bounds the
// cell size of the grids.
void BuildFaceGroupClusteredGeometry(Vor::tarvio::FaceGroup* group,
                                     const orlend::geometry::CBoundingBox3d& componentBounds,
                                     const orlend::geometry::CBoundingBox3d& modelBounds);

} // namespace tarvio::graphics
