// The face's texture placement: its texture-coordinate attribute per side and the mapping
// the drawing code lays a texture with.

#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"

namespace orlend::model
{

CFaceTextureCoords* CFace::GetTextureCoords() const
{
    return static_cast<CFaceTextureCoords*>(FindAttributeOfType(etFaceTextureCoords));
}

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
    if (coords->IsEmpty())
    {
        RemoveAttribute(coords);
    }
}

void CFace::CopyTextureCoordsFrom(const CFace* source, bool front)
{
    const CFaceTextureCoords* from = source != nullptr ? source->GetTextureCoords() : nullptr;
    if (from == nullptr || from->IsEmpty())
    {
        return;
    }
    SetSideTextureCoords(front, from->GetSide(front));
}

TextureMapping CFace::GetTextureProjection(bool front) const
{
    TextureMapping mapping;
    geometry::CVector3d direction = GetNormal();
    const CFaceTextureCoords* coords = GetTextureCoords();
    const TextureSide* side = coords != nullptr ? &coords->GetSide(front) : nullptr;
    const bool applies = side != nullptr && !side->IsEmpty();
    if (applies && (side->flags & TextureSide::kHasDirection) != 0 && side->direction.IsNonZero())
    {
        direction = side->direction;
    }
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    geometry::CUnitVector3d(direction).GetArbitraryAxes(xAxis, yAxis);
    mapping.rowU[0] = xAxis.x;
    mapping.rowU[1] = xAxis.y;
    mapping.rowU[2] = xAxis.z;
    mapping.rowV[0] = yAxis.x;
    mapping.rowV[1] = yAxis.y;
    mapping.rowV[2] = yAxis.z;
    if (applies)
    {
        mapping.hasTransformation = true;
        mapping.transformation = side->inverse;
        mapping.projective = mapping.transformation.IsProjective();
        if (!mapping.projective)
        {
            mapping.transformation.Normalize();
        }
    }
    return mapping;
}

} // namespace orlend::model
