// Images: placement and the normalised transformation against the generator's values, the
// accessors through the image face, resizing (also without a usable texture), the file form
// that normalises and drops an own material, drawing with forced options restored and the
// polygon offset by facing, the depth range, the frame's hidden flag, finding and making the
// material of an exploded picture, and the definition kind that places images.

#include "annotations/ModelComponentHooks.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CEntitySet.h"
#include "components/CImage.h"
#include "components/ComponentServices.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/CMaterialManager.h"
#include "model/UndoRecording.h"
#include "scenes/CCamera.h"
#include "tests/components/SectionTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace orlend::model;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;

// Counts "EntityChanged" posts for one entity.
struct ChangeCounter : orlend::IObserver
{
    const CEntity* watched = nullptr;
    int changes = 0;
    // Compares addresses only. The name is ignored because the counter is registered for a single
    // notification.
    void OnNotification(const char*, void* data) override { changes += data == watched ? 1 : 0; }
};

class ImageTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // Real managers in the root, so that materials are the model's.
        InstallComponentServices();
        m_model->SetRootComponent(new CComponent);
        m_manager = dynamic_cast<CMaterialManager*>(Root().GetMaterialManager());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // manager without checking it.
        ASSERT_NE(m_manager, nullptr);
        m_view.answers.renderingOptions = &m_options;
        m_definition = Definition(u"Picture");
        // Has to come before NewInstance below: the kind decides that the instance made is an
        // image, and the static_cast there does not check it.
        m_definition->SetKind(kDefinitionImage);
        std::array<CVertex*, 4> vertices{};
        // The corners run anticlockwise seen from +z, which agrees with the normal (0, 0, 1) of
        // the face's plane.
        const CPoint3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            vertices[i] = new CVertex(corners[i]);
        }
        std::array<CEdge*, 4> edges{};
        for (int i = 0; i < 4; ++i)
        {
            // The index wraps round, so the fourth edge goes from corner 3 back to corner 0 and
            // closes the loop that the face is built from.
            edges[i] = new CEdge(vertices[i], vertices[(i + 1) % 4], false);
            m_definition->Add(edges[i]);
        }
        m_face = new CFace(4, edges.data(), CPlane3d(0, 0, 1, 0));
        m_definition->Add(m_face);
        m_image = static_cast<CImage*>(m_definition->NewInstance());
        Root().Add(m_image);
    }

    void TearDown() override
    {
        // The face lets go of its material while face and material both still exist; the base
        // class takes the model down right after this.
        m_face->SetMaterial(nullptr);
        ComponentFixture::TearDown();
        // These hooks are static and would carry over into the next test. They are cleared after
        // the model is gone, so they remain in place while it is taken down.
        CDrawingElement::SetModelLookups(nullptr, nullptr, nullptr);
        CDrawingElement::SetManagerLookups(nullptr, nullptr);
        orlend::annotations::SetModelContainersLister(nullptr);
        orlend::annotations::SetRootComponentGLReleaser(nullptr);
        CImage::SetTextureMappingMaker(nullptr);
    }

    // A textured material of the face, width 64 and height 32, in a manager of its own.
    CMaterial* Texture(double width, double height, const char16_t* file = u"pics/Photo.png")
    {
        if (m_picture == nullptr)
        {
            m_picture = new CDib;
        }
        auto* material = new CMaterial;
        material->SetName(u"Photo");
        material->SetType(CMaterial::kColorizedTexture);
        material->SetTexture(new CTexture(file, m_picture, width, height));
        m_manager->Add(material);
        m_face->SetMaterial(material);
        return material;
    }

    UndoRecordingSuspender m_noUndo;
    CRenderingOptions m_options;
    // The camera the view answers with, for the tests that give it one.
    orlend::scenes::CCamera m_camera;
    FakeModelView m_view;
    CComponentDefinition* m_definition = nullptr;
    CFace* m_face = nullptr;
    CImage* m_image = nullptr;
    CMaterialManager* m_manager = nullptr;
    CDib* m_picture = nullptr;
};

std::vector<std::vector<double>> ReadRows(const std::string& kind)
{
    return componenttest::ReadFixtureRows("components/image_placement.txt", kind);
}

