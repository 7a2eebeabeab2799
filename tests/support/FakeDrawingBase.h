#pragma once

// A drawing context for tests of drawing and picking code: real transform, geometry-filter
// and section-plane stacks, a clip set the test installs, and a report of what a call left
// pushed. FakeModelView and FakePickHelper build on it.

#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CVector3d.h"
#include "geometry/IGeomFilter.h"
#include "render/api/IDrawingBase.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvio::testing
{

class FakeDrawingBase : public virtual orlend::render::IDrawingBase
{
public:
    FakeDrawingBase();
    ~FakeDrawingBase() override;

    void PushTransform(const orlend::geometry::CTransformation& transform, bool applyToGL) override;
    void PopTransform(bool applyToGL) override;
    bool HasTransform() const override { return !m_transforms.empty(); }
    const orlend::geometry::CTransformation& GetTransform() const override;
    const orlend::geometry::CTransformation& GetInverseTransform() const override;
    orlend::geometry::CPoint3d GetOrigin() const override;
    orlend::geometry::CVector3d GetNormal() const override;
    void ResetOriginAndNormal(const orlend::geometry::CPoint3d& origin,
                              const orlend::geometry::CVector3d& normal) override;
    orlend::geometry::IGeomFilter* GetGeometryFilter() const override;
    void ClearGeometryFilters() override { m_filters.clear(); }
    void PushGeometryFilter(std::unique_ptr<orlend::geometry::IGeomFilter> filter) override;
    void PopGeometryFilter() override;
    void AddClipPlane(orlend::model::CSectionPlane* plane) override;
    void RemoveClipPlane() override;
    void SetClippingSuspended(bool suspended) override { m_clippingSuspended = suspended; }
    orlend::model::CSectionClipPlanes* GetClipSet() const override { return m_clipPlanes; }

    // The clip set the context answers (not owned; null for none).
    void InstallClipPlanes(orlend::model::CSectionClipPlanes* clipPlanes)
    {
        m_clipPlanes = clipPlanes;
    }
    bool IsClippingSuspended() const { return m_clippingSuspended; }
    // The section planes pushed and not yet popped, in push order.
    const std::vector<orlend::model::CSectionPlane*>& SectionPlanes() const
    {
        return m_sectionPlanes;
    }
    // Transform pushes that also went to GL, still open.
    int OpenGLTransforms() const { return m_glTransforms; }
    // Takes the present stack depths as the ones calls must restore.
    virtual void MarkBalanced();
    // One line per stack left deeper or shallower than at MarkBalanced; empty when balanced.
    virtual std::string BalanceReport() const;

protected:
    // Appends "name: depth now, was before" when they differ.
    static void CompareDepth(std::string& report, const char* name, size_t now, size_t before);

private:
    struct TransformEntry
    {
        orlend::geometry::CTransformation accumulated;
        orlend::geometry::CTransformation inverse;
        bool applyToGL = false;
    };

    std::vector<TransformEntry> m_transforms;
    std::vector<std::unique_ptr<orlend::geometry::IGeomFilter>> m_filters;
    std::vector<orlend::model::CSectionPlane*> m_sectionPlanes;
    orlend::model::CSectionClipPlanes* m_clipPlanes = nullptr;
    orlend::geometry::CTransformation m_identity;
    orlend::geometry::CPoint3d m_origin;
    orlend::geometry::CVector3d m_normal;
    bool m_clippingSuspended = false;
    int m_glTransforms = 0;
    size_t m_balancedTransforms = 0;
    size_t m_balancedFilters = 0;
    size_t m_balancedSectionPlanes = 0;
    int m_balancedGLTransforms = 0;
    // Pops below the depth at MarkBalanced, which a depth compare alone would miss when a
    // later push made up for them.
    int m_underflows = 0;
};

} // namespace tarvio::testing
