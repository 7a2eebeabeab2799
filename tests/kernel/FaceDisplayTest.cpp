// Face display and picking against the recording view and pick helper: side choice, side
// colours and alphas, the state set up around the fill and undone after it, wireframe and
// highlighted faces, ray intersection and window picks.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CLineInterval.h"
#include "imageutils/ImageRep.h"
#include "kernel/CFace.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using orlend::geometry::CLineInterval;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CFace;
using orlend::model::CMaterial;

class FaceDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 2));
        camera.SetEyeDirectionUp(CPoint3d(1, 1, 10), CVector3d(0, 0, -1), CVector3d(0, 1, 0));
        camera.SetPerspective(false);
        view.answers.renderingOptions = &options;
        view.answers.camera = &camera;
        options.SetRenderMode(2);
        options.SetModelTransparency(false);
        options.SetMaterialTransparency(false);
        options.SetTransparencySort(0);
        material.SetColor(orlend::utils::CColor(10, 20, 30, 255));
        material.SetUseAlpha(true);
        material.SetAlpha(0.5);
    }

    kerneltest::Topology topology;
    CFace* face = nullptr;
    orlend::appearance::CRenderingOptions options;
    orlend::scenes::CCamera camera;
    tarvio::testing::FakeModelView view;
    CMaterial material;
};

TEST_F(FaceDisplayTest, SideAlphasInXRayAndWithMaterialTransparency)
{
    view.answers.defaultMaterial = &material;
    orlend::utils::CColor color;
    options.SetModelTransparency(true);
    face->GetSideColor(color, &view, true);
    EXPECT_EQ(color.GetAlpha(), 63);
    EXPECT_EQ(color.GetRed(), 10);
    options.SetModelTransparency(false);
    options.SetMaterialTransparency(true);
    face->GetSideColor(color, &view, true);
    EXPECT_EQ(color.GetAlpha(), 127);
    // A material alpha outside 0..1 is clamped instead of wrapping.
    material.SetAlpha(1.7);
    face->GetSideColor(color, &view, true);
    EXPECT_EQ(color.GetAlpha(), 0);
    material.SetAlpha(-1.0);
    face->GetSideColor(color, &view, true);
    EXPECT_EQ(color.GetAlpha(), 255);
}

TEST_F(FaceDisplayTest, SideFacingAndHiddenLineColours)
{
    EXPECT_TRUE(face->IsFrontFacing(&view));
    camera.SetEyeDirectionUp(CPoint3d(1, 1, -10), CVector3d(0, 0, 1), CVector3d(0, 1, 0));
    EXPECT_FALSE(face->IsFrontFacing(&view));
    camera.SetEyeDirectionUp(CPoint3d(-10, 1, 0), CVector3d(1, 0, 0), CVector3d(0, 0, 1));
    EXPECT_FALSE(face->IsFrontFacing(&view)); // edge-on counts as back-facing

    options.SetBackgroundColor(orlend::utils::CColor(200, 201, 202, 255));
    options.SetRenderMode(1);
    orlend::utils::CColor color;
    face->GetSideColor(color, &view, true);
    EXPECT_EQ(color.GetRed(), 200);
    options.SetRenderMode(0);
    EXPECT_FALSE(face->IsShownInView(&view));
    face->SetSelected(true);
    EXPECT_TRUE(face->IsShownInView(&view));
}

TEST_F(FaceDisplayTest, DepthWritesFollowTheDepthModeAndEveryChangeIsUndone)
{
    material.SetUseAlpha(false);
    options.SetTransparencySort(2);
    view.MarkBalanced();
    face->Draw(&view);
    // Without a material: depth writes off for the fill, then on again.
    EXPECT_EQ(view.Helper().CountCalls("SetDepthMask"), 2);
    view.answers.defaultMaterial = &material;
    view.Helper().ClearCalls();
    face->Draw(&view);
    EXPECT_EQ(view.Helper().CountCalls("SetDepthMask"), 0); // opaque: depth writes stay on
    options.SetModelTransparency(true);
    face->SetHidden(true);
    options.SetDrawHidden(true);
    face->Draw(&view);
    EXPECT_EQ(view.Helper().CountCalls("SetDepthMask"), 2);
    EXPECT_TRUE(view.Helper().GetDepthMask());
    EXPECT_EQ(view.Helper().GetPolygonStipple(), nullptr);
    EXPECT_EQ(view.Helper().CountCalls("Begin(7)"), 2);
    EXPECT_EQ(view.BalanceReport(), "");

    face->SetHidden(false);
    face->SetSelected(true);
    view.Helper().ClearCalls();
    face->Draw(&view);
    EXPECT_EQ(view.Helper().CountCalls("Begin(7)"), 2); // filled, then highlighted
    EXPECT_EQ(view.Helper().GetPolygonStipple(), nullptr);
    EXPECT_EQ(view.BalanceReport(), "");
}

