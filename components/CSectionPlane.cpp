/*
 * Keeps a cutting plane as a drawing element, together with two things derived from it. The slice,
 * the cut through the component, is computed when DrawCut first needs it and then reused;
 * Transform, Swap and SetSectionPlanePlane discard it so that the next draw starts from the new
 * plane. The bounds rectangle is refreshed only by UpdateBoundsRectangle. Whether a plane is
 * active is not stored here but asked of the component or model that refers to it.
 */
#include "components/CSectionPlane.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "foundation/CNotificationCenter.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CTarvioModel.h"
#include "operations/CSectionPlaneSlice.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CSectionPlane, CDrawingElement, mfc::kSchemaVersionable | 2)

CSectionPlane::CSectionPlane() = default;

// The slice is left out because each object deletes its own; a copied pointer would be deleted
// twice. The bounds rectangle is not copied either.
CSectionPlane::CSectionPlane(const CSectionPlane& other)
    : CDrawingElement(other), m_plane(other.m_plane)
{
}

CSectionPlane::~CSectionPlane()
{
    DeleteSlice();
}

void CSectionPlane::Serialize(mfc::CArchive& archive)
{
    CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        // Only the plane is archived after the base part, as the slice and the rectangle can be
        // derived again.
        mfc::ArchiveWritePlane(archive, m_plane);
    }
    else
    {
        mfc::ArchiveReadPlane(archive, m_plane);
    }
}

void CSectionPlane::Transform(const geometry::CTransformation& transformation)
{
    // Leaving early for the identity keeps the computed slice and marks no change.
    if (transformation.IsIdentity())
    {
        return;
    }
    // The change is marked while the old plane is still in place, the same order as in
    // SetSectionPlanePlane.
    MarkChanged(true);
    transformation.TransformPlane(m_plane);
    DeleteSlice();
}

void CSectionPlane::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    if (auto* plane = mfc::DynamicDownCast<CSectionPlane>(other))
    {
        std::swap(m_plane, plane->m_plane);
    }
    DeleteSlice();
}

int32_t CSectionPlane::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CSectionPlane", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (!m_plane.IsValid())
            {
                AppendLocalizedValidityMessage("The plane for %s is not valid\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            // The plane is checked in every mode, the rectangle only in the fuller ones. An
            // invalid plane has already ended the check by now.
            if (mode != kCheckSkipSome && !m_boundsRectangle.IsValid())
            {
                AppendLocalizedValidityMessage("The bounds rectangle for %s is not valid\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            return kValid;
        });
}

bool CSectionPlane::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                                  double& farDistance)
{
    const geometry::CLine3d& ray = helper->GetPickRay();
    geometry::CPoint3d hit;
    // The plane is taken as endless, so a hit far outside the bounds rectangle counts too. Without
    // a hit both distances keep the caller's values.
    if (!ray.IntersectPlane(m_plane, hit))
    {
        return false;
    }
    nearDistance = ray.GetPoint().Distance(hit);
    farDistance = nearDistance;
    return true;
}

void CSectionPlane::GetTransformedBounds(const geometry::CTransformation& transformation,
                                         geometry::CBoundingBox3d& box) const
{
    // A plane has no finite extent, so it adds just one point: the box's own centre projected onto
    // it. A box centred at (5, 5, 5) gains (5, 5, 0) from the plane z = 0, and an empty box gains
    // the origin's projection. The result depends on what was added to the box before.
    const geometry::CPoint3d centre = box.IsEmpty() ? geometry::CPoint3d() : box.GetCenter();
    geometry::CPlane3d plane = m_plane;
    transformation.TransformPlane(plane);
    box.Add(plane.ProjectPoint(centre));
}

void CSectionPlane::GetBounds(geometry::CBoundingBox3d& box) const
{
    // The same single point as in GetTransformedBounds, with the plane as stored.
    const geometry::CPoint3d centre = box.IsEmpty() ? geometry::CPoint3d() : box.GetCenter();
    box.Add(m_plane.ProjectPoint(centre));
}