// Needs twelve numbers at `expected`: nine matrix elements, then the three coordinates of the
// origin.
void ExpectTransformation(const CTransformation& t, const double* expected, const char* what)
{
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(t.GetMatrix()[i], expected[i], 1e-9) << what << " m" << i;
    }
    const CPoint3d origin = t.GetOrigin();
    EXPECT_TRUE(origin.IsEqual(CPoint3d(expected[9], expected[10], expected[11]), 1e-9)) << what;
}

TEST_F(ImageTest, PlacementMatchesTheReference)
{
    const auto rows = ReadRows("place");
    // A missing or shortened file would otherwise let the loop pass without checking anything.
    ASSERT_EQ(rows.size(), 30u);
    for (const auto& row : rows)
    {
        ASSERT_EQ(row.size(), 21u);
        const CPoint3d origin(row[0], row[1], row[2]);
        const CUnitVector3d normal(CVector3d(row[3], row[4], row[5]));
        // A row holds the origin, the normal, the rotation and the two scales, then the twelve
        // expected numbers from index 9 on. One image serves for all the rows, so each placement
        // also has to replace the one before it completely.
        m_image->SetPlacement(origin, normal, row[6], row[7], row[8]);
        ExpectTransformation(m_image->GetTransformation(), &row[9], "place");
        // The placement is read back through the accessors, so they have to undo what SetPlacement
        // did, for the rotation as well as the scales.
        EXPECT_TRUE(m_image->GetOrigin().IsEqual(origin, 1e-9));
        EXPECT_TRUE(CVector3d(m_image->GetNormal()).IsEqual(CVector3d(normal), 1e-9));
        EXPECT_NEAR(m_image->GetXScale(), row[7], 1e-9);
        EXPECT_NEAR(m_image->GetYScale(), row[8], 1e-9);
        EXPECT_NEAR(m_image->GetRotation(), row[6], 1e-9);
        // An image is flat: it has two scales, and the one along its normal stays 1.
        EXPECT_NEAR(m_image->GetTransformation().ZScale(), 1.0, 1e-12);
    }
}

TEST_F(ImageTest, NormalizedTransformationsMatchTheReference)
{
    const auto rows = ReadRows("normalize");
    ASSERT_EQ(rows.size(), 30u);
    for (const auto& row : rows)
    {
        ASSERT_EQ(row.size(), 24u);
        double values[13];
        for (int i = 0; i < 12; ++i)
        {
            values[i] = row[i];
        }
        // The file gives twelve numbers for the stored transformation, but SetValues takes
        // thirteen; the last one is 1 for each row.
        values[12] = 1.0;
        CTransformation stored;
        stored.SetValues(values);
        m_image->SetTransformation(stored);
        // The image does not keep the transformation as it was set. The second half of the row is
        // the normalised form that it should give back.
        ExpectTransformation(m_image->GetTransformation(), &row[12], "normalize");
    }
}

TEST_F(ImageTest, AccessorsReachThePictureThroughTheFace)
{
    EXPECT_EQ(m_image->GetImageFace(), m_face);
    EXPECT_EQ(m_image->GetFileName(), u"");
    // Without a material on the face there is no texture size to scale, and the width is 0.
    EXPECT_EQ(m_image->GetWidth(), 0);
    EXPECT_FALSE(m_image->CastsShadows());
    CMaterial* material = Texture(64, 32);
    EXPECT_EQ(m_image->GetImageMaterial(), material);
    EXPECT_EQ(m_image->GetFileName(), u"pics/Photo.png");
    m_image->SetPlacement(CPoint3d(), CUnitVector3d(CVector3d(0, 0, 1)), 0.0, 2.5, 0.5);
    // The size is the texture's size times the scale of the placement: 64 * 2.5 = 160 and 32 * 0.5
    // = 16.
    EXPECT_EQ(m_image->GetWidth(), 160);
    EXPECT_EQ(m_image->GetHeight(), 16);
    // Images never keep a material of their own.
    m_image->SetMaterial(material);
    EXPECT_EQ(m_image->GetMaterial(), nullptr);

    EXPECT_FALSE(m_image->IsFrameHidden());
    m_image->SetFrameHidden(true);
    EXPECT_TRUE(m_image->IsFrameHidden());
    // The frame consists of the edges in the definition. Hiding it therefore marks all four of
    // them, and not just the image.
    int hidden = 0;
    for (int i = 0; i < m_definition->GetCount(); ++i)
    {
        auto* edge = dynamic_cast<CEdge*>(m_definition->GetAt(i));
        // The cast gives null for the face, which the definition holds as well, so it is left out
        // of the count.
        hidden += edge != nullptr && edge->HasHiddenFlag() ? 1 : 0;
    }
    EXPECT_EQ(hidden, 4);
}

