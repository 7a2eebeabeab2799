#pragma once

// The drawing context shared by the model views and the pick helpers: the accumulated
// transformations with their inverses, the eye point and view direction carried into the
// current local coordinates, the stack of geometry filters that decides what is accepted,
// and the section clip set. Entities push their transformation before they draw their
// children and pop it afterwards; tools and pickers push geometry filters.
//
// PopTransform always pops a geometry filter, also when the matching PushTransform pushed
// none (no filter was active then): a filter pushed between the two is removed by the pop.

#include "components/CSectionClipPlanes.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CVector3d.h"
#include "geometry/IGeomFilter.h"
#include "render/api/IDrawingBase.h"

#include <memory>
#include <vector>

namespace orlend::render
{

class CDrawingBase : public virtual IDrawingBase
{
public:
    CDrawingBase();
    CDrawingBase(const CDrawingBase&) = delete;
    CDrawingBase& operator=(const CDrawingBase&) = delete;
    // Deletes every filter, then the stacks and the clip set.
    ~CDrawingBase() override;

    // applyToGL is the model view's concern (it drives the GL matrix in its own override);
    // the drawing base only keeps its stacks.
    void PushTransform(const geometry::CTransformation& transform, bool applyToGL) override;
    void PopTransform(bool applyToGL) override;
    bool HasTransform() const override { return !m_transforms.empty(); }
    const geometry::CTransformation& GetTransform() const override;
    const geometry::CTransformation& GetInverseTransform() const override;
    geometry::CPoint3d GetOrigin() const override;
    geometry::CVector3d GetNormal() const override;
    // Empties the origin and normal stacks and pushes the two (the normal normalised).
    void ResetOriginAndNormal(const geometry::CPoint3d& origin,
                              const geometry::CVector3d& normal) override;

    geometry::IGeomFilter* GetGeometryFilter() const override;
    void ClearGeometryFilters() override;
    void PushGeometryFilter(std::unique_ptr<geometry::IGeomFilter> filter) override;
    void PopGeometryFilter() override;

    void AddClipPlane(model::CSectionPlane* plane) override;
    void RemoveClipPlane() override;
    void SetClippingSuspended(bool suspended) override;
    model::CSectionClipPlanes* GetClipSet() const override;

protected:
    // Empties the transformation, inverse, origin and normal stacks.
    void ClearTransformStacks();

    // Stack depths, for the views' bookkeeping and tests.
    size_t TransformDepth() const { return m_transforms.size(); }
    size_t InverseDepth() const { return m_inverses.size(); }
    size_t FilterDepth() const { return m_filters.size(); }
    size_t OriginDepth() const { return m_origins.size(); }
    size_t NormalDepth() const { return m_normals.size(); }

private:
    std::vector<geometry::CTransformation> m_transforms;
    std::vector<geometry::CTransformation> m_inverses;
    std::vector<std::unique_ptr<geometry::IGeomFilter>> m_filters;
    // Mutable: the interface hands the clip set out of const queries for clipping.
    mutable model::CSectionClipPlanes m_clipSet;
    std::vector<geometry::CPoint3d> m_origins;
    std::vector<geometry::CVector3d> m_normals;
    geometry::CTransformation m_identity;
};

} // namespace orlend::render