TEST_F(FaceDisplayTest, RayHitsWithinTheToleranceBehindItsStart)
{
    CPoint3d hit;
    CLineInterval ray;
    ray.InitSegment(CPoint3d(1, 1, -0.0005), CPoint3d(1, 1, -5));
    EXPECT_TRUE(face->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(1, 1, -0.002), CPoint3d(1, 1, -5));
    EXPECT_FALSE(face->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(3, 1, 5), CPoint3d(3, 1, -5)); // beside the face
    EXPECT_FALSE(face->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(1, 1, 5), CPoint3d(1, 1, -5));
    ASSERT_TRUE(face->IntersectRay(ray, 1.0, hit, nullptr, true));
    EXPECT_NEAR(hit.z, 0.0, 1e-12);
    face->SetHidden(true);
    EXPECT_FALSE(face->IntersectRay(ray, 1.0, hit, nullptr, true));
}

TEST_F(FaceDisplayTest, WindowPickNeedsEveryOuterVertexInside)
{
    tarvio::testing::FakePickHelper picker;
    picker.answers.view = &view;
    picker.answers.pickMode = orlend::shadows::kPickWindow;
    picker.answers.point.queued = {1, 1, 1, 0};
    EXPECT_EQ(face->Pick(&picker), 0);
    picker.answers.point.standing = 1;
    EXPECT_EQ(face->Pick(&picker), 1);
    EXPECT_EQ(picker.Hits().size(), 1u);

    picker.answers.pickMode = orlend::shadows::kPickPoint;
    picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(1, 1, 5), CVector3d(0, 0, -1)));
    EXPECT_EQ(face->Pick(&picker), 1);
    picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(5, 5, 5), CVector3d(0, 0, -1)));
    picker.answers.point.standing = 0;
    picker.answers.segment.standing = 0;
    EXPECT_EQ(face->Pick(&picker), 0);
}

// Section planes for the clipped pick tests: each keeps the side its normal points to.
struct SectionCut
{
    explicit SectionCut(const orlend::geometry::CPlane3d& plane)
    {
        section.StorePlane(plane);
        clip.PushSectionPlane(&section);
    }
    orlend::model::CSectionPlane section;
    orlend::model::CSectionClipPlanes clip;
};

TEST_F(FaceDisplayTest, ClippedPicksTestWhatTheSectionKeeps)
{
    using orlend::geometry::CPlane3d;
    auto picker = std::make_unique<tarvio::testing::FakePickHelper>();
    const auto pickWith = [&](SectionCut& cut, int mode)
    {
        picker = std::make_unique<tarvio::testing::FakePickHelper>();
        picker->answers.view = &view;
        picker->answers.pickMode = mode;
        picker->InstallClipPlanes(&cut.clip);
        picker->SetPickRay(orlend::geometry::CLine3d(CPoint3d(1.5, 0, 5), CVector3d(0, 0, -1)));
        return picker.get();
    };

    // A face in a section plane, or cut away entirely, is clipped away in every mode.
    SectionCut inPlane(CPlane3d(0, 0, -1, 0));
    SectionCut beyond(CPlane3d(1, 0, 0, -3));
    for (SectionCut* cut : {&inPlane, &beyond})
    {
        EXPECT_EQ(face->PickBoundary(pickWith(*cut, orlend::shadows::kPickPoint)), 2);
        EXPECT_EQ(face->Pick(pickWith(*cut, orlend::shadows::kPickWindow)), 2);
        EXPECT_TRUE(picker->Hits().empty());
    }

    // Keeping x >= 1: only the kept corners are window-tested, every one must pass.
    SectionCut half(CPlane3d(1, 0, 0, -1));
    auto* window = pickWith(half, orlend::shadows::kPickWindow);
    window->answers.point.standing = 1;
    EXPECT_EQ(face->Pick(window), 1);
    ASSERT_EQ(window->Hits().size(), 1u);
    EXPECT_EQ(window->Hits()[0].entity, face);
    int tested = 0;
    for (const std::string& test : window->Tests())
    {
        if (test.rfind("TestPoint", 0) == 0)
        {
            ++tested;
            EXPECT_EQ(test.find("TestPoint(0 "), std::string::npos) << test;
        }
    }
    EXPECT_EQ(tested, 4);
    window = pickWith(half, orlend::shadows::kPickWindow);
    window->answers.point.queued = {1, 0};
    window->answers.point.standing = 1;
    EXPECT_EQ(face->Pick(window), 0);
    EXPECT_TRUE(window->Hits().empty());

    // Boundary: a kept corner that passes is hit as the face's element there; the corner
    // inserted on the section line lies on an edge of the face.
    auto* boundary = pickWith(half, orlend::shadows::kPickPoint);
    boundary->answers.point.standing = 1;
    EXPECT_EQ(face->PickBoundary(boundary), 1);
    ASSERT_EQ(boundary->Hits().size(), 1u);
    EXPECT_NE(boundary->Hits()[0].entity, face);

    // No corner passes: the kept edge pieces are tested, never the cut along the section
    // line; the one that passes is hit where it comes nearest the pick ray.
    boundary = pickWith(half, orlend::shadows::kPickPoint);
    EXPECT_EQ(face->PickBoundary(boundary), 0);
    std::vector<std::string> segments;
    for (const std::string& test : boundary->Tests())
    {
        if (test.rfind("TestSegment", 0) == 0)
        {
            segments.push_back(test);
        }
    }
    ASSERT_EQ(segments.size(), 3u);
    for (const std::string& segment : segments)
    {
        EXPECT_EQ(segment.find("(1 0 0, 1 2 0)"), std::string::npos) << segment;
        EXPECT_EQ(segment.find("(1 2 0, 1 0 0)"), std::string::npos) << segment;
    }
    boundary = pickWith(half, orlend::shadows::kPickPoint);
    boundary->answers.segment.standing = 1;
    EXPECT_EQ(face->PickBoundary(boundary), 1);
    ASSERT_EQ(boundary->Hits().size(), 1u);
    ASSERT_NE(boundary->Hits()[0].entity, nullptr);
    EXPECT_EQ(boundary->Hits()[0].entity->GetEntityType(), orlend::model::etEdge);

    // A section that keeps the whole face leaves the unclipped tests: all four corners.
    SectionCut keepsAll(CPlane3d(1, 0, 0, 1));
    window = pickWith(keepsAll, orlend::shadows::kPickWindow);
    window->answers.point.standing = 1;
    EXPECT_EQ(face->Pick(window), 1);
    EXPECT_NE(std::find(window->Tests().begin(), window->Tests().end(), "TestPoint(0 0 0)"),
              window->Tests().end());
}

} // namespace

