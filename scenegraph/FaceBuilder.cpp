/*
 * Turns a component's faces into drawable engine nodes. FaceBuilder sorts the faces into lists by
 * their drawing property and makes one face group per list, with a bound but no triangles yet.
 * Triangles are made from a group's list later: each face is tessellated, equal vertex records are
 * merged by SharedFaceVertices, and a front and a back geometry are written that share one index
 * array. The bulk path splits the list into slices that can be made in parallel and joined in
 * order, while the clustered path sorts the triangles into buckets and makes a pair of geometries
 * for each.
 */
#include "scenegraph/FaceBuilder.h"

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "foundation/WorkerPool.h"
#include "geometry/CBoundingBox3d.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/FaceClusters.h"
#include "scenegraph/Tesselator.h"
#include "scenegraph/detail/EngineNodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace tarvio::graphics
{

using orlend::model::CComponent;
using orlend::model::CDrawingElement;
using orlend::model::CFace;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;
using Vor::tarvio::FaceGroup;
using Vor::tarvio::FaceList;
using Vor::tarvio::FaceProperty;

namespace
{

// The face side's placement makes its texture coordinates homogeneous: the face has a
// placement record, the side is not the default mapping and its transformation is not
// affine.
uint8_t IsProjectiveSide(const CFace* face, bool front)
{
    const orlend::model::CFaceTextureCoords* coords = face->GetTextureCoords();
    if (coords == nullptr)
    {
        return 0;
    }
    const orlend::model::TextureSide& side = coords->GetSide(front);
    return !side.IsEmpty() && side.inverse.IsProjective() ? 1 : 0;
}

// (u, v, w) of the point under the mapping: the two rows with w = 1, then the placement's
// transformation without dividing by w, which the STRQ coordinates keep as their q.
void TextureCoordinate(const orlend::geometry::CPoint3d& point,
                       const orlend::model::TextureMapping& mapping, float out[3])
{
    auto row = [&](const double(&r)[4])
    { return r[0] * point.x + r[1] * point.y + r[2] * point.z + r[3]; };
    // The third value starts at 1, so a side without a placement transformation keeps w = 1 and
    // its u and v are used as they are.
    orlend::geometry::CPoint3d uvw(row(mapping.rowU), row(mapping.rowV), 1.0);
    if (mapping.hasTransformation)
    {
        mapping.transformation.TransformPoint(uvw);
    }
    out[0] = static_cast<float>(uvw.x);
    out[1] = static_cast<float>(uvw.y);
    out[2] = static_cast<float>(uvw.z);
}

// The record of one tessellated vertex with both sides' coordinates; the coordinates are
// taken at the single-precision position the vertex is drawn at.
void MakeFaceVertex(const TesselatedVertex& vertex, const orlend::model::TextureMapping& front,
                    const orlend::model::TextureMapping& back, FaceVertex& record)
{
    std::copy(vertex.position, vertex.position + 3, record.position);
    std::copy(vertex.normal, vertex.normal + 3, record.normal);
    const orlend::geometry::CPoint3d position(vertex.position[0], vertex.position[1],
                                              vertex.position[2]);
    TextureCoordinate(position, front, record.frontTexture);
    TextureCoordinate(position, back, record.backTexture);
}

// Build and SetUpFaceGroup cast the component to a definition only after this test; it also covers
// a builder made with a null component.
bool IsDefinition(const CComponent* component)
{
    return component != nullptr &&
           component->GetEntityType() == orlend::model::etComponentDefinition;
}

using detail::MakeNode;

} // namespace

FaceBuilder::FaceBuilder(CComponent* component) : m_component(component) {}

FaceBuilder::~FaceBuilder() = default;

// Files the face under its property, starting a new list for the first face of its kind. Null
// faces and faces without loops are left out and not counted.
void FaceBuilder::AddFace(const CFace* face)
{
    if (face == nullptr || face->GetLoopCount() == 0)
    {
        return;
    }
    FaceProperty property;
    MakeFaceProperty(&property, face);
    // lower_bound gives the first key that is not less than the property. If the property is less
    // than that key, it is not in the map yet, and the same position serves as the hint for
    // inserting it without a second search.
    GroupMap::iterator found = m_groups.lower_bound(property);
    if (found == m_groups.end() || m_groups.key_comp()(property, found->first))
    {
        vlSmartPointer<FaceList> list = MakeNode<FaceList>();
        found = m_groups.emplace_hint(found, property, list);
    }
    // A failed append throws before the count goes up, so the count covers only faces that are
    // really in a list.
    if (!found->second->append(face))
    {
        throw std::bad_alloc();
    }
    ++m_count;
}

// Two faces end up in the same group exactly when the map's ordering finds no difference between
// the properties filled in here, so whatever must split a group has to be recorded in this method.
void FaceBuilder::MakeFaceProperty(FaceProperty* property, const CFace* face)
{
    if (property == nullptr || face == nullptr)
    {
        return;
    }
    *property = FaceProperty();
    property->material = face->GetMaterial();
    property->backMaterial = face->GetBackMaterial();
    property->frontProjective = IsProjectiveSide(face, true);
    property->backProjective = IsProjectiveSide(face, false);
    // The default layer is stored as null, so faces on it do not differ by layer and can share a
    // group.
    property->layer = face->IsOnDefaultLayer() ? nullptr : face->GetLayer();
    const uint32_t flags = face->GetFlags();
    property->hidden = (flags & CDrawingElement::kFlagHidden) != 0 ? 1 : 0;
    property->selected = (flags & CDrawingElement::kFlagSelected) != 0 ? 1 : 0;
    property->receivesShadows = (flags & CDrawingElement::kFlagReceivesShadows) != 0 ? 1 : 0;
}

// Makes the node for the collected faces and hands its reference to the caller. An image
// definition becomes a single ImageFace; otherwise there is a root with one child per property, in
// the map's key order. The groups get the same lists the builder holds, not copies.
Vor::Sg::vlNode* FaceBuilder::Build()
{
    if (IsDefinition(m_component) &&
        static_cast<orlend::model::CComponentDefinition*>(m_component)->GetKind() ==
            orlend::model::kDefinitionImage)
    {
        // A picture is one face group: the smallest property's faces, the others left out.
        vlSmartPointer<Vor::tarvio::ImageFace> image = MakeNode<Vor::tarvio::ImageFace>();
        if (!m_groups.empty())
        {
            const GroupMap::value_type& first = *m_groups.begin();
            // The picture's normal is taken from its face only when the group has exactly one;
            // with several there is no single normal to give.
            if (first.second->getCount() == 1)
            {
                if (const CFace* face = first.second->get(0))
                {
                    const orlend::geometry::CVector3d normal = face->GetNormal();
                    image->setFaceNormal(vlVec3f(static_cast<float>(normal.x),
                                                 static_cast<float>(normal.y),
                                                 static_cast<float>(normal.z)));
                }
            }
            SetUpFaceGroup(first.first, first.second, image);
        }
        return image.detach();
    }
    vlSmartPointer<Vor::Sg::vlGroup> root = MakeNode<Vor::Sg::vlGroup>();
    for (const GroupMap::value_type& entry : m_groups)
    {
        vlSmartPointer<FaceGroup> group = MakeNode<FaceGroup>();
        SetUpFaceGroup(entry.first, entry.second, group);
        root->appendChild(group);
    }
    return root.detach();
}

// Connects the group with its component, property and list and gives it a bound computed from the
// faces. No triangles are needed for that, so the group has its extent before any geometry is
// built.
void FaceBuilder::SetUpFaceGroup(const FaceProperty& property, FaceList* list,
                                 FaceGroup* group) const
{
    if (list == nullptr || group == nullptr)
    {
        return;
    }
    group->setParentComponent(m_component);
    group->setFaceProperty(property);
    group->setFaceList(list);

    orlend::geometry::CBoundingBox3d box;
    for (uint32_t i = 0; i < list->getCount(); ++i)
    {
        if (const CFace* face = list->get(i))
        {
            face->GetBounds(box);
        }
    }
    const orlend::model::CComponentBehavior* behavior =
        IsDefinition(m_component)
            ? static_cast<orlend::model::CComponentDefinition*>(m_component)->GetBehavior()
            : nullptr;
    if (behavior != nullptr && behavior->AlwaysFacesCamera() && !box.IsEmpty())
    {
        // The definition turns about its z axis to face the camera: the box must hold the
        // faces at any such turn.
        const double m = std::max({std::fabs(box.x.GetMin()), std::fabs(box.x.GetMax()),
                                   std::fabs(box.y.GetMin()), std::fabs(box.y.GetMax())});
        const double low = box.z.GetMin();
        const double high = box.z.GetMax();
        box.Add(orlend::geometry::CPoint3d(-m, -m, low));
        box.Add(orlend::geometry::CPoint3d(m, m, high));
    }
    vlSmartPointer<Vor::Math::vlAABox> bound = MakeNode<Vor::Math::vlAABox>();
    BoxToAABox(box, bound);
    group->setBound(bound);
}

// For a single face: the scratch lives for this call only. Loops should use the other overload and
// keep one scratch, so that its vertex storage is reused from face to face.
void AppendFaceVertices(const CFace* face, std::vector<FaceVertex>& out)
{
    TesselatedFace scratch;
    AppendFaceVertices(face, out, scratch);
}

// Appends the face as separate triangles, three records each, without merging equal corners. What
// is already in the output stays, so a caller who wants one face alone must clear it first. A face
// that tessellates to nothing adds nothing.
void AppendFaceVertices(const CFace* face, std::vector<FaceVertex>& out, TesselatedFace& scratch)
{
    if (face == nullptr)
    {
        return;
    }
    TesselatedFace& tesselated = scratch;
    tesselated.vertices.clear();
    tesselated.primitive = 0;
    Tesselator tesselator;
    tesselator.TesselateFace(face, &tesselated);
    const std::vector<TesselatedVertex>& source = tesselated.vertices;
    if (source.empty())
    {
        return;
    }
    const orlend::model::TextureMapping front = face->GetTextureProjection(true);
    const orlend::model::TextureMapping back = face->GetTextureProjection(false);
    auto append = [&](const TesselatedVertex& vertex)
    {
        FaceVertex record;
        MakeFaceVertex(vertex, front, back, record);
        out.push_back(record);
    };
    if (tesselated.primitive == TesselatedFace::kConvexPolygon)
    {
        // Fewer than three vertices make no triangle, and the unsigned subtraction in the
        // reservation below would wrap round for a single vertex.
        if (source.size() < 3)
        {
            return;
        }
        out.reserve(out.size() + 3 * (source.size() - 2));
        // A fan around the first vertex: five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4,
        // which is 3 x (5 - 2) = 9 records.
        for (size_t i = 2; i < source.size(); ++i)
        {
            append(source[0]);
            append(source[i - 1]);
            append(source[i]);
        }
        return;
    }
    out.reserve(out.size() + source.size());
    // Whatever is not a convex polygon is taken as a finished list of triangle corners and goes
    // out in its own order.
    for (const TesselatedVertex& vertex : source)
    {
        append(vertex);
    }
}

namespace
{

// The recent records kept apart from the large table (64 KB at most): as many as a long row
// of a mesh's faces leaves behind before the next row meets them again.
constexpr size_t kRecentSlots = 16384;

} // namespace

SharedFaceVertices::SharedFaceVertices(size_t expectedVertices, size_t expectedIndices)
{
    m_vertices.reserve(expectedVertices);
    m_indices.reserve(expectedIndices);
    // The slot count must be a power of two, because Add and Grow find a slot by masking the hash
    // with the count less one. An expected 1000 vertices give 1024 slots, and even an expectation
    // of zero gives 64. Zero in a slot means empty.
    size_t slots = 64;
    while (slots < expectedVertices)
    {
        slots *= 2;
    }
    m_slots.assign(slots, 0);
    // The smaller of two powers of two is again one, so the recent table can be masked in the same
    // way. It keeps this size when the large table grows.
    m_recent.assign(std::min<size_t>(slots, kRecentSlots), 0);
}

namespace
{

// The bits of the whole record: vertices share an entry only when every component is the
// same value to the bit, so a shared vertex draws exactly as its copies would.
uint64_t HashOf(const FaceVertex& vertex)
{
    // Twelve floats without padding: stray bytes between members would otherwise enter the hash
    // and the comparison and keep equal records apart. As bits are compared, 0.0 and -0.0 count as
    // different values.
    static_assert(sizeof(FaceVertex) == 12 * sizeof(uint32_t), "a record of twelve floats");
    uint32_t words[12];
    std::memcpy(words, &vertex, sizeof(words));
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (uint32_t word : words)
    {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    }
    // The low bits of a product depend only on the low bits of its factors. The high bits are
    // folded down here because the large table picks its slot by the low ones.
    return hash ^ (hash >> 29);
}

bool SameBits(const FaceVertex& a, const FaceVertex& b)
{
    return std::memcmp(&a, &b, sizeof(FaceVertex)) == 0;
}

} // namespace

// Returns the index of the record, adding it if it is new. The small table of recent records is
// asked first, then the large one by linear probing. Both store the index plus one, so that zero
// can stand for an empty slot.
uint32_t SharedFaceVertices::Add(const FaceVertex& vertex)
{
    const uint64_t hash = HashOf(vertex);
    // This slot is picked from bits 40 and up, the large table's from the low bits. A different
    // record in the slot is simply overwritten later, since the large table still knows it. The
    // reference stays valid across Grow, which replaces the large table alone.
    uint32_t& recent = m_recent[static_cast<size_t>(hash >> 40) & (m_recent.size() - 1)];
    if (recent != 0 && SameBits(m_vertices[recent - 1], vertex))
    {
        return recent - 1;
    }
    // The table is kept at most half full, so the probing below always meets an empty slot and
    // ends. With 64 slots the 33rd record doubles the table, as 2 x 33 is more than 64. This has
    // to happen before the mask is taken from the size.
    if (2 * (m_vertices.size() + 1) > m_slots.size())
    {
        Grow();
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask)
    {
        const uint32_t entry = m_slots[at];
        if (entry == 0)
        {
            // Keeps the index plus one within 32 bits.
            if (m_vertices.size() >= 0xFFFFFFFEu)
            {
                throw std::bad_alloc();
            }
            m_vertices.push_back(vertex);
            const uint32_t index = static_cast<uint32_t>(m_vertices.size() - 1);
            m_slots[at] = index + 1;
            for (int axis = 0; axis < 3; ++axis)
            {
                // Only a new record can widen the box, because a repeated one has the same
                // position to the bit.
                m_low[axis] = std::min(m_low[axis], vertex.position[axis]);
                m_high[axis] = std::max(m_high[axis], vertex.position[axis]);
            }
            recent = index + 1;
            return index;
        }
        if (SameBits(m_vertices[entry - 1], vertex))
        {
            recent = entry;
            return entry - 1;
        }
    }
}

// Doubles the table and files every record again, as its slot depends on the size. The records
// themselves do not move, so indices already handed out and the entries of the recent table stay
// right. The records are all different, so looking for an empty slot is enough and nothing needs
// comparing.
void SharedFaceVertices::Grow()
{
    std::vector<uint32_t> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < m_vertices.size(); ++i)
    {
        size_t at = static_cast<size_t>(HashOf(m_vertices[i])) & mask;
        while (slots[at] != 0)
        {
            at = (at + 1) & mask;
        }
        slots[at] = static_cast<uint32_t>(i + 1);
    }
    m_slots.swap(slots);
}

