/*
 * Builds small models through the model kernel and saves them as files. Each writer hands a fill
 * function to WriteNewModel, which makes the model current, suspends undo recording, runs the
 * fill, saves and then lets the model go. The fills share helpers for walls, materials and plain
 * drawing options. A textured material is built on the stack, added to the manager and only then
 * stripped of its texture, an order the helpers depend on. Faces and materials obtained in a fill
 * are meant for use inside that fill, before the model is released.
 */
#include "tests/shadows/ExportModels.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CSectionPlane.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TestPictures.h"
#include "tests/kernel/TopologyBuilders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace exporttest
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CComponent;

using kerneltest::AddBox;

// A material of one colour, optionally translucent, added to the model's manager.
orlend::model::CMaterial* AddColorMaterial(orlend::model::CMaterialManager& materials,
                                           const char16_t* name, orlend::utils::CColor color,
                                           double alpha = 1.0)
{
    // This material is only a template: the caller gets the pointer AddMaterial returns, never the
    // address of this local.
    orlend::model::CMaterial material;
    material.SetName(name);
    material.SetColor(color);
    // Opaque colours never touch the alpha setting. Glass at 0.45 takes this branch, while red
    // with the default 1.0 skips it.
    if (alpha < 1.0)
    {
        material.SetAlpha(alpha);
    }
    return materials.AddMaterial(&material, false);
}

// The cast yields null when the root has no manager or one of another type, so each caller checks
// the result before using it.
orlend::model::CMaterialManager* MaterialsOf(CComponent& root)
{
    return dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
}

} // namespace