namespace
{

TEST_F(FaceDisplayTest, VisibleSideMaterialOcclusionAndSoftEdges)
{
    CMaterial back;
    face->SetBackMaterial(&back);
    EXPECT_EQ(face->GetDisplayMaterial(&view), nullptr); // front side, no material, no default
    camera.SetEyeDirectionUp(CPoint3d(1, 1, -10), CVector3d(0, 0, 1), CVector3d(0, 1, 0));
    EXPECT_EQ(face->GetDisplayMaterial(&view), &back);
    face->SetBackMaterial(nullptr);

    EXPECT_TRUE(orlend::model::FacesOccludeInView(&view));
    options.SetModelTransparency(true);
    EXPECT_FALSE(orlend::model::FacesOccludeInView(&view));
    EXPECT_FALSE(orlend::model::FacesOccludeInView(nullptr));

    EXPECT_FALSE(face->HasSharedSoftEdge()); // soft edges of a lone face have one use
    view.Helper().ClearCalls();
    face->DrawFillIfShown(&view, 1);
    EXPECT_EQ(view.Helper().CountCalls("Begin(7)"), 1);
}

} // namespace

namespace
{

using orlend::model::TextureSide;

// A face whose default material has a 2 x 2 texture picture, drawn shaded with textures on.
class FaceTextureTest : public FaceDisplayTest
{
protected:
    void SetUp() override
    {
        FaceDisplayTest::SetUp();
        auto* dib = new CDib;
        auto image = std::make_unique<orlend::imageutils::ImageRep>();
        ASSERT_TRUE(image->Create(2, 2, orlend::imageutils::ImageRep::kPixelRGB));
        ASSERT_TRUE(dib->SetImageRep(image.release()));
        material.SetUseAlpha(false);
        material.SetTexture(new orlend::model::CTexture(u"t", dib, 1, 1));
        material.SetType(CMaterial::kTexture);
        view.answers.defaultMaterial = &material;
        options.SetTexture(true);
    }
    void TearDown() override { material.DropTexture(false); }