// Tessellates the face and adds its triangles as indices into the shared records. Corners that
// equal those of earlier faces reuse their entries, so neighbouring faces share a vertex where
// position, normal and both sides' coordinates agree. The caller's scratch is cleared here and can
// serve face after face.
void SharedFaceVertices::AddFace(const CFace* face, TesselatedFace& scratch)
{
    if (face == nullptr)
    {
        return;
    }
    scratch.vertices.clear();
    scratch.primitive = 0;
    Tesselator tesselator;
    tesselator.TesselateFace(face, &scratch);
    const std::vector<TesselatedVertex>& source = scratch.vertices;
    const bool convex = scratch.primitive == TesselatedFace::kConvexPolygon;
    if (source.empty() || (convex && source.size() < 3))
    {
        return;
    }
    const orlend::model::TextureMapping front = face->GetTextureProjection(true);
    const orlend::model::TextureMapping back = face->GetTextureProjection(false);
    // Each corner is looked up once and its index kept here, so the fan below repeats indices
    // instead of hashing the same record again.
    m_corners.clear();
    for (const TesselatedVertex& vertex : source)
    {
        FaceVertex record;
        MakeFaceVertex(vertex, front, back, record);
        m_corners.push_back(Add(record));
    }
    if (convex)
    {
        // The polygon fanned from its first vertex.
        for (size_t i = 2; i < m_corners.size(); ++i)
        {
            // A quad whose corners have the indices 7, 8, 9 and 10 adds 7 8 9 and 7 9 10.
            m_indices.push_back(m_corners[0]);
            m_indices.push_back(m_corners[i - 1]);
            m_indices.push_back(m_corners[i]);
        }
        return;
    }
    m_indices.insert(m_indices.end(), m_corners.begin(), m_corners.end());
}

