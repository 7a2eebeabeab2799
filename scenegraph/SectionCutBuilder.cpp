/*
 * Finds the line segments along which a section plane cuts the shown faces of its component and of
 * everything nested in it, and hangs them under a scene-graph node as line geometry. The node is
 * made first with only its plane and bound; a separate call fills in the geometry by walking the
 * component tree. The walk alternates between testing a component and handling its contents, and
 * recurses into instances. Three members follow it: the planes in force, expressed in the current
 * component's coordinates, one accumulated matrix per instance level, and the growing list of
 * segment end points.
 */
#include "scenegraph/SectionCutBuilder.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "kernel/CFace.h"
#include "model/CLayer.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/ConvexClipVolume.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/PlaneNodes.h"

#include <new>
#include <vector>

namespace tarvio::graphics
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPlane3d;
using orlend::model::CComponent;
using orlend::model::CDrawingElement;
using orlend::model::CSectionPlane;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;

namespace
{

// The entry's current plane moved toward its kept side by the tolerance.
CPlane3d MovedPlane(const orlend::model::SectionClipEntry& entry)
{
    // Lowering d by the tolerance lowers the plane's value at every point by that amount, so a
    // point exactly on the original plane evaluates to minus the tolerance. The box tests and the
    // clipping both use this moved plane and so agree with each other.
    CPlane3d plane = entry.GetCurrentPlane();
    plane.SetCoefficients(plane.a(), plane.b(), plane.c(),
                          plane.d() - SectionCutBuilder::kLengthTolerance);
    return plane;
}

CSectionPlane* ActivePlaneOf(const CComponent* component)
{
    // The component hands out a plain drawing element, so the type is checked before the cast; no
    // plane and an element of another type both give null.
    CDrawingElement* plane = component->GetActiveSectionPlane();
    if (plane == nullptr || plane->GetEntityType() != orlend::model::etSectionPlane)
    {
        return nullptr;
    }
    return static_cast<CSectionPlane*>(plane);
}

bool FacesCamera(const CComponent* component)
{
    // Only a definition carries a behavior, so the type test must come before the cast. A
    // definition without a behavior counts as not facing the camera.
    if (component->GetEntityType() != orlend::model::etComponentDefinition)
    {
        return false;
    }
    const auto* definition = static_cast<const orlend::model::CComponentDefinition*>(component);
    const orlend::model::CComponentBehavior* behavior = definition->GetBehavior();
    return behavior != nullptr && behavior->AlwaysFacesCamera();
}

vlVec3f ToVec3f(const float position[3])
{
    return {position[0], position[1], position[2]};
}

} // namespace

// The options may be null: hidden elements are then left out, and faces are cut as in any mode
// other than wireframe.
SectionCutBuilder::SectionCutBuilder(orlend::appearance::CRenderingOptions* options)
    : m_options(options)
{
}

SectionCutBuilder::~SectionCutBuilder() = default;

Vor::tarvio::SectionCut* SectionCutBuilder::BuildCutNode(const CSectionPlane* plane) const
{
    // The node is handed over with detach(), so the caller takes charge of it. For a null plane it
    // comes back without a bound.
    vlSmartPointer<Vor::tarvio::SectionCut> node = detail::MakeNode<Vor::tarvio::SectionCut>();
    node->setSectionPlane(plane);
    if (plane == nullptr)
    {
        return node.detach();
    }
    CBoundingBox3d box;
    if (const CComponent* component = plane->GetComponent())
    {
        box = component->GetBounds();
    }
    // An empty component's cut is bounded by the world origin's place on the plane, not by
    // the corners of an empty box.
    if (box.IsEmpty())
    {
        box.Add(orlend::geometry::CPoint3d(0.0, 0.0, 0.0));
    }
    vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
    bound->empty();
    for (int corner = 0; corner < 8; ++corner)
    {
        // A cut point lies both in the box and on the plane, so it stays within the projections of
        // the eight corners. For a box from (0,0,0) to (2,2,2) and the plane z = 1, the bound is
        // flat, from (0,0,1) to (2,2,1).
        bound->extendBy(PointToVec3f(plane->GetPlane().ProjectPoint(box.GetCorner(corner))));
    }
    node->setBound(bound);
    return node.detach();
}

void SectionCutBuilder::ResetLists()
{
    m_matrices = detail::MakeNode<Vor::Math::vlMatrix44fList>();
    m_points = detail::MakeNode<Vor::Math::vlVec3fList>();
}

