#pragma once

// Camera finders for tests of the view's camera operations: they answer the points the
// test sets (none by default) and count the calls; the constructor installs them, the
// destructor puts back what was installed before.

#include "foundation/HookSlot.h"
#include "geometry/CPoint3d.h"
#include "shadows/api/ICameraFinders.h"

#include <optional>

namespace tarvio::testing
{

class FakeCameraFinders : public orlend::shadows::ICameraFinders
{
public:
    FakeCameraFinders() = default;
    FakeCameraFinders(const FakeCameraFinders&) = delete;
    FakeCameraFinders& operator=(const FakeCameraFinders&) = delete;

    bool PickPoint(orlend::render::IModelView&, int, int,
                   orlend::geometry::CPoint3d& point) override
    {
        ++picks;
        return Answer(pointHit, point);
    }
    bool PickInRectangle(orlend::render::IModelView&, int, int, int, int,
                         orlend::geometry::CPoint3d& point) override
    {
        ++rectanglePicks;
        return Answer(rectangleHit, point);
    }
    bool FindViewCenter(orlend::render::IModelView&, orlend::geometry::CPoint3d& point) override
    {
        ++centreFinds;
        return Answer(viewCentre, point);
    }

    std::optional<orlend::geometry::CPoint3d> pointHit;
    std::optional<orlend::geometry::CPoint3d> rectangleHit;
    std::optional<orlend::geometry::CPoint3d> viewCentre;
    int picks = 0;
    int rectanglePicks = 0;
    int centreFinds = 0;

private:
    static bool Answer(const std::optional<orlend::geometry::CPoint3d>& answer,
                       orlend::geometry::CPoint3d& point)
    {
        if (!answer)
        {
            return false;
        }
        point = *answer;
        return true;
    }

    orlend::utils::ScopedHook<orlend::shadows::ICameraFinders*> m_installed{
        orlend::shadows::SetCameraFinders, this};
};

} // namespace tarvio::testing