// Expects whole triangles, three records each in drawing order, as AppendFaceVertices writes them;
// the index count is later divided by three.
void SharedFaceVertices::AddTriangles(const std::vector<FaceVertex>& vertices)
{
    for (const FaceVertex& vertex : vertices)
    {
        m_indices.push_back(Add(vertex));
    }
}

namespace
{

// The side's vertex array written in full from the shared records of the parts, one after
// the other, through the array's own component blocks: positions, normals (negated for the
// back) and the side's coordinates. The parts write disjoint ranges, so they are written side
// by side.
void FillSideArray(const std::vector<const SharedFaceVertices*>& parts, size_t count, bool back,
                   bool projective, Vor::Gfx::vlVertexArray* array)
{
    using Vor::Gfx::vlComponentEditInfo;
    using Vor::Gfx::vlVertexComponent;
    vlComponentEditInfo positions;
    positions.component = vlVertexComponent(Vor::Gfx::VL_GFX_POSITION, 0);
    vlComponentEditInfo normals;
    normals.component = vlVertexComponent(Vor::Gfx::VL_GFX_NORMAL, 0);
    vlComponentEditInfo coords;
    coords.component = vlVertexComponent(Vor::Gfx::VL_GFX_TEXTURE_COORD, 0);
    for (vlComponentEditInfo* info : {&positions, &normals, &coords})
    {
        info->first = 0;
        info->count = static_cast<uint32_t>(count);
        array->getEditableComponent(info, 1);
    }
    // The fast path below steps through the blocks as packed floats, so it needs exactly 12 bytes
    // for a position and a normal, and 8 or 16 for two or four texture values. With any other
    // stride it would write into the wrong places.
    if (positions.data == nullptr || normals.data == nullptr || coords.data == nullptr ||
        positions.stride != 12 || normals.stride != 12 || coords.stride != (projective ? 16 : 8))
    {
        // Not the plain blocks of a memory-resident array: vertex by vertex.
        for (vlComponentEditInfo* info : {&positions, &normals, &coords})
        {
            // The blocks opened above are closed before the array is written through its setters.
            array->commitComponentEdits(*info, 0);
        }
        unsigned v = 0;
        for (const SharedFaceVertices* part : parts)
        {
            for (const FaceVertex& vertex : part->GetVertices())
            {
                array->setPosition(v, vlVec3f(vertex.position));
                const vlVec3f normal(vertex.normal);
                array->setNormal(v, back ? -normal : normal);
                const float* texture = back ? vertex.backTexture : vertex.frontTexture;
                if (projective)
                {
                    // The third value goes into q and r stays 0. Texturing divides by q, so (u, v,
                    // w) = (2, 4, 2) is sampled at (1, 2), pixel by pixel rather than at the
                    // corners.
                    array->setTextureCoord(
                        0, v, Vor::Math::vlVec4f(texture[0], texture[1], 0.0f, texture[2]));
                }
                else
                {
                    array->setTextureCoord(0, v, Vor::Math::vlVec2f(texture[0], texture[1]));
                }
                ++v;
            }
        }
        return;
    }
    // Where each part begins is the sum of the sizes before it: parts of 100, 50 and 70 vertices
    // begin at 0, 100 and 150. With this worked out beforehand, no part has to wait for another.
    std::vector<size_t> first(parts.size(), 0);
    for (size_t i = 1; i < parts.size(); ++i)
    {
        first[i] = first[i - 1] + parts[i - 1]->GetVertices().size();
    }
    const size_t coordWidth = projective ? 4 : 2;
    auto fillPart = [&](size_t p)
    {
        auto* position = static_cast<float*>(positions.data) + 3 * first[p];
        auto* normal = static_cast<float*>(normals.data) + 3 * first[p];
        auto* coord = static_cast<float*>(coords.data) + coordWidth * first[p];
        for (const FaceVertex& vertex : parts[p]->GetVertices())
        {
            position[0] = vertex.position[0];
            position[1] = vertex.position[1];
            position[2] = vertex.position[2];
            position += 3;
            normal[0] = back ? -vertex.normal[0] : vertex.normal[0];
            normal[1] = back ? -vertex.normal[1] : vertex.normal[1];
            normal[2] = back ? -vertex.normal[2] : vertex.normal[2];
            normal += 3;
            const float* texture = back ? vertex.backTexture : vertex.frontTexture;
            coord[0] = texture[0];
            coord[1] = texture[1];
            if (projective)
            {
                coord[2] = 0.0f;
                coord[3] = texture[2];
            }
            coord += coordWidth;
        }
    };
    orlend::utils::RunParallel(parts.size(), fillPart);
    // The edits are committed once for the whole array, after all parts have been written.
    for (vlComponentEditInfo* info : {&positions, &normals, &coords})
    {
        array->commitComponentEdits(*info, 0);
    }
}

// The index array of the triangles, 16 bits wide when the vertices allow it: each part's
// indices moved past the vertices of the parts before it.
void FillIndexArray(const std::vector<const SharedFaceVertices*>& parts, size_t indexCount,
                    size_t vertexCount, Vor::Attrs::vlGeometryAttr* attr)
{
    const unsigned count = static_cast<unsigned>(indexCount);
    // 0x10000 vertices still fit, because their highest index is 0xFFFF.
    const bool narrow = vertexCount <= 0x10000;
    if (attr->configureIndexArray(
            count, narrow ? Vor::Gfx::VL_GFX_INDEX_SIZE_16_BIT : Vor::Gfx::VL_GFX_INDEX_SIZE_32_BIT,
            0, nullptr) != count)
    {
        throw std::bad_alloc();
    }
    Vor::Gfx::vlIndexArray* array = attr->getIndexArray();
    // Two offsets per part: where its indices are written and how much is added to each. After a
    // part of 4 vertices and 6 indices, the next part's 0 1 2 is written from position 6 on as 4 5
    // 6.
    std::vector<size_t> firstIndex(parts.size(), 0);
    std::vector<uint32_t> firstVertex(parts.size(), 0);
    for (size_t i = 1; i < parts.size(); ++i)
    {
        firstIndex[i] = firstIndex[i - 1] + parts[i - 1]->GetIndices().size();
        firstVertex[i] =
            firstVertex[i - 1] + static_cast<uint32_t>(parts[i - 1]->GetVertices().size());
    }
    if (narrow)
    {
        unsigned short* out = array->getEditableIndices16(1, 0, count);
        if (out == nullptr)
        {
            throw std::bad_alloc();
        }
        orlend::utils::RunParallel(parts.size(),
                                   [&](size_t p)
                                   {
                                       unsigned short* to = out + firstIndex[p];
                                       for (uint32_t index : parts[p]->GetIndices())
                                       {
                                           *to++ =
                                               static_cast<unsigned short>(index + firstVertex[p]);
                                       }
                                   });
        array->commitIndexEdits(out, 0, 0, count);
        return;
    }
    // The same steps as above with 32-bit indices.
    unsigned* out = array->getEditableIndices32(1, 0, count);
    if (out == nullptr)
    {
        throw std::bad_alloc();
    }
    orlend::utils::RunParallel(parts.size(),
                               [&](size_t p)
                               {
                                   unsigned* to = out + firstIndex[p];
                                   for (uint32_t index : parts[p]->GetIndices())
                                   {
                                       *to++ = index + firstVertex[p];
                                   }
                               });
    array->commitIndexEdits(out, 0, 0, count);
}

// One side's geometry node over the shared vertices; the index array is made for the first
// side and handed to the second.
Vor::Sg::vlGeometry* MakeSideGeometry(const std::vector<const SharedFaceVertices*>& parts,
                                      Vor::tarvio::FaceSide side, const FaceGroup* group,
                                      Vor::Gfx::vlIndexArray* indices)
{
    vlSmartPointer<Vor::Sg::vlGeometry> node = MakeNode<Vor::Sg::vlGeometry>();
    if (NodeBuilder::UseDisplayList(const_cast<CComponent*>(group->getParentComponent())))
    {
        node->setFlag(Vor::Sg::vlGeometry::kUseDisplayList, true);
    }
    vlSmartPointer<Vor::Math::vlAABox> bound = MakeNode<Vor::Math::vlAABox>();
    bound->empty();
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const SharedFaceVertices* part : parts)
    {
        vertexCount += part->GetVertices().size();
        indexCount += part->GetIndices().size();
    }
    // Checked while the totals are still size_t: the counts, the part offsets and the indices are
    // 32 bits wide from here on.
    if (vertexCount > 0xFFFFFFFEu || indexCount > 0xFFFFFFFFu)
    {
        throw std::bad_alloc();
    }
    const unsigned count = static_cast<unsigned>(vertexCount);
    // With nothing to draw the node gets an emptied bound and no geometry attribute. Callers
    // therefore have to check the attribute count before they ask for one.
    if (count == 0 || indexCount == 0)
    {
        node->setBound(bound);
        return node.detach();
    }
    for (const SharedFaceVertices* part : parts)
    {
        // A part without vertices has met no position, so its corners say nothing and must not
        // enter the bound.
        if (!part->GetVertices().empty())
        {
            bound->extendBy(vlVec3f(part->GetLow()));
            bound->extendBy(vlVec3f(part->GetHigh()));
        }
    }
    const bool back = side == Vor::tarvio::FACE_SIDE_BACK;
    const Vor::tarvio::FaceProperty& property = group->getFaceProperty();
    // Each side has its own setting, so the front may carry four texture values a vertex and the
    // back two. The index array can still be shared, since both sides keep the vertices in the
    // same order.
    const bool projective = (back ? property.backProjective : property.frontProjective) != 0;

    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr = MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setTextureCoordCount(1);
    format.setTextureCoordType(projective ? Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_STRQ
                                          : Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    // The call returns the number of vertices it provided; any other number than asked for is
    // treated as a lack of memory, before anything is written.
    if (attr->configureVertexArray(format, count, Vor::Attrs::vlGeometryAttr1_5::kFilledInFull,
                                   nullptr) != count)
    {
        throw std::bad_alloc();
    }
    FillSideArray(parts, vertexCount, back, projective, attr->getVertexArray());
    if (indices != nullptr)
    {
        attr->shareIndexArray(indices);
    }
    else
    {
        FillIndexArray(parts, indexCount, vertexCount, attr);
    }
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_TRIANGLES, static_cast<unsigned>(indexCount / 3),
                             0, 0);
    node->addGeometryAttr(attr);
    node->setBound(bound);
    return node.detach();
}

} // namespace

