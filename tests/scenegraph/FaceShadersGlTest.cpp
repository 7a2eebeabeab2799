// The face shader on the test display, through the scene with its own shaders: a selected
// face is highlighted exactly on the 32 x 32 mask of the highlight stipple (a pixel takes the
// highlight colour exactly where the mask's bit is set, the rest stays background); and a
// textured square draws as raw GL draws the same square with the same picture, the texture
// coordinates of the face's own mapping and the material's placement, within 1 per channel;
// and one two-sided face group, one face seen from the front with a projective placement
// (homogeneous coordinates) and one seen from behind with the back material and the back's
// own placement, draws as raw GL draws both with the same pictures, within 1 per channel.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenegraph/Scene.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/scenegraph/SectionPixelSupport.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using orlend::geometry::CPoint3d;
using orlend::utils::CColor;
namespace tg = ::tarvio::graphics;

// The square, in window units (pixel centres lie at half units), facing the camera.
const double kLeft = 6.25;
const double kRight = 57.75;
const double kBottom = 5.25;
const double kTop = 58.75;
const double kDepth = 2.0;
const float kBackground = 0.2f;

const std::vector<CPoint3d> kCorners = {
    CPoint3d(kLeft, kBottom, kDepth), CPoint3d(kRight, kBottom, kDepth),
    CPoint3d(kRight, kTop, kDepth), CPoint3d(kLeft, kTop, kDepth)};

// Pixels within one pixel of the square's border.
bool OnBorder(int x, int y)
{
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    const bool acrossX = cx > kLeft - 1 && cx < kRight + 1;
    const bool acrossY = cy > kBottom - 1 && cy < kTop + 1;
    return (acrossY && (std::abs(cx - kLeft) < 1 || std::abs(cx - kRight) < 1)) ||
           (acrossX && (std::abs(cy - kBottom) < 1 || std::abs(cy - kTop) < 1));
}

class FaceShaderPixels : public PixelTest
{
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterSceneEngine();
        orlend::model::InitializeModelKernel();
        m_model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
        m_noUndo = std::make_unique<orlend::model::UndoRecordingSuspender>();
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
        options->SetDisplaySectionCuts(false);
        options->SetDisplaySectionPlanes(false);
    }
    void TearDown() override
    {
        m_topology.faces.clear();
        m_topology.edges.clear();
        m_noUndo.reset();
        m_model.reset();
        orlend::model::SetCurrentModel(nullptr);
        PixelTest::TearDown();
    }

    orlend::model::CFace* AddSquare()
    {
        return kerneltest::BuildPolygonFaceIn(*m_model->GetRootComponent(), m_topology, kCorners);
    }

    // One frame of the model through a scene of its own on the test's context, the camera
    // the window-unit projection, the stage's own lights and light model as GL has them.
    std::vector<unsigned char> DrawScene(const std::function<void()>& lights)
    {
        const int width = window_.width();
        const int height = window_.height();
        context().setViewport(0, 0, width, height, 0, 1);
        Clear(kBackground);
        double ortho[16];
        WindowOrtho(width, height, ortho);
        {
            tg::Scene scene(m_model.get());
            const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            scene.SetProjectionMatrix(ortho);
            scene.SetViewMatrix(view);
            scene.SetFrameFlags(511, 0.0f);
            lights();
            ContextStage stage(&context());
            tg::Scene::SetFramesThroughGraph(true);
            scene.RenderWithStage(&stage, nullptr, tg::ViewFrustumInfo());
            EXPECT_TRUE(stage.m_ran);
        }
        return Pixels();
    }

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
    std::unique_ptr<orlend::model::UndoRecordingSuspender> m_noUndo;
    kerneltest::Topology m_topology;
};

