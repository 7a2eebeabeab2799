#pragma once

// A dimension showing the radius or the diameter of an arc: a leader from a point of the
// arc (through the centre to the opposite point for a diameter), an arrowhead at the arc and
// the measured value as text. It follows the arc edge it is bound to; when the edge goes
// away it keeps the last arc it saw and is no longer associated.
//
// File form after the dimension part: the edge reference (null when there is none or the
// dimension is stored without it), angle, leader position, the diameter byte, and the arc
// itself only when the edge reference is null (its y axis from class version 2).

#include "annotations/CDimension.h"
#include "geometry/CArc3d.h"

namespace orlend::model
{
class CArcCurve;
class CEdge;
} // namespace orlend::model

namespace orlend::annotations
{

class CDimensionRadial : public CDimension
{
    ORLEND_DECLARE_SERIAL(CDimensionRadial)

public:
    // The leader point P, the arc point S and the opposite point F.
    struct Geometry
    {
        geometry::CPoint3d leader;
        geometry::CPoint3d arcPoint;
        geometry::CPoint3d opposite;
    };

    CDimensionRadial() = default;
    // Bound to the edge, with its back reference registered.
    explicit CDimensionRadial(model::CEdge* edge);
    CDimensionRadial(const CDimensionRadial& other) = default;

    void Serialize(mfc::CArchive& archive) override;
    bool CollectDependents(model::CEntitySet& set) override;
    CEntity* Clone() const override { return new CDimensionRadial(*this); }
    void OnBackReferenceEvent(int32_t event, model::CEntity* referenced, void* data) override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etDimensionRadial; }
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    // The lines by segment, then the text block (TextPick.cpp); nothing without a style.
    int32_t Pick(shadows::IPickHelper* helper) override;
    int32_t PickText(shadows::IPickHelper* helper);

    using CDimension::CollectReferences;
    using CDimension::DetachOutside;
    using CDimension::OnInstanceExploded;
    bool IsAttached() const override;
    bool RefersTo(const model::CEntity* entity) const override;
    void CollectReferences(EntitySet& set, bool include) const override;
    void RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity) override;
    void TransformDimension(const geometry::CTransformation& transformation, int32_t operation,
                            int32_t kind) override;
    void GetPlane(geometry::CPlane3d& plane) const override;
    void GetReferencePoint(geometry::CPoint3d& point) const override;
    void DetachOutside(const EntitySet& set, bool storeDetached) override;
    void OnEntitiesMoved(model::CEntity* instance, const EntitySet& set) override;
    void GetTextPlacement(render::IModelView* view, geometry::CPoint3d& point, int32_t& code,
                          int32_t& justification) override;
    void DrawGeometry(render::ITextDrawingHelper* drawer, render::IModelView* view,
                      bool notDimmed) override;
    // True while the edge has an arc curve.
    bool IsAssociated() const override;
    // The radius (doubled for a diameter) in the current model's units, "?" when the current
    // transformation scales the arc unevenly; prefixed when the style shows prefixes.
    utils::orlend_ustring GetMeasuredText(render::IModelView* view) override;
    // The radius (or diameter) in pixels at the centre.
    int32_t GetScreenSize(render::IModelView* view) override;

    // The back reference on the edge (after reading, before erasing).
    void RegisterReferences() override;
    void UnregisterReferences() override;

    model::CEdge* GetArcEdge() const { return m_edge; }
    void SetArcEdge(model::CEdge* edge);
    model::CArcCurve* GetArcCurve() const;
    void DropArcEdge();
    // The edge's arc while it has one (stored as the dimension's own), else the stored arc.
    const geometry::CArc3d& GetArc() const;
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle);
    double GetLeaderPosition() const { return m_leaderPosition; }
    void SetLeaderPosition(double position);
    bool IsDiameter() const { return m_diameter; }
    void SetDiameter(bool diameter);
    bool IsStoredWithoutEdge() const { return m_storeWithoutEdge; }
    // The leader through the point: its angle on the arc and its position (a fixed 0 or 1.5,
    // else the distance over the radius, beyond the arc as units outside unless kept).
    void SetLeaderFromPoint(const geometry::CPoint3d& point, bool fixedFraction, bool keepFraction);

    Geometry GetGeometry() const;
    // The text point, anchor code and justification for the geometry; true when a shoulder
    // from the leader point to the text is drawn.
    bool PlaceText(render::IModelView* view, const Geometry& geometry,
                   const geometry::CPlane3d& plane, geometry::CPoint3d& textPoint, int32_t& code,
                   int32_t& justification);

protected:
    void SwapContents(CEntity* other) override;

private:
    model::CEdge* m_edge = nullptr;
    mutable geometry::CArc3d m_arc;
    double m_angle = 0.0;
    double m_leaderPosition = 0.0;
    bool m_diameter = false;
    bool m_storeWithoutEdge = false;
};

} // namespace orlend::annotations