void SectionCutBuilder::BuildCutGeometry(Vor::tarvio::SectionCut* node)
{
    if (node == nullptr)
    {
        return;
    }
    // 1. The node has geometry from now on, even when nothing is cut.
    vlSmartPointer<Vor::tarvio::GeometryShader> geometry =
        detail::MakeNode<Vor::tarvio::GeometryShader>();
    node->appendChild(geometry);
    ResetLists();
    // 2. The cuts of the plane's component and everything nested in it.
    const CSectionPlane* plane = node->getSectionPlane();
    // The node's plane only selects the component; the walk cuts with that component's active
    // plane. If it has none, no plane is in force, nothing counts as crossed and the geometry
    // stays empty.
    if (CComponent* component = plane != nullptr ? plane->GetComponent() : nullptr)
    {
        CollectCuts(component);
    }
    // 3. The segments as one line geometry.
    const uint32_t count = m_points->getCount();
    if (count > 0)
    {
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
        Vor::Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        // Points are stored in pairs, so the count is even: 6 points make 3 separate lines.
        if (attr->configureVertexArray(format, count, 0, nullptr) != count ||
            !attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, count / 2, 0, 0))
        {
            throw std::bad_alloc();
        }
        vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
        bound->empty();
        for (uint32_t i = 0; i < count; ++i)
        {
            const vlVec3f point = m_points->get(i);
            attr->setPosition(i, point);
            bound->extendBy(point);
        }
        geometry->addGeometryAttr(attr);
        geometry->setBound(bound);
    }
    m_points->removeAll();
    m_matrices->removeAll();
}

bool SectionCutBuilder::IsShown(const CDrawingElement* element) const
{
    // Drawing hidden elements overrides only the element's own flag; an element on a hidden layer
    // stays out either way.
    if (element == nullptr)
    {
        return false;
    }
    const bool drawHidden = m_options != nullptr && m_options->GetDrawHidden();
    if (element->HasHiddenFlag() && !drawHidden)
    {
        return false;
    }
    const orlend::model::CLayer* layer = nullptr;
    if (!element->IsOnDefaultLayer())
    {
        layer = element->GetLayer();
    }
    else
    {
        // Directly in the root component an element takes the model's default layer; deeper
        // down it takes the layer of the instance around it, which the walk has tested.
        const orlend::model::CTarvioModel* model = element->GetModel();
        const CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
        if (root != nullptr && element->GetOwnerComponent() == root)
        {
            layer = element->GetLayer();
        }
    }
    return layer == nullptr || !layer->IsHidden();
}

bool SectionCutBuilder::IsCrossed(const CBoundingBox3d& box) const
{
    // One crossing plane is enough, and with no planes the answer is false. Planes and box must be
    // in the same component's coordinates.
    for (std::size_t i = 0; i < m_clipPlanes.GetCount(); ++i)
    {
        if (MovedPlane(m_clipPlanes.GetEntry(i)).ClassifyBox(box) == 3)
        {
            return true;
        }
    }
    return false;
}

void SectionCutBuilder::CollectCuts(CComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    // Creates the lists when the walk is entered without the geometry call that normally resets
    // them.
    if (m_points.isNull())
    {
        ResetLists();
    }
    // 1. The component's own plane joins those in force.
    CSectionPlane* active = ActivePlaneOf(component);
    if (active != nullptr)
    {
        m_clipPlanes.PushSectionPlane(active);
    }
    // 2. Components turned toward the viewer, and those no plane crosses, give nothing.
    if (!FacesCamera(component) && IsCrossed(component->GetBounds()))
    {
        // Skipping an uncrossed component skips its nested instances too, since its bounds are
        // tested for the whole subtree.
        CollectFaces(component);
    }
    if (active != nullptr)
    {
        m_clipPlanes.PopSectionPlane();
    }
}

