#pragma once

// An open line strip through an ordered list of points. It can be exploded into ordinary
// edges of its component, which the component's merge step then joins with the existing
// geometry. With fewer than two points it is neither drawn nor picked.
//
// File form (class version 0) after the drawing-element part: the point count as an int32,
// then each point as 3 doubles.

#include "components/CDrawingElement.h"
#include "geometry/CPoint3d.h"

#include <vector>

namespace orlend::model
{

class CPolyline3d : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CPolyline3d)

public:
    CPolyline3d() = default;
    explicit CPolyline3d(std::vector<geometry::CPoint3d> points) : m_points(std::move(points)) {}
    CPolyline3d(const CPolyline3d& other) = default;
    CPolyline3d& operator=(const CPolyline3d&) = delete;
    ~CPolyline3d() override = default;

    // A count the remaining bytes cannot hold fails the read before memory is taken.
    void Serialize(mfc::CArchive& archive) override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CPolyline3d(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etPolyline3d; }

    void Draw(render::IModelView* view) override;
    // The distance from the pick ray's point to the polyline point nearest the ray.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    // Segments in point picks, the section-cut points in window and select-all picks.
    int32_t Pick(shadows::IPickHelper* helper) override;
    // New vertices and edges in the polyline's component, merged with what is there; the
    // polyline stays for the caller to erase.
    void Explode(void* context, CEntitySet& entities) override;
    bool CanExplode() const override { return true; }

    const std::vector<geometry::CPoint3d>& GetPoints() const { return m_points; }
    void SetPoints(std::vector<geometry::CPoint3d> points) { m_points = std::move(points); }

private:
    std::vector<geometry::CPoint3d> m_points;
};

CPolyline3d* ArchiveReadPolyline3d(mfc::CArchive& archive);

} // namespace orlend::model