TEST_F(ImageTest, ResizingNeedsAUsableTexture)
{
    ChangeCounter counter;
    counter.watched = m_image;
    GetNotificationCenter().AddObserver("EntityChanged", &counter);
    // No texture: nothing to divide by, nothing changes.
    m_image->SetSize(100, 50);
    EXPECT_EQ(counter.changes, 0);
    // A texture only 0.5 wide is refused like a missing one: the size stays as it is and no change
    // is posted.
    Texture(0.5, 32);
    m_image->SetSize(100, 50);
    EXPECT_EQ(counter.changes, 0);
    EXPECT_NEAR(m_image->GetXScale(), 1.0, 1e-12);

    Texture(64, 32);
    m_image->SetSize(128, 16);
    // The number of posts is left open; what matters is that observers hear of the new size.
    EXPECT_GT(counter.changes, 0);
    // The new scale is the wanted size divided by the texture's size: 128 / 64 = 2 and 16 / 32 =
    // 0.5.
    EXPECT_NEAR(m_image->GetXScale(), 2.0, 1e-12);
    EXPECT_NEAR(m_image->GetYScale(), 0.5, 1e-12);
    counter.changes = 0;
    // Differs from the present width by 0.0005, which counts as the same size and so posts
    // nothing.
    m_image->SetSize(128.0005, 16);
    EXPECT_EQ(counter.changes, 0);
    // The notification centre holds a pointer to this local counter, so it has to be removed
    // before the test returns.
    GetNotificationCenter().RemoveObserver(&counter);
}

TEST_F(ImageTest, ReadingNormalizesAndDropsAnOwnMaterial)
{
    // The bytes are written by a plain instance, since an image would neither keep the material
    // nor the scale of 5 along z. The reader below takes them as an image.
    CComponentInstance stored;
    auto* material = new CMaterial;
    stored.SetMaterial(material);
    stored.SetTransformation(CTransformation::Scaling(2, 3, 5));
    const auto bytes = sectiontest::WrittenFor(stored, kCurrentSaveVersion);
    // The bytes are already written, so the instance can let go of the material before it is
    // deleted.
    stored.SetMaterial(nullptr);
    delete material;

    CImage read;
    std::vector<CMaterial*> made;
    sectiontest::ReadAs(read, bytes, "CImage", 1,
                        [&](orlend::mfc::CArchive& archive)
                        { made = kerneltest::LoadedObjectsOf<CMaterial>(archive); });
    // The file has the scales 2, 3 and 5. Reading brings the one along the normal to 1 and leaves
    // the 2 along x as it was.
    EXPECT_NEAR(read.GetTransformation().ZScale(), 1.0, 1e-12);
    EXPECT_NEAR(read.GetXScale(), 2.0, 1e-12);
    EXPECT_TRUE(CVector3d(read.GetNormal()).IsEqual(CVector3d(0, 0, 1), 1e-12));
    EXPECT_EQ(read.GetMaterial(), nullptr);
    // The dropped material is the file's: its material list would own it, so the test frees it.
    ASSERT_EQ(made.size(), 1u);
    // A count of 0 shows that the image really released the material, so deleting it leaves no
    // user behind.
    EXPECT_EQ(made[0]->GetUseCount(), 0);
    delete made[0];
}