bool WriteNewModel(const std::string& path,
                   const std::function<bool(orlend::model::CTarvioModel&)>& fill)
{
    orlend::model::InitializeModelKernel();
    auto* model = new orlend::model::CTarvioModel();
    // The model is current before the fill runs, so kernel code that looks up the current model
    // finds the one being built.
    orlend::model::SetCurrentModel(model);
    bool saved = false;
    {
        // The inner block ends the suspension while the model is still current, before it is
        // detached and released below.
        const orlend::model::UndoRecordingSuspender suspender;
        // A fill that returns false short-circuits the save, so no file is written for a
        // half-built model.
        saved = fill(*model) && model->SaveToFile(orlend::utils::orlend_ustring(path));
    }
    // The current model is cleared first, so that it does not go on naming a model this function
    // has given up.
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

// The corners run once around the rectangle, and only the sign of normalY picks the front side.
// For example, at = 3 with normalY = 1 gives a wall in the plane y = 3 whose front looks towards
// larger y. The local topology passes its parts to the component, and the returned face lets the
// caller set materials afterwards.
orlend::model::CFace* AddWall(CComponent& into, double at, double x0, double x1, double z0,
                              double z1, double normalY)
{
    kerneltest::Topology wall;
    orlend::model::CFace* face = kerneltest::BuildPolygonFace(
        wall,
        {CPoint3d(x0, at, z0), CPoint3d(x1, at, z0), CPoint3d(x1, at, z1), CPoint3d(x0, at, z1)},
        {}, CVector3d(0, normalY, 0));
    kerneltest::MoveInto(into, wall);
    return face;
}

orlend::model::CMaterial* AddCheckerMaterial(orlend::model::CMaterialManager& materials,
                                             double size)
{
    CDib* picture = kerneltest::CheckerPicture();
    if (picture == nullptr)
    {
        return nullptr;
    }
    orlend::model::CMaterial checker;
    checker.SetName(u"Checker");
    checker.SetTexture(new orlend::model::CTexture(u"checker.png", picture, size, size));
    checker.SetType(orlend::model::CMaterial::kTexture);
    // The material must be added while it still has its texture; clearing it first would give the
    // manager a checker without a picture.
    orlend::model::CMaterial* added = materials.AddMaterial(&checker, false);
    // The manager holds a copy: the picture of this one ends here.
    checker.SetTexture(nullptr);
    return added;
}

void SetPlainDrawing(orlend::model::CTarvioModel& model)
{
    orlend::appearance::CRenderingOptions* options = model.GetRenderingOptions();
    options->SetBackgroundColor(orlend::utils::CColor(235, 240, 250, 255));
    options->SetDrawHorizon(false);
    options->SetDrawGround(false);
    options->SetDisplayFog(false);
    options->SetDisplayWatermarks(false);
    options->SetShowViewName(false);
    options->SetTexture(true);
    options->SetRenderMode(2);
    // Shadows are switched off in the shadow info, as they are not part of the rendering options
    // set above.
    model.GetShadowInfo()->SetDisplayShadows(false);
}

void AddSceneContent(orlend::model::CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    AddBox(root, CPoint3d(0, 0, 0), CPoint3d(4, 4, 3));
    AddBox(root, CPoint3d(6, 1, 0), CPoint3d(9, 3, 5));

    // A definition of one box and an instance of it, moved and raised.
    orlend::model::CComponentDefinition* definition =
        orlend::model::CComponentDefinition::Create(u"Crate", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(definition, false);
    // The box goes into the definition and not the root, so it shows in the scene only through the
    // instance.
    AddBox(*definition, CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    orlend::model::CComponentInstance* instance = definition->NewInstance();
    // The crate spans 0 to 2 on each axis in its definition, so this offset places it at x 1 to 3,
    // y 7 to 9 and z 0 to 2.
    instance->SetTransformation(orlend::geometry::CTransformation(CVector3d(1, 7, 0)));
    root.Add(instance);

    // A textured upright face behind the boxes.
    orlend::model::CFace* face = AddWall(root, 11, -2, 10, 0, 6, -1);
    orlend::model::CMaterialManager* materials = MaterialsOf(root);
    // Without a manager or a face the wall simply stays untextured, and the rest of the scene is
    // still built.
    if (materials != nullptr && face != nullptr)
    {
        if (orlend::model::CMaterial* checker = AddCheckerMaterial(*materials, 2.0))
        {
            face->SetMaterial(checker);
        }
    }

    // A section plane through the second box at half its height, facing down, active.
    auto* section = new orlend::model::CSectionPlane;
    // The coefficients give -z + 4 = 0, the level z = 4. That crosses the taller box, which
    // reaches 5, and the wall, which reaches 6, but passes above the first box (3) and the crate
    // (2).
    section->StorePlane(orlend::geometry::CPlane3d(0, 0, -1, 4));
    root.Add(section);
    root.SetActiveSectionPlane(section);

    SetPlainDrawing(model);
    orlend::appearance::CRenderingOptions* options = model.GetRenderingOptions();
    options->SetDisplaySectionPlanes(false);
    options->SetDisplaySectionCuts(true);
}

bool WriteSceneModel(const std::string& path)
{
    return WriteNewModel(path,
                         [](orlend::model::CTarvioModel& model)
                         {
                             AddSceneContent(model);
                             // AddSceneContent leaves the cut colour alone, so it is chosen here.
                             model.GetRenderingOptions()->SetSectionDefaultCutColor(
                                 kSectionCutColor);
                             orlend::scenes::CCamera camera(CPoint3d(-6, -10, 10),
                                                            CPoint3d(4, 4, 2), CVector3d(0, 0, 1));
                             camera.SetPerspective(true);
                             camera.SetFieldOfView(40.0);
                             model.SetCamera(camera);
                             return true;
                         });
}

bool WriteTriangleModel(const std::string& path)
{
    return WriteNewModel(path,
                         [](orlend::model::CTarvioModel& model)
                         {
                             kerneltest::Topology triangle;
                             kerneltest::BuildPolygonFaceIn(
                                 *model.GetRootComponent(), triangle,
                                 {CPoint3d(0, 0, 0), CPoint3d(10, 0, 0), CPoint3d(0, 10, 0)});
                             // The face and edges were built straight into the root component, so
                             // the local lists let go of them before the topology goes out of
                             // scope.
                             triangle.faces.clear();
                             triangle.edges.clear();
                             return true;
                         });
}

bool WriteTexturedTriangleModel(const std::string& path, const std::string& picture)
{
    return WriteNewModel(
        path,
        [&picture](orlend::model::CTarvioModel& model)
        {
            CComponent& root = *model.GetRootComponent();
            kerneltest::Topology triangle;
            orlend::model::CFace* face = kerneltest::BuildPolygonFaceIn(
                root, triangle, {CPoint3d(0, 0, 0), CPoint3d(10, 0, 0), CPoint3d(0, 10, 0)});
            triangle.faces.clear();
            triangle.edges.clear();
            auto* dib = new CDib;
            std::vector<uint8_t> bytes(picture.begin(), picture.end());
            orlend::model::CMaterialManager* materials = MaterialsOf(root);
            // All three failures are tested before a texture takes the picture, so this branch
            // still has to delete it. Returning false also keeps the file from being saved.
            if (!dib->SetEncodedBytes(static_cast<int32_t>(bytes.size()), bytes.data(), false) ||
                materials == nullptr || face == nullptr)
            {
                delete dib;
                return false;
            }
            orlend::model::CMaterial textured;
            textured.SetName(u"Picture");
            textured.SetTexture(new orlend::model::CTexture(u"picture.tga", dib, 2.0, 2.0));
            textured.SetType(orlend::model::CMaterial::kTexture);
            face->SetMaterial(materials->AddMaterial(&textured, false));
            textured.SetTexture(nullptr);
            return true;
        });
}

bool WriteSidesModel(const std::string& path)
{
    return WriteNewModel(
        path,
        [](orlend::model::CTarvioModel& model)
        {
            CComponent& root = *model.GetRootComponent();
            orlend::model::CMaterialManager* materials = MaterialsOf(root);
            // A missing manager fails the whole model here, unlike in AddSceneContent, because the
            // materials are what this model is about.
            if (materials == nullptr)
            {
                return false;
            }
            orlend::model::CMaterial* red =
                AddColorMaterial(*materials, u"Red", {200, 40, 40, 255});
            orlend::model::CMaterial* green =
                AddColorMaterial(*materials, u"Green", {40, 170, 60, 255});
            orlend::model::CMaterial* blue =
                AddColorMaterial(*materials, u"Blue", {50, 70, 210, 255});
            orlend::model::CMaterial* glass =
                AddColorMaterial(*materials, u"Glass", {90, 200, 220, 255}, 0.45);
            orlend::model::CMaterial* checker = AddCheckerMaterial(*materials, 1.0);

            // A ground of many small faces, in a front and a back material.
            kerneltest::Topology grid = kerneltest::BuildGrid(12);
            for (orlend::model::CFace* face : grid.faces)
            {
                face->SetMaterial(blue);
            }
            kerneltest::MoveInto(root, grid);

            // Walls behind which the camera stands, so their backs show: a front and a back
            // material, no material, a textured back and a translucent one.
            orlend::model::CFace* painted = AddWall(root, 3, 0, 3, 0, 3, 1);
            painted->SetMaterial(red);
            painted->SetBackMaterial(green);
            AddWall(root, 3, 3.5, 6, 0, 2.5, 1);
            // The wall is added in the initialiser whether or not the checker exists; only its
            // back material depends on the checker.
            if (orlend::model::CFace* back = AddWall(root, 3, 6.5, 10, 0, 3.5, 1);
                checker != nullptr)
            {
                back->SetBackMaterial(checker);
            }
            // This wall stands at y = 1, nearer the camera than the walls at y = 3. Its x range of
            // 1 to 5 overlaps the painted wall and the plain one, so both lie partly behind the
            // glass.
            orlend::model::CFace* translucent = AddWall(root, 1, 1, 5, 0.5, 2, 1);
            translucent->SetMaterial(glass);
            translucent->SetBackMaterial(glass);
            // A textured wall that faces the camera, with a back material it does not show.
            orlend::model::CFace* front = AddWall(root, 8, 2, 9, 0, 4, -1);
            front->SetMaterial(checker);
            front->SetBackMaterial(red);

            // A raised disc bounded by the edges of one arc curve.
            {
                const CPoint3d center(9, 1, 1.5);
                constexpr int kSides = 16;
                constexpr double kRadius = 1.5;
                std::vector<orlend::model::CVertex*> vertices;
                for (int i = 0; i < kSides; ++i)
                {
                    // Sixteen sides give steps of 22.5 degrees: vertex 0 lies at (10.5, 1, 1.5)
                    // and vertex 4 at (9, 2.5, 1.5).
                    const double angle = 2 * M_PI * i / kSides;
                    vertices.push_back(new orlend::model::CVertex(
                        center +
                        CVector3d(kRadius * std::cos(angle), kRadius * std::sin(angle), 0)));
                }
                auto* curve = new orlend::model::CArcCurve(center, CVector3d(kRadius, 0, 0),
                                                           CVector3d(0, 0, 1), 0, 2 * M_PI);
                std::vector<orlend::model::CEdge*> edges;
                for (int i = 0; i < kSides; ++i)
                {
                    // The modulo closes the ring: the last edge runs from vertex 15 back to vertex
                    // 0, so neighbouring edges share their vertex objects.
                    edges.push_back(
                        new orlend::model::CEdge(vertices[i], vertices[(i + 1) % kSides], false));
                    edges.back()->SetCurve(curve);
                }
                // The curve's ends follow the order of the ring, whose first edge starts where the
                // arc does, at the radius along x.
                curve->SetFirstEdge(edges.front());
                curve->SetLastEdge(edges.back());
                // The vertices run counterclockwise seen from above, in keeping with the upward
                // normal. The camera at height 7 therefore sees the red front.
                auto* disc = new orlend::model::CFace(
                    static_cast<int32_t>(edges.size()), edges.data(),
                    orlend::geometry::CPlane3d(center, CVector3d(0, 0, 1)));
                disc->SetMaterial(red);
                disc->SetBackMaterial(green);
                for (orlend::model::CEdge* edge : edges)
                {
                    root.Add(edge);
                }
                root.Add(disc);
            }

            SetPlainDrawing(model);
            orlend::scenes::CCamera camera(CPoint3d(5, -8, 7), CPoint3d(5, 3, 1),
                                           CVector3d(0, 0, 1));
            camera.SetPerspective(true);
            camera.SetFieldOfView(45.0);
            model.SetCamera(camera);
            return true;
        });
}

} // namespace exporttest
