// The polyline and guide shaders: the colour rule shared by the three, and on frames of a
// per-view scene without a render context the stipples and widths their geometry is collected
// with, hidden and selected.

#include "appearance/CMaterial.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CPolyline3d.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/GeometryShaders.h"
#include "tests/scenegraph/ShaderTestSupport.h"
#include "velmoraext/LineNodes.h"

#include <functional>
#include <string>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CPoint3d;
using orlend::utils::CColor;
using Vor::Core::vlSmartPointer;

// What one package of an element's geometry was collected with.
struct Line
{
    // Compared by address with the pool's attributes, not by its value, so a test tells which
    // attribute was chosen and not merely which colour. Null when the package has no colour state.
    const Vor::Attrs::vlColorAttr* color = nullptr;
    uint16_t stipple = 0;
    // Kept apart from the pattern because the two are separate attributes: a pattern can be in
    // force while stippling is switched off.
    bool stippleOn = false;
    float width = 1.0f;
};

// The scene tests here share one course: set options and add elements to the model, call
// MakeScene, then Frame, then read through Drawn what the frame collected. A change of an option
// is seen by the next Frame of the same scene, while a change of selection needs a new scene.
class LineShadersTest : public ShaderSceneTest
{
protected:
    // Each call takes the next letter, "Paint A", "Paint B" and so on, so that no two materials of
    // a test share a name. The material built here ends with the function, so callers get the
    // pointer that the manager returns.
    orlend::model::CMaterial* Material(const CColor& color)
    {
        auto* materials =
            dynamic_cast<orlend::model::CMaterialManager*>(Root().GetMaterialManager());
        orlend::model::CMaterial material;
        material.SetName(u"Paint " + std::u16string(1, static_cast<char16_t>(u'A' + m_made++)));
        material.SetColor(color);
        return materials->AddMaterial(&material, false);
    }
    orlend::model::CLayer* Layer(const char16_t* name)
    {
        auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
        return layers->AddLayer(name);
    }
    // Every geometry node at or below the node.
    static void GeometriesBelow(Vor::Sg::vlNode* node, std::vector<Vor::Sg::vlNode*>& out)
    {
        // Reached for a guide point without a line, whose line geometry is null.
        if (node == nullptr)
        {
            return;
        }
        if (Vor::Sg::vlGeometry::dynamicCast(node) != nullptr)
        {
            out.push_back(node);
        }
        // The point's geometries are asked for by its getters, and its children are visited below
        // as well if it casts to a group, so a geometry can be listed twice. Tests on guide points
        // therefore ask for a first entry and not for an exact number.
        if (auto* point = Vor::tarvio::ConstructionPoint::dynamicCast(node))
        {
            GeometriesBelow(point->getPointGeometry(), out);
            GeometriesBelow(point->getLineGeometry(), out);
        }
        if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
        {
            for (uint32_t i = 0; i < group->getChildCount(); ++i)
            {
                GeometriesBelow(group->getChild(i), out);
            }
        }
    }
    // The first node of the class in the scene's graph.
    template <class Node>
    static Node* FindNode(Vor::Sg::vlNode* node)
    {
        // Tests the node before its children, depth first, so with several nodes of the class the
        // first in graph order wins. The descent goes through groups only.
        if (auto* found = Node::dynamicCast(node))
        {
            return found;
        }
        if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
        {
            for (uint32_t i = 0; i < group->getChildCount(); ++i)
            {
                if (Node* found = FindNode<Node>(group->getChild(i)))
                {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // The packages of the geometry below the first node of the class, in the last frame.
    template <class Node>
    std::vector<Line> Drawn()
    {
        // Stays empty in two cases that the tests do not tell apart: no node of the class is in
        // the graph, or its geometry is there but the last frame collected no package for it.
        std::vector<Line> out;
        Node* node = FindNode<Node>(Context().GetRoot());
        if (node == nullptr)
        {
            return out;
        }
        std::vector<Vor::Sg::vlNode*> geometries;
        GeometriesBelow(node, geometries);
        for (Vor::Sg::vlNode* geometry : geometries)
        {
            for (Vor::Sg::vlRenderPackage* package : PackagesOf(Scene(), geometry))
            {
                Line line;
                line.color = StateOf<Vor::Attrs::vlColorAttr>(Scene(), package);
                if (auto* stipple = StateOf<Vor::Attrs::vlLineStippleAttr>(Scene(), package))
                {
                    line.stipple = stipple->getPattern();
                }
                // A missing state counts as off, just like one that is present but disabled.
                auto* on = StateOf<Vor::Attrs::vlLineStippleStateAttr>(Scene(), package);
                line.stippleOn = on != nullptr && on->isEnabled();
                if (auto* width = StateOf<Vor::Attrs::vlLineWidthAttr>(Scene(), package))
                {
                    line.width = width->getWidth();
                }
                out.push_back(line);
            }
        }
        return out;
    }
    Vor::Attrs::vlColorAttr* PoolColor(int index)
    {
        return Context().GetAttributePool().GetColorAttr(index);
    }

    // Starts at 0 in every test, since googletest makes a new fixture object for each.
    int m_made = 0;
};

// The shared colour rule, with a red material in force on the stack.
struct ColorRow
{
    const char* name;
    // Wins over everything else: the Selected row has a material and a layer of its own and still
    // expects the highlight.
    bool selected;
    // Moves the choice from the element's own material to its layer's.
    bool byLayer;
    // 0 none, 1 a green material of its own.
    int material;
    // 0 the default layer, 1 a blue layer.
    int layer;
    // 0 the default index, 1 green, 2 blue, 3 red (in force), 4 the highlight.
    int expected;
};

// The third and the last row differ in what the red material in force may do. Without by-layer
// colours an element with no material takes the default index and not red; with them an element on
// the default layer does take red, even though it has a green material of its own.
const ColorRow kColorRows[] = {
    {"Selected", true, false, 1, 1, 4},
    {"OwnMaterial", false, false, 1, 1, 1},
    {"NoMaterialIgnoresTheOneInForce", false, false, 0, 0, 0},
    {"ByLayer", false, true, 1, 1, 2},
    {"ByLayerOnTheDefaultLayerTakesTheOneInForce", false, true, 1, 0, 3},
};

class PolylineColors : public LineShadersTest, public ::testing::WithParamInterface<ColorRow>
{
};

// Calls the colour function directly, with no frame: the material that an enclosing instance would
// put in force is pushed onto the traversal's stack by hand.
TEST_P(PolylineColors, FollowTheRule)
{
    const ColorRow& row = GetParam();
    Options().SetDisplayColorByLayer(row.byLayer);
    orlend::model::CMaterial* green = Material(CColor(0, 255, 0, 255));
    orlend::model::CMaterial* red = Material(CColor(255, 0, 0, 255));
    orlend::model::CLayer* blue = Layer(u"Blue");
    blue->SetColor(CColor(0, 0, 255, 255));
    MakeScene();
    tg::AttributePool& pool = Context().GetAttributePool();
    Vor::Sg::vlFrustCullTraversal* traversal = Scene().GetTraversal();
    Vor::tarvio::MaterialAttr* inForce = pool.GetMaterialAttr(red);
    // Has to be matched by the pop of the same attribute at the end, so that the traversal's stack
    // is left as it was found.
    traversal->getAttrStackManager()->fastPushAttr(inForce);
    // The order has to follow the numbers given at the row's expected field, which indexes this
    // array.
    Vor::Attrs::vlColorAttr* expected[] = {
        pool.GetColorAttr(tg::kForegroundColor), pool.GetMaterialAttr(green)->getColor(),
        pool.GetMaterialAttr(blue->GetMaterial())->getColor(), inForce->getColor(),
        pool.GetColorAttr(tg::kHighlightColor)};
    // The default layer is passed as null, and so is a missing material.
    EXPECT_EQ(tg::GetPolylineColorAttr(row.material == 1 ? green : nullptr,
                                       row.layer == 1 ? blue : nullptr, row.selected, &pool,
                                       &Options(), traversal, tg::kForegroundColor),
              expected[row.expected]);
    traversal->getAttrStackManager()->fastPopAttr(inForce);
}

INSTANTIATE_TEST_SUITE_P(Rows, PolylineColors, ::testing::ValuesIn(kColorRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The same rule as the NoMaterialIgnoresTheOneInForce row, but through a whole frame: here the red
// really comes from a placed instance around the polyline.
TEST_F(LineShadersTest, APolylineWithoutMaterialInsideARedInstanceTakesTheForegroundColour)
{
    orlend::model::CComponentDefinition* definition =
        Definition(orlend::model::kDefinitionComponent);
    definition->Add(new orlend::model::CPolyline3d({CPoint3d(0, 0, 0), CPoint3d(1, 1, 0)}));
    Place(definition, Root(), Moved(2, 0, 0))->SetMaterial(Material(CColor(255, 0, 0, 255)));
    MakeScene();
    Frame(nullptr);
    const std::vector<Line> drawn = Drawn<Vor::tarvio::PolylineGroup>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, PoolColor(tg::kForegroundColor));
    EXPECT_FALSE(drawn[0].stippleOn);
}

TEST_F(LineShadersTest, AHiddenPolylineIsDrawnOnlyWithDrawHiddenStippled3333)
{
    auto* polyline = new orlend::model::CPolyline3d({CPoint3d(0, 0, 0), CPoint3d(1, 1, 0)});
    polyline->SetHidden(true);
    Root().Add(polyline);
    MakeScene();
    Frame(nullptr);
    EXPECT_TRUE(Drawn<Vor::tarvio::PolylineGroup>().empty());
    // Set on the running scene and followed only by another Frame: the option is looked at per
    // frame, with no need to build the graph again.
    Options().SetDrawHidden(true);
    Frame(nullptr);
    const std::vector<Line> drawn = Drawn<Vor::tarvio::PolylineGroup>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].stippleOn);
    EXPECT_EQ(drawn[0].stipple, 0x3333);
}

// Guide lines: always stippled with their own pattern, or 0x0F0F.
struct GuideRow
{
    const char* name;
    uint16_t pattern;
    uint16_t drawnWith;
};

// The first three patterns are kept as they are. A solid 0xFFFF is not, because guides are always
// drawn broken, and becomes 0x0F0F.
const GuideRow kGuideRows[] = {
    {"Dashes3333", 0x3333, 0x3333},
    {"Dots8888", 0x8888, 0x8888},
    {"DashDot1C47", 0x1C47, 0x1C47},
    {"SolidBecomes0F0F", 0xFFFF, 0x0F0F},
};

class GuideStipples : public LineShadersTest, public ::testing::WithParamInterface<GuideRow>
{
};

// Checks the pattern twice: as the index the shader gives it, and as the stipple state the guide's
// geometry was collected with.
TEST_P(GuideStipples, ComeFromThePatternOrDefaultTo0F0F)
{
    const GuideRow& row = GetParam();
    // Index 0 stands for the default pattern, and both sides are truth values, so the line holds
    // for every row: 0x3333 gives false on both sides, 0xFFFF gives true on both.
    EXPECT_EQ(tg::ConstructionLineShader::GetStippleIndex(row.pattern) == 0,
              row.drawnWith == 0x0F0F);
    auto* guide = new orlend::model::CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0));
    guide->SetStipple(row.pattern);
    Root().Add(guide);
    MakeScene();
    Frame(nullptr);
    const std::vector<Line> drawn = Drawn<Vor::tarvio::ConstructionLine>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].stippleOn);
    EXPECT_EQ(drawn[0].stipple, row.drawnWith);
    EXPECT_EQ(drawn[0].color, PoolColor(tg::kConstructionColor));
}

