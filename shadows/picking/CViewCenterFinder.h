#pragma once

// The model point at the centre of the view and the pivot for orbiting, found from the
// visible geometry: a window pick over the whole viewport whose point test projects every
// reported point and keeps those on screen (depth within 0 to 1, inside the viewport),
// summing their depths along the ray through the viewport centre and boxing them. Component
// instances are tested by the corners of their boxes.

#include "geometry/CBoundingBox3d.h"
#include "shadows/picking/CPickHelper.h"

namespace orlend::shadows
{

class CViewCenterFinder : public CPickHelper
{
public:
    explicit CViewCenterFinder(render::IMorrelView* view);
    ~CViewCenterFinder() override;

    int TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end) override;
    int TestPoint(const geometry::CPoint3d& point) override;
    bool DescendIntoInstances() const override { return false; }
    // The finder measures points and keeps no hits.
    void AddHit(model::CEntity*, bool, bool) override {}

    // Walks the shown drawing elements of the model's root component; afterwards the sum is
    // the average depth when a point was counted.
    void GatherVisiblePoints();
    // The centre of the visible points' box, else of the root component's bounds; true
    // when visible points were found.
    bool FindCenter(geometry::CPoint3d& point);
    // The pivot for orbiting about the screen point: the average depth of what is visible
    // in front of twice the picked depth along the view-centre ray, else the picked point,
    // else the camera target; true unless it fell back on the camera target.
    bool FindPivot(geometry::CPoint3d& point, int x, int y);

    int GetCount() const { return m_count; }
    double GetDepthSum() const { return m_depthSum; }
    double GetDepthLimit() const { return m_depthLimit; }
    const geometry::CBoundingBox3d& GetBox() const { return m_box; }
    bool AllHit() const { return m_allHit; }

private:
    void PushViewportVolume();

    double m_depthLimit;
    double m_depthSum = 0.0;
    int32_t m_count = 0;
    geometry::CBoundingBox3d m_box;
    bool m_allHit = true;
    geometry::CPoint3d m_eye{0.0, 0.0, 0.0};
};

} // namespace orlend::shadows