void SectionCutBuilder::CollectFaces(CComponent* component)
{
    // 3. The shown instances and the faces worth clipping.
    const bool cutFaces =
        m_options == nullptr || m_options->GetRenderMode() != orlend::appearance::kRenderWireframe;
    // In wireframe no face is gathered at any level, so the walk yields no segments.
    std::vector<orlend::model::CComponentInstance*> instances;
    std::vector<const orlend::model::CFace*> faces;
    const int32_t count = component->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        orlend::model::CEntity* entity = component->GetAt(i);
        if (entity == nullptr)
        {
            continue;
        }
        const int32_t type = entity->GetEntityType();
        if (type == orlend::model::etComponentInstance || type == orlend::model::etGroup)
        {
            auto* instance = static_cast<orlend::model::CComponentInstance*>(entity);
            if (IsShown(instance))
            {
                instances.push_back(instance);
            }
        }
        else if (type == orlend::model::etFace && cutFaces)
        {
            const auto* face = static_cast<const orlend::model::CFace*>(entity);
            if (face->GetLoopCount() > 0 && IsShown(face))
            {
                CBoundingBox3d box;
                face->GetBounds(box);
                if (IsCrossed(box))
                {
                    faces.push_back(face);
                }
            }
        }
    }
    // 4. The volume of the planes in force; plane 0 is the outermost. A volume holds 32
    // planes: planes nested deeper than that are left out of the clip.
    ConvexClipVolume volume;
    // The order must be kept: entry 0 becomes plane 0 of the volume, the one the edges are tested
    // against below.
    for (std::size_t i = 0; i < m_clipPlanes.GetCount(); ++i)
    {
        if (volume.AddPlane(MovedPlane(m_clipPlanes.GetEntry(i))) < 0)
        {
            break;
        }
    }
    // 5. The edges of each clipped face that lie on plane 0.
    const bool transformed = m_matrices->getCount() > 0;
    const Vor::Math::vlMatrix44f top = m_matrices->getLast();
    TesselatedFace clipped;
    const auto keep = [&](const TesselatedVertex& p, const TesselatedVertex& q)
    {
        // Clipping leaves the face's own outline as well as the new edges along the planes. An
        // upright square with x and z from 0 to 2, clipped to z >= 1, keeps four edges, of which
        // only the one from (0,1) to (2,1) is a cut. Edges made by nested planes are dropped
        // likewise.
        if (!volume.IsSegmentOnPlane(p.position, q.position, 0))
        {
            return;
        }
        vlVec3f start = ToVec3f(p.position);
        vlVec3f end = ToVec3f(q.position);
        if (transformed)
        {
            // The source is a copy because the result is written into the same variable. The
            // matrix leads to the coordinates of the component where the walk began; there no
            // matrix is stacked and the points are used unchanged.
            start.transformPoint(vlVec3f(start), top);
            end.transformPoint(vlVec3f(end), top);
        }
        if (!m_points->append(start) || !m_points->append(end))
        {
            throw std::bad_alloc();
        }
    };
    for (const orlend::model::CFace* face : faces)
    {
        volume.ClipFace(face, &clipped);
        const std::vector<TesselatedVertex>& v = clipped.vertices;
        if (clipped.primitive == TesselatedFace::kTriangles)
        {
            // Each three vertices form one triangle: with 6 vertices, i takes the values 0 and 3.
            for (size_t i = 0; i + 2 < v.size(); i += 3)
            {
                keep(v[i], v[i + 1]);
                keep(v[i + 1], v[i + 2]);
                keep(v[i + 2], v[i]);
            }
        }
        else if (v.size() >= 2)
        {
            // Here the vertices form one closed outline: four vertices give 0-1, 1-2 and 2-3, and
            // the line after the loop adds 3-0.
            for (size_t i = 0; i + 1 < v.size(); ++i)
            {
                keep(v[i], v[i + 1]);
            }
            keep(v.back(), v.front());
        }
    }
    // 6. The nested instances, in the coordinates of their definitions.
    for (orlend::model::CComponentInstance* instance : instances)
    {
        CComponent* definition = instance->GetDefinition();
        if (definition == nullptr)
        {
            continue;
        }
        Vor::Math::vlMatrix44f matrix;
        ConvertTransformation(instance->GetTransformation(), &matrix);
        // With an instance moved by (10,0,0) inside one moved by (0,5,0), the point (1,1,0) goes
        // to (11,1,0) and then to (11,6,0).
        if (m_matrices->getCount() > 0)
        {
            // Row vectors: the instance's own matrix applies first.
            matrix = matrix * m_matrices->getLast();
        }
        // The planes move into the definition's coordinates while the matrix leads back out, so
        // both stacks must grow and shrink together around the recursion. A definition placed
        // twice is walked once per instance, each time with that instance's transformation.
        m_clipPlanes.PushTransform(instance->GetTransformation());
        if (!m_matrices->append(matrix))
        {
            m_clipPlanes.PopTransform();
            throw std::bad_alloc();
        }
        CollectCuts(definition);
        m_matrices->removeLast();
        m_clipPlanes.PopTransform();
    }
}

} // namespace tarvio::graphics
