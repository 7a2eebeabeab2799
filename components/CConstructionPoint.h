#pragma once

// A guide point, optionally with the point it was measured from; a dashed line then joins
// the two.
//
// File form (class version 0) after the guide part: the position and the from position (3
// doubles each), then whether there is a from position (one bool byte).

#include "components/CConstructionGeometry.h"
#include "geometry/CPoint3d.h"

namespace orlend::model
{

class CConstructionPoint : public CConstructionGeometry
{
    ORLEND_DECLARE_SERIAL(CConstructionPoint)

public:
    static constexpr double kMarkerPixels = 3.0;

    CConstructionPoint() = default;
    explicit CConstructionPoint(const geometry::CPoint3d& position) : m_position(position) {}
    CConstructionPoint(const geometry::CPoint3d& position, const geometry::CPoint3d& from)
        : m_position(position), m_fromPosition(from), m_hasFromPosition(true)
    {
    }
    CConstructionPoint(const CConstructionPoint& other) = default;
    CConstructionPoint& operator=(const CConstructionPoint&) = delete;
    ~CConstructionPoint() override = default;

    void Serialize(mfc::CArchive& archive) override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CConstructionPoint(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etConstructionPoint; }

    // Only at full detail and never into the picking item buffer.
    void Draw(render::IModelView* view) override;
    // The distance from the pick ray's point to the position; always true.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    int32_t Pick(shadows::IPickHelper* helper) override;
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& hit,
                      CInstancePath* path, bool skipHidden) override;
    void SetPosition(const geometry::CPoint3d& point) override;

    const geometry::CPoint3d& GetPosition() const { return m_position; }
    const geometry::CPoint3d& GetFromPosition() const { return m_fromPosition; }
    bool HasFromPosition() const { return m_hasFromPosition; }

private:
    void DrawGuidePoint(render::IModelView& view);

    geometry::CPoint3d m_position;
    geometry::CPoint3d m_fromPosition;
    bool m_hasFromPosition = false;
};

CConstructionPoint* ArchiveReadConstructionPoint(mfc::CArchive& archive);

} // namespace orlend::model