TEST_F(ImageTest, DrawingForcesOptionsAndRestoresThem)
{
    // For each option the rows hold at least two different values. A draw that put back fixed
    // defaults, and not the values it found, would fail in one of them.
    const struct
    {
        int purpose;
        bool texture, byLayer, silhouettes;
        int renderMode, edgeMode;
    } rows[] = {
        {0, false, true, true, 1, 3},
        {0, true, false, false, 2, 0},
        {1, true, true, false, 4, 1},
    };
    for (const auto& row : rows)
    {
        m_options.SetTexture(row.texture);
        m_options.SetDisplayColorByLayer(row.byLayer);
        m_options.SetDrawSilhouettes(row.silhouettes);
        m_options.SetRenderMode(row.renderMode);
        m_options.SetEdgeDisplayMode(row.edgeMode);
        m_view.answers.drawingPurpose = row.purpose;
        // Taken anew for each row, so a difference is reported for the row that caused it.
        m_view.MarkBalanced();
        m_view.ClearCalls();
        const bool lighting = m_view.Helper().IsLightingEnabled();
        m_image->Draw(&m_view);
        // Lighting is set for the picture, not pushed.
        m_view.Helper().SetLightingEnabled(lighting);
        EXPECT_EQ(m_options.GetTexture(), row.texture);
        EXPECT_EQ(m_options.GetDisplayColorByLayer(), row.byLayer);
        EXPECT_EQ(m_options.GetDrawSilhouettes(), row.silhouettes);
        EXPECT_EQ(m_options.GetRenderMode(), row.renderMode);
        EXPECT_EQ(m_options.GetEdgeDisplayMode(), row.edgeMode);
        EXPECT_EQ(m_view.BalanceReport(), "");
        // The picture's own lighting comes first; the definition's faces set theirs after it.
        ASSERT_FALSE(m_view.Calls().empty());
        EXPECT_EQ(m_view.Calls().front(),
                  row.purpose == 1 ? "SetLightingEnabled(off)" : "SetLightingEnabled(on)");
    }
}

TEST_F(ImageTest, PolygonOffsetByFacing)
{
    // The view's eye above the image (front) or below it (back), a parallel camera looking
    // straight at it.
    const struct
    {
        CVector3d direction;
        const char* offset;
        bool inFront;
    } rows[] = {
        {CVector3d(0, 0, -1), "PushPolygonOffset(on, 2, 2)", false},
        {CVector3d(0, 0, 1), "PushPolygonOffset(on, -1.5, -1.5)", true},
    };
    m_camera.SetPerspective(false);
    m_view.answers.camera = &m_camera;
    for (const auto& row : rows)
    {
        // The eye is set back by 10 against the viewing direction: (0, 0, -1) puts it at (0, 0,
        // 10), and (0, 0, 1) at (0, 0, -10).
        m_view.ResetOriginAndNormal(CPoint3d(0, 0, 0) - row.direction * 10.0, row.direction);
        m_view.ClearCalls();
        m_image->Draw(&m_view);
        EXPECT_EQ(m_view.CountCalls(row.offset), 1) << row.offset;
        EXPECT_EQ(m_image->IsDrawnInFront(), row.inFront);
    }
}

TEST_F(ImageTest, DepthAlongThePickRay)
{
    m_image->SetPlacement(CPoint3d(0, 0, 3), CUnitVector3d(CVector3d(0, 0, 1)), 0, 1, 1);
    FakePickHelper picker;
    picker.SetPickRay(CLine3d(CPoint3d(0.5, 0.5, 10), CVector3d(0, 0, -1)));
    double nearDistance = 0;
    double farDistance = 0;
    // The helper's ray is in the definition's coordinates here: the face lies at z = 0.
    ASSERT_TRUE(m_image->GetDepthRange(&picker, nearDistance, farDistance));
    // The placement at z = 3 does not count: from z = 10 to the face at z = 0 is 10, where model
    // coordinates would give 7.
    EXPECT_NEAR(nearDistance, 10.0, 1e-12);
    picker.SetPickRay(CLine3d(CPoint3d(0.5, 0.5, 10), CVector3d(1, 0, 0)));
    // This ray runs parallel to the face's plane and never meets it, so there is no depth.
    EXPECT_FALSE(m_image->GetDepthRange(&picker, nearDistance, farDistance));
}

