// The face and image-face shaders on frames of a per-view scene without a render context: the
// state each side's geometry is collected with (material by RenderMode, inherited and layer
// materials, textures by detail and edit context, culling, stipples, the shadow stencil), the
// overlay modes, the frame's model box for clusters, and the side a picture shows.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTexture.h"
#include "imageutils/ImageRep.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/GeometryShaders.h"
#include "scenegraph/PassSettings.h"
#include "tests/scenegraph/ShaderTestSupport.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/ConfigureTraversal.h"

#include <functional>
#include <memory>
#include <string>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CTransformation;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CFace;
using orlend::model::CMaterial;
using orlend::utils::CColor;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec4f;

// What one side's package was collected with.
struct Side
{
    // A default Side stands for a side that was not drawn: Only returns one when no package
    // exists, so a test must look at this flag before it trusts the pointers below.
    bool drawn = false;
    // The attribute pointers are borrowed from the frame's state. Null means the package was
    // collected with no such attribute, which is different from an attribute that is present but
    // disabled.
    const Vor::Attrs::vlMaterialAttr* material = nullptr;
    const Vor::Attrs::vlCullFaceAttr* cull = nullptr;
    const Vor::Attrs::vlTextureBindAttr* texture = nullptr;
    // The boolean states fold two cases together: false if the state attribute is missing as well
    // as if it is there and switched off.
    bool textureOn = false;
    bool stencil = false;
    bool lighting = false;
    bool polygonStipple = false;
    const unsigned char* stipplePattern = nullptr;
    const Vor::Attrs::vlColorAttr* color = nullptr;
};

