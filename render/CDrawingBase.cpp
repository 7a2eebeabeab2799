/*
 * Keeps the state of a nested drawing walk in stacks whose top entries describe the coordinates in
 * use. PushTransform adds to the transformation, inverse, origin and normal stacks together, and
 * to the filter stack when that has entries; PopTransform takes one entry off each. The queries
 * read only the tops and fall back to fixed defaults on an empty stack. The clip set gets the same
 * pushes and pops, so pushes and pops must pair up.
 */
#include "render/CDrawingBase.h"

#include "geometry/CGeomFilterCombined.h"

namespace orlend::render
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using geometry::IGeomFilter;

CDrawingBase::CDrawingBase()
{
    m_transforms.reserve(4);
    m_inverses.reserve(4);
    m_filters.reserve(5);
}

CDrawingBase::~CDrawingBase()
{
    m_filters.clear();
}

void CDrawingBase::PushTransform(const CTransformation& transform, bool /*applyToGL*/)
{
    // The new transformation goes on the right: a local point passes through it first, then
    // through the enclosing ones.
    CTransformation accumulated =
        m_transforms.empty() ? transform : m_transforms.back() * transform;
    CTransformation inverse = accumulated.Inverse();
    m_transforms.push_back(accumulated);
    m_inverses.push_back(inverse);

    // The eye point and the view direction are kept in the coordinates in use; entering the
    // transformation maps them by its inverse (the previous entries are already local to
    // the enclosing transformations).
    const CTransformation local = transform.Inverse();
    // From the default eye point, pushing a translation by (10, 0, 0) and then one by (5, 0, 0)
    // gives (-10, 0, 0) and then (-15, 0, 0).
    const CPoint3d origin = m_origins.empty() ? CPoint3d(0.0, 0.0, 0.0) : m_origins.back();
    m_origins.push_back(local * origin);
    CVector3d normal = m_normals.empty() ? CVector3d(0.0, 0.0, 1.0) : m_normals.back();
    normal = local * normal;
    // A scaling transformation would change the length of the direction.
    normal.Normalize();
    m_normals.push_back(normal);

    if (!m_filters.empty())
    {
        // A null top entry is pushed on as null, so that the pop has an entry to remove. The
        // filter is cloned because the enclosing level needs its own untouched after the pop.
        std::unique_ptr<IGeomFilter> copy;
        if (m_filters.back())
        {
            copy = m_filters.back()->Clone();
            copy->Transform(local);
        }
        m_filters.push_back(std::move(copy));
    }
    m_clipSet.PushTransform(transform);
}

void CDrawingBase::PopTransform(bool /*applyToGL*/)
{
    if (!m_transforms.empty())
    {
        m_transforms.pop_back();
        if (!m_inverses.empty())
        {
            m_inverses.pop_back();
        }
    }
    PopGeometryFilter();
    m_clipSet.PopTransform();
    if (!m_origins.empty())
    {
        m_origins.pop_back();
    }
    if (!m_normals.empty())
    {
        m_normals.pop_back();
    }
}

// The reference points into the stack, so it holds only until the next push or pop.
const CTransformation& CDrawingBase::GetTransform() const
{
    return m_transforms.empty() ? m_identity : m_transforms.back();
}

const CTransformation& CDrawingBase::GetInverseTransform() const
{
    return m_inverses.empty() ? m_identity : m_inverses.back();
}

CPoint3d CDrawingBase::GetOrigin() const
{
    return m_origins.empty() ? CPoint3d(0.0, 0.0, 0.0) : m_origins.back();
}

CVector3d CDrawingBase::GetNormal() const
{
    return m_normals.empty() ? CVector3d(0.0, 0.0, 1.0) : m_normals.back();
}

void CDrawingBase::ResetOriginAndNormal(const CPoint3d& origin, const CVector3d& normal)
{
    m_origins.clear();
    m_normals.clear();
    m_origins.push_back(origin);
    CVector3d unit = normal;
    unit.Normalize();
    m_normals.push_back(unit);
}

IGeomFilter* CDrawingBase::GetGeometryFilter() const
{
    return m_filters.empty() ? nullptr : m_filters.back().get();
}

void CDrawingBase::ClearGeometryFilters()
{
    while (!m_filters.empty())
    {
        m_filters.pop_back();
    }
}

// With a filter active, the new entry combines a clone of it with the new one, so popping uncovers
// the former filter unchanged. A null filter is pushed as it is and hides the active one until it
// is popped.
void CDrawingBase::PushGeometryFilter(std::unique_ptr<IGeomFilter> filter)
{
    IGeomFilter* active = GetGeometryFilter();
    if (active != nullptr && filter != nullptr)
    {
        m_filters.push_back(
            std::make_unique<geometry::CGeomFilterCombined>(active->Clone(), std::move(filter)));
        return;
    }
    m_filters.push_back(std::move(filter));
}

void CDrawingBase::PopGeometryFilter()
{
    if (!m_filters.empty())
    {
        m_filters.pop_back();
    }
}

void CDrawingBase::AddClipPlane(model::CSectionPlane* plane)
{
    m_clipSet.PushSectionPlane(plane);
}

void CDrawingBase::RemoveClipPlane()
{
    m_clipSet.PopSectionPlane();
}

void CDrawingBase::SetClippingSuspended(bool suspended)
{
    m_clipSet.SetSuspended(suspended);
}

model::CSectionClipPlanes* CDrawingBase::GetClipSet() const
{
    return &m_clipSet;
}

// The filters and the clip set keep their entries.
void CDrawingBase::ClearTransformStacks()
{
    m_transforms.clear();
    m_inverses.clear();
    m_origins.clear();
    m_normals.clear();
}

} // namespace orlend::render
