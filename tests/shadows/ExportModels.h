#pragma once

// Model files for the export tests, written by the model kernel's own store side: a scene
// of boxes on the ground, a textured face, an instance of a box definition and an active
// section plane that cuts the boxes, seen by the model's own camera.

#include "foundation/CColor.h"

#include <functional>
#include <string>

namespace orlend::model
{
class CComponent;
class CFace;
class CMaterial;
class CMaterialManager;
class CTarvioModel;
} // namespace orlend::model

namespace exporttest
{

// The steps the test models share, for the model files of other tests too.

// Makes a new model with the default options, the current model while `fill` builds it with
// undo recording suspended, and saves it at the path; false when `fill` fails or the model
// cannot be saved.
bool WriteNewModel(const std::string& path,
                   const std::function<bool(orlend::model::CTarvioModel&)>& fill);

// An upright rectangle in the plane y = at from x0 to x1 and z0 to z1, whose front faces the
// side of the normal's y; its face and edges are put into the component.
orlend::model::CFace* AddWall(orlend::model::CComponent& into, double at, double x0, double x1,
                              double z0, double z1, double normalY);

// The test picture of a checker board as a textured material of the given texture size in
// the manager; null when the picture cannot be made.
orlend::model::CMaterial* AddCheckerMaterial(orlend::model::CMaterialManager& materials,
                                             double size);

// The options of a plain picture: a light background, no horizon, ground, fog, watermarks,
// view name or shadows, textures shown, faces shaded.
void SetPlainDrawing(orlend::model::CTarvioModel& model);

// The scene's content: two boxes on the ground, an instance of a box definition, a textured
// upright face behind them and an active section plane through the taller box, its cuts
// shown and the plane not, drawn plainly.
void AddSceneContent(orlend::model::CTarvioModel& model);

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
