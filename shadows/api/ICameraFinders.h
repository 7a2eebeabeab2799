#pragma once

// What the view's camera operations ask of picking and of the view-centre finder: the model
// point under a screen point, the nearest model point hit inside a screen rectangle, and
// the model point at the centre of the view. The pick helpers and the finders install one
// implementation (SetCameraFinders, in shadows/); without one nothing is ever hit and the
// operations fall back on the model's bounds and the camera's target.

namespace orlend::geometry
{
class CPoint3d;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

class ICameraFinders
{
public:
    virtual ~ICameraFinders() = default;
    // False when nothing of the model lies under the pixel.
    virtual bool PickPoint(render::IModelView& view, int x, int y, geometry::CPoint3d& point) = 0;
    // The hit nearest the eye inside the pixel rectangle; false when nothing is hit.
    virtual bool PickInRectangle(render::IModelView& view, int xMin, int yMin, int xMax, int yMax,
                                 geometry::CPoint3d& point) = 0;
    // The model point at the view centre; false when there is none.
    virtual bool FindViewCenter(render::IModelView& view, geometry::CPoint3d& point) = 0;
};

// The installed finders (not owned; null removes them); returns the previous ones.
ICameraFinders* SetCameraFinders(ICameraFinders* finders);
ICameraFinders* GetCameraFinders();

} // namespace orlend::shadows
