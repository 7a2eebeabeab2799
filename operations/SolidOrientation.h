#pragma once

// The orientation of a solid's shells and its signed volume.

namespace orlend::model
{

class CComponent;

// Gives the faces of each connected shell, in entity order, the orientation of the shell's
// first face, whose side flag is cleared: two faces joined by an edge then run along it in
// opposite directions. Only the side flags change; planes and loops stay as stored.
void OrientShells(CComponent& component);

// One third of the sum over the component's faces of plane offset times area, the offset
// negated for a face whose side flag is set: minus the enclosed volume for faces pointing
// outwards in their shells, the volume itself for faces pointing inwards.
double ComputeSignedVolume(CComponent& component);

// Toggles the side flag of every face of the component.
void ToggleFaceSides(CComponent& component);

} // namespace orlend::model
