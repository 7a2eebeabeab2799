// A loaded model drawn through the scene graph looks as the view's own drawing draws it: each
// model is rendered off screen twice by the bitmap view of the export, once with the frames
// through the scene graph and once through the stage tree on the view's legacy drawing, and
// the two pictures agree within 2 per channel on 99.5 % of the pixels, a one-pixel band along
// edges left out (lines and silhouettes rasterise on either side of a tie differently by the
// two paths). Edges are off: what is compared is the faces' drawing. With
// TARVIO_SCENE_PICTURES naming a folder, both pictures of each row are saved there (PPM).

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/Preferences.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "scenegraph/Scene.h"
#include "scenes/CCamera.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/kernel/TestPictures.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/scenegraph/ModelPictureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CComponent;
using orlend::model::CMaterial;
using orlend::utils::CColor;
namespace gl = orlend::render::gl;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

CMaterial* AddTexturedMaterial(CComponent& root, const char16_t* name)
{
    CMaterial material;
    material.SetName(name);
    material.SetColor(CColor(200, 200, 200, 255));
    material.SetTexture(
        new orlend::model::CTexture(u"checker.png", kerneltest::CheckerPicture(), 2.0, 2.0));
    material.SetType(CMaterial::kTexture);
    auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
    CMaterial* added = materials->AddMaterial(&material, false);
    // The manager holds a copy: the picture of this one ends here.
    material.SetTexture(nullptr);
    return added;
}

struct ModelRow
{
    const char* name;
    std::function<void(orlend::model::CTarvioModel&)> build;
    // The bitmap view's display flags (appearance/DisplayOverride.h).
    uint32_t renderFlags = 0;
};

// The export keeps the view's decorations, the edit context among them.
constexpr uint32_t kKeepViewDecorations = 0x100;

// An upright textured wall behind a floor slab.
void TexturedFace(orlend::model::CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    AddBox(root, CPoint3d(-4, -4, -1), CPoint3d(4, 4, 0));
    kerneltest::Topology wall;
    orlend::model::CFace* face = kerneltest::BuildPolygonFace(
        wall, {CPoint3d(-4, 3, 0), CPoint3d(4, 3, 0), CPoint3d(4, 3, 5), CPoint3d(-4, 3, 5)}, {},
        CVector3d(0, -1, 0));
    for (orlend::model::CEdge* edge : wall.edges)
    {
        root.Add(edge);
    }
    root.Add(face);
    wall.faces.clear();
    wall.edges.clear();
    face->SetMaterial(AddTexturedMaterial(root, u"Checker"));
}

