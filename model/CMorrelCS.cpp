// The model's drawing axes and the axes gizmo: file form, transformation, validity, drawing
// and picking.

#include "model/CMorrelCS.h"

#include "appearance/CMaterial.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CException.h"
#include "kernel/ValidityProtocol.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/api/IPickHelper.h"

#include <utility>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// Serialize below reads one fixed layout and never asks for the schema number, so a change to the
// layout needs a new number here and a branch there.
ORLEND_IMPLEMENT_SERIAL(CMorrelCS, CDrawingElement, mfc::kSchemaVersionable | 0)

namespace
{

// The bits 1000 repeated four times: one in four is set, so a backward ray shows as sparse dots
// and can be told from the forward one.
constexpr uint16_t kBackwardStipple = 0x8888;

// The index must be 0 to 2 and is not checked. The table is built on the first call and lives to
// the end of the program, so the returned reference stays good.
const utils::CColor& AxisColor(int index)
{
    static const utils::CColor colors[] = {utils::CColor(0.7, 0.0, 0.0, 1.0),
                                           utils::CColor(0.0, 0.7, 0.0, 1.0),
                                           utils::CColor(0.0, 0.0, 0.7, 1.0)};
    return colors[index];
}

} // namespace

CMorrelCS::CMorrelCS() : m_origin(0, 0, 0), m_xAxis(1, 0, 0), m_yAxis(0, 1, 0), m_zAxis(0, 0, 1) {}

CMorrelCS::CMorrelCS(const CMorrelCS& other)
    : CDrawingElement(other), m_origin(other.m_origin), m_xAxis(other.m_xAxis),
      m_yAxis(other.m_yAxis), m_zAxis(other.m_zAxis)
{
    // The axes keep no material. The pointer is dropped without RemoveUse, unlike in Serialize, so
    // this relies on the base copy not counting a use.
    m_material = nullptr;
}

// Both directions keep the same order: the drawing element part, the origin, then X, Y and Z.
// Nothing in the stream marks the fields, so a change to one branch must be made in the other.
void CMorrelCS::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        CDrawingElement::Serialize(archive);
        mfc::ArchiveWritePoint3d(archive, m_origin);
        mfc::ArchiveWriteUnitVector3d(archive, m_xAxis);
        mfc::ArchiveWriteUnitVector3d(archive, m_yAxis);
        mfc::ArchiveWriteUnitVector3d(archive, m_zAxis);
        return;
    }
    // A failed drawing-element part leaves the stream out of step: the load fails with it.
    CDrawingElement::Serialize(archive);
    mfc::ArchiveReadPoint3d(archive, m_origin);
    mfc::ArchiveReadUnitVector3d(archive, m_xAxis);
    mfc::ArchiveReadUnitVector3d(archive, m_yAxis);
    mfc::ArchiveReadUnitVector3d(archive, m_zAxis);
    // One zero axis discards the whole frame, origin included: with an origin of (5, 0, 0) and a
    // zero Y axis, the result is the standard axes at (0, 0, 0).
    if (!m_xAxis.IsNonZero() || !m_yAxis.IsNonZero() || !m_zAxis.IsNonZero())
    {
        ResetAxes();
    }
    // The drawing element part may have read a material. Its use is given back before the pointer
    // goes, or the material would go on counting a user that no longer refers to it.
    if (m_material != nullptr)
    {
        m_material->RemoveUse(false);
        m_material = nullptr;
    }
    m_layer = nullptr;
}

// Takes only rigid motions, which keep the axes unit length, perpendicular and of the same
// handedness. Anything else, such as a scaling by 2 or a mirroring, is ignored without a report or
// a change mark.
void CMorrelCS::Transform(const geometry::CTransformation& transformation)
{
    if (!transformation.IsOrthonormal() || transformation.IsMirrored())
    {
        return;
    }
    MarkChanged(true);
    m_origin = transformation * m_origin;
    // The axes go through as vectors and the origin as a point, so that a plain move shifts the
    // origin and leaves the directions alone.
    m_xAxis = CUnitVector3d(transformation * CVector3d(m_xAxis));
    m_yAxis = CUnitVector3d(transformation * CVector3d(m_yAxis));
    m_zAxis = CUnitVector3d(transformation * CVector3d(m_zAxis));
}

