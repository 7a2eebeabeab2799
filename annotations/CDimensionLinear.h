#pragma once

// A dimension measuring the distance between two points of the model: a dimension line
// parallel to the measured direction at an offset from the points, an extension line from
// each point to it, arrowheads at its ends and the measured value as text. Both points are
// point references, so the dimension follows the geometry they are bound to.
//
// Everything is computed in the dimension's frame: origin at the first point, z the normal,
// x the reference axis turned by the dimension type (aligned: towards the second point;
// fixed: not turned; perpendicular: a quarter turn).

#include "annotations/CDimension.h"
#include "annotations/CPointReference.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::annotations
{

enum LinearDimensionType : int32_t
{
    kLinearAligned = 0,
    kLinearFixed = 1,
    kLinearPerpendicular = 2,
};

enum LinearTextPosition : int32_t
{
    kLinearTextAbove = 0,
    kLinearTextCentred = 1,
    kLinearTextBelow = 2,
    kLinearTextOutside = 3,
    kLinearTextInside = 4,
};

class CDimensionLinear : public CDimension
{
    ORLEND_DECLARE_SERIAL(CDimensionLinear)

public:
    // The six points of the dimension in frame coordinates: the feet of the extension lines
    // (p0, p1), the ends of the dimension line (p2, p3) and the measured points (p4, p5).
    struct Geometry
    {
        geometry::CPoint3d p[6];
    };

    CDimensionLinear() = default;
    // Copies the references in and registers their back references.
    CDimensionLinear(const CPointReference& first, const CPointReference& second);
    CDimensionLinear(const CDimensionLinear& other) = default;

    void Serialize(mfc::CArchive& archive) override;
    bool CollectDependents(model::CEntitySet& set) override;
    CEntity* Clone() const override { return new CDimensionLinear(*this); }
    void OnBackReferenceEvent(int32_t event, model::CEntity* referenced, void* data) override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etDimensionLinear; }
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
    void CollectReferences(EntitySet& set, bool includeOutermost) const override;
    void RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity) override;
    void TransformDimension(const geometry::CTransformation& transformation, int32_t operation,
                            int32_t kind) override;
    // The base's style, then its text position.
    void ApplyStyle(CDimensionStyle* style) override;
    void GetPlane(geometry::CPlane3d& plane) const override;
    void GetReferencePoint(geometry::CPoint3d& point) const override;
    void DetachOutside(const EntitySet& set, bool storeDetached) override;
    void OnEntitiesMoved(model::CEntity* instance, const EntitySet& set) override;
    void OnInstanceExploded(model::CEntity* instance, const EntityRemapping* copies) override;
    // False while either point is a free point.
    bool IsAssociated() const override;
    void GetTextPlacement(render::IModelView* view, geometry::CPoint3d& point, int32_t& code,
                          int32_t& justification) override;
    void DrawGeometry(render::ITextDrawingHelper* drawer, render::IModelView* view,
                      bool notDimmed) override;
    // The length of the dimension line in the current model's units.
    utils::orlend_ustring GetMeasuredText(render::IModelView* view) override;
    // The dimension line's length in pixels at the text anchor.
    int32_t GetScreenSize(render::IModelView* view) override;

    // Back references of both points (after reading, before erasing).
    void RegisterReferences() override;
    void UnregisterReferences() override;

    const CPointReference& GetFirstReference() const { return m_first; }
    const CPointReference& GetSecondReference() const { return m_second; }
    geometry::CPoint3d GetFirstPosition() const;
    geometry::CPoint3d GetSecondPosition() const;
    // Answers 0 for a bound reference, else its kind.
    int32_t SetFirstReference(const CPointReference& reference);
    int32_t SetSecondReference(const CPointReference& reference);
    const geometry::CUnitVector3d& GetNormal() const { return m_normal; }
    void SetNormal(const geometry::CUnitVector3d& normal);
    const geometry::CUnitVector3d& GetXAxis() const { return m_xAxis; }
    void SetXAxis(const geometry::CUnitVector3d& axis);
    int32_t GetDimensionType() const { return m_dimensionType; }
    void SetDimensionType(int32_t type);
    double GetOffset() const { return m_offset; }
    void SetOffset(double offset);
    // The offset through the point (its y in the frame).
    void SetOffsetThrough(const geometry::CPoint3d& point);
    double GetTextSide() const { return m_textSide; }
    void SetTextSide(double side);
    int32_t GetTextSideSign() const;
    // -1, 0 and 1; other values are ignored.
    void SetTextSideSign(int32_t sign);
    int32_t GetTextPosition() const { return m_textPosition; }
    void SetTextPosition(int32_t position);

    // The frame of the plane (x the reference axis, z the normal) at the first point, and
    // that frame turned by the dimension type; the identity for unknown types.
    geometry::CTransformation GetPlaneFrame() const;
    geometry::CTransformation GetFrame() const;
    Geometry GetGeometry() const;
    // The directions of the extension lines from the feet towards the dimension line (zero
    // for an offset below 0.001); true when they agree.
    bool GetExtensionDirections(const Geometry& geometry, geometry::CVector3d& first,
                                geometry::CVector3d& second) const;
    // Where the text sits: the middle of the dimension line, or one font height beyond an
    // end for a text beside it.
    geometry::CPoint3d GetTextAnchor(render::IModelView* view, const geometry::CPoint3d& p2,
                                     const geometry::CPoint3d& p3);

    // The text point and anchor code for the anchor between the line's ends; false when the
    // text sits beside the line or an end, so that the line is drawn whole.
    bool PlaceText(render::IModelView* view, const geometry::CPoint3d& anchor,
                   const geometry::CPoint3d& p2, const geometry::CPoint3d& p3, bool sameSide,
                   geometry::CPoint3d& textPoint, int32_t& code);

    // Erases the dimension from its component when its points coincide.
    void EraseIfDegenerate();

protected:
    void SwapContents(CEntity* other) override;

private:
    geometry::CTransformation FrameOf(const geometry::CPoint3d& first,
                                      const geometry::CPoint3d& second) const;
    int32_t SetReference(CPointReference& slot, const CPointReference& reference);

    // GetPoint caches the computed point, so the references stay mutable in const queries.
    mutable CPointReference m_first;
    mutable CPointReference m_second;
    geometry::CUnitVector3d m_normal{0.0, 0.0, 1.0};
    geometry::CUnitVector3d m_xAxis{1.0, 0.0, 0.0};
    int32_t m_dimensionType = kLinearAligned;
    double m_offset = 0.0;
    double m_textSide = 0.0;
    int32_t m_textPosition = kLinearTextCentred;
};

} // namespace orlend::annotations
