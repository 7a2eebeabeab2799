#include "tests/e2e/E2eModel.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "model/CTarvioModel.h"
#include "scenes/CCamera.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/shadows/ExportModels.h"

namespace e2etest
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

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
    return exporttest::WriteNewModel(
        path,
        [](orlend::model::CTarvioModel& model)
        {
            exporttest::AddSceneContent(model);
            // The off-screen export draws no model axes; the window would.
            model.GetRenderingOptions()->SetDisplayMorrelAxes(false);

            orlend::scenes::CCamera first(CPoint3d(-6, -10, 10), CPoint3d(4, 4, 2),
                                          CVector3d(0, 0, 1));
            first.SetPerspective(true);
            first.SetFieldOfView(40.0);
            orlend::scenes::CCamera second(CPoint3d(20, -8, 6), CPoint3d(4, 5, 1),
                                           CVector3d(0, 0, 1));
            second.SetPerspective(true);
            second.SetFieldOfView(45.0);
            AddScene(model, u"Overview", first, false);
            AddScene(model, u"Sun", second, true);
            model.SetCamera(first);
            return true;
        });
}

} // namespace e2etest