// The base parts are exchanged whatever the other entity is; the axes only when it is a CMorrelCS
// too.
void CMorrelCS::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    if (auto* axes = mfc::DynamicDownCast<CMorrelCS>(other))
    {
        std::swap(m_origin, axes->m_origin);
        std::swap(m_xAxis, axes->m_xAxis);
        std::swap(m_yAxis, axes->m_yAxis);
        std::swap(m_zAxis, axes->m_zAxis);
    }
}

// An owner model set on the axes takes precedence; the base class lookup serves only when there is
// none.
CTarvioModel* CMorrelCS::GetModel() const
{
    return m_ownerModel != nullptr ? m_ownerModel : CDrawingElement::GetModel();
}

int32_t CMorrelCS::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means the check is already decided and is returned as it stands;
            // otherwise the tests of the axes' own members follow.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CMorrelCS", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            int32_t result = kValid;
            // Each part that is not valid is reported and, where the mode allows, set to its
            // default.
            auto check = [&](bool valid, const char* message, auto&& reset)
            {
                if (valid)
                {
                    return;
                }
                AppendLocalizedValidityMessage(message, GetDescription(this).c_str());
                // A repaired part leaves the result at kValid; one unrepaired part is enough for
                // kProblemsLeft, and later parts cannot turn it back.
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    reset();
                }
                else
                {
                    result = kProblemsLeft;
                }
            };
            check(m_origin.IsValid(), "The origin for %s is not valid",
                  [&] { m_origin = CPoint3d(0, 0, 0); });
            // Each axis is tested and reset by itself, unlike on loading, where one bad axis
            // resets them all.
            check(m_xAxis.IsValid(), "The X axis for %s is not valid",
                  [&] { m_xAxis = CUnitVector3d(1, 0, 0); });
            check(m_yAxis.IsValid(), "The Y axis for %s is not valid",
                  [&] { m_yAxis = CUnitVector3d(0, 1, 0); });
            check(m_zAxis.IsValid(), "The Z axis for %s is not valid",
                  [&] { m_zAxis = CUnitVector3d(0, 0, 1); });
            return FinishValidityCheck(*this, result, results);
        });
}

// Draws six rays from the origin, the three forward ones first, then their stippled opposites. The
// entity id pass is left out; Pick finds the axes by geometry instead.
void CMorrelCS::Draw(render::IModelView* view)
{
    if (view == nullptr || view->GetDrawPurpose() == render::kDrawEntityIds ||
        !CDrawingElement::IsShownInView(view))
    {
        return;
    }
    for (const bool backward : {false, true})
    {
        for (int i = 0; i < 3; ++i)
        {
            const CVector3d axis = GetAxis(i);
            view->DrawRay(geometry::CLine3d(m_origin, backward ? axis * -1.0 : axis),
                          backward ? kBackwardStipple : 0, false, AxisColor(i), 1.0);
        }
    }
}

// Returns 1 for a hit and 0 for none, without telling which axis was hit. Only point picking can
// hit the axes.
int32_t CMorrelCS::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || !helper->IsShownInView(this) ||
        helper->GetPickMode() != shadows::kPickPoint)
    {
        return 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        const geometry::CLine3d axis(m_origin, GetAxis(i));
        CPoint3d onAxis;
        CPoint3d onRay;
        // The point of the axis closest to the pick ray stands for the whole axis: if that one
        // fails the test, the axis is missed. An axis without closest points is passed over.
        if (axis.ClosestPoints(helper->GetPickRay(), onAxis, onRay) &&
            (helper->TestPoint(onAxis) & 1) != 0)
        {
            return 1;
        }
    }
    return 0;
}

// The helper must not be null here; unlike Pick, this does not test it.
bool CMorrelCS::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                              double& farDistance)
{
    return GetPickDepth(helper->GetPickRay(), nearDistance, farDistance);
}

// Gives the smallest distance from the ray's start to the axis points closest to the ray.
// Distances of 12, 7 and 9 give 7 for both depths, as the axes have no thickness; with no point
// found both are 0 and the result is false.
bool CMorrelCS::GetPickDepth(const geometry::CLine3d& ray, double& depth, double& farDepth) const
{
    bool found = false;
    depth = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        CPoint3d onAxis;
        CPoint3d onRay;
        if (geometry::CLine3d(m_origin, GetAxis(i)).ClosestPoints(ray, onAxis, onRay))
        {
            const double distance = ray.GetPoint().Distance(onAxis);
            // Without the found test the starting depth of 0 would beat every distance.
            if (!found || distance < depth)
            {
                depth = distance;
            }
            found = true;
        }
    }
    farDepth = depth;
    return found;
}