// Makes both sides from the same parts, whose order fixes the order of the triangles. The front
// has to come first, because its index array is passed on to the back. When the front is empty
// there is no array to pass, and the back turns out empty as well.
void BuildSlicedSideGeometries(const std::vector<const SharedFaceVertices*>& parts,
                               const FaceGroup* group, vlSmartPointer<Vor::Sg::vlGeometry>& front,
                               vlSmartPointer<Vor::Sg::vlGeometry>& back)
{
    front = nullptr;
    back = nullptr;
    if (group == nullptr)
    {
        return;
    }
    front.adopt(MakeSideGeometry(parts, Vor::tarvio::FACE_SIDE_FRONT, group, nullptr));
    Vor::Attrs::vlGeometryAttr1_5* attr =
        front->getGeometryAttrCount() > 0 ? front->getGeometryAttr(0) : nullptr;
    Vor::Gfx::vlIndexArray* indices = attr != nullptr ? attr->getIndexArray() : nullptr;
    back.adopt(MakeSideGeometry(parts, Vor::tarvio::FACE_SIDE_BACK, group, indices));
}

void BuildSharedSideGeometries(const SharedFaceVertices& shared, const FaceGroup* group,
                               vlSmartPointer<Vor::Sg::vlGeometry>& front,
                               vlSmartPointer<Vor::Sg::vlGeometry>& back)
{
    BuildSlicedSideGeometries({&shared}, group, front, back);
}

