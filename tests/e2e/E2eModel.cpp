#include "tests/e2e/E2eModel.h"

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
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/kernel/TestPictures.h"
#include "tests/kernel/TopologyBuilders.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace e2etest
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CComponent;

using kerneltest::AddBox;

void AddScene(orlend::model::CTarvioModel& model, const char16_t* name,
              const orlend::scenes::CCamera& camera, bool shadows)
{
    auto* scene = new orlend::model::CViewPage(name, u"", orlend::model::CViewPage::kStoreCamera);
    scene->SetModel(&model);
    scene->GetCamera() = camera;
    scene->SetTransitionTime(0.0);
    if (shadows)
    {
        // Storing the shadow settings takes the model's, shadows shown, into the scene (a
        // scene made with the flag alone holds none and drops the flag when saved).
        model.GetShadowInfo()->SetDisplayShadows(true);
        scene->SetStoresShadowInfo(true);
    }
    model.GetPageList()->InsertPage(scene, model.GetPageList()->GetCount());
    model.GetShadowInfo()->SetDisplayShadows(false);
}

} // namespace

bool WriteTourModel(const std::string& path)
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

        orlend::model::CComponentDefinition* definition =
            orlend::model::CComponentDefinition::Create(u"Crate",
                                                        orlend::model::kDefinitionComponent);
        root.GetDefinitionList()->AddDefinition(definition, false);
        AddBox(*definition, CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        instance->SetTransformation(orlend::geometry::CTransformation(CVector3d(1, 7, 0)));
        root.Add(instance);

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
        // The off-screen export draws no model axes; the window would.
        options->SetDisplayMorrelAxes(false);
        options->SetDisplaySectionPlanes(false);
        options->SetDisplaySectionCuts(true);
        model->GetShadowInfo()->SetDisplayShadows(false);

        orlend::scenes::CCamera first(CPoint3d(-6, -10, 10), CPoint3d(4, 4, 2), CVector3d(0, 0, 1));
        first.SetPerspective(true);
        first.SetFieldOfView(40.0);
        orlend::scenes::CCamera second(CPoint3d(20, -8, 6), CPoint3d(4, 5, 1), CVector3d(0, 0, 1));
        second.SetPerspective(true);
        second.SetFieldOfView(45.0);
        AddScene(*model, u"Overview", first, false);
        AddScene(*model, u"Sun", second, true);
        model->SetCamera(first);
        saved = model->SaveToFile(orlend::utils::orlend_ustring(path));
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

} // namespace e2etest