// Any index other than 1 or 2 gives the X axis, out-of-range ones included.
const CUnitVector3d& CMorrelCS::GetAxis(int index) const
{
    return index == 1 ? m_yAxis : index == 2 ? m_zAxis : m_xAxis;
}

void CMorrelCS::SetAxes(const CPoint3d& origin, const CUnitVector3d& x, const CUnitVector3d& y,
                        const CUnitVector3d& z)
{
    MarkChanged(true);
    m_origin = origin;
    m_xAxis = x;
    m_yAxis = y;
    m_zAxis = z;
}

// Leads from coordinates along these axes to those the axes are given in: with standard axes at
// (5, 0, 0), the point (1, 0, 0) becomes (6, 0, 0).
geometry::CTransformation CMorrelCS::GetTransformation() const
{
    return geometry::CTransformation(m_xAxis, m_yAxis, m_zAxis, m_origin);
}

// Makes no MarkChanged call, unlike SetAxes; a caller that needs the change noted must see to it.
void CMorrelCS::CopyAxes(const CMorrelCS& other)
{
    m_origin = other.m_origin;
    m_xAxis = other.m_xAxis;
    m_yAxis = other.m_yAxis;
    m_zAxis = other.m_zAxis;
}

void CMorrelCS::ResetAxes()
{
    MarkChanged(true);
    m_origin = CPoint3d(0, 0, 0);
    m_xAxis = CUnitVector3d(1, 0, 0);
    m_yAxis = CUnitVector3d(0, 1, 0);
    m_zAxis = CUnitVector3d(0, 0, 1);
}

// The reverse of GetTransformation. It goes through SetAxes, so the axes are marked changed, and
// it does not test for a rigid transformation as Transform does.
void AxesFromTransformation(CMorrelCS& axes, const geometry::CTransformation& transformation)
{
    axes.SetAxes(transformation.GetOrigin(), transformation.XAxis(), transformation.YAxis(),
                 transformation.ZAxis());
}

CComponentCS::CComponentCS(int32_t pixelLength, bool flat, bool depthTested, bool band,
                           double bandFactor)
    : m_pixelLength(pixelLength), m_flat(flat), m_depthTested(depthTested), m_band(band),
      m_bandFactor(bandFactor)
{
}

// A pixel length of 0 makes Draw return at once, so the gizmo stays hidden until a length is set.
// The axes and the box are left as they are.
void CComponentCS::ResetDisplay()
{
    m_pixelLength = 0;
    m_flat = false;
    m_depthTested = true;
    m_band = false;
    m_bandFactor = kDefaultBandFactor;
}