TEST_F(ImageTest, MaterialsForTheExplodedPicture)
{
    // Without a material on the face there is nothing to find and nothing to copy, and both calls
    // answer null.
    EXPECT_EQ(m_image->FindMaterial(), nullptr);
    EXPECT_EQ(m_image->MakeMaterial(), nullptr);
    // The blanks around the file name are deliberate: the material has to be found in spite of
    // them.
    CMaterial* photo = Texture(64, 32, u"  C:/pictures/Photo.png ");
    EXPECT_EQ(m_image->FindMaterial(), photo);
    m_image->SetPlacement(CPoint3d(), CUnitVector3d(CVector3d(0, 0, 1)), 0, 2, 3);
    CMaterial* made = m_image->MakeMaterial();
    ASSERT_NE(made, nullptr);
    // The manager already has a material called "Photo", so the new one gets a different name that
    // still begins with it.
    EXPECT_NE(made->GetName(), u"Photo");
    EXPECT_EQ(made->GetName().rfind(u"Photo", 0), 0u);
    EXPECT_EQ(made->GetType(), photo->GetType());
    ASSERT_NE(made->GetTexture(), nullptr);
    // The scale of the placement goes into the new texture's size: 64 * 2 = 128 and 32 * 3 = 96.
    // The picture itself is shared, not copied.
    EXPECT_NEAR(made->GetTexture()->GetXScale(), 128, 1e-12);
    EXPECT_NEAR(made->GetTexture()->GetYScale(), 96, 1e-12);
    EXPECT_EQ(made->GetTexture()->GetImage(), m_picture);
    // The new material is already in the manager when it is returned, so a caller must not add it
    // again.
    EXPECT_EQ(made->GetParent(), m_manager);
}

// The mapping handed to the face texture code, per face.
std::vector<std::pair<CFace*, std::vector<double>>> g_mappings;

TEST_F(ImageTest, ExplodeLeavesATexturedFaceInTheParent)
{
    CImage::SetTextureMappingMaker(
        [](CFace* face, const double matrix[16])
        { g_mappings.emplace_back(face, std::vector<double>(matrix, matrix + 16)); });
    // The list is global and keeps its content if the test runs again in the same process.
    g_mappings.clear();
    CMaterial* photo = Texture(64, 32);
    // Three bytes for each of the 16 by 8 pixels, to match the 24 bits per pixel given below. The
    // mapping needs the size in pixels, which the empty picture does not have.
    const std::vector<uint8_t> pixels(16 * 8 * 3, 0x80);
    ASSERT_TRUE(m_picture->CreateFromPixels(16, 8, 24, pixels.data(), 1.0));
    m_image->SetPlacement(CPoint3d(5, 0, 0), CUnitVector3d(CVector3d(0, 0, 1)), 0, 2, 2);
    // A second image keeps the shared definition as it was.
    CComponentInstance* other = m_definition->NewInstance();
    Root().Add(other);
    CEntitySet entities;
    m_image->Explode(&m_view, entities);
    EXPECT_EQ(other->GetDefinition(), m_definition);
    // As the definition is shared, the exploded image gets one of its own. The other image keeps
    // the old definition, whose face still has its front material and no back material.
    EXPECT_NE(m_image->GetDefinition(), m_definition);
    EXPECT_EQ(m_face->GetMaterial(), photo);
    EXPECT_EQ(m_face->GetBackMaterial(), nullptr);
    ASSERT_EQ(g_mappings.size(), 1u);
    CFace* exploded = g_mappings[0].first;
    EXPECT_NE(exploded, m_face);
    EXPECT_EQ(exploded->GetMaterial(), photo);
    // The exploded face stands by itself and carries the picture on both sides, unlike the face in
    // the definition.
    EXPECT_EQ(exploded->GetBackMaterial(), photo);
    // Inverse(Scaling(64 / 16, 32 / 8, 1)) in column order.
    EXPECT_NEAR(g_mappings[0].second[0], 0.25, 1e-12);
    EXPECT_NEAR(g_mappings[0].second[5], 0.25, 1e-12);
    EXPECT_NEAR(g_mappings[0].second[10], 1.0, 1e-12);
    // The face ends up directly in the root, and the caller learns of it through the entity set.
    EXPECT_EQ(exploded->GetParent(), &Root());
    EXPECT_TRUE(entities.Contains(exploded));
    CImage::SetTextureMappingMaker(nullptr);
}