bool CSectionPlane::IsShownInView(render::IModelView* view)
{
    if (!CDrawingElement::IsShownInView(view))
    {
        return false;
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // Without a view or options the plane counts as shown, and a selected one stays visible even
    // when section planes are switched off.
    return options == nullptr || options->GetDisplaySectionPlanes() || IsSelected();
}

void CSectionPlane::GetDefaultColor(utils::CColor& color,
                                    const appearance::CRenderingOptions* options)
{
    // Without options the caller's colour stays as it was, so it needs a value beforehand.
    if (options != nullptr)
    {
        color = options->GetSectionDefaultCutColor();
    }
}

bool CSectionPlane::EraseFrom(CComponent* component)
{
    // The model's reference is cleared before the erasing; otherwise the model would go on naming
    // an erased plane as active.
    if (CTarvioModel* model = GetCurrentModel();
        model != nullptr && model->GetActiveSectionPlane() == this)
    {
        model->SetActiveSectionPlane(nullptr);
    }
    // With a component the answer is the component's own; without one the plane erases itself and
    // the answer is false.
    if (component != nullptr)
    {
        return component->EraseEntity(this);
    }
    Erase();
    return false;
}

CComponent* CSectionPlane::GetComponent() const
{
    return mfc::DynamicDownCast<CComponent>(GetParent());
}

geometry::CTransformation CSectionPlane::GetPlaneFrame() const
{
    // The frame's origin lies on the plane and its z axis follows the normal, so points of the
    // plane have z = 0 and can be handled by x and y alone.
    return geometry::CTransformation(m_plane.GetPointOnPlane(),
                                     geometry::CUnitVector3d(m_plane.GetNormal()));
}

bool CSectionPlane::IsActive() const
{
    const CComponent* component = GetComponent();
    // This asks the plane's own component, whereas EraseFrom asks the model.
    return component != nullptr &&
           static_cast<const CEntity*>(component->GetActiveSectionPlane()) == this;
}

bool CSectionPlane::IsActiveWithCuts(render::IModelView* view) const
{
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // Missing options count as cuts not displayed, the opposite of their meaning in IsShownInView.
    return IsActive() && options != nullptr && options->GetDisplaySectionCuts();
}

void CSectionPlane::DeleteSlice()
{
    delete m_slice;
    // Null is what tells EnsureSlice to compute again, and it makes a repeated DeleteSlice
    // harmless.
    m_slice = nullptr;
}

void CSectionPlane::EnsureSlice(render::IModelView* view)
{
    // An existing slice is reused whatever the view, and stays as computed until DeleteSlice is
    // called.
    if (m_slice != nullptr)
    {
        return;
    }
    m_slice = new CSectionPlaneSlice(GetComponent());
    m_slice->Compute(m_plane, view);
}

void CSectionPlane::DrawCut(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    // Both settings are tested before EnsureSlice, so no slice is computed while cut edges are not
    // drawn.
    if (options == nullptr || !options->GetDisplaySectionCuts() ||
        !options->GetSectionCutDrawEdges())
    {
        return;
    }
    view->SetLineWidth(options->GetSectionCutWidth());
    view->SetLightingEnabled(false);
    utils::CColor color;
    GetDefaultColor(color, options);
    SetViewColor(view, color);
    EnsureSlice(view);
    m_slice->Draw(view);
    // Later drawing in this view gets a width of 1.0, not the section cut width.
    view->SetLineWidth(1.0);
}

void CSectionPlane::UpdateBoundsRectangle()
{
    geometry::CBoundingBox3d bounds;
    if (const CComponent* component = GetComponent())
    {
        bounds = component->GetBounds();
    }
    // Without geometry the origin stands in, so the rectangle becomes a single point instead of
    // staying empty; PadSectionRectangle can widen that for display.
    if (bounds.IsEmpty())
    {
        bounds.Add(geometry::CPoint3d());
    }
    const geometry::CTransformation toPlane = GetPlaneFrame().Inverse();
    geometry::CBoundingBox2d rectangle;
    // All eight corners are needed because the plane may be tilted. For a 10 x 10 x 4 box and a
    // horizontal plane they fall in pairs on four points, giving a 10 by 10 rectangle if the
    // frame's axes run along the box.
    for (int corner = 0; corner < 8; ++corner)
    {
        const geometry::CPoint3d onPlane = toPlane * m_plane.ProjectPoint(bounds.GetCorner(corner));
        rectangle.Add(geometry::CPoint2d(onPlane.x, onPlane.y));
    }
    m_boundsRectangle = rectangle;
}

CSectionPlane* ArchiveReadSectionPlane(mfc::CArchive& archive)
{
    return static_cast<CSectionPlane*>(mfc::ReadObject(archive, CSectionPlane::GetThisClass()));
}

void SetSectionPlanePlane(const geometry::CPlane3d& plane, CSectionPlane* sectionPlane, bool notify)
{
    if (sectionPlane == nullptr)
    {
        return;
    }
    // Orientation counts here: a flipped plane is a change, since it keeps the other side. A
    // difference within the tolerance leaves the plane and its slice alone.
    if (!plane.IsEqual(sectionPlane->GetPlane(), true, geometry::kLengthTolerance))
    {
        sectionPlane->MarkChanged(true);
        sectionPlane->StorePlane(plane);
        sectionPlane->DeleteSlice();
    }
    // The notification goes out even when the plane was equal and nothing was stored.
    if (notify)
    {
        GetNotificationCenter().PostNotification("Section Transition", sectionPlane);
    }
}

geometry::CBoundingBox2d PadSectionRectangle(const geometry::CTransformation& frame,
                                             const geometry::CBoundingBox2d& rectangle,
                                             render::IModelView* view)
{
    geometry::CBoundingBox2d padded = rectangle;
    const bool narrow = padded.x.Length() < geometry::kLengthTolerance;
    const bool low = padded.y.Length() < geometry::kLengthTolerance;
    // A side of almost no length is widened by an amount measured on screen; without a view it
    // gets only the margin below.
    if ((narrow || low) && view != nullptr)
    {
        const geometry::CPoint2d centre = padded.GetCenter();
        // Pixels are converted at the rectangle's centre in model space, because in a perspective
        // view their size depends on the distance.
        const double extra =
            view->PixelsToModel(100.0, frame * geometry::CPoint3d(centre.x, centre.y, 0.0));
        if (narrow)
        {
            padded.x.Grow(extra / 2.0);
        }
        if (low)
        {
            padded.y.Grow(extra / 2.0);
        }
    }
    // The margin is a tenth of the mean side: 10 by 6 gives 0.8. It is taken after the widening,
    // so a single point gets one too, and before either Grow, so both axes receive the same
    // amount.
    const double margin = (padded.x.Length() + padded.y.Length()) * 0.5 / 10.0;
    padded.x.Grow(margin);
    padded.y.Grow(margin);
    return padded;
}

} // namespace orlend::model