void CComponentCS::Draw(render::IModelView* view)
{
    if (view == nullptr || m_pixelLength < 1 || view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    // Both depth settings are read before the first change, so that they can be put back at the
    // end.
    const int depthFunc = helper->GetDepthFunc();
    const bool depthTest = helper->IsDepthTestEnabled();
    helper->SetDepthFunc(render::gl::kLessEqual);
    if (!m_depthTested)
    {
        helper->SetDepthTestEnabled(false);
    }
    view->SetLightingEnabled(false);
    // Turns the pixel length into model units at the origin, which keeps the gizmo the same size
    // on screen at any zoom. It must come before the push, while the origin's coordinates still
    // apply.
    const double length = view->PixelsToModel(m_pixelLength, GetOrigin());

    view->PushTransform(GetTransformation(), true);
    CVector3d direction(0, 0, 1);
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        // In perspective the view direction differs from place to place, so the line from the eye
        // to the origin is used; a parallel view has one direction throughout.
        direction = camera->IsPerspective() ? CVector3d(GetOrigin() - camera->GetEye())
                                            : CVector3d(camera->GetDirection());
    }
    // The axis ends are given in the pushed coordinates, so the direction must be brought there
    // too before DrawAxis crosses the two.
    if (view->HasTransform())
    {
        direction = view->GetInverseTransform() * direction;
    }
    direction.Normalize();
    const CPoint3d origin(0, 0, 0);
    const utils::CColor blue(0.0, 0.0, 0.7, 1.0);
    DrawAxis(*view, CPoint3d(length, 0, 0), utils::CColor(0.7, 0.0, 0.0, 1.0), direction, length);
    DrawAxis(*view, CPoint3d(0, length, 0), utils::CColor(0.0, 0.7, 0.0, 1.0), direction, length);
    if (!m_flat)
    {
        DrawAxis(*view, CPoint3d(0, 0, length), blue, direction, length);
    }
    else
    {
        // The flat form has a cross in the XY plane in place of the Z axis: for a length of 4, its
        // diagonals join the points at plus and minus 1.
        const double q = length / 4.0;
        view->SetColor(blue);
        view->SetLineWidth(3.0);
        view->DrawLine(CPoint3d(q, q, 0), CPoint3d(-q, -q, 0));
        view->DrawLine(CPoint3d(q, -q, 0), CPoint3d(-q, q, 0));
    }
    // Put back before the box, so the rectangle follows the view's own depth test even when the
    // axes were drawn without one.
    helper->SetDepthTestEnabled(depthTest);
    if (m_flat && m_showBox)
    {
        DrawBoxRectangle(*view);
    }
    helper->SetDepthFunc(depthFunc);
    view->PopTransform(true);
    view->SetLineWidth(1.0);
}

void CComponentCS::DrawAxis(render::IModelView& view, const CPoint3d& end, utils::CColor color,
                            const CVector3d& viewDirection, double length)
{
    const CPoint3d origin(0, 0, 0);
    view.SetColor(color);
    if (!m_band)
    {
        view.SetLineWidth(3.0);
        view.DrawLine(origin, end);
        return;
    }
    CVector3d axis = end - origin;
    axis.Normalize();
    // The cross product is at right angles to both the axis and the view, which turns the band
    // towards the viewer. For length 100 and factor 0.02 the offset is 2 and the band 4 wide when
    // the axis lies across the view; it narrows to nothing as the axis turns along it.
    const CVector3d offset = viewDirection.Cross(axis) * (length * m_bandFactor);
    render::IDrawingHelper* helper = view.GetDrawingHelper();
    helper->Begin(render::gl::kQuads);
    helper->Vertex(origin + offset);
    helper->Vertex(end + offset);
    helper->Vertex(end - offset);
    helper->Vertex(origin - offset);
    helper->End();
}

void CComponentCS::DrawBoxRectangle(render::IModelView& view)
{
    // Works on a copy, so the additions do not pile up in m_box from one drawing to the next.
    geometry::CBoundingBox3d box = m_box;
    box.Add(CPoint3d(0, 0, 0));
    // The margin follows the box size: corners (0, 0, 0) and (3, 4, 0) have a diagonal of 5 and
    // give 0.5. Height counts in the diagonal, though the rectangle itself lies at Z 0.
    box.Grow(box.Diagonal() / 10.0);
    render::IDrawingHelper* helper = view.GetDrawingHelper();
    const bool blend = helper->IsBlendEnabled();
    int source = 0;
    int destination = 0;
    helper->GetBlendFunc(&source, &destination);
    const bool depthWrites = helper->GetDepthMask();
    if (!blend)
    {
        helper->SetBlendEnabled(true);
    }
    helper->SetBlendFunc(render::gl::kSrcAlpha, render::gl::kOneMinusSrcAlpha);
    // The rectangle is translucent; if it wrote depth, things drawn later behind it would be
    // hidden instead of showing through.
    helper->SetDepthMask(false);
    helper->Color(utils::CColor(0.5, 0.5, 0.5, 0.3));
    const CPoint3d low = box.GetMin();
    const CPoint3d high = box.GetMax();
    helper->Begin(render::gl::kQuads);
    helper->Vertex3d(low.x, low.y, 0.0);
    helper->Vertex3d(high.x, low.y, 0.0);
    helper->Vertex3d(high.x, high.y, 0.0);
    helper->Vertex3d(low.x, high.y, 0.0);
    helper->End();
    helper->SetDepthMask(depthWrites);
    helper->SetBlendFunc(source, destination);
    if (!blend)
    {
        helper->SetBlendEnabled(false);
    }
}

} // namespace orlend::model
