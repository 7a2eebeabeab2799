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

} // namespace

bool WriteSceneModel(const std::string& path)
{
    orlend::model::InitializeModelKernel();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    bool saved = false;
    {
        const orlend::model::UndoRecordingSuspender suspender;
        CComponent& root = *model->GetRootComponent();
        AddBox(root, CPoint3d(0, 0, 0), CPoint3d(4, 4, 3));
        AddBox(root, CPoint3d(6, 1, 0), CPoint3d(9, 3, 5));

        // A definition of one box and an instance of it, moved and raised.
        orlend::model::CComponentDefinition* definition =
            orlend::model::CComponentDefinition::Create(u"Crate",
                                                        orlend::model::kDefinitionComponent);
        root.GetDefinitionList()->AddDefinition(definition, false);
        AddBox(*definition, CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        instance->SetTransformation(orlend::geometry::CTransformation(CVector3d(1, 7, 0)));
        root.Add(instance);

        // A textured upright face behind the boxes.
        kerneltest::Topology wall;
        orlend::model::CFace* face = kerneltest::BuildPolygonFace(
            wall,
            {CPoint3d(-2, 11, 0), CPoint3d(10, 11, 0), CPoint3d(10, 11, 6), CPoint3d(-2, 11, 6)},
            {}, CVector3d(0, -1, 0));
        for (orlend::model::CEdge* edge : wall.edges)
        {
            root.Add(edge);
        }
        root.Add(face);
        wall.faces.clear();
        wall.edges.clear();
        if (CDib* picture = kerneltest::CheckerPicture())
        {
            orlend::model::CMaterial checker;
            checker.SetName(u"Checker");
            checker.SetTexture(new orlend::model::CTexture(u"checker.png", picture, 2.0, 2.0));
            checker.SetType(orlend::model::CMaterial::kTexture);
            auto* materials =
                dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
            if (materials != nullptr && face != nullptr)
            {
                face->SetMaterial(materials->AddMaterial(&checker, false));
            }
            // The manager holds a copy: the picture of this one ends here.
            checker.SetTexture(nullptr);
        }

        // A section plane through the second box at half its height, facing down, active.
        auto* section = new orlend::model::CSectionPlane;
        section->StorePlane(orlend::geometry::CPlane3d(0, 0, -1, 4));
        root.Add(section);
        root.SetActiveSectionPlane(section);

        orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
        options->SetBackgroundColor(orlend::utils::CColor(235, 240, 250, 255));
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetTexture(true);
        options->SetRenderMode(2);
        options->SetDisplaySectionPlanes(false);
        options->SetDisplaySectionCuts(true);
        options->SetSectionDefaultCutColor(kSectionCutColor);
        model->GetShadowInfo()->SetDisplayShadows(false);

        orlend::scenes::CCamera camera(CPoint3d(-6, -10, 10), CPoint3d(4, 4, 2),
                                       CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(40.0);
        model->SetCamera(camera);
        saved = model->SaveToFile(orlend::utils::orlend_ustring(path));
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

bool WriteTriangleModel(const std::string& path)
{
    orlend::model::InitializeModelKernel();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    bool saved = false;
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::Topology triangle;
        kerneltest::BuildPolygonFaceIn(*model->GetRootComponent(), triangle,
                                       {CPoint3d(0, 0, 0), CPoint3d(10, 0, 0), CPoint3d(0, 10, 0)});
        triangle.faces.clear();
        triangle.edges.clear();
        saved = model->SaveToFile(orlend::utils::orlend_ustring(path));
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

bool WriteTexturedTriangleModel(const std::string& path, const std::string& picture)
{
    orlend::model::InitializeModelKernel();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    bool saved = false;
    {
        const orlend::model::UndoRecordingSuspender suspender;
        CComponent& root = *model->GetRootComponent();
        kerneltest::Topology triangle;
        orlend::model::CFace* face = kerneltest::BuildPolygonFaceIn(
            root, triangle, {CPoint3d(0, 0, 0), CPoint3d(10, 0, 0), CPoint3d(0, 10, 0)});
        triangle.faces.clear();
        triangle.edges.clear();
        auto* dib = new CDib;
        std::vector<uint8_t> bytes(picture.begin(), picture.end());
        auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
        if (dib->SetEncodedBytes(static_cast<int32_t>(bytes.size()), bytes.data(), false) &&
            materials != nullptr && face != nullptr)
        {
            orlend::model::CMaterial textured;
            textured.SetName(u"Picture");
            textured.SetTexture(new orlend::model::CTexture(u"picture.tga", dib, 2.0, 2.0));
            textured.SetType(orlend::model::CMaterial::kTexture);
            face->SetMaterial(materials->AddMaterial(&textured, false));
            textured.SetTexture(nullptr);
            saved = model->SaveToFile(orlend::utils::orlend_ustring(path));
        }
        else
        {
            delete dib;
        }
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

} // namespace exporttest