    int Count(const std::string& prefix) { return view.Helper().CountCalls(prefix); }
};

TEST_F(FaceTextureTest, TexturedFaceBindsItsTextureAndUndoesIt)
{
    view.MarkBalanced();
    face->Draw(&view);
    EXPECT_EQ(view.CountCalls("SetMaterialColors(1028, 255 255 255 255)"), 1);
    EXPECT_EQ(Count("CreateTexture"), 1);
    EXPECT_EQ(Count("BindTexture"), 2); // bound for the fill, unbound after it
    EXPECT_EQ(Count("BindTexture(0)"), 1);
    EXPECT_EQ(Count("EnableTextureGeneration"), 1);
    EXPECT_EQ(Count("DisableTextureGeneration"), 1);
    EXPECT_EQ(Count("MultMatrix"), 0); // no placement: only the texture's own scaling
    EXPECT_EQ(Count("Begin(7)"), 1);
    EXPECT_FALSE(view.Helper().IsTexture2DEnabled());
    EXPECT_EQ(view.BalanceReport(), "");

    // A placed side multiplies its placement onto a texture matrix of its own.
    TextureSide side;
    side.SetTransformation(orlend::geometry::CTransformation2d());
    face->SetSideTextureCoords(true, side);
    view.Helper().ClearCalls();
    face->Draw(&view);
    EXPECT_EQ(Count("PushMatrix(5890)"), 2);
    EXPECT_EQ(Count("MultMatrix(5890)"), 1);
    EXPECT_EQ(Count("PopMatrix(5890)"), 2);
    EXPECT_EQ(view.BalanceReport(), "");
    EXPECT_EQ(face->ApplyTextureState(&view, true, &material),
              CFace::kStateTexture | CFace::kStateTextureMatrix);
    face->RestoreFaceState(&view.Helper(), CFace::kStateTexture | CFace::kStateTextureMatrix,
                           &material);
    view.SetLightingEnabled(false); // the texture state lights the face; Draw restores it
    EXPECT_EQ(view.BalanceReport(), "");
}

TEST_F(FaceTextureTest, NoTextureWhereTheViewOrOptionsForbidIt)
{
    struct Row
    {
        const char* name;
        int renderMode;
        bool texture;
        uint32_t detailFlags;
        bool plainColour;
        int purpose;
    };
    const Row rows[] = {
        {"TextureOptionOff", 2, false, 511, false, 0},
        {"HiddenLine", 1, true, 511, false, 0},
        {"Monochrome", 5, true, 511, false, 0},
        {"DetailWithoutTextures", 2, true, 511 & ~0x2u, false, 0},
        {"PlainColourEdit", 2, true, 511, true, 0},
        {"EntityIds", 2, true, 511, false, orlend::render::kDrawEntityIds},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        options.SetRenderMode(row.renderMode);
        options.SetTexture(row.texture);
        view.answers.detailFlags = row.detailFlags;
        view.answers.plainColorEditMode = row.plainColour;
        view.answers.drawingPurpose = row.purpose;
        view.Helper().ClearCalls();
        view.MarkBalanced();
        face->Draw(&view);
        EXPECT_EQ(Count("BindTexture"), 0);
        EXPECT_EQ(Count("EnableTextureGeneration"), 0);
        EXPECT_EQ(face->ApplyTextureState(&view, true, &material), 0u);
        EXPECT_EQ(view.BalanceReport(), "");
    }
}

} // namespace

namespace
{

TEST_F(FaceDisplayTest, DepthRangeOfTheFaceInsideTheAperture)
{
    // A square rising one in z for each one in y, seen from above.
    CFace* tilted = kerneltest::BuildPolygonFace(
        topology, {CPoint3d(0, 0, 0), CPoint3d(2, 0, 0), CPoint3d(2, 2, 2), CPoint3d(0, 2, 2)}, {},
        CVector3d(0, -1, 1));
    tarvio::testing::FakePickHelper picker;
    picker.answers.view = &view;
    picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(1, 1, 5), CVector3d(0, 0, -1)));
    struct Row
    {
        const char* name;
        double x;
        double pixelSize; // the aperture reaches three pixels to each side
        double nearDepth;
        double farDepth;
    };
    const Row rows[] = {
        {"CornersOnTheFace", 1.0, 0.1, 8.7, 9.3},
        {"FaceInsideTheAperture", 1.0, 1.0, 8.0, 10.0}, // from the vertices
        {"ApertureAcrossAnEdge", 2.0, 0.1, 8.7, 9.3},   // with the edge's crossings
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        picker.answers.pixelSize = row.pixelSize;
        picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(row.x, 1, 5), CVector3d(0, 0, -1)));
        double nearDepth = 0.0;
        double farDepth = 0.0;
        ASSERT_TRUE(tilted->GetDepthRange(&picker, nearDepth, farDepth));
        EXPECT_NEAR(nearDepth, row.nearDepth, 1e-9);
        EXPECT_NEAR(farDepth, row.farDepth, 1e-9);
    }
    // A face behind the camera has no depth range.
    camera.SetEyeDirectionUp(CPoint3d(1, 1, -5), CVector3d(0, 0, -1), CVector3d(0, 1, 0));
    double nearDepth = 0.0;
    double farDepth = 0.0;
    EXPECT_FALSE(tilted->GetDepthRange(&picker, nearDepth, farDepth));
}

} // namespace
