#pragma once

// The orientation of a solid's shells and its signed volume.

namespace orlend::model
{

class CComponent;

// Gives the faces of each connected shell, in entity order, the orientation of the shell's
// first face, whose side flag is cleared: two faces joined by an edge run along it in
// opposite directions.
void OrientShells(CComponent& component);

// One third of the sum over the component's faces of plane offset times area, each face
// counted as it is oriented: minus the enclosed volume for faces pointing outwards, the
// volume itself for faces pointing inwards.
double ComputeSignedVolume(CComponent& component);

} // namespace orlend::model
