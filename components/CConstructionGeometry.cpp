/*
 * Supplies what guides have in common: archiving without a material, visibility, the drawing
 * colour and the final test of a ray hit. A derived guide runs the Serialize here before its own
 * fields, takes its colour from GetDrawColor, and finds its own candidate point, which HitByRay
 * then accepts or rejects. View and rendering options may be missing, and the methods then fall
 * back to what the element alone can tell.
 */
#include "components/CConstructionGeometry.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "geometry/CLineInterval.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CLayer.h"
#include "render/api/IModelView.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CConstructionGeometry, CDrawingElement, mfc::kSchemaVersionable | 0)

void CConstructionGeometry::Serialize(mfc::CArchive& archive)
{
    CDrawingElement::Serialize(archive);
    // Runs after storing as well as loading. The use is given back and the pointer cleared
    // together, so a second call releases nothing twice.
    ReleaseMaterial();
}

void CConstructionGeometry::ReleaseMaterial()
{
    if (m_material != nullptr)
    {
        m_material->RemoveUse(true);
        m_material = nullptr;
    }
}

int32_t CConstructionGeometry::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A result here ends the check early; without one the class's own tests would follow,
            // and this base has none.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CConstructionGeometry", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            return kValid;
        });
}

bool CConstructionGeometry::IsShownInView(render::IModelView* view)
{
    if (!CDrawingElement::IsShownInView(view))
    {
        return false;
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    return options == nullptr || !options->GetHideConstructionGeometry();
}

void CConstructionGeometry::GetDrawColor(utils::CColor& color, render::IModelView* view)
{
    color = utils::CColor();
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // A selection colour is final: returning here also skips the blend for hidden guides below.
    if (GetSelectionColor(color, view))
    {
        return;
    }
    if (options != nullptr && options->GetDisplayColorByLayer())
    {
        const CLayer* layer = GetLayer();
        // A guide on the default layer takes the layer on top of the view's stack, if there is
        // one.
        if (CLayer::IsDefaultLayer(layer) && view != nullptr && view->TopLayer() != nullptr)
        {
            layer = view->TopLayer();
        }
        if (layer != nullptr && layer->GetMaterial() != nullptr)
        {
            color = layer->GetMaterial()->GetColor();
        }
    }
    // A packed value of 0 counts as no colour found yet, so a layer colour that packs to 0 also
    // gives way to the construction colour.
    if (color.GetPacked() == 0 && options != nullptr)
    {
        color = options->GetConstructionColor();
    }
    if (HasHiddenFlag() && view != nullptr)
    {
        color.Blend(view->GetBackgroundColor(), 0.5);
    }
}

void CConstructionGeometry::SetPosition(const geometry::CPoint3d&) {}

bool CConstructionGeometry::HitByRay(const geometry::CLineInterval& ray,
                                     const geometry::CPoint3d& candidate, geometry::CPoint3d& hit,
                                     bool skipHidden)
{
    if (skipHidden && IsHidden(nullptr))
    {
        return false;
    }
    const geometry::CLine3d& line = ray.GetLine();
    if (!candidate.IsOnLine(line))
    {
        return false;
    }
    // The ray starts at parameter 0, and both limits allow for the length tolerance. On a ray that
    // ends at 10, a candidate at 12 or at -1 is refused; hit is written only on success.
    const double t = line.ParameterOf(candidate);
    if (t <= -geometry::kLengthTolerance)
    {
        return false;
    }
    if (!ray.IsEndInfinite() && t - ray.GetEnd() >= geometry::kLengthTolerance)
    {
        return false;
    }
    hit = candidate;
    return true;
}

CConstructionGeometry* ArchiveReadConstructionGeometry(mfc::CArchive& archive)
{
    return static_cast<CConstructionGeometry*>(
        mfc::ReadObject(archive, CConstructionGeometry::GetThisClass()));
}

} // namespace orlend::model
