#pragma once

// Joins new geometry with the existing geometry of a component: coplanar faces, duplicate
// edges and, when asked, intersections of the new edges. This simple form leaves the new
// geometry as it was added; the merge operation replaces it.

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CEntitySet;

class CMergeController
{
public:
    CMergeController(CComponent* component, CEntitySet& added)
        : m_component(component), m_added(added)
    {
    }
    CMergeController(const CMergeController&) = delete;
    CMergeController& operator=(const CMergeController&) = delete;

    void Merge(bool glue, int options, bool intersectEdges, CComponentInstance* replaced);

private:
    CComponent* m_component;
    CEntitySet& m_added;
};

} // namespace orlend::model