// One side alone, with an index array of its own. The caller receives the node's reference, or
// null without a group.
Vor::Sg::vlGeometry* BuildSideGeometry(const std::vector<FaceVertex>& vertices,
                                       Vor::tarvio::FaceSide side, const FaceGroup* group)
{
    if (group == nullptr)
    {
        return nullptr;
    }
    SharedFaceVertices shared(vertices.size(), vertices.size());
    shared.AddTriangles(vertices);
    return MakeSideGeometry({&shared}, side, group, nullptr);
}

BulkGeometrySlices::BulkGeometrySlices(const FaceList* list, uint32_t sliceFaces)
    : m_list(list), m_sliceFaces(std::max<uint32_t>(1, sliceFaces))
{
    const size_t faces = list != nullptr ? list->getCount() : 0;
    // The division rounds up: 10 faces in slices of 4 make 3 slices. An empty list still gets one
    // slice, and the slice size is at least 1, so the division cannot be by zero.
    m_slices.resize(std::max<size_t>(1, (faces + m_sliceFaces - 1) / m_sliceFaces));
}

BulkGeometrySlices::~BulkGeometrySlices() = default;

// Fills one slice from its run of the list. A call writes no other element than its own and keeps
// its scratch local, so different slices can be made at the same time. An index past the end does
// nothing.
void BulkGeometrySlices::MakeSlice(size_t index)
{
    if (index >= m_slices.size())
    {
        return;
    }
    const size_t faces = m_list != nullptr ? m_list->getCount() : 0;
    // Both ends are held to the list: of 10 faces in slices of 4, the slice with index 2 takes
    // faces 8 and 9.
    const size_t first = std::min(faces, index * m_sliceFaces);
    const size_t last = std::min(faces, first + m_sliceFaces);
    // Room for four distinct corners and two triangles a face (a quad mesh); the records
    // grow past that only for faces with more corners.
    auto shared = std::make_unique<SharedFaceVertices>(4 * (last - first), 6 * (last - first));
    TesselatedFace scratch;
    for (size_t i = first; i < last; ++i)
    {
        shared->AddFace(m_list->get(static_cast<uint32_t>(i)), scratch);
    }
    m_slices[index] = std::move(shared);
}