INSTANTIATE_TEST_SUITE_P(Rows, GuideStipples, ::testing::ValuesIn(kGuideRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Guides that are not drawn unless selected, and then in the highlight colour.
struct HiddenGuideRow
{
    const char* name;
    std::function<void(orlend::appearance::CRenderingOptions&, orlend::model::CLayer&)> set;
};

// Each row hides the guides in its own way and ignores the argument it does not need, so the layer
// stays visible in the GuidesHidden row.
const HiddenGuideRow kHiddenGuideRows[] = {
    {"OnAHiddenLayer", [](auto&, orlend::model::CLayer& layer) { layer.SetHiddenFlag(true); }},
    {"GuidesHidden",
     [](orlend::appearance::CRenderingOptions& o, auto&) { o.SetHideConstructionGeometry(true); }},
};

class HiddenGuides : public LineShadersTest, public ::testing::WithParamInterface<HiddenGuideRow>
{
};

// Draws a guide line and a guide point twice, first unselected, when nothing may be collected,
// then selected in a new scene, when both must appear in the highlight colour although the layer
// or the option still hides them.
TEST_P(HiddenGuides, AreDrawnOnlyWhenSelectedInTheHighlightColour)
{
    const HiddenGuideRow& row = GetParam();
    orlend::model::CLayer* layer = Layer(u"Guides");
    auto* line = new orlend::model::CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0));
    auto* point = new orlend::model::CConstructionPoint(CPoint3d(1, 2, 0));
    // The list's type is written out because the two pointers have different types, from which a
    // plain braced list could not deduce one.
    for (orlend::model::CDrawingElement* guide :
         std::initializer_list<orlend::model::CDrawingElement*>{line, point})
    {
        guide->SetLayer(layer);
        Root().Add(guide);
    }
    row.set(Options(), *layer);
    MakeScene();
    Frame(nullptr);
    EXPECT_TRUE(Drawn<Vor::tarvio::ConstructionLine>().empty());
    EXPECT_TRUE(Drawn<Vor::tarvio::ConstructionPoint>().empty());
    line->SetSelected(true);
    point->SetSelected(true);
    // Selection is not a change the graph hears of: a new scene builds the selected guides.
    m_scenes.clear();
    MakeScene();
    Frame(nullptr);
    const std::vector<Line> lines = Drawn<Vor::tarvio::ConstructionLine>();
    const std::vector<Line> points = Drawn<Vor::tarvio::ConstructionPoint>();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(lines[0].color, PoolColor(tg::kHighlightColor));
    EXPECT_EQ(points[0].color, PoolColor(tg::kHighlightColor));
    // The scenes go first, so that no graph is left when the guides change their layer.
    m_scenes.clear();
    line->SetLayer(nullptr);
    point->SetLayer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, HiddenGuides, ::testing::ValuesIn(kHiddenGuideRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A guide point with its guide line: width 2 and 0x0F0F, or width 1 and 0x3333 when hidden.
struct GuidePointRow
{
    const char* name;
    bool hidden;
    // Checked on the cross, while the stipple below is checked on the line to the reference.
    float width;
    uint16_t lineStipple;
};

const GuidePointRow kGuidePointRows[] = {
    {"Shown", false, 2.0f, 0x0F0F},
    {"HiddenWithDrawHidden", true, 1.0f, 0x3333},
};

class GuidePoints : public LineShadersTest, public ::testing::WithParamInterface<GuidePointRow>
{
};

// Fetches the cross and the line separately from the node instead of through Drawn, which would
// mix the packages of both in one list.
TEST_P(GuidePoints, TakeTheirWidthAndLineStipple)
{
    const GuidePointRow& row = GetParam();
    // On in both rows. The shown point does not need it, but without it the hidden one would not
    // be collected at all and there would be no package to check.
    Options().SetDrawHidden(true);
    auto* point = new orlend::model::CConstructionPoint(CPoint3d(4, 5, 6), CPoint3d(0, 0, 6));
    point->SetHidden(row.hidden);
    Root().Add(point);
    MakeScene();
    Frame(nullptr);
    auto* node = FindNode<Vor::tarvio::ConstructionPoint>(Context().GetRoot());
    ASSERT_NE(node, nullptr);
    // There is a line because the point was made with a second position as its reference.
    ASSERT_NE(node->getLineGeometry(), nullptr);
    std::vector<Vor::Sg::vlNode*> pointGeometry;
    GeometriesBelow(node->getPointGeometry(), pointGeometry);
    std::vector<Vor::Sg::vlNode*> lineGeometry;
    GeometriesBelow(node->getLineGeometry(), lineGeometry);
    ASSERT_FALSE(pointGeometry.empty());
    ASSERT_FALSE(lineGeometry.empty());
    const auto pointPackages = PackagesOf(Scene(), pointGeometry[0]);
    const auto linePackages = PackagesOf(Scene(), lineGeometry[0]);
    ASSERT_EQ(pointPackages.size(), 1u);
    ASSERT_EQ(linePackages.size(), 1u);
    auto* width = StateOf<Vor::Attrs::vlLineWidthAttr>(Scene(), pointPackages[0]);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->getWidth(), row.width);
    auto* stipple = StateOf<Vor::Attrs::vlLineStippleAttr>(Scene(), linePackages[0]);
    ASSERT_NE(stipple, nullptr);
    EXPECT_EQ(stipple->getPattern(), row.lineStipple);
    // The pattern alone would not prove a broken line; stippling has to be switched on too.
    auto* on = StateOf<Vor::Attrs::vlLineStippleStateAttr>(Scene(), linePackages[0]);
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isEnabled());
    // Holds for both rows: being hidden changes the width and the stipple but not the colour.
    EXPECT_EQ(StateOf<Vor::Attrs::vlColorAttr>(Scene(), linePackages[0]),
              PoolColor(tg::kConstructionColor));
}

INSTANTIATE_TEST_SUITE_P(Rows, GuidePoints, ::testing::ValuesIn(kGuidePointRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
