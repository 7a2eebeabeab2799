#pragma once

// The screen sort of transparent entities: each entity's screen box (the part in front of
// the near plane), sorted by depth, then a repair pass that compares the pairs whose boxes
// overlap on screen with exact tests and moves an entity found behind a later one in front
// of it, each entity at most once. Faces and images (through the image's face) are compared
// with each other, faces with instances and groups, and instances (groups, images) with
// instances.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "operations/CTransSortImpl.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::geometry
{
class CPolygon2d;
}

namespace orlend::model
{

class CComponentInstance;
class CDrawingElement;
class CFace;

class CSimpleNNSSort : public CTransSortImpl
{
public:
    struct Item
    {
        CDrawingElement* entity = nullptr;
        geometry::CBoundingBox3d screenBox;
        bool facesEye = false;
        bool clippedByNear = false;
        bool moved = false;
    };

    CSimpleNNSSort(int32_t capacity, render::IModelView* view, const SortViewFrame& frame);

    // Exactly one of the two is given. Entities wholly behind the near plane are left out.
    void Add(CFace* face, CDrawingElement* element) override;
    // Sorts and repairs (once after the last addition) and answers the entities in drawing
    // order, farthest first.
    std::vector<CDrawingElement*> GetEntities() override;
    const std::vector<Item>& GetItems() const { return m_items; }

private:
    void FaceScreenBox(CFace* face, Item& item) const;
    void ElementScreenBox(CDrawingElement* element, Item& item) const;
    void SortAndRepair();
    void Repair();
    int32_t Compare(int32_t i, int32_t n) const;
    // Faces and images, an image through its face placed by its transformation.
    int32_t CompareFaces(const Item& a, const Item& b) const;
    // Instances, groups and images by the region codes of their definition boxes.
    int32_t CompareInstances(const Item& a, const Item& b) const;
    // The region of the eye (without perspective, of the box centre's foot on the view
    // plane) in the instance's coordinates, relative to its definition box.
    // A face against an instance or group; faceIsFarther when the face is the later item.
    int32_t CompareFaceInstance(const Item& faceItem, const Item& instanceItem,
                                bool faceIsFarther) const;
    bool FaceTouchesBox(const CFace* face, const std::vector<geometry::CPoint3d>& positions,
                        const geometry::CBoundingBox3d& box,
                        const geometry::CTransformation& placement,
                        const geometry::CTransformation& inverse, int32_t centreRegion) const;
    bool FaceBoxScreenOverlap(const Item& faceItem, const Item& instanceItem,
                              const geometry::CBoundingBox3d& box,
                              const geometry::CTransformation& placement) const;
    bool ProjectsIntoOutline(const geometry::CPoint3d& point,
                             const geometry::CPolygon2d& outline) const;
    int32_t EyeRegion(const CComponentInstance& instance,
                      const geometry::CBoundingBox3d& box) const;
    // The face's plane, or the image's (through the origin of its transformation, normal
    // along its z axis), reversed when it faces the eye.
    geometry::CPlane3d ItemPlane(const Item& item) const;
    bool FacesEye(const geometry::CPlane3d& plane) const;
    bool ProjectedOutlinesOverlap(const Item& a, const Item& b) const;
    void FillOutline(const Item& item, geometry::CPolygon2d& outline) const;
    void AddProjected(const geometry::CPoint3d& point, geometry::CBoundingBox3d& box) const;

    int32_t m_capacity = 0;
    render::IModelView* m_view = nullptr;
    std::vector<Item> m_items;
    bool m_sorted = false;
};

// The side of plane that every off-plane vertex of the face's outer loop, mapped by the
// transformation, lies on: 1, -1, or 0 when the loop crosses the plane or lies in it.
int32_t LoopSideOfPlane(const CFace* face, const geometry::CTransformation& transformation,
                        const geometry::CPlane3d& plane);
// The face an item of the face-face test stands for, and the transformation that places it:
// a face itself, or an image's face through the image's transformation; null for others.
const CFace* SortedFaceOf(const CDrawingElement* entity, geometry::CTransformation& placement);
// Whether two screen outlines overlap: a vertex of one inside the other (on its boundary,
// when an edge there turns inwards; orientation tells which way is in) or crossing edges.
bool OutlineHasVertexOf(const geometry::CPolygon2d& p, bool orientation,
                        const geometry::CPolygon2d& q);
bool OutlineEdgesCross(const geometry::CPolygon2d& p, const geometry::CPolygon2d& q);

} // namespace orlend::model
