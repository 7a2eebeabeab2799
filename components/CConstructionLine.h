#pragma once

// A guide line: unbounded both ways, unbounded at one end (a half line) or a segment, with
// an optional stipple pattern (0 chooses the default when drawing).
//
// File form (class version 1) after the guide part: the line with its range (point, unit
// direction, t0, t1) and the stipple as an int32; class version 0 and save format 3000 hold
// the line alone (point and direction), unbounded both ways.

#include "components/CConstructionGeometry.h"
#include "geometry/CLineInterval.h"
#include "kernel/CEdge.h"

namespace orlend::model
{

class CConstructionLine : public CConstructionGeometry, public ILineProvider
{
    ORLEND_DECLARE_SERIAL(CConstructionLine)

public:
    // The unbounded line through the origin along (0, 0, 1).
    CConstructionLine();
    // Unbounded both ways.
    explicit CConstructionLine(const geometry::CLine3d& line);
    explicit CConstructionLine(const geometry::CLineInterval& line);
    // The segment between the points.
    CConstructionLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end);
    CConstructionLine(const CConstructionLine& other);
    CConstructionLine& operator=(const CConstructionLine&) = delete;
    ~CConstructionLine() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Point and direction; the range stays.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CConstructionLine(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etConstructionLine; }

    void Draw(render::IModelView* view) override;
    // Where the pick ray comes closest to the line; false for parallel lines.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // A segment adds both ends; a line unbounded at an end only its point.
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    int32_t Pick(shadows::IPickHelper* helper) override;
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& hit,
                      CInstancePath* path, bool skipHidden) override;
    void SetPosition(const geometry::CPoint3d& point) override;

    geometry::CLine3d GetLine() const override { return m_line.GetLine(); }
    const geometry::CLineInterval& GetLineInterval() const { return m_line; }
    void SetLineInterval(const geometry::CLineInterval& line) { m_line = line; }
    uint16_t GetStipple() const { return m_stipple; }
    void SetStipple(uint16_t stipple) { m_stipple = stipple; }

private:
    geometry::CLineInterval m_line;
    uint16_t m_stipple = 0;
};

CConstructionLine* ArchiveReadConstructionLine(mfc::CArchive& archive);

} // namespace orlend::model
