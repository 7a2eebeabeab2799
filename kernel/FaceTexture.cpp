// The face's texture placement: its texture-coordinate attribute per side and the mapping
// the drawing code lays a texture with.

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "geometry/PlaneMappings.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "model/CTarvioModel.h"

namespace orlend::model
{

// The cast rests on the type tag alone, so etFaceTextureCoords must stay reserved for this class.
// Null means that neither side of the face has a placement.
CFaceTextureCoords* CFace::GetTextureCoords() const
{
    return static_cast<CFaceTextureCoords*>(FindAttributeOfType(etFaceTextureCoords));
}

// The attribute is made on first use and handed to the face; later calls for either side reuse it.
// The returned pointer leads into the attribute, so it must not be kept across
// ResetSideTextureCoords, which may remove it.
const TextureSide* CFace::SetSideTextureCoords(bool front, const TextureSide& side)
{
    CFaceTextureCoords* coords = GetTextureCoords();
    if (coords == nullptr)
    {
        coords = new CFaceTextureCoords;
        AddAttribute(coords);
    }
    coords->MarkChanged(true);
    if (front)
    {
        coords->SetFront(side);
    }
    else
    {
        coords->SetBack(side);
    }
    return &coords->GetSide(front);
}

void CFace::ResetSideTextureCoords(bool front)
{
    CFaceTextureCoords* coords = GetTextureCoords();
    if (coords == nullptr)
    {
        return;
    }
    coords->MarkChanged(true);
    if (front)
    {
        coords->ResetFront();
    }
    else
    {
        coords->ResetBack();
    }
    // An attribute left with nothing in it is taken off, so the face is back to having none.
    // coords must not be used after this.
    if (coords->IsEmpty())
    {
        RemoveAttribute(coords);
    }
}

// The same side is read and written. A null source, or one without placements, leaves this face's
// own placement standing instead of clearing it.
void CFace::CopyTextureCoordsFrom(const CFace* source, bool front)
{
    const CFaceTextureCoords* from = source != nullptr ? source->GetTextureCoords() : nullptr;
    if (from == nullptr || from->IsEmpty())
    {
        return;
    }
    SetSideTextureCoords(front, from->GetSide(front));
}

namespace
{

// The row (ax, ay, az, d) of a function of model points made a function of the points the
// transformation maps there: row'(p) = row(t * p).
void TransformRow(double row[4], const geometry::CTransformation& t)
{
    // The first three numbers are copied because they are overwritten below while still needed for
    // the later dot products.
    const geometry::CVector3d r(row[0], row[1], row[2]);
    const geometry::CPoint3d origin = t.TransformPoint(geometry::CPoint3d(0.0, 0.0, 0.0));
    // The offset takes up the shift of the transformation. For a move by (5, 0, 0) the row (1, 0,
    // 0, 0) becomes (1, 0, 0, 5), and the point (2, 0, 0) gives 7, the x of the moved point.
    row[3] += r.x * origin.x + r.y * origin.y + r.z * origin.z;
    row[0] = r.Dot(t.TransformVector(geometry::CVector3d(1.0, 0.0, 0.0)));
    row[1] = r.Dot(t.TransformVector(geometry::CVector3d(0.0, 1.0, 0.0)));
    row[2] = r.Dot(t.TransformVector(geometry::CVector3d(0.0, 0.0, 1.0)));
}

} // namespace

// The result has two stages: rows that turn a point into distances along two axes, and for a
// placed side a 2D transformation on top. The axes must be chosen as in PositionTexture and
// ApplyTextureCorners, or stored placements would no longer fit.
TextureMapping CFace::GetTextureProjection(bool front) const
{
    TextureMapping mapping;
    geometry::CVector3d direction = GetNormal();
    const CFaceTextureCoords* coords = GetTextureCoords();
    const TextureSide* side = coords != nullptr ? &coords->GetSide(front) : nullptr;
    const bool applies = side != nullptr && !side->IsEmpty();
    // The stored direction counts only with its flag set and a nonzero length; otherwise the
    // face's normal stays in use, as there would be nothing to build axes from.
    if (applies && (side->flags & TextureSide::kHasDirection) != 0 && side->direction.IsNonZero())
    {
        direction = side->direction;
    }
    // While an instance is edited, an unplaced texture of a face of the edited component is
    // laid in that component's frame.
    CTarvioModel* model = applies ? nullptr : GetModel();
    // A placed side has left model null above, so it never takes the editing frame and keeps the
    // direction its placement was fitted with.
    const bool editFrame = model != nullptr && CTarvioModel::GetActiveInstance(model) != nullptr &&
                           GetParent() == CTarvioModel::GetActiveComponent(model);
    geometry::CTransformation active;
    if (editFrame)
    {
        active = CTarvioModel::GetActiveTransform(model);
        geometry::CPlane3d plane = m_plane;
        active.Inverse().TransformPlane(plane);
        direction = plane.GetNormal();
    }
    // The axes depend on the direction alone, so faces with equal directions get equal axes.
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    geometry::CUnitVector3d(direction).GetArbitraryAxes(xAxis, yAxis);
    mapping.rowU[0] = xAxis.x;
    mapping.rowU[1] = xAxis.y;
    mapping.rowU[2] = xAxis.z;
    mapping.rowV[0] = yAxis.x;
    mapping.rowV[1] = yAxis.y;
    mapping.rowV[2] = yAxis.z;
    if (editFrame)
    {
        TransformRow(mapping.rowU, active);
        TransformRow(mapping.rowV, active);
    }
    if (applies)
    {
        mapping.hasTransformation = true;
        mapping.transformation = side->inverse;
        // The test comes before Normalize: a projective transformation is passed on as stored and
        // only marked as such.
        mapping.projective = mapping.transformation.IsProjective();
        if (!mapping.projective)
        {
            mapping.transformation.Normalize();
        }
    }
    return mapping;
}

bool CFace::PositionTexture(CMaterial* material, bool front, int32_t count,
                            const geometry::CPoint3d* modelPoints,
                            const geometry::CPoint2d* texturePoints)
{
    // One to four pairs are accepted, which is also the size of the pairs array below.
    if (material == nullptr || material->GetTexture() == nullptr || count < 1 || count > 4 ||
        modelPoints == nullptr || texturePoints == nullptr)
    {
        return false;
    }
    const double width = material->GetTexture()->GetXScale();
    const double height = material->GetTexture()->GetYScale();
    const geometry::CPoint3d origin = m_plane.GetPointOnPlane();
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    geometry::CUnitVector3d(m_plane.GetNormal()).GetArbitraryAxes(xAxis, yAxis);
    geometry::PointPair2d pairs[4];
    for (int32_t i = 0; i < count; ++i)
    {
        // The model point is measured along the face's axes, so any distance off the plane drops
        // out. Texture points are fractions of the texture: (0.5, 1) on one of scale 2 by 3
        // becomes (1, 3).
        const geometry::CVector3d offset = modelPoints[i] - origin;
        pairs[i].first =
            geometry::CPoint2d(texturePoints[i].x * width, texturePoints[i].y * height);
        pairs[i].second = geometry::CPoint2d(offset.Dot(xAxis), offset.Dot(yAxis));
    }
    geometry::CTransformation2d fitted;
    // The fit runs before the face is touched, so a failure leaves both material and placement as
    // they were.
    if (!geometry::FitTransformation2d(pairs, count, 1e-10, fitted))
    {
        return false;
    }
    if (front)
    {
        SetMaterial(material);
    }
    else
    {
        SetBackMaterial(material);
    }
    // No direction is stored, so GetTextureProjection falls back to the face's normal and finds
    // the axes used for this fit. The same holds for the back, whose axes are not mirrored.
    TextureSide side;
    side.SetTransformation(fitted);
    SetSideTextureCoords(front, side);
    return true;
}

// The corners go round the texture from (0, 0) by way of (width, 0) and (width, height) to (0,
// height). One placement is fitted and given to the front of each face; an empty list still
// returns true if the fit succeeds.
bool ApplyTextureCorners(const std::vector<CFace*>& faces, CMaterial* material,
                         const geometry::CPoint3d corners[4])
{
    if (material == nullptr || material->GetTexture() == nullptr)
    {
        return false;
    }
    const double width = material->GetTexture()->GetXScale();
    const double height = material->GetTexture()->GetYScale();
    // The corners are placed in the frame of a texture projected along +z.
    const geometry::CUnitVector3d up(0.0, 0.0, 1.0);
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    up.GetArbitraryAxes(xAxis, yAxis);
    const geometry::CPoint2d texture[4] = {
        {0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}};
    geometry::PointPair2d pairs[4];
    for (int i = 0; i < 4; ++i)
    {
        // Both axes are square to +z, so the height of a corner has no effect and corners are told
        // apart by x and y alone.
        const geometry::CVector3d offset = corners[i] - geometry::CPoint3d();
        pairs[i] = {texture[i], geometry::CPoint2d(offset.Dot(xAxis), offset.Dot(yAxis))};
    }
    geometry::CTransformation2d fitted;
    if (!geometry::FitTransformation2d(pairs, 4, 1e-10, fitted))
    {
        return false;
    }
    TextureSide side;
    side.SetTransformation(fitted);
    // Storing +z with its flag makes GetTextureProjection use it in place of each face's normal,
    // so faces of different slopes share one continuous picture seen from above.
    side.direction = up;
    side.flags |= TextureSide::kHasDirection;
    for (CFace* face : faces)
    {
        face->SetMaterial(material);
        face->SetSideTextureCoords(true, side);
    }
    return true;
}

bool ApplyTextureCornersToComponent(CComponent* component, CMaterial* material,
                                    const geometry::CPoint3d corners[4])
{
    if (component == nullptr)
    {
        return false;
    }
    std::vector<CEntity*> entities;
    component->CollectEntities(entities);
    std::vector<CFace*> faces;
    for (CEntity* entity : entities)
    {
        // The type is checked first, which is what makes the static cast valid; other entities are
        // left out.
        if (entity->GetEntityType() == etFace)
        {
            faces.push_back(static_cast<CFace*>(entity));
        }
    }
    return ApplyTextureCorners(faces, material, corners);
}

} // namespace orlend::model
