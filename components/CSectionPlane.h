#pragma once

// A section plane: a drawing element holding one plane. The component that holds it can make
// it its active section plane; while it is active and section cuts are shown, the geometry of
// that component on the side the normal points away from is cut away (through the clip-plane
// stack) and the cut outline is drawn from a slice made on demand. The plane itself is drawn
// as a rectangle covering its component's bounds, with dashed sides, corner arrows showing
// its direction and a translucent fill, and is picked as a face spanning that rectangle.
//
// File form (class versions 1 and 2 alike) after the drawing-element part: the plane as four
// doubles a, b, c, d.

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"

namespace orlend::model
{

class CComponent;
class CSectionPlaneSlice;

class CSectionPlane : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CSectionPlane)

public:
    // The ground plane (0, 0, 1, 0), an empty rectangle and no slice.
    CSectionPlane();
    // The drawing-element copy and the plane; empty rectangle, no slice.
    CSectionPlane(const CSectionPlane& other);
    CSectionPlane& operator=(const CSectionPlane&) = delete;
    ~CSectionPlane() override;

    void Serialize(mfc::CArchive& archive) override;
    // Nothing for the identity; otherwise marks changed, moves the plane, drops the slice.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CSectionPlane(*this); }
    // The drawing-element swap, then the planes; this plane's slice is dropped.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etSectionPlane; }

    void Draw(render::IModelView* view) override;
    // Where the pick ray meets the plane: both distances from the ray's point.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // The box's centre (the origin for an empty box) projected onto the (transformed) plane.
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;
    // Also needs DisplaySectionPlanes, unless the plane is selected.
    bool IsShownInView(render::IModelView* view) override;
    // Hit kinds: 1 on a side, 2 inside.
    int32_t Pick(shadows::IPickHelper* helper) override;
    void GetDefaultColor(utils::CColor& color,
                         const appearance::CRenderingOptions* options) override;

    // Clears the model's active section plane first when it is this one, then erases.
    bool EraseFrom(CComponent* component) override;

    const geometry::CPlane3d& GetPlane() const { return m_plane; }
    // Stores the plane as it is (SetSectionPlanePlane compares, marks and notifies).
    void StorePlane(const geometry::CPlane3d& plane) { m_plane = plane; }
    const geometry::CBoundingBox2d& GetBoundsRectangle() const { return m_boundsRectangle; }
    // The parent as a component; null when the parent is none.
    CComponent* GetComponent() const;
    // The frame whose (x, y, 0) are points of the plane.
    geometry::CTransformation GetPlaneFrame() const;

    bool IsActive() const;
    bool IsActiveWithCuts(render::IModelView* view) const;
    CSectionPlaneSlice* GetSlice() const { return m_slice; }
    void DeleteSlice();
    void EnsureSlice(render::IModelView* view);
    // The cut outline of the active plane; needs DisplaySectionCuts and SectionCutDrawEdges.
    void DrawCut(render::IModelView* view);
    // The component's bounds corners projected into plane coordinates.
    void UpdateBoundsRectangle();

private:
    geometry::CPlane3d m_plane;
    geometry::CBoundingBox2d m_boundsRectangle;
    CSectionPlaneSlice* m_slice = nullptr;
};

// Reads an object reference of class CSectionPlane.
CSectionPlane* ArchiveReadSectionPlane(mfc::CArchive& archive);

// When the plane differs from the stored one (within 0.001, orientation counted): marks the
// section plane changed, stores the plane and drops the slice. With notify, posts "Section
// Transition" with the section plane whether or not it changed.
void SetSectionPlanePlane(const geometry::CPlane3d& plane, CSectionPlane* sectionPlane,
                          bool notify);

// The rectangle widened for display: a side shorter than 0.001 grows by the model length of
// 100 pixels at the centre, then both sides by a tenth of the mean side on each end.
geometry::CBoundingBox2d PadSectionRectangle(const geometry::CTransformation& frame,
                                             const geometry::CBoundingBox2d& rectangle,
                                             render::IModelView* view);

} // namespace orlend::model