// Joins the slices in list order and gives the group both sides, so the result does not depend on
// which slice was finished first. Call it once, when no slice is still being made: it empties the
// slices, and a second call would set geometry without vertices.
void BulkGeometrySlices::Adopt(FaceGroup* group)
{
    if (group == nullptr)
    {
        return;
    }
    std::vector<const SharedFaceVertices*> parts;
    parts.reserve(m_slices.size());
    for (size_t i = 0; i < m_slices.size(); ++i)
    {
        // Slices that nobody has made yet are made here, one after the other.
        if (m_slices[i] == nullptr)
        {
            MakeSlice(i);
        }
        parts.push_back(m_slices[i].get());
    }
    vlSmartPointer<Vor::Sg::vlGeometry> front;
    vlSmartPointer<Vor::Sg::vlGeometry> back;
    BuildSlicedSideGeometries(parts, group, front, back);
    group->setBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT, front);
    group->setBulkGeometry(Vor::tarvio::FACE_SIDE_BACK, back);
    m_slices.clear();
}

// The slices are made in parallel, but the engine nodes are created and set on the group in Adopt,
// after RunParallel is done. A group without a face list is left as it is.
void BuildFaceGroupBulkGeometry(FaceGroup* group, uint32_t sliceFaces)
{
    if (group == nullptr || group->getFaceList() == nullptr)
    {
        return;
    }
    BulkGeometrySlices slices(group->getFaceList(), sliceFaces);
    orlend::utils::RunParallel(slices.GetSliceCount(), [&](size_t i) { slices.MakeSlice(i); });
    slices.Adopt(group);
}

