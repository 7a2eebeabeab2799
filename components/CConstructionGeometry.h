#pragma once

// Guides: auxiliary entities placed to measure and align. They are drawn dashed in the
// construction colour, take no material, hide as a group with HideConstructionGeometry, can
// be picked and hit by inference rays, and are stored in the model file. This is their
// common base; guide lines and guide points derive from it.

#include "components/CDrawingElement.h"

namespace orlend::geometry
{
class CPoint3d;
}

namespace orlend::model
{

class CConstructionGeometry : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CConstructionGeometry)

public:
    static constexpr uint16_t kGuideStipple = 0x0F0F;
    static constexpr uint16_t kHiddenGuideStipple = 0x3333;

    CConstructionGeometry() = default;
    CConstructionGeometry(const CConstructionGeometry& other) = default;
    CConstructionGeometry& operator=(const CConstructionGeometry&) = delete;
    ~CConstructionGeometry() override = default;

    // The drawing-element part; a material read or held is released and cleared.
    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CConstructionGeometry(*this); }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etConstructionGeometry; }

    void Draw(render::IModelView*) override {}
    // Also needs HideConstructionGeometry off when the view has options.
    bool IsShownInView(render::IModelView* view) override;
    bool CanHaveMaterial() const override { return false; }
    // Highlight or locked colour when selected; else the layer's colour when colouring by
    // layer, else the construction colour; a hidden guide's half-way to the background.
    void GetDrawColor(utils::CColor& color, render::IModelView* view) override;

    // Moves the guide's point (the line's point, the point's position); the base nothing.
    virtual void SetPosition(const geometry::CPoint3d& point);

protected:
    void ReleaseMaterial();
    // The shared end of IntersectRay: the candidate lies on the ray, not behind its start
    // and not beyond a finite end.
    bool HitByRay(const geometry::CLineInterval& ray, const geometry::CPoint3d& candidate,
                  geometry::CPoint3d& hit, bool skipHidden);
};

CConstructionGeometry* ArchiveReadConstructionGeometry(mfc::CArchive& archive);

} // namespace orlend::model
