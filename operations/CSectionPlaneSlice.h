#pragma once

// The cut of a component's geometry by a section plane, as drawn for the plane's view: made
// for the component, computed for a plane in a view, then drawn. This simple form computes
// no cut and draws nothing; the section slicer replaces it.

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
    explicit CSectionPlaneSlice(CComponent* component) : m_component(component) {}
    virtual ~CSectionPlaneSlice() = default;
    CSectionPlaneSlice(const CSectionPlaneSlice&) = delete;
    CSectionPlaneSlice& operator=(const CSectionPlaneSlice&) = delete;

    virtual void Compute(const geometry::CPlane3d& plane, render::IModelView* view);
    virtual void Draw(render::IModelView* view);

    CComponent* GetComponent() const { return m_component; }

private:
    CComponent* m_component;
};

} // namespace orlend::model
