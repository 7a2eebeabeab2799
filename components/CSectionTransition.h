#pragma once

// The animation of section planes between two scenes: the plane of the scene being left
// slides and turns into the plane of the scene being entered; a plane without partner
// slides out of (or into) its component's bounds. The scene transition builds the list when
// it starts, steps each transition with t rising from 0 to 1 and finishes them at the end.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <memory>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CSectionPlane;

class CSectionTransition
{
public:
    // Null when both planes are null, they are the same plane, or one has no parent.
    static std::unique_ptr<CSectionTransition> Create(CSectionPlane* source,
                                                      CSectionPlane* destination,
                                                      render::IModelView* view, bool notify);

    CSectionTransition(CSectionPlane* source, CSectionPlane* destination, render::IModelView* view,
                       bool notify);

    // The plane at t (0 to 1) goes to the destination, or without one to the source; a
    // transition without destination first activates the source.
    void Step(double t);
    // The destination gets the end plane; without one the source gets its start plane back
    // and stops being active.
    void Finish();

    // The normal at t.
    geometry::CVector3d NormalAt(double t) const;
    geometry::CPoint3d PointAt(double t) const;

    CSectionPlane* GetSource() const { return m_source; }
    CSectionPlane* GetDestination() const { return m_destination; }
    const geometry::CPlane3d& GetStartPlane() const { return m_startPlane; }
    const geometry::CPlane3d& GetEndPlane() const { return m_endPlane; }
    const geometry::CVector3d& GetTurnAxis() const { return m_turnAxis; }

private:
    // Without notification the section cuts are switched on for the slide and off after.
    void ToggleSectionCuts() const;

    CSectionPlane* m_source;
    CSectionPlane* m_destination;
    geometry::CPlane3d m_startPlane;
    geometry::CPlane3d m_endPlane;
    geometry::CPoint3d m_startPoint;
    geometry::CPoint3d m_endPoint;
    geometry::CVector3d m_turnAxis{0.0, 0.0, 1.0};
    bool m_activateOnFirstStep = true;
    bool m_notify;
};

using SectionTransitionList = std::vector<std::unique_ptr<CSectionTransition>>;

// Pairs the active planes of the scene being left with those of the scene being entered by
// their component and appends a transition for each pair and for each plane left over.
void BuildSectionTransitions(SectionTransitionList& transitions,
                             std::vector<CSectionPlane*> oldPlanes,
                             std::vector<CSectionPlane*> newPlanes, render::IModelView* view,
                             bool notify);

} // namespace orlend::model