TEST_F(FaceShaderPixels, ASelectedFaceIsHighlightedExactlyOnTheStippleMask)
{
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    // Faces are not drawn in render mode 0; the highlight of a selected one is (and the edges).
    options->SetRenderMode(0);
    options->SetHighlightColor(CColor(0, 200, 255, 255));
    AddSquare()->SetSelected(true);
    const std::vector<unsigned char> image = DrawScene([] {});

    const int grey = static_cast<int>(kBackground * 255.0f + 0.5f);
    int highlighted = 0;
    int wrong = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            // The square's edges (drawn in wireframe) lie along its border.
            if (OnBorder(x, y))
            {
                continue;
            }
            const unsigned char* p = At(image, x, y);
            const bool inside =
                x + 0.5 > kLeft && x + 0.5 < kRight && y + 0.5 > kBottom && y + 0.5 < kTop;
            const bool lit = inside && HighlightMaskBit(x, y);
            const int expected[3] = {lit ? 0 : grey, lit ? 200 : grey, lit ? 255 : grey};
            bool same = true;
            for (int c = 0; c < 3; ++c)
            {
                same = same && std::abs(p[c] - expected[c]) <= 1;
            }
            highlighted += lit ? 1 : 0;
            if (!same && ++wrong < 10)
            {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << int(p[0]) << " "
                              << int(p[1]) << " " << int(p[2]) << ", the mask says "
                              << (lit ? "highlight" : "background");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(highlighted, 100);
}

// A 32 x 32 picture of distinct texels (a side that is a power of two already, so that the
// engine does not resample it).
CDib* GradientPicture()
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    image->Create(32, 32, orlend::imageutils::ImageRep::kPixelRGB);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* pixel = image->GetRowPointer(y) + x * 3;
            pixel[0] = static_cast<uint8_t>(8 * x);
            pixel[1] = static_cast<uint8_t>(8 * y);
            pixel[2] = static_cast<uint8_t>(((x / 4 + y / 4) % 2) * 200 + 20);
        }
    }
    auto* dib = new CDib;
    dib->SetImageRep(image.release());
    return dib;
}

TEST_F(FaceShaderPixels, ATexturedSquareDrawsAsRawGlWithinOne)
{
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    options->SetRenderMode(2);
    options->SetTexture(true);
    options->SetMaterialTransparency(false);
    options->SetModelTransparency(false);
    // Magnified texels with linear filtering and no mipmaps: the two paths sample alike.
    m_model->SetMipmapping(false);
    // The picture across 64 window units: 2 texels a unit.
    constexpr double kScale = 16.0;
    orlend::model::CMaterial made;
    made.SetName(u"Gradient");
    made.SetTexture(
        new orlend::model::CTexture(u"gradient.png", GradientPicture(), kScale, kScale));
    made.SetType(orlend::model::CMaterial::kTexture);
    auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(
        m_model->GetRootComponent()->GetMaterialManager());
    ASSERT_NE(materials, nullptr);
    orlend::model::CMaterial* material = materials->AddMaterial(&made, false);
    made.SetTexture(nullptr);
    orlend::model::CFace* face = AddSquare();
    face->SetMaterial(material);

    // The faces are lit: a light model whose ambient is white gives the white material the
    // texels themselves, in the scene's frame and in raw GL's alike.
    const auto lights = []
    {
        const GLfloat white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    };
    const std::vector<unsigned char> engine = DrawScene(lights);

    // Raw GL: the picture the material prepares for drawing, the square with the texture
    // coordinates of the face's mapping under the material's placement (u across by 1 /
    // scale, v down by 1 / scale).
    orlend::model::CTexture* texture = material->GetTexture();
    ASSERT_NE(texture, nullptr);
    bool prepared = false;
    orlend::imageutils::ImageRep* picture = texture->GetPreparedImage(-1, true, prepared);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 32);
    ASSERT_EQ(picture->GetHeight(), 32);
    std::vector<uint8_t> texels(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
    {
        std::copy_n(picture->GetRowPointer(y), 32 * 3, texels.begin() + y * 32 * 3);
    }
    if (prepared)
    {
        delete picture;
    }
    Clear(kBackground);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_BGR, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    double ortho[16];
    WindowOrtho(window_.width(), window_.height(), ortho);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ortho);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    lights();
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glNormal3f(0, 0, 1);
    const orlend::model::TextureMapping mapping = face->GetTextureProjection(true);
    glBegin(GL_TRIANGLE_FAN);
    for (const CPoint3d& corner : kCorners)
    {
        const CPoint3d uv = orlend::model::ComputeTextureUV(corner, mapping);
        glTexCoord2d(uv.x / kScale, -uv.y / kScale);
        glVertex3d(corner.x, corner.y, corner.z);
    }
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &name);
    const std::vector<unsigned char> raw = Pixels();

    int differ = 0;
    int distinct = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            // A pixel along the square's border may fall on either side of the edge.
            if (OnBorder(x, y))
            {
                continue;
            }
            const unsigned char* a = At(engine, x, y);
            const unsigned char* b = At(raw, x, y);
            int largest = 0;
            for (int c = 0; c < 3; ++c)
            {
                largest = std::max(largest, std::abs(a[c] - b[c]));
            }
            if (largest > 1 && ++differ < 10)
            {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": scene " << int(a[0]) << " "
                              << int(a[1]) << " " << int(a[2]) << ", raw GL " << int(b[0]) << " "
                              << int(b[1]) << " " << int(b[2]);
            }
            distinct += std::abs(b[0] - At(raw, 32, 32)[0]) > 16 ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(distinct, 1000) << "the square shows the picture, not one colour";
}

