/*
 * Joins several geometry filters into one by logical AND. The box, segment and point tests walk
 * the members in order and stop at the first refusal, so later members are not asked. Add is the
 * one way in and drops nulls, which lets the other methods call members without checking them.
 */
#include "geometry/CGeomFilterCombined.h"

namespace orlend::geometry
{

CGeomFilterCombined::CGeomFilterCombined(std::unique_ptr<IGeomFilter> first,
                                         std::unique_ptr<IGeomFilter> second)
{
    Add(std::move(first));
    Add(std::move(second));
}

void CGeomFilterCombined::Add(std::unique_ptr<IGeomFilter> filter)
{
    if (filter != nullptr)
    {
        m_filters.push_back(std::move(filter));
    }
}

bool CGeomFilterCombined::TestBox(const CBoundingBox3d& box, bool& whollyInside) const
{
    bool all = true;
    for (const auto& filter : m_filters)
    {
        bool inside = false;
        if (!filter->TestBox(box, inside))
        {
            whollyInside = false;
            return false;
        }
        all = all && inside;
    }
    // Both exits write whollyInside: with no members it is true, and a refusal sets it to false
    // whatever earlier members reported.
    whollyInside = all;
    return true;
}

bool CGeomFilterCombined::BoxMayPass(const CBoundingBox3d& box) const
{
    for (const auto& filter : m_filters)
    {
        if (!filter->BoxMayPass(box))
        {
            return false;
        }
    }
    return true;
}

bool CGeomFilterCombined::TestSegment(const CPoint3d& a, const CPoint3d& b) const
{
    // Each member judges the whole segment alone, so different parts of it may satisfy different
    // members.
    for (const auto& filter : m_filters)
    {
        if (!filter->TestSegment(a, b))
        {
            return false;
        }
    }
    return true;
}

bool CGeomFilterCombined::TestPoint(const CPoint3d& p) const
{
    for (const auto& filter : m_filters)
    {
        if (!filter->TestPoint(p))
        {
            return false;
        }
    }
    return true;
}

std::unique_ptr<IGeomFilter> CGeomFilterCombined::Clone() const
{
    auto copy = std::make_unique<CGeomFilterCombined>();
    for (const auto& filter : m_filters)
    {
        copy->Add(filter->Clone());
    }
    return copy;
}

void CGeomFilterCombined::Transform(const CTransformation& t)
{
    for (const auto& filter : m_filters)
    {
        filter->Transform(t);
    }
}

const CPlane3d* CGeomFilterCombined::GetPlane(int index) const
{
    // The index is passed on unchanged, so with two volumes as members, indices 0 to 5 reach only
    // the planes of the first.
    for (const auto& filter : m_filters)
    {
        if (const CPlane3d* plane = filter->GetPlane(index))
        {
            return plane;
        }
    }
    return nullptr;
}

} // namespace orlend::geometry