// A hidden instance shown with hidden geometry drawn: stippled.
void HiddenStippledInstance(orlend::model::CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    AddBox(root, CPoint3d(-4, -4, -1), CPoint3d(4, 4, 0));
    orlend::model::CComponentDefinition* box =
        orlend::model::CComponentDefinition::Create(u"Box", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(box, false);
    AddBox(*box, CPoint3d(-2, -2, 0), CPoint3d(2, 2, 3));
    orlend::model::CComponentInstance* instance = box->NewInstance();
    root.Add(instance);
    instance->SetHidden(true);
    model.GetRenderingOptions()->SetDrawHidden(true);
}

// An instance of an upright pane painted in a blue glass: its face, without a material of
// its own, takes the instance's translucent material and shows the floor behind it. (One
// layer of glass: where translucent faces overlap, the legacy drawing writes depth for them
// in the default transparency mode and keeps whichever comes first, the scene blends both.)
void TranslucentMaterial(orlend::model::CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    AddBox(root, CPoint3d(-4, -4, -1), CPoint3d(4, 4, 0));
    orlend::model::CComponentDefinition* pane =
        orlend::model::CComponentDefinition::Create(u"Glass", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(pane, false);
    kerneltest::Topology glass;
    kerneltest::BuildPolygonFace(
        glass, {CPoint3d(-3, 0, 0), CPoint3d(3, 0, 0), CPoint3d(3, 0, 4), CPoint3d(-3, 0, 4)}, {},
        CVector3d(0, -1, 0));
    kerneltest::MoveInto(*pane, glass);
    orlend::model::CComponentInstance* instance = pane->NewInstance();
    root.Add(instance);
    CMaterial blue;
    blue.SetName(u"Glass");
    blue.SetColor(CColor(40, 90, 220, 255));
    blue.SetAlpha(0.5);
    blue.SetUseAlpha(true);
    auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
    instance->SetMaterial(materials->AddMaterial(&blue, false));
}

// One of two instances of a box opened for editing, with the edit context shown: the floor
// outside and the other instance faded.
void FadedEditContext(orlend::model::CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    AddBox(root, CPoint3d(-4, -4, -1), CPoint3d(4, 4, 0));
    orlend::model::CComponentDefinition* box =
        orlend::model::CComponentDefinition::Create(u"Box", orlend::model::kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(box, false);
    AddBox(*box, CPoint3d(0, 0, 0), CPoint3d(2, 2, 3));
    orlend::model::CComponentInstance* edited = box->NewInstance();
    edited->SetTransformation(orlend::geometry::CTransformation(CVector3d(-3, -2, 0)));
    root.Add(edited);
    orlend::model::CComponentInstance* other = box->NewInstance();
    other->SetTransformation(orlend::geometry::CTransformation(CVector3d(1, 0, 0)));
    root.Add(other);
    model.PushEditPath(edited);
    model.GetRenderingOptions()->SetDisplayEditContext(true);
}

const ModelRow kModelRows[] = {
    {"TexturedFace", TexturedFace},
    {"HiddenStippledInstance", HiddenStippledInstance},
    {"TranslucentMaterial", TranslucentMaterial},
    {"FadedEditContext", FadedEditContext, kKeepViewDecorations},
    // An export without the view's decorations shows no edit context: nothing is faded.
    {"EditContextNotShown", FadedEditContext},
};

class ThroughTheScene : public testing::TestWithParam<ModelRow>
{
protected:
    void SetUp() override
    {
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(true);
        orlend::model::InitializeModelKernel();
        // The engine's classes and the run-time fields of the shader library, as the program
        // starts them.
        orlend::render::StartEngine();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        {
            const orlend::model::UndoRecordingSuspender suspender;
            GetParam().build(*m_model);
        }
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetBackgroundColor(CColor(235, 240, 250, 255));
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetDisplayMorrelAxes(false);
        options->SetRenderMode(2);
        options->SetTexture(true);
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
        options->SetDrawDepthQue(false);
        options->SetDrawLineEnds(false);
        options->SetExtendLines(false);
        m_model->GetShadowInfo()->SetDisplayShadows(false);
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        m_source->SetViewportSize(0, 0, kWidth, kHeight);
        orlend::scenes::CCamera camera(CPoint3d(-7, -11, 9), CPoint3d(0, 0, 1), CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        m_source->SetCamera(camera, 0.0);
    }
    void TearDown() override
    {
        tarvio::graphics::Scene::SetFramesThroughGraph(true);
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    std::vector<uint8_t> Render(bool throughGraph)
    {
        tarvio::graphics::Scene::SetFramesThroughGraph(throughGraph);
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        orlend::shadows::CRenderBitmapView view(true, m_source.get(), 24, 8, false);
        view.SetUseBorder(false);
        EXPECT_TRUE(view.Render(kWidth, kHeight, 4, 0, 0, gl::kRGBA, gl::kUnsignedByte, true, 72.0f,
                                1.0f, pixels.data(), static_cast<int>(GetParam().renderFlags)));
        return pixels;
    }

    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
};

// The RGBA picture, bottom row first, as a PPM.
void SavePicture(const std::vector<uint8_t>& rgba, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        std::fwrite(&rgba[i], 1, 3, file);
    }
    std::fclose(file);
}

TEST_P(ThroughTheScene, LooksAsTheViewsOwnDrawingWithinTwo)
{
    const std::vector<uint8_t> legacy = Render(false);
    const std::vector<uint8_t> scene = Render(true);
    const PictureComparison comparison(legacy, scene, kWidth, kHeight);
    if (const char* folder = std::getenv("TARVIO_SCENE_PICTURES"))
    {
        SavePicture(legacy, std::string(folder) + "/" + GetParam().name + "-legacy.ppm");
        SavePicture(scene, std::string(folder) + "/" + GetParam().name + "-scene.ppm");
    }
    int drawn = 0;
    for (size_t at = 0; at < legacy.size(); at += 4)
    {
        drawn += std::abs(int(legacy[at]) - 235) + std::abs(int(legacy[at + 2]) - 250) > 16;
    }
    const int compared = comparison.Compared();
    const int beyond = comparison.Beyond(2);
    EXPECT_GT(drawn, kWidth * kHeight / 5) << "the model covers a good part of the picture";
    EXPECT_GT(compared, kWidth * kHeight * 3 / 4);
    EXPECT_LE(beyond, compared / 200) << beyond << " of " << compared << " pixels differ by more "
                                      << "than 2";
}

INSTANTIATE_TEST_SUITE_P(Rows, ThroughTheScene, ::testing::ValuesIn(kModelRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
