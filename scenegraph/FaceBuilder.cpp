#include "scenegraph/FaceBuilder.h"

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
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
    orlend::geometry::CPoint3d uvw(row(mapping.rowU), row(mapping.rowV), 1.0);
    if (mapping.hasTransformation)
    {
        mapping.transformation.TransformPoint(uvw);
    }
    out[0] = static_cast<float>(uvw.x);
    out[1] = static_cast<float>(uvw.y);
    out[2] = static_cast<float>(uvw.z);
}

bool IsDefinition(const CComponent* component)
{
    return component != nullptr &&
           component->GetEntityType() == orlend::model::etComponentDefinition;
}

using detail::MakeNode;

} // namespace

FaceBuilder::FaceBuilder(CComponent* component) : m_component(component) {}

FaceBuilder::~FaceBuilder() = default;

void FaceBuilder::AddFace(const CFace* face)
{
    if (face == nullptr || face->GetLoopCount() == 0)
    {
        return;
    }
    FaceProperty property;
    MakeFaceProperty(&property, face);
    GroupMap::iterator found = m_groups.lower_bound(property);
    if (found == m_groups.end() || m_groups.key_comp()(property, found->first))
    {
        vlSmartPointer<FaceList> list = MakeNode<FaceList>();
        found = m_groups.emplace_hint(found, property, list);
    }
    if (!found->second->append(face))
    {
        throw std::bad_alloc();
    }
    ++m_count;
}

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
    property->layer = face->IsOnDefaultLayer() ? nullptr : face->GetLayer();
    const uint32_t flags = face->GetFlags();
    property->hidden = (flags & CDrawingElement::kFlagHidden) != 0 ? 1 : 0;
    property->selected = (flags & CDrawingElement::kFlagSelected) != 0 ? 1 : 0;
    property->receivesShadows = (flags & CDrawingElement::kFlagReceivesShadows) != 0 ? 1 : 0;
}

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

void AppendFaceVertices(const CFace* face, std::vector<FaceVertex>& out)
{
    TesselatedFace scratch;
    AppendFaceVertices(face, out, scratch);
}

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
        std::copy(vertex.position, vertex.position + 3, record.position);
        std::copy(vertex.normal, vertex.normal + 3, record.normal);
        const orlend::geometry::CPoint3d position(vertex.position[0], vertex.position[1],
                                                  vertex.position[2]);
        TextureCoordinate(position, front, record.frontTexture);
        TextureCoordinate(position, back, record.backTexture);
        out.push_back(record);
    };
    if (tesselated.primitive == TesselatedFace::kConvexPolygon)
    {
        if (source.size() < 3)
        {
            return;
        }
        for (size_t i = 2; i < source.size(); ++i)
        {
            append(source[0]);
            append(source[i - 1]);
            append(source[i]);
        }
        return;
    }
    for (const TesselatedVertex& vertex : source)
    {
        append(vertex);
    }
}

Vor::Sg::vlGeometry* BuildSideGeometry(const std::vector<FaceVertex>& vertices,
                                       Vor::tarvio::FaceSide side, const FaceGroup* group)
{
    if (group == nullptr)
    {
        return nullptr;
    }
    vlSmartPointer<Vor::Sg::vlGeometry> node = MakeNode<Vor::Sg::vlGeometry>();
    if (NodeBuilder::UseDisplayList(const_cast<CComponent*>(group->getParentComponent())))
    {
        node->setFlag(Vor::Sg::vlGeometry::kUseDisplayList, true);
    }
    vlSmartPointer<Vor::Math::vlAABox> bound = MakeNode<Vor::Math::vlAABox>();
    bound->empty();
    const unsigned count = static_cast<unsigned>(vertices.size());
    if (count == 0)
    {
        node->setBound(bound);
        return node.detach();
    }
    const bool back = side == Vor::tarvio::FACE_SIDE_BACK;
    const Vor::tarvio::FaceProperty& property = group->getFaceProperty();
    const bool projective = (back ? property.backProjective : property.frontProjective) != 0;

    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr = MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setTextureCoordCount(1);
    format.setTextureCoordType(projective ? Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_STRQ
                                          : Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    if (attr->configureVertexArray(format, count, 0, nullptr) != count)
    {
        throw std::bad_alloc();
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const FaceVertex& vertex = vertices[i];
        const vlVec3f position(vertex.position);
        bound->extendBy(position);
        attr->setPosition(i, position);
        const vlVec3f normal(vertex.normal);
        attr->setNormal(i, back ? -normal : normal);
        const float* texture = back ? vertex.backTexture : vertex.frontTexture;
        if (projective)
        {
            attr->setTextureCoord(0, i,
                                  Vor::Math::vlVec4f(texture[0], texture[1], 0.0f, texture[2]));
        }
        else
        {
            attr->setTextureCoord(0, i, Vor::Math::vlVec2f(texture[0], texture[1]));
        }
    }
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_TRIANGLES, count / 3, 0, 0);
    node->addGeometryAttr(attr);
    node->setBound(bound);
    return node.detach();
}

void BuildFaceGroupBulkGeometry(FaceGroup* group)
{
    if (group == nullptr || group->getFaceList() == nullptr)
    {
        return;
    }
    const FaceList* list = group->getFaceList();
    std::vector<FaceVertex> vertices;
    TesselatedFace scratch;
    for (uint32_t i = 0; i < list->getCount(); ++i)
    {
        AppendFaceVertices(list->get(i), vertices, scratch);
    }
    vlSmartPointer<Vor::Sg::vlGeometry> front;
    front.adopt(BuildSideGeometry(vertices, Vor::tarvio::FACE_SIDE_FRONT, group));
    vlSmartPointer<Vor::Sg::vlGeometry> back;
    back.adopt(BuildSideGeometry(vertices, Vor::tarvio::FACE_SIDE_BACK, group));
    group->setBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT, front);
    group->setBulkGeometry(Vor::tarvio::FACE_SIDE_BACK, back);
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
        vlSmartPointer<Vor::Sg::vlGeometry> front;
        front.adopt(BuildSideGeometry(*bucket, Vor::tarvio::FACE_SIDE_FRONT, group));
        vlSmartPointer<Vor::Sg::vlGeometry> back;
        back.adopt(BuildSideGeometry(*bucket, Vor::tarvio::FACE_SIDE_BACK, group));
        frontGroup->appendChild(front);
        backGroup->appendChild(back);
    }
    group->setClusteredGeometry(Vor::tarvio::FACE_SIDE_FRONT, frontGroup);
    group->setClusteredGeometry(Vor::tarvio::FACE_SIDE_BACK, backGroup);
}

} // namespace tarvio::graphics