// Shared helpers of the suites below. A test sets its options and model first, then calls
// MakeScene and Frame, and only then asks Sides or Only, which read the packages the last frame
// left in the traversal.
class FaceShadersTest : public ShaderSceneTest
{
protected:
    // Adds a copy of a locally built material to the model's manager and returns the manager's
    // copy, the one that faces must be painted with. Names follow the counter, so the first two
    // calls of a test give "Material A" and "Material B".
    CMaterial* Material(const CColor& color, bool textured = false)
    {
        auto* materials =
            dynamic_cast<orlend::model::CMaterialManager*>(Root().GetMaterialManager());
        CMaterial material;
        material.SetName(u"Material " + std::u16string(1, static_cast<char16_t>(u'A' + m_made++)));
        material.SetColor(color);
        if (textured)
        {
            material.SetTexture(new orlend::model::CTexture(u"checker.png", Picture(), 2.0, 2.0));
            material.SetType(CMaterial::kTexture);
        }
        CMaterial* added = materials->AddMaterial(&material, false);
        // The manager holds a copy: the picture of this one ends here.
        material.SetTexture(nullptr);
        return added;
    }
    // A 4 by 4 picture of one colour.
    static CDib* Picture()
    {
        auto image = std::make_unique<orlend::imageutils::ImageRep>();
        image->Create(4, 4, orlend::imageutils::ImageRep::kPixelRGB);
        auto* dib = new CDib;
        // The picture hands its image over with release, so from here on the CDib is responsible
        // for it and the unique_ptr no longer frees it.
        dib->SetImageRep(image.release());
        return dib;
    }
    // The face group that holds the face, in the scene's graph.
    Vor::tarvio::FaceGroup* GroupOf(const CFace* face, Vor::Sg::vlNode* node = nullptr)
    {
        // A call without a node starts at the root of the context's graph; the recursion below
        // passes each child explicitly.
        if (node == nullptr)
        {
            node = Context().GetRoot();
        }
        // A face group whose list lacks the face is not the end of the search: control falls
        // through to the group case, so children below it are still visited.
        if (auto* group = Vor::tarvio::FaceGroup::dynamicCast(node))
        {
            Vor::tarvio::FaceList* list = group->getFaceList();
            for (uint32_t i = 0; list != nullptr && i < list->getCount(); ++i)
            {
                if (list->get(i) == face)
                {
                    return group;
                }
            }
        }
        if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
        {
            // Depth first, and the first group found wins. A face inside a definition is therefore
            // reached through the graph of an instance that places it.
            for (uint32_t i = 0; i < group->getChildCount(); ++i)
            {
                if (Vor::tarvio::FaceGroup* found = GroupOf(face, group->getChild(i)))
                {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // The packages of the face's side in the last frame (one per pass that drew it).
    std::vector<Side> Sides(const CFace* face, Vor::tarvio::FaceSide side)
    {
        std::vector<Side> out;
        Vor::tarvio::FaceGroup* group = GroupOf(face);
        // No bulk geometry means there is nothing to look packages up by, as for a group never
        // drawn or one that was drawn from clusters. The empty result then reads as "not drawn" in
        // Only.
        if (group == nullptr || !group->hasBulkGeometry())
        {
            return out;
        }
        // Packages are matched by the geometry object of the requested side, so front and back are
        // told apart although they belong to one group.
        for (Vor::Sg::vlRenderPackage* package : PackagesOf(Scene(), group->getBulkGeometry(side)))
        {
            Side drawn;
            drawn.drawn = true;
            drawn.material = StateOf<Vor::Attrs::vlMaterialAttr>(Scene(), package);
            drawn.cull = StateOf<Vor::Attrs::vlCullFaceAttr>(Scene(), package);
            drawn.texture = StateOf<Vor::Attrs::vlTextureBindAttr>(Scene(), package);
            auto* textureOn = StateOf<Vor::Attrs::vlTextureStateAttr>(Scene(), package);
            drawn.textureOn = textureOn != nullptr && textureOn->isEnabled();
            auto* stencil = StateOf<Vor::Attrs::vlStencilStateAttr>(Scene(), package);
            drawn.stencil = stencil != nullptr && stencil->isEnabled();
            auto* lighting = StateOf<Vor::Attrs::vlLightingStateAttr>(Scene(), package);
            drawn.lighting = lighting != nullptr && lighting->isEnabled();
            auto* stipple = StateOf<Vor::Attrs::vlPolygonStippleStateAttr>(Scene(), package);
            drawn.polygonStipple = stipple != nullptr && stipple->isEnabled();
            auto* pattern = StateOf<Vor::Attrs::vlPolygonStippleAttr>(Scene(), package);
            drawn.stipplePattern = pattern != nullptr ? pattern->getPattern() : nullptr;
            drawn.color = StateOf<Vor::Attrs::vlColorAttr>(Scene(), package);
            out.push_back(drawn);
        }
        return out;
    }
    // For tests where a side is drawn by one pass at most. A second package fails the expectation
    // without stopping the test, and no package gives a default Side whose drawn flag is false.
    Side Only(const CFace* face, Vor::tarvio::FaceSide side)
    {
        std::vector<Side> sides = Sides(face, side);
        EXPECT_LE(sides.size(), 1u);
        return sides.empty() ? Side() : sides.front();
    }
    vlVec4f Diffuse(const Side& side)
    {
        // The components of a colour lie between 0 and 1, so the all -1 answer for a missing
        // material cannot equal an expected colour and a comparison fails instead of passing by
        // chance.
        return side.material != nullptr ? side.material->getDiffuse() : vlVec4f(-1, -1, -1, -1);
    }

    // Counts the materials made by this fixture object. Each test gets a new fixture, so the names
    // start at A again.
    int m_made = 0;
};

// Materials by RenderMode: a face painted red on its front and nothing on its back, at the
// top level and inside an instance painted blue.
struct ModeRow
{
    const char* name;
    int mode;
    // Expected for both sides alike: a mode either collects a package for the front and the back
    // or for neither.
    bool drawn;
    // 0 the face's own (red), 1 inherited (blue inside, the default at the top), 2 the
    // default material of the side, 3 none pushed by the face shader.
    int front;
    // Uses the same codes as front, except that the default material is looked up for side 0
    // instead of side 1.
    int back;
};

// In Mode2, for example, the front code 0 expects red for both faces, while the back code 1
// expects blue for the face inside the instance and the default of side 0 for the top one. The 3s
// of mode 0 are not compared, because the test skips undrawn sides.
const ModeRow kModeRows[] = {
    {"Mode0DrawsNothing", 0, false, 3, 3},
    {"Mode1", 1, true, 0, 1},
    {"Mode2", 2, true, 0, 1},
    {"Mode3", 3, true, 0, 1},
    {"Mode4", 4, true, 3, 3},
    {"Mode5", 5, true, 2, 2},
};

// Check turns the codes of a row into the attribute expected for one side of one face. An
// inherited material of null says that nothing above the face is painted.
class SideMaterials : public FaceShadersTest, public ::testing::WithParamInterface<ModeRow>
{
protected:
    // The material the side's bundle lights with (mode 1 paints it in the background colour).
    void Check(const Side& side, int expected, CMaterial* own, CMaterial* inherited,
               int defaultSide)
    {
        // Materials are compared by address, not by colour. This works because the pool hands out
        // one attribute per material, so the shader and the test must both get theirs from the
        // pool of the same context.
        tg::AttributePool& pool = Context().GetAttributePool();
        const Vor::Attrs::vlMaterialAttr* defaults =
            pool.GetDefaultMaterialAttr(defaultSide)->getMaterial();
        switch (expected)
        {
        case 0:
            EXPECT_EQ(side.material, pool.GetMaterialAttr(own)->getMaterial());
            break;
        case 1:
            // Inheritance ends at the default of the side when no instance above the face has a
            // material.
            EXPECT_EQ(side.material, inherited != nullptr
                                         ? pool.GetMaterialAttr(inherited)->getMaterial()
                                         : defaults);
            break;
        case 2:
            EXPECT_EQ(side.material, defaults);
            break;
        default:
            EXPECT_EQ(side.material, nullptr);
            break;
        }
    }
};

// Two faces share one red material but differ in their surroundings, so one frame shows both ends
// of inheritance: the top face falls back to the defaults and the inner one takes the blue of its
// instance.
TEST_P(SideMaterials, ByRenderModeInheritedAndDefault)
{
    const ModeRow& row = GetParam();
    Options().SetRenderMode(row.mode);
    CMaterial* red = Material(CColor(255, 0, 0, 255));
    CMaterial* blue = Material(CColor(0, 0, 255, 255));
    CFace* top = Square(Root());
    top->SetMaterial(red);
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    CFace* inside = Square(*definition);
    // Only the front is painted. The back has no material of its own, which is what makes it
    // inherit.
    inside->SetMaterial(red);
    CComponentInstance* instance = Place(definition, Root(), Moved(3, 0, 0));
    instance->SetMaterial(blue);
    MakeScene();
    Frame(nullptr);
    for (const CFace* face : {top, inside})
    {
        const Side front = Only(face, Vor::tarvio::FACE_SIDE_FRONT);
        const Side back = Only(face, Vor::tarvio::FACE_SIDE_BACK);
        EXPECT_EQ(front.drawn, row.drawn);
        EXPECT_EQ(back.drawn, row.drawn);
        if (!row.drawn)
        {
            // The attribute pointers of an undrawn side are null, so the checks below would fail
            // for mode 0 if they were reached.
            continue;
        }
        CMaterial* inherited = face == inside ? blue : nullptr;
        // The last argument picks the default material: 1 for the front and 0 for the back.
        Check(front, row.front, red, inherited, 1);
        Check(back, row.back, red, inherited, 0);
        ASSERT_NE(front.cull, nullptr);
        ASSERT_NE(back.cull, nullptr);
        // Each side carries its own cull attribute, index 0 for the front and 1 for the back. If
        // both had the same one, the two sides of a face would show and vanish together.
        EXPECT_EQ(front.cull, Context().GetAttributePool().GetCullFaceAttr(0));
        EXPECT_EQ(back.cull, Context().GetAttributePool().GetCullFaceAttr(1));
        EXPECT_TRUE(front.lighting);
    }
}

// The suite runs once per row, and the name of the row becomes part of the test name, so it may
// hold letters and digits only and must be unique in its table.
INSTANTIATE_TEST_SUITE_P(Rows, SideMaterials, ::testing::ValuesIn(kModeRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FaceShadersTest, ColourByLayerTakesTheLayersMaterialAndTheDefaultLayerInherits)
{
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    orlend::model::CLayer* green = layers->AddLayer(u"Green");
    green->SetColor(CColor(0, 255, 0, 255));
    // Colouring by layer takes its colour from this material, so the test stops here if setting
    // the layer's colour produced none.
    ASSERT_NE(green->GetMaterial(), nullptr);
    CMaterial* red = Material(CColor(255, 0, 0, 255));
    CFace* onLayer = Square(Root());
    onLayer->SetMaterial(red);
    onLayer->SetLayer(green);
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    CFace* onDefault = Square(*definition);
    // Red is set on both faces as a decoy: if a shader still used the face's own material, the
    // comparisons with green would fail.
    onDefault->SetMaterial(red);
    CComponentInstance* instance = Place(definition, Root(), Moved(3, 0, 0));
    instance->SetLayer(green);
    // The option is switched on before the scene is made and drawn, so the first frame already
    // uses layer colours.
    Options().SetDisplayColorByLayer(true);
    MakeScene();
    Frame(nullptr);
    // The layer's 0 to 255 components arrive as fractions of 1: (0, 255, 0, 255) becomes (0, 1, 0,
    // 1).
    const vlVec4f greenColor(0, 1, 0, 1);
    EXPECT_EQ(Diffuse(Only(onLayer, Vor::tarvio::FACE_SIDE_FRONT)), greenColor);
    EXPECT_EQ(Diffuse(Only(onLayer, Vor::tarvio::FACE_SIDE_BACK)), greenColor);
    // On the default layer inside an instance on the green layer: the instance's colour.
    EXPECT_EQ(Diffuse(Only(onDefault, Vor::tarvio::FACE_SIDE_FRONT)), greenColor);
    // Both entities leave the green layer again, so nothing in the model still refers to it when
    // the fixture is torn down.
    onLayer->SetLayer(nullptr);
    instance->SetLayer(nullptr);
}

// Textures: only with the detail bit, never while faded.
struct TextureRow
{
    const char* name;
    // Passed to Frame as its detail flags.
    int flags;
    bool faded;
    // Covers two things at once: the texture state being enabled and a texture being bound.
    bool textured;
};

// 511 has the nine lowest bits set, and clearing 0x02 leaves 509, so the second row differs from
// full detail by that one bit. The third row keeps all the bits and loses the texture through
// fading alone.
const TextureRow kTextureRows[] = {
    {"FullDetail", 511, false, true},
    {"WithoutTheTextureBit", 511 & ~0x02, false, false},
    {"FadedOutsideTheEdit", 511, true, false},
};

class Textures : public FaceShadersTest, public ::testing::WithParamInterface<TextureRow>
{
};

TEST_P(Textures, ShowOnlyAtFullTextureDetailAndNeverFaded)
{
    const TextureRow& row = GetParam();
    Options().SetRenderMode(2);
    Options().SetTexture(true);
    Options().SetInactiveFade(0.25);
    CMaterial* checker = Material(CColor(200, 100, 50, 255), true);
    CFace* face = Square(Root());
    face->SetMaterial(checker);
    if (row.faded)
    {
        // Opening some other instance for editing is what fades the face: it stays at the top
        // level, outside the edit path. The square in the definition only gives that instance
        // content.
        CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
        Square(*definition);
        m_model->PushEditPath(Place(definition, Root(), Moved(3, 0, 0)));
    }
    MakeScene();
    Frame(nullptr, row.flags);
    const Side front = Only(face, Vor::tarvio::FACE_SIDE_FRONT);
    ASSERT_TRUE(front.drawn);
    Vor::tarvio::MaterialAttr* bundle = Context().GetAttributePool().GetMaterialAttr(checker);
    // The material does carry a texture state in every row, so an untextured side below is the
    // shader's decision and not a material without a picture.
    ASSERT_NE(bundle->getTextureState(), nullptr);
    EXPECT_EQ(front.textureOn, row.textured);
    // The enable flag and the bound texture are checked separately, because a texture left bound
    // with the state off, or the state on with nothing bound, would pass a single check.
    EXPECT_EQ(front.texture != nullptr && front.texture->getTexture() != nullptr, row.textured);
    const vlVec4f color = bundle->getColor()->get();
    if (row.textured)
    {
        EXPECT_EQ(front.material, bundle->getMaterial());
    }
    else if (row.faded)
    {
        // A quarter of the way toward the background: three quarters of the colour kept.
        vlVec4f faded;
        // The first argument is the share of the material's colour. With a channel of 0.784 (200
        // of 255) and a background of 1, the result is 0.25 * 1 + 0.75 * 0.784 = 0.838.
        faded.lerp(0.75f, tg::ColorToVec4f(Options().GetBackgroundColor()), color);
        EXPECT_EQ(Diffuse(front), faded);
    }
    else
    {
        EXPECT_EQ(Diffuse(front), color) << "the material's colour, untextured";
    }
    // The edit path lives in the model, so it is emptied before the fixture goes.
    m_model->ClearEditPath();
}

INSTANTIATE_TEST_SUITE_P(Rows, Textures, ::testing::ValuesIn(kTextureRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Overlay modes of a selected face: 0 faces only, 1 the highlight only, 2 both.
struct OverlayRow
{
    const char* name;
    int renderMode;
    int overlay;
    // Packages of the front side without the highlight colour. The back side is expected to have
    // this many packages in total.
    size_t fronts;
    // Packages of the front side in the highlight colour.
    size_t highlights;
};

// The last row sets the two switches against each other: render mode 0 removes the faces, yet the
// selection still shows, which gives 0 fronts and 1 highlight.
const OverlayRow kOverlayRows[] = {
    {"FacesOnly", 2, tg::PassSettings::kFacesOnly, 1, 0},
    {"HighlightOnly", 2, tg::PassSettings::kHighlightOnly, 0, 1},
    {"Both", 2, tg::PassSettings::kFacesAndHighlight, 1, 1},
    {"RenderModeZeroStillHighlights", 0, tg::PassSettings::kFacesAndHighlight, 0, 1},
};

class Overlay : public FaceShadersTest, public ::testing::WithParamInterface<OverlayRow>
{
};

TEST_P(Overlay, ModesDrawFacesHighlightOrBoth)
{
    const OverlayRow& row = GetParam();
    Options().SetRenderMode(row.renderMode);
    CFace* face = Square(Root());
    face->SetSelected(true);
    MakeScene();
    // A full frame comes first because it leaves the group with the bulk geometry that Sides later
    // looks packages up by.
    Frame(nullptr);
    tg::AttributePool& pool = Context().GetAttributePool();
    // Draw the group once by the face shader alone, in the mode of the row.
    tg::PassSettings& settings = Context().GetPassSettings();
    settings.overlayMode = row.overlay;
    Vor::Sg::vlFrustCullTraversal* traversal = Scene().GetTraversal();
    // The reset drops what the full frame collected. Without it the packages of the ordinary
    // passes would be counted together with those of the single shade call below.
    traversal->reset();
    traversal->setViewMatrix(m_view);
    traversal->setProjectionMatrix(m_projection);
    // The matrices are set before the traversal starts, and shade is called only after the start,
    // when the traversal can collect packages again.
    traversal->start(800, 600);
    tg::FaceShader& shader = *Context().GetShaderFactory().GetShader<tg::FaceShader>();
    shader.set_enabled(true);
    shader.shade(GroupOf(face), traversal);
    // The pass settings belong to the context and outlive this draw, so the overlay mode goes back
    // to drawing both.
    settings.overlayMode = tg::PassSettings::kFacesAndHighlight;
    size_t fronts = 0;
    size_t highlights = 0;
    for (const Side& side : Sides(face, Vor::tarvio::FACE_SIDE_FRONT))
    {
        // The highlight is recognised by the address of its colour attribute, which works because
        // the pool returns the same attribute for the same colour.
        if (side.color == pool.GetColorAttr(tg::kHighlightColor))
        {
            ++highlights;
            EXPECT_TRUE(side.polygonStipple);
            EXPECT_EQ(side.stipplePattern, tg::AttributePool::PolygonStipplePattern(1));
        }
        else
        {
            ++fronts;
        }
    }
    EXPECT_EQ(fronts, row.fronts);
    EXPECT_EQ(highlights, row.highlights);
    // Backs are compared with the number of faces, not of highlights: the highlight is collected
    // with the front geometry only, so HighlightOnly leaves the back with no package.
    EXPECT_EQ(Sides(face, Vor::tarvio::FACE_SIDE_BACK).size(), row.fronts);
}

INSTANTIATE_TEST_SUITE_P(Rows, Overlay, ::testing::ValuesIn(kOverlayRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FaceShadersTest, AHiddenFaceIsStippledOnlyWithDrawHidden)
{
    CFace* face = Square(Root());
    face->SetHidden(true);
    MakeScene();
    Frame(nullptr);
    EXPECT_FALSE(Only(face, Vor::tarvio::FACE_SIDE_FRONT).drawn);
    // The option changes between two frames of the same scene, so the hidden face must appear
    // without the scene being made again.
    Options().SetDrawHidden(true);
    Frame(nullptr);
    const Side front = Only(face, Vor::tarvio::FACE_SIDE_FRONT);
    EXPECT_TRUE(front.drawn);
    EXPECT_TRUE(front.polygonStipple);
    // Hidden faces use pattern 0 and the selection highlight pattern 1, so the two stipples can be
    // told apart.
    EXPECT_EQ(front.stipplePattern, tg::AttributePool::PolygonStipplePattern(0));
}

// The shadow stencil: a face that receives no shadows drops it in the lit pass only.
struct ShadowPassRow
{
    const char* name;
    int shadowPass;
    bool receives;
    // Whether the stencil test is still enabled in the state the front was collected with.
    bool stencil;
};

// Each row that keeps the stencil changes one condition of the first: the second lets the face
// receive shadows, the third draws the other pass.
const ShadowPassRow kShadowPassRows[] = {
    {"LitPassNotReceiving", 2, false, false},
    {"LitPassReceiving", 2, true, true},
    {"ShadowedPassNotReceiving", 1, false, true},
};

class ShadowStencil : public FaceShadersTest, public ::testing::WithParamInterface<ShadowPassRow>
{
};

TEST_P(ShadowStencil, DroppedOnlyInTheLitPass)
{
    const ShadowPassRow& row = GetParam();
    // Shadows must be switched on in the model, or there would be no stencil to keep or drop.
    m_model->GetShadowInfo()->SetDisplayShadowsSilently(true);
    m_model->GetShadowInfo()->SetDisplayOnAllFacesSilently(true);
    CFace* face = Square(Root());
    face->SetReceivesShadows(row.receives);
    // This view state value tells the frame which shadow pass it draws. It holds only for the one
    // Frame call and returns to 0 afterwards.
    Options().SetViewStateValue2(row.shadowPass);
    MakeScene();
    Frame(nullptr);
    Options().SetViewStateValue2(0);
    const Side front = Only(face, Vor::tarvio::FACE_SIDE_FRONT);
    ASSERT_TRUE(front.drawn);
    EXPECT_EQ(front.stencil, row.stencil);
    m_model->GetShadowInfo()->SetDisplayShadowsSilently(false);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShadowStencil, ::testing::ValuesIn(kShadowPassRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Follows the box through three frames: filled while the clusters are made, empty when they are
// reused, and bulk geometry instead of clusters once the detail bit is gone.
TEST_F(FaceShadersTest, SortedTransparencyFillsTheFramesBoxOnceAndTheNextFrameStartsEmpty)
{
    Options().SetTransparencySort(1);
    CFace* first = Square(Root(), 2.0);
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    CFace* second = Square(*definition);
    Place(definition, Root(), Moved(10, 4, 0));
    MakeScene();
    tg::PassSettings& settings = Context().GetPassSettings();
    Frame(nullptr, 511);
    Vor::Math::vlVec3f low;
    Vor::Math::vlVec3f high;
    ASSERT_TRUE(settings.GetBox(low, high));
    EXPECT_EQ(low, Vor::Math::vlVec3f(0, 0, 0));
    // The first square spans 0 to 2 in x and y. The unit square moved by (10, 4, 0) spans 10 to 11
    // and 4 to 5, so the union runs from the origin to (11, 5, 0), in model space and not in that
    // of the definition.
    EXPECT_EQ(high, Vor::Math::vlVec3f(11, 5, 0));
    EXPECT_TRUE(GroupOf(first)->hasClusteredGeometry());
    EXPECT_TRUE(GroupOf(second)->hasClusteredGeometry());
    // Clusters replace the bulk geometry here, so Sides would find nothing for these faces in this
    // frame.
    EXPECT_FALSE(GroupOf(first)->hasBulkGeometry());
    // The groups keep their clusters; nobody needs the box in the next frame.
    Frame(nullptr, 511);
    EXPECT_FALSE(settings.GetBox(low, high));
    // Without the detail bit the bulk geometry is drawn.
    Frame(nullptr, 0xFF);
    EXPECT_TRUE(GroupOf(first)->hasBulkGeometry());
}

TEST_F(FaceShadersTest, TheHighlightColourKeepsItsAlphaAfterTheBackEdgesPass)
{
    Options().SetRenderMode(2);
    Options().SetEdgeType(0);
    Options().SetDrawBackEdges(true);
    // This switch is global and not part of the scene, so its old value is kept and put back at
    // the end for the tests that follow.
    const bool newHighlight = orlend::appearance::GetUseNewComponentHighlight();
    orlend::appearance::SetUseNewComponentHighlight(true);
    CComponentDefinition* definition = Definition(orlend::model::kDefinitionComponent);
    Square(*definition);
    Place(definition, Root(), Moved(3, 0, 0))->SetSelected(true);
    MakeScene();
    Vor::Attrs::vlColorAttr* highlight =
        Context().GetAttributePool().GetColorAttr(tg::kHighlightColor);
    const vlVec4f before = highlight->get();
    // The alpha must start at 1, or a pass that left a changed alpha behind could go unnoticed.
    ASSERT_EQ(before[3], 1.0f);
    Frame(nullptr);
    // The comparison below says something only if the back edges pass took part in the frame.
    ASSERT_TRUE(Context().GetPassNode(tg::SceneContext::kBackEdgesPass)->getEnabled());
    // The pool shares this attribute among all users of the highlight colour. A pass that changes
    // it for its own drawing must restore it, or later highlights would be drawn with the wrong
    // alpha.
    EXPECT_EQ(highlight->get(), before);
    orlend::appearance::SetUseNewComponentHighlight(newHighlight);
}

// Image faces: the side that faces the viewer, flipped with the winding.
struct PictureSideRow
{
    const char* name;
    float normalZ;
    bool clockwise;
    Vor::tarvio::FaceSide side;
};

// The sign of the normal and the winding each flip the side once, so two flips cancel: a normal of
// -1 with clockwise winding gives the front again.
const PictureSideRow kPictureSideRows[] = {
    {"TowardTheViewer", 1.0f, false, Vor::tarvio::FACE_SIDE_FRONT},
    {"AwayFromTheViewer", -1.0f, false, Vor::tarvio::FACE_SIDE_BACK},
    {"TowardTheViewerMirrored", 1.0f, true, Vor::tarvio::FACE_SIDE_BACK},
    {"AwayFromTheViewerMirrored", -1.0f, true, Vor::tarvio::FACE_SIDE_FRONT},
};

class PictureSide : public FaceShadersTest, public ::testing::WithParamInterface<PictureSideRow>
{
};

TEST_P(PictureSide, FollowsTheNormalInEyeSpaceAndTheWinding)
{
    const PictureSideRow& row = GetParam();
    MakeScene();
    tg::ImageFaceShader& shader = *Context().GetShaderFactory().GetShader<tg::ImageFaceShader>();
    vlSmartPointer<Vor::tarvio::ImageFace> node = Vor::tarvio::ImageFace::_instantiateRef();
    node->setFaceNormal(Vor::Math::vlVec3f(0.0f, 0.0f, row.normalZ));
    Vor::Sg::vlFrustCullTraversal* traversal = Scene().GetTraversal();
    // GetSide needs only the view matrix and the winding on the attribute stack, so the traversal
    // is neither started nor given a projection.
    traversal->reset();
    traversal->setViewMatrix(m_view);
    Vor::Attrs::vlFrontFaceWindingOrderAttr* winding =
        Context().GetAttributePool().GetFrontFaceAttr(row.clockwise ? 0 : 1);
    // The shader reads the winding from the traversal's stack, where a mirrored parent would have
    // put it. The pop below must name the same attribute to leave the stack balanced.
    traversal->getAttrStackManager()->fastPushAttr(winding);
    EXPECT_EQ(shader.GetSide(node.get(), traversal), row.side);
    traversal->getAttrStackManager()->fastPopAttr(winding);
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureSide, ::testing::ValuesIn(kPictureSideRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
