#pragma once

// The drawing axes of a model: an origin and three unit axes that give the model its working
// coordinate system. The model owns them and stores them in its file, scenes copy and
// restore them, the view draws them as three coloured rays and picking can hit them. Axes
// never keep a material or a layer.
//
// File form (class version 0) after the drawing-element part: the origin, then the x, y and
// z axes (3 doubles each). A zero axis, or a drawing-element part that failed to read,
// loads as the default axes.
//
// CComponentCS is the on-screen axes gizmo of the active component and of instances that
// show their own axes; it answers the axes' class and type code.

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{

class CMorrelCS : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CMorrelCS)

public:
    // The default axes, no owner model.
    CMorrelCS();
    // The drawing-element part without its material, the origin and the axes; no owner.
    CMorrelCS(const CMorrelCS& other);
    CMorrelCS& operator=(const CMorrelCS&) = delete;
    ~CMorrelCS() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Only orthonormal transformations without a mirror move the axes.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CMorrelCS(*this); }
    void Swap(CEntity* other) override;
    // The owner model when set, else the parent's.
    CTarvioModel* GetModel() const override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etMorrelCS; }
    bool CanHaveMaterial() const override { return false; }
    bool EraseFrom(CComponent*) override { return false; }

    // Each axis as a ray from the origin: solid along it, stippled (0x8888) against it.
    void Draw(render::IModelView* view) override;
    // The hidden flag alone; the layer is not consulted.
    bool IsVisible() const { return !HasHiddenFlag(); }
    // With a point pick: the first axis line whose point nearest the pick ray is a hit.
    int32_t Pick(shadows::IPickHelper* helper) override;
    // GetPickDepth with the helper's pick ray.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // The smallest distance from the ray's point to the point of an axis line nearest the
    // ray; false (both 0) when every axis is parallel to the ray.
    bool GetPickDepth(const geometry::CLine3d& ray, double& depth, double& farDepth) const;

    const geometry::CPoint3d& GetOrigin() const { return m_origin; }
    // 1 the y axis, 2 the z axis, any other the x axis.
    const geometry::CUnitVector3d& GetAxis(int index) const;
    void SetAxes(const geometry::CPoint3d& origin, const geometry::CUnitVector3d& x,
                 const geometry::CUnitVector3d& y, const geometry::CUnitVector3d& z);
    // Columns x, y, z and the origin as translation.
    geometry::CTransformation GetTransformation() const;
    // Origin and axes, without marking changed.
    void CopyAxes(const CMorrelCS& other);
    void ResetAxes();
    void SetOwnerModel(CTarvioModel* model) { m_ownerModel = model; }

private:
    geometry::CPoint3d m_origin;
    geometry::CUnitVector3d m_xAxis;
    geometry::CUnitVector3d m_yAxis;
    geometry::CUnitVector3d m_zAxis;
    CTarvioModel* m_ownerModel = nullptr;
};

// SetAxes with the transformation's origin and axes.
void AxesFromTransformation(CMorrelCS& axes, const geometry::CTransformation& transformation);

class CComponentCS : public CMorrelCS
{
public:
    // The band factor of the model's gizmo and of instances' axes.
    static constexpr double kDefaultBandFactor = 1.0 / 15.0;

    CComponentCS(int32_t pixelLength, bool flat, bool depthTested, bool band, double bandFactor);

    // The axes pixelLength pixels long on screen at the origin; nothing below 1 pixel or
    // while drawing entity ids. Every state changed is restored.
    void Draw(render::IModelView* view) override;
    // Back to (0, false, true, false, 1/15).
    void ResetDisplay();

    int32_t GetPixelLength() const { return m_pixelLength; }
    void SetPixelLength(int32_t pixels) { m_pixelLength = pixels; }
    bool IsFlat() const { return m_flat; }
    void SetShowBox(bool show) { m_showBox = show; }
    geometry::CBoundingBox3d& GetBox() { return m_box; }

private:
    void DrawAxis(render::IModelView& view, const geometry::CPoint3d& end, utils::CColor color,
                  const geometry::CVector3d& viewDirection, double length);
    void DrawBoxRectangle(render::IModelView& view);

    int32_t m_pixelLength = 0;
    bool m_flat = false;
    bool m_depthTested = true;
    bool m_band = false;
    double m_bandFactor = kDefaultBandFactor;
    bool m_showBox = false;
    geometry::CBoundingBox3d m_box;
};

} // namespace orlend::model
