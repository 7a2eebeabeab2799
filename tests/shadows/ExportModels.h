#pragma once

// Model files for the export tests, written by the model kernel's own store side: a scene
// of boxes on the ground, a textured face, an instance of a box definition and an active
// section plane that cuts the boxes, seen by the model's own camera.

#include "foundation/CColor.h"

#include <string>

namespace exporttest
{

// The colour of the section cut's lines in the scene's model.
inline const orlend::utils::CColor kSectionCutColor(255, 0, 0, 255);

// Writes the scene's model file; false when it cannot be saved.
bool WriteSceneModel(const std::string& path);

// Writes a new model with the default options that holds one triangle on the ground, seen
// by the new model's camera; false when it cannot be saved.
bool WriteTriangleModel(const std::string& path);

// Writes the triangle model with its face in a material textured by the encoded picture
// (the bytes of an image file, stored as the file holds them); false when it cannot be saved.
bool WriteTexturedTriangleModel(const std::string& path, const std::string& picture);

// Writes a model of faces seen from either side: upright walls with their backs to the
// camera in a front and a back material, in no material, in a textured back material and
// translucent, a textured wall facing the camera, a grid of many faces, a disc bounded by one
// arc curve, with edges drawn; false when it cannot be saved.
bool WriteSidesModel(const std::string& path);

} // namespace exporttest