// A second picture, unlike the first wherever a texel is compared.
CDib* StripesPicture()
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    image->Create(32, 32, orlend::imageutils::ImageRep::kPixelRGB);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* pixel = image->GetRowPointer(y) + x * 3;
            pixel[0] = static_cast<uint8_t>(((x + y) % 8) * 30 + 10);
            pixel[1] = static_cast<uint8_t>(255 - 8 * x);
            pixel[2] = static_cast<uint8_t>(8 * y);
        }
    }
    auto* dib = new CDib;
    dib->SetImageRep(image.release());
    return dib;
}

// The texels of the picture the material prepares for drawing, as raw GL takes them.
std::vector<uint8_t> PreparedTexels(orlend::model::CMaterial* material)
{
    orlend::model::CTexture* texture = material->GetTexture();
    if (texture == nullptr)
    {
        return {};
    }
    bool prepared = false;
    orlend::imageutils::ImageRep* picture = texture->GetPreparedImage(-1, true, prepared);
    if (picture == nullptr || picture->GetWidth() != 32 || picture->GetHeight() != 32)
    {
        return {};
    }
    std::vector<uint8_t> texels(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
    {
        std::copy_n(picture->GetRowPointer(y), 32 * 3, texels.begin() + y * 32 * 3);
    }
    if (prepared)
    {
        delete picture;
    }
    return texels;
}

// (u, v, w) of a point under a side's mapping, w kept undivided as the q of STRQ.
CPoint3d HomogeneousUV(const CPoint3d& point, const orlend::model::TextureMapping& mapping)
{
    auto row = [&](const double(&r)[4])
    { return r[0] * point.x + r[1] * point.y + r[2] * point.z + r[3]; };
    CPoint3d uvw(row(mapping.rowU), row(mapping.rowV), 1.0);
    if (mapping.hasTransformation)
    {
        mapping.transformation.TransformPoint(uvw);
    }
    return uvw;
}

TEST_F(FaceShaderPixels, ATwoSidedProjectiveGroupDrawsBothSidesAsRawGlWithinOne)
{
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    options->SetRenderMode(2);
    options->SetTexture(true);
    options->SetMaterialTransparency(false);
    options->SetModelTransparency(false);
    m_model->SetMipmapping(false);
    auto* materials = dynamic_cast<orlend::model::CMaterialManager*>(
        m_model->GetRootComponent()->GetMaterialManager());
    ASSERT_NE(materials, nullptr);
    constexpr double kFrontScale = 16.0;
    constexpr double kBackScale = 8.0;
    auto addMaterial = [&](const char16_t* name, CDib* picture, double scale)
    {
        orlend::model::CMaterial made;
        made.SetName(name);
        made.SetTexture(new orlend::model::CTexture(u"picture.png", picture, scale, scale));
        made.SetType(orlend::model::CMaterial::kTexture);
        orlend::model::CMaterial* added = materials->AddMaterial(&made, false);
        made.SetTexture(nullptr);
        return added;
    };
    orlend::model::CMaterial* front = addMaterial(u"Gradient", GradientPicture(), kFrontScale);
    orlend::model::CMaterial* back = addMaterial(u"Stripes", StripesPicture(), kBackScale);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);

    // Two rectangles side by side: the left one faces the camera, the right one turns its
    // back to it (its loop runs the other way).
    const std::vector<CPoint3d> left = {CPoint3d(4.25, 6.25, kDepth), CPoint3d(29.75, 6.25, kDepth),
                                        CPoint3d(29.75, 57.75, kDepth),
                                        CPoint3d(4.25, 57.75, kDepth)};
    const std::vector<CPoint3d> right = {
        CPoint3d(34.25, 6.25, kDepth), CPoint3d(34.25, 57.75, kDepth),
        CPoint3d(59.75, 57.75, kDepth), CPoint3d(59.75, 6.25, kDepth)};
    orlend::model::TextureSide projective;
    orlend::geometry::CTransformation2d homogeneous;
    homogeneous.m[2] = 0.012;
    homogeneous.m[5] = 0.006;
    projective.SetTransformation(homogeneous);
    orlend::model::TextureSide turned;
    turned.SetTransformation(orlend::geometry::CTransformation2d::Rotation(0.5) *
                             orlend::geometry::CTransformation2d::Translation(3.0, -2.0));
    std::vector<orlend::model::CFace*> faces;
    for (const std::vector<CPoint3d>* corners : {&left, &right})
    {
        const size_t known = m_topology.edges.size();
        orlend::model::CFace* face = kerneltest::BuildPolygonFace(
            m_topology, *corners, {},
            orlend::geometry::CVector3d(0, 0, corners == &left ? 1.0 : -1.0));
        ASSERT_NE(face, nullptr);
        m_model->GetRootComponent()->Add(face);
        for (size_t i = known; i < m_topology.edges.size(); ++i)
        {
            m_model->GetRootComponent()->Add(m_topology.edges[i]);
        }
        face->SetMaterial(front);
        face->SetBackMaterial(back);
        face->SetSideTextureCoords(true, projective);
        face->SetSideTextureCoords(false, turned);
        faces.push_back(face);
    }
    ASSERT_GT(faces[0]->GetNormal().z, 0.5) << "the left face looks at the camera";
    ASSERT_LT(faces[1]->GetNormal().z, -0.5) << "the right face turns away from it";

    const auto lights = []
    {
        const GLfloat white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    };
    const std::vector<unsigned char> engine = DrawScene(lights);

    const std::vector<uint8_t> frontTexels = PreparedTexels(front);
    const std::vector<uint8_t> backTexels = PreparedTexels(back);
    ASSERT_FALSE(frontTexels.empty());
    ASSERT_FALSE(backTexels.empty());
    Clear(kBackground);
    double ortho[16];
    WindowOrtho(window_.width(), window_.height(), ortho);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ortho);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    lights();
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    for (int side = 0; side < 2; ++side)
    {
        const std::vector<uint8_t>& texels = side == 0 ? frontTexels : backTexels;
        const double scale = side == 0 ? kFrontScale : kBackScale;
        orlend::model::CFace* face = faces[static_cast<size_t>(side)];
        glBindTexture(GL_TEXTURE_2D, names[side]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_BGR, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // The material's placement: u across by 1 / scale, v down by 1 / scale.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScaled(1.0 / scale, -1.0 / scale, 1.0);
        glMatrixMode(GL_MODELVIEW);
        const orlend::model::TextureMapping mapping = face->GetTextureProjection(side == 0);
        const std::vector<CPoint3d>& corners = side == 0 ? left : right;
        glNormal3f(0, 0, side == 0 ? 1.0f : -1.0f);
        glBegin(GL_TRIANGLE_FAN);
        for (const CPoint3d& corner : corners)
        {
            const CPoint3d uvw = HomogeneousUV(corner, mapping);
            if (side == 0)
            {
                glTexCoord4d(uvw.x, uvw.y, 0.0, uvw.z);
            }
            else
            {
                glTexCoord2d(uvw.x, uvw.y);
            }
            glVertex3d(corner.x, corner.y, corner.z);
        }
        glEnd();
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(2, names);
    const std::vector<unsigned char> raw = Pixels();

    // Pixels within one pixel of a rectangle's border may fall on either side of it.
    auto onBorder = [](int x, int y, const std::vector<CPoint3d>& corners)
    {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        double low[2] = {corners[0].x, corners[0].y};
        double high[2] = {corners[0].x, corners[0].y};
        for (const CPoint3d& c : corners)
        {
            low[0] = std::min(low[0], c.x);
            low[1] = std::min(low[1], c.y);
            high[0] = std::max(high[0], c.x);
            high[1] = std::max(high[1], c.y);
        }
        const bool acrossX = cx > low[0] - 1 && cx < high[0] + 1;
        const bool acrossY = cy > low[1] - 1 && cy < high[1] + 1;
        return (acrossY && (std::abs(cx - low[0]) < 1 || std::abs(cx - high[0]) < 1)) ||
               (acrossX && (std::abs(cy - low[1]) < 1 || std::abs(cy - high[1]) < 1));
    };
    int differ = 0;
    int textured[2] = {0, 0};
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            if (onBorder(x, y, left) || onBorder(x, y, right))
            {
                continue;
            }
            const unsigned char* a = At(engine, x, y);
            const unsigned char* b = At(raw, x, y);
            int largest = 0;
            for (int c = 0; c < 3; ++c)
            {
                largest = std::max(largest, std::abs(a[c] - b[c]));
            }
            if (largest > 1 && ++differ < 10)
            {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": scene " << int(a[0]) << " "
                              << int(a[1]) << " " << int(a[2]) << ", raw GL " << int(b[0]) << " "
                              << int(b[1]) << " " << int(b[2]);
            }
            const int grey = static_cast<int>(kBackground * 255.0f + 0.5f);
            if (std::abs(b[0] - grey) + std::abs(b[1] - grey) + std::abs(b[2] - grey) > 6)
            {
                textured[x < 32 ? 0 : 1] += 1;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(textured[0], 800) << "the front shows its picture";
    EXPECT_GT(textured[1], 800) << "the back shows its own picture";
}

} // namespace
} // namespace scenegraph_tests
