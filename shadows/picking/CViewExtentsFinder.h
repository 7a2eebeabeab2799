#pragma once

// Zoom extents and the extents of the visible model in camera space. A pick helper whose
// point test selects nothing: every point a visible drawing element reports is measured
// against the six planes of the current view frustum (for fitting the camera), or carried
// into camera space and projected onto the near plane (for the measured extents).

#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "shadows/picking/CPickHelper.h"

namespace orlend::model
{
class IEntityIterator;
}

namespace orlend::shadows
{

class CViewExtentsFinder : public CPickHelper
{
public:
    // Plane order of the frustum.
    enum Plane
    {
        kLeft = 0,
        kRight = 1,
        kBottom = 2,
        kTop = 3,
        kNear = 4,
        kFar = 5,
    };
    static constexpr double kMargin = 0.95;
    // How far the eye steps back when the nearest extreme point is within a unit of it.
    static constexpr double kStepBack = 1.05263;

    explicit CViewExtentsFinder(render::IMorrelView* view);
    ~CViewExtentsFinder() override;

    int TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end) override;
    int TestPoint(const geometry::CPoint3d& point) override;
    bool DescendIntoInstances() const override { return true; }
    bool GetSecondaryFlag() const override { return false; }
    void AddHit(model::CEntity*, bool, bool) override {}

    // Moves the view's camera so that the visible elements of the iterator (every element
    // of the model's root component without one) fill the view; at most four passes, one
    // when no dimension or text is met. Answers the number of passes run.
    int ZoomExtents(model::IEntityIterator* entities = nullptr);
    // The x and y extents in camera space of the visible elements (projected onto the near
    // plane in perspective views); whether a shown element was met.
    bool ComputeExtents(geometry::CBoundingBox2d& extents,
                        model::IEntityIterator* entities = nullptr);
    // Points the caller adds: the eight corners take part when the box is not empty.
    geometry::CBoundingBox3d& ExtraBox() { return m_extraBox; }

    void SetupFrustumPlanes();
    // One measuring walk; clears the pass counter when no dimension or text was met.
    void Gather(int& passes, model::IEntityIterator* entities);
    // No visible point: the camera keeps its direction and distance and looks at the
    // origin (the model axes' origin when they are shown).
    void Fallback();

    const geometry::CPlane3d& GetPlane(int index) const { return m_planes[index]; }
    double GetMaximum(int index) const { return m_maxima[index]; }
    const geometry::CPoint3d& GetExtremePoint(int index) const { return m_extremes[index]; }
    const geometry::CBoundingBox3d& GetBox() const { return m_box; }
    int32_t GetCount() const { return m_count; }

private:
    // The walk's drawing state: the edit context and the default layer (with), the root's
    // active section plane.
    void BeginWalk(bool editContext);
    void EndWalk(bool editContext);
    void FitPerspective(bool& stop);
    void FitParallel(bool& stop);

    geometry::CPlane3d m_planes[6];
    double m_maxima[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    geometry::CPoint3d m_extremes[6];
    geometry::CBoundingBox3d m_box;
    int32_t m_count = 0;
    bool m_projecting = false;
    geometry::CTransformation m_viewTransform;
    double m_projectionDistance = 0.0;
    geometry::CBoundingBox2d* m_output = nullptr;
    geometry::CBoundingBox3d m_extraBox;
    bool m_clipPlaneAdded = false;
};

} // namespace orlend::shadows