TEST_F(ImageTest, AnExplodedImageFaceHasItsTextureCoordinates)
{
    // The component services install the face texture maker.
    CMaterial* photo = Texture(64, 32);
    const std::vector<uint8_t> pixels(16 * 8 * 3, 0x80);
    ASSERT_TRUE(m_picture->CreateFromPixels(16, 8, 24, pixels.data(), 1.0));
    m_image->SetPlacement(CPoint3d(5, 0, 0), CUnitVector3d(CVector3d(0, 0, 1)), 0, 2, 2);
    CEntitySet entities;
    m_image->Explode(&m_view, entities);
    CFace* exploded = nullptr;
    // No substitute maker records the face here, so it is looked for among the root's own
    // entities. The face in the definition is not one of them.
    for (int32_t i = 0; i < Root().GetCount(); ++i)
    {
        if (auto* face = dynamic_cast<CFace*>(Root().GetAt(i)))
        {
            exploded = face;
        }
    }
    ASSERT_NE(exploded, nullptr);
    EXPECT_EQ(exploded->GetMaterial(), photo);
    const CFaceTextureCoords* coords = exploded->GetTextureCoords();
    ASSERT_NE(coords, nullptr);
    // Both sides get the same mapping, with the direction along +z for the back as well.
    for (const bool front : {true, false})
    {
        const TextureSide& side = coords->GetSide(front);
        // The flags are compared as a whole, so an additional flag would fail as much as a missing
        // one.
        EXPECT_EQ(side.flags, TextureSide::kHasTransformation | TextureSide::kHasDirection);
        EXPECT_TRUE(side.direction.IsEqual(CVector3d(0, 0, 1), 1e-12));
        EXPECT_TRUE(side.IsValid());
        EXPECT_TRUE(exploded->GetTextureProjection(front).hasTransformation);
    }
}

TEST_F(ImageTest, ImageDefinitionsPlaceImages)
{
    EXPECT_NE(dynamic_cast<CImage*>(m_image), nullptr);
    EXPECT_EQ(m_image->GetEntityType(), etImage);
    // The checks have to be switched on for the verdict below to come from a real check.
    SetSkipValidityChecks(false);
    EXPECT_EQ(m_image->CheckValidity(kCheckOnly, nullptr), kValid);
}

// A view whose transform push fails once, in the middle of an image draw.
class FailingView : public FakeModelView
{
public:
    bool armed = true;
    void PushTransform(const CTransformation& transform, bool applyToGL) override
    {
        if (armed)
        {
            // Cleared before the throw, so just the first push fails and later ones reach the base
            // class. The failing push is not passed on, so it leaves nothing that would have to be
            // popped.
            armed = false;
            throw std::runtime_error("no transform");
        }
        FakeModelView::PushTransform(transform, applyToGL);
    }
};

TEST_F(ImageTest, AFailingDrawStillRestoresTheOptions)
{
    FailingView view;
    // This view is not the fixture's, so it needs the options handed to it as well.
    view.answers.renderingOptions = &m_options;
    m_options.SetTexture(false);
    m_options.SetRenderMode(1);
    m_options.SetDrawSilhouettes(true);
    m_options.SetDisplayColorByLayer(true);
    m_options.SetEdgeDisplayMode(3);
    view.MarkBalanced();
    // The exception has to reach the caller. The options are therefore put back while it passes
    // through, not by code at the end of the draw that would be skipped.
    EXPECT_THROW(m_image->Draw(&view), std::runtime_error);
    EXPECT_FALSE(m_options.GetTexture());
    EXPECT_EQ(m_options.GetRenderMode(), 1);
    EXPECT_TRUE(m_options.GetDrawSilhouettes());
    EXPECT_TRUE(m_options.GetDisplayColorByLayer());
    EXPECT_EQ(m_options.GetEdgeDisplayMode(), 3);
    // The draw changes the lighting without pushing it, so it is switched off here by hand. What
    // the report then shows is whether the pushes made before the failure were undone.
    view.Helper().SetLightingEnabled(false);
    EXPECT_EQ(view.BalanceReport(), "");
}

} // namespace
