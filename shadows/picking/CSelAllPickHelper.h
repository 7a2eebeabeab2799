#pragma once

// Select all: every drawing element of a component that the view shows and that the section
// planes do not cut away. The view's select-all volume lets every point, segment and box
// pass; the tests turn every answer but "cut away" into a hit.

#include "shadows/picking/CPickHelper.h"

namespace orlend::shadows
{

class CSelAllPickHelper : public CPickHelper
{
public:
    // With a view: mode 0, its filters cleared, the helper reset and the select-all volume
    // pushed.
    explicit CSelAllPickHelper(render::IMorrelView* view);
    ~CSelAllPickHelper() override;

    int TestLine(const geometry::CLineInterval& line) override;
    int TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end) override;
    bool TestBox(const geometry::CBoundingBox3d& box) override;
    int TestPoint(const geometry::CPoint3d& point) override;
    int GetPickMode() const override { return kPickSelectAll; }
    // The selection takes what reports a hit; no hit list is kept.
    void AddHit(model::CEntity*, bool, bool) override {}

    // The view's select-all command: the model's selection becomes every element of the
    // active component that the view shows, in one batch of changes; the view is redrawn.
    static void SelectAll(render::IMorrelView* view);
};

} // namespace orlend::shadows
