/*
 * Keeps transforms, geometry filters and section planes on in-memory stacks and tells a test which
 * of them a call left unbalanced. A test calls MarkBalanced, runs the code under it and then reads
 * BalanceReport. A pop from an empty stack does no harm here: it is counted as an underflow and
 * reported later.
 */
#include "tests/support/FakeDrawingBase.h"

namespace tarvio::testing
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

FakeDrawingBase::FakeDrawingBase() : m_normal(0.0, 0.0, 1.0) {}

FakeDrawingBase::~FakeDrawingBase() = default;

void FakeDrawingBase::PushTransform(const CTransformation& transform, bool applyToGL)
{
    TransformEntry entry;
    // The new transform is multiplied on the right, so it acts on a point before the outer ones: a
    // move by 10 followed by a pushed scale of 2 takes x = 3 to 16. The inverse is stored with it,
    // so reading either one costs no computation.
    entry.accumulated = GetTransform() * transform;
    entry.inverse = entry.accumulated.Inverse();
    entry.applyToGL = applyToGL;
    m_transforms.push_back(entry);
    if (applyToGL)
    {
        ++m_glTransforms;
    }
}

void FakeDrawingBase::PopTransform(bool applyToGL)
{
    if (m_transforms.empty())
    {
        ++m_underflows;
        return;
    }
    // A pop that disagrees with its push about GL leaves the GL matrix stack unbalanced.
    if (m_transforms.back().applyToGL != applyToGL)
    {
        ++m_underflows;
    }
    // The entry's own flag decides, not the argument, so the count stays equal to the open entries
    // that were pushed with GL.
    if (m_transforms.back().applyToGL)
    {
        --m_glTransforms;
    }
    m_transforms.pop_back();
}

const CTransformation& FakeDrawingBase::GetTransform() const
{
    return m_transforms.empty() ? m_identity : m_transforms.back().accumulated;
}

const CTransformation& FakeDrawingBase::GetInverseTransform() const
{
    return m_transforms.empty() ? m_identity : m_transforms.back().inverse;
}

CPoint3d FakeDrawingBase::GetOrigin() const
{
    // The origin is stored untransformed and converted at each read, so it follows pushes and
    // pops: under a move by 10 along x, a stored x of 0 reads as -10.
    return GetInverseTransform() * m_origin;
}

CVector3d FakeDrawingBase::GetNormal() const
{
    return GetInverseTransform() * m_normal;
}

void FakeDrawingBase::ResetOriginAndNormal(const CPoint3d& origin, const CVector3d& normal)
{
    m_origin = origin;
    m_normal = normal;
}

orlend::geometry::IGeomFilter* FakeDrawingBase::GetGeometryFilter() const
{
    return m_filters.empty() ? nullptr : m_filters.back().get();
}

void FakeDrawingBase::PushGeometryFilter(std::unique_ptr<orlend::geometry::IGeomFilter> filter)
{
    m_filters.push_back(std::move(filter));
}

void FakeDrawingBase::PopGeometryFilter()
{
    if (m_filters.empty())
    {
        ++m_underflows;
        return;
    }
    m_filters.pop_back();
}

void FakeDrawingBase::AddClipPlane(orlend::model::CSectionPlane* plane)
{
    m_sectionPlanes.push_back(plane);
}

void FakeDrawingBase::RemoveClipPlane()
{
    if (m_sectionPlanes.empty())
    {
        ++m_underflows;
        return;
    }
    m_sectionPlanes.pop_back();
}

void FakeDrawingBase::MarkBalanced()
{
    m_balancedTransforms = m_transforms.size();
    m_balancedFilters = m_filters.size();
    m_balancedSectionPlanes = m_sectionPlanes.size();
    m_balancedGLTransforms = m_glTransforms;
    m_underflows = 0;
}

void FakeDrawingBase::CompareDepth(std::string& report, const char* name, size_t now, size_t before)
{
    if (now != before)
    {
        report += std::string(name) + ": depth " + std::to_string(now) + ", was " +
                  std::to_string(before) + "\n";
    }
}

std::string FakeDrawingBase::BalanceReport() const
{
    std::string report;
    CompareDepth(report, "transforms", m_transforms.size(), m_balancedTransforms);
    // Compared separately because a GL entry replaced by a plain one leaves the total depth
    // unchanged.
    CompareDepth(report, "GL transforms", size_t(m_glTransforms), size_t(m_balancedGLTransforms));
    CompareDepth(report, "geometry filters", m_filters.size(), m_balancedFilters);
    CompareDepth(report, "section planes", m_sectionPlanes.size(), m_balancedSectionPlanes);
    if (m_underflows != 0)
    {
        report += std::to_string(m_underflows) + " pops without their push\n";
    }
    return report;
}

} // namespace tarvio::testing
