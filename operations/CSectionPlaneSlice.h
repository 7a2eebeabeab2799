#pragma once

// The cut of a component's geometry by a section plane: computed once as a tree of element
// slices (definitions sliced once per distinct plane in their own coordinates, shared by
// their instances), then drawn many times by walking the tree.

#include "components/CSectionClipPlanes.h"
#include "operations/SectionSlices.h"

#include <memory>
#include <vector>

namespace orlend::geometry
{
class CPlane3d;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CComponent;

class CSectionPlaneSlice
{
public:
    // The most nested instances a cut follows.
    static constexpr int kMaxDepth = 64;

    explicit CSectionPlaneSlice(CComponent* component);
    virtual ~CSectionPlaneSlice();
    CSectionPlaneSlice(const CSectionPlaneSlice&) = delete;
    CSectionPlaneSlice& operator=(const CSectionPlaneSlice&) = delete;

    // Slices for the plane (in the component's coordinates); nothing when already sliced.
    void Build(const geometry::CPlane3d& plane, render::IModelView* view);
    void Compute(const geometry::CPlane3d& plane, render::IModelView* view) { Build(plane, view); }
    void Draw(render::IModelView* view);

    CComponent* GetComponent() const { return m_root->GetComponent(); }
    const CComponentSlice& GetRoot() const { return *m_root; }
    std::size_t GetDefinitionSliceCount() const { return m_definitionSlices.size(); }

private:
    void SliceComponent(CComponentSlice& slice, CComponent& component,
                        const geometry::CPlane3d& plane, render::IModelView* view, int depth);
    void SliceInstance(CComponentSlice& slice, CComponentInstance& instance,
                       const geometry::CPlane3d& plane, render::IModelView* view, int depth);
    CDefinitionSlice* FindDefinitionSlice(const CComponentDefinition* definition,
                                          const geometry::CPlane3d& plane) const;

    std::unique_ptr<CComponentSlice> m_root;
    std::vector<std::unique_ptr<CDefinitionSlice>> m_definitionSlices;
    CSectionClipPlanes m_clipPlanes;
    // The definitions being sliced, outermost first: one met again inside itself is cut.
    std::vector<const CComponentDefinition*> m_path;
};

} // namespace orlend::model
