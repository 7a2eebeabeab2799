#include "geometry/CPoint3d.h"
#include "render/api/IMorrelView.h"
#include "shadows/api/ICameraFinders.h"
#include "shadows/picking/CPickHelper.h"
#include "shadows/picking/CViewCenterFinder.h"

#include <algorithm>

namespace orlend::shadows
{

namespace
{

// The finders of the program: point picks, a pick over a rectangle and the view-centre
// finder, in the view asked.
class StandardCameraFinders : public ICameraFinders
{
public:
    bool PickPoint(render::IModelView& view, int x, int y, geometry::CPoint3d& point) override
    {
        auto* morrel = dynamic_cast<render::IMorrelView*>(&view);
        if (morrel == nullptr)
        {
            return false;
        }
        CPickHelper helper(morrel, x, y, CPickHelper::kDefaultAperture);
        return helper.FindNearestHit(point);
    }

    // A point pick at the rectangle's centre whose aperture covers the rectangle, so that
    // its hits are sorted by depth like those of any point pick.
    bool PickInRectangle(render::IModelView& view, int xMin, int yMin, int xMax, int yMax,
                         geometry::CPoint3d& point) override
    {
        auto* morrel = dynamic_cast<render::IMorrelView*>(&view);
        if (morrel == nullptr)
        {
            return false;
        }
        const int left = std::min(xMin, xMax);
        const int right = std::max(xMin, xMax);
        const int top = std::min(yMin, yMax);
        const int bottom = std::max(yMin, yMax);
        const int aperture = std::max({right - left, bottom - top, 1});
        CPickHelper helper(morrel, left + (right - left) / 2, top + (bottom - top) / 2, aperture);
        return helper.FindNearestHit(point);
    }

    bool FindViewCenter(render::IModelView& view, geometry::CPoint3d& point) override
    {
        auto* morrel = dynamic_cast<render::IMorrelView*>(&view);
        if (morrel == nullptr)
        {
            return false;
        }
        CViewCenterFinder finder(morrel);
        return finder.FindCenter(point);
    }
};

ICameraFinders* StandardFinders()
{
    static StandardCameraFinders finders;
    return &finders;
}

ICameraFinders* g_finders = StandardFinders();

} // namespace

ICameraFinders* SetCameraFinders(ICameraFinders* finders)
{
    ICameraFinders* previous = g_finders;
    g_finders = finders;
    return previous;
}

ICameraFinders* GetCameraFinders()
{
    return g_finders;
}

ICameraFinders* GetStandardCameraFinders()
{
    return StandardFinders();
}

} // namespace orlend::shadows
