#pragma once

#include <memory>

namespace orlend::geometry
{

class CBoundingBox3d;
class CPlane3d;
class CPoint3d;
class CTransformation;

// A spatial test deciding which points, segments and boxes pass: window and crossing
// selection, section slicing, the drawing context's filter stack. Traversal code asks the
// box tests first, to skip or accept whole subtrees, then the segment and point tests.
class IGeomFilter
{
public:
    virtual ~IGeomFilter() = default;

    // False when nothing in the box can pass; when true, whollyInside tells whether
    // everything in it passes (so its elements need no further tests). whollyInside is
    // false whenever the answer is false.
    virtual bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const = 0;
    // False when nothing in the box can pass.
    virtual bool BoxMayPass(const CBoundingBox3d& box) const = 0;
    virtual bool TestSegment(const CPoint3d& a, const CPoint3d& b) const = 0;
    virtual bool TestPoint(const CPoint3d& p) const = 0;
    // A new filter of the same class and content.
    virtual std::unique_ptr<IGeomFilter> Clone() const = 0;
    // Moves the filter's planes by the transformation, in place.
    virtual void Transform(const CTransformation& t) = 0;
    // The filter's plane with that index, or null.
    virtual const CPlane3d* GetPlane(int index) const = 0;
};

} // namespace orlend::geometry