void BuildFaceGroupClusteredGeometry(FaceGroup* group,
                                     const orlend::geometry::CBoundingBox3d& componentBounds,
                                     const orlend::geometry::CBoundingBox3d& modelBounds)
{
    if (group == nullptr || group->getFaceList() == nullptr)
    {
        return;
    }
    FaceClusters clusters;
    // The clusters are set up from the two boxes before the first face is added.
    clusters.Init(componentBounds, modelBounds);
    const FaceList* list = group->getFaceList();
    std::vector<FaceVertex> scratch;
    TesselatedFace tesselated;
    for (uint32_t i = 0; i < list->getCount(); ++i)
    {
        const CFace* face = list->get(i);
        if (face == nullptr)
        {
            continue;
        }
        // AppendFaceVertices adds to what is there, so without this the earlier faces would be
        // added to the clusters again.
        scratch.clear();
        AppendFaceVertices(face, scratch, tesselated);
        const orlend::geometry::CVector3d normal = face->GetNormal();
        clusters.Add(scratch, vlVec3f(static_cast<float>(normal.x), static_cast<float>(normal.y),
                                      static_cast<float>(normal.z)));
    }
    vlSmartPointer<Vor::Sg::vlGroup> frontGroup = MakeNode<Vor::Sg::vlGroup>();
    vlSmartPointer<Vor::Sg::vlGroup> backGroup = MakeNode<Vor::Sg::vlGroup>();
    for (FaceClusterIterator it = clusters.begin(); it != clusters.end(); ++it)
    {
        const std::vector<FaceVertex>* bucket = *it;
        if (bucket == nullptr)
        {
            continue;
        }
        // The bucket's size is the upper limit for its distinct records. Vertices are merged
        // within a bucket only; a corner used in two buckets is stored in both.
        SharedFaceVertices shared(bucket->size(), bucket->size());
        shared.AddTriangles(*bucket);
        vlSmartPointer<Vor::Sg::vlGeometry> front;
        vlSmartPointer<Vor::Sg::vlGeometry> back;
        BuildSharedSideGeometries(shared, group, front, back);
        // Both groups grow in step, so children at the same position come from the same bucket.
        frontGroup->appendChild(front);
        backGroup->appendChild(back);
    }
    // Set even when no bucket was filled; the group then has two groups without children.
    group->setClusteredGeometry(Vor::tarvio::FACE_SIDE_FRONT, frontGroup);
    group->setClusteredGeometry(Vor::tarvio::FACE_SIDE_BACK, backGroup);
}

} // namespace tarvio::graphics
