// The attribute pool: one object per getter, the configuration of each kind, line widths
// under the scale, retiring until the next frame, and the attributes each "Rendering Options
// Change" code retires, also when the real option setters post it.

#include "scenegraph/AttributePool.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "gfx/vlCapabilityManager.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "tests/support/GfxTestSupport.h"
#include "velmoraext/ViewerAttributes.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace scenegraph_tests
{
namespace
{

using namespace Vor::Attrs;
using orlend::appearance::CRenderingOptions;
using orlend::utils::CColor;
using tarvio::graphics::AttributePool;
using Vor::Core::vlSmartPointer;

// Gives each test a fresh pool that reads its colours and states from the fixture's own options.
// Tests change the options first and then ask the pool, because an attribute takes its values when
// it is made.
class PoolTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        pool = std::make_unique<AttributePool>();
        pool->SetRenderingOptions(&options);
    }
    void TearDown() override
    {
        // The pool drops its attributes before the base fixture is torn down, in the reverse order
        // of SetUp.
        pool.reset();
        GfxTest::TearDown();
    }
    // The colour of a pool colour attribute as bytes.
    static CColor bytes(vlColorAttr* attr)
    {
        const Vor::Math::vlVec4f& c = attr->get();
        // Adding 0.5 before the cast rounds to the nearest byte. A channel stored as 127 / 255 may
        // come back as 126.99999, which a plain cast would turn into 126.
        return CColor(static_cast<int>(c[0] * 255 + 0.5f), static_cast<int>(c[1] * 255 + 0.5f),
                      static_cast<int>(c[2] * 255 + 0.5f), static_cast<int>(c[3] * 255 + 0.5f));
    }

    // Declared before the pool, so the options outlive the pool that holds a pointer to them.
    CRenderingOptions options;
    std::unique_ptr<AttributePool> pool;
};

// Every getter, twice: the same object, held by the pool alone.
struct GetterRow
{
    // Names the row in the test's title. The function beside it returns the base class pointer, so
    // getters of different attribute types fit one table.
    const char* name;
    std::function<vlAttr*(AttributePool&)> get;
};

class Getters : public PoolTest, public ::testing::WithParamInterface<GetterRow>
{
};

// The first call makes the attribute and the second must find it again.
TEST_P(Getters, HandOutOneObject)
{
    vlAttr* first = GetParam().get(*pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetParam().get(*pool), first);
    // The getter hands out a bare pointer without counting it. Code that wants to keep the
    // attribute beyond the pool's own hold has to take its own reference.
    EXPECT_EQ(first->getRefCount(), 1u) << "the pool's reference only";
}

// One row for each kind of getter, all with indexes inside the range. The generic lambdas are
// called with an AttributePool and their results convert to vlAttr*.
INSTANTIATE_TEST_SUITE_P(
    Rows, Getters,
    ::testing::Values(
        GetterRow{"StateOn",
                  [](auto& p) { return p.GetStateAttr(tarvio::graphics::kBlendState, true); }},
        GetterRow{"StateOff", [](auto& p)
                  { return p.GetStateAttr(tarvio::graphics::kTextureMatrixState, false); }},
        GetterRow{"Color", [](auto& p) { return p.GetColorAttr(13); }},
        GetterRow{"LineWidth", [](auto& p) { return p.GetLineWidthAttr(3); }},
        GetterRow{"LineStipple", [](auto& p) { return p.GetLineStippleAttr(3); }},
        GetterRow{"PolygonOffset", [](auto& p) { return p.GetPolygonOffsetAttr(5); }},
        GetterRow{"PolygonStipple", [](auto& p) { return p.GetPolygonStippleAttr(1); }},
        GetterRow{"CullFace", [](auto& p) { return p.GetCullFaceAttr(1); }},
        GetterRow{"FrontFace", [](auto& p) { return p.GetFrontFaceAttr(0); }},
        GetterRow{"GeometryState", [](auto& p) { return p.GetGeometryStateAttr(2); }},
        GetterRow{"ClipPlaneState", [](auto& p) { return p.GetClipPlaneStateAttr(5, true); }},
        GetterRow{"AlphaFunction", [](auto& p) { return p.GetAlphaFunctionAttr(); }},
        GetterRow{"StencilFunction", [](auto& p) { return p.GetStencilFunctionAttr(1); }},
        GetterRow{"ClearStencil", [](auto& p) { return p.GetClearStencilAttr(); }},
        GetterRow{"DepthEqual", [](auto& p) { return p.GetDepthEqualAttr(); }},
        GetterRow{"TextureReplace", [](auto& p) { return p.GetTextureReplaceAttr(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// Each index here is one step past an end: colours run from 0 to 13, line stipples 0 to 3, polygon
// offsets 0 to 5, geometry states 0 to 2, polygon stipples 0 to 1 and clip planes 0 to 5. Line
// widths differ, as they are clamped instead of refused.
TEST_F(PoolTest, IndexesOutsideGiveNull)
{
    EXPECT_EQ(pool->GetColorAttr(14), nullptr);
    EXPECT_EQ(pool->GetColorAttr(-1), nullptr);
    EXPECT_EQ(pool->GetLineStippleAttr(4), nullptr);
    EXPECT_EQ(pool->GetPolygonOffsetAttr(6), nullptr);
    EXPECT_EQ(pool->GetGeometryStateAttr(3), nullptr);
    EXPECT_EQ(pool->GetPolygonStippleAttr(2), nullptr);
    EXPECT_EQ(pool->GetClipPlaneStateAttr(6, true), nullptr);
}

// The enable flag of a state switch of any class; -1 for another attribute.
template <class... Classes>
int enabledOfAny(vlAttr* attr)
{
    // The fold tries the classes from left to right and stops looking once the value is 0 or 1.
    // For a blend switch that is off, the alpha cast fails and leaves -1, the blend cast gives 0,
    // and the remaining classes keep that 0.
    int enabled = -1;
    ((enabled = enabled < 0 && Classes::dynamicCast(attr) != nullptr
                    ? (Classes::dynamicCast(attr)->isEnabled() ? 1 : 0)
                    : enabled),
     ...);
    return enabled;
}

// Lists the classes that have a single enable flag. The colour mask is left out, since it has a
// flag per channel, and the test below handles it on its own.
int enabledOf(vlAttr* attr)
{
    return enabledOfAny<vlAlphaStateAttr, vlBlendStateAttr, vlDepthStateAttr, vlDepthWriteStateAttr,
                        vlLightingStateAttr, vlLineStippleStateAttr, vlNormalizeNormalsStateAttr,
                        vlPolygonOffsetStateAttr, vlPolygonStippleStateAttr, vlStencilStateAttr,
                        vlTextureStateAttr, vlTextureMatrixStateAttr>(attr);
}

TEST_F(PoolTest, StateAttributesOfEachKind)
{
    // The position in this list is the numeric value of StateAttrKind, so the order matters. A new
    // kind needs its name at the matching place and a higher bound in the loop.
    const std::vector<const char*> classes = {
        "vlAlphaStateAttr",         "vlBlendStateAttr",
        "vlColorMaskAttr",          "vlDepthStateAttr",
        "vlDepthWriteStateAttr",    "vlLightingStateAttr",
        "vlLineStippleStateAttr",   "vlNormalizeNormalsStateAttr",
        "vlPolygonOffsetStateAttr", "vlPolygonStippleStateAttr",
        "vlStencilStateAttr",       "vlTextureStateAttr",
        "vlTextureMatrixStateAttr"};
    for (int kind = 0; kind < 13; ++kind)
        for (bool on : {false, true})
        {
            vlAttr* attr =
                pool->GetStateAttr(static_cast<tarvio::graphics::StateAttrKind>(kind), on);
            ASSERT_NE(attr, nullptr) << kind;
            EXPECT_STREQ(attr->getMeta()->getName(), classes[static_cast<size_t>(kind)]);
            // For the colour mask, on means that the channels are written. Red and alpha are the
            // two channels checked.
            if (auto* mask = vlColorMaskAttr::dynamicCast(attr))
            {
                EXPECT_EQ(mask->getRed(), on);
                EXPECT_EQ(mask->getAlpha(), on);
            }
            else
            {
                EXPECT_EQ(enabledOf(attr), on ? 1 : 0) << kind;
            }
        }
    // On and off are two objects, not one that gets switched, so both can be in use in the same
    // scene.
    EXPECT_NE(pool->GetStateAttr(tarvio::graphics::kBlendState, true),
              pool->GetStateAttr(tarvio::graphics::kBlendState, false));
    for (uint16_t plane = 0; plane < 6; ++plane)
    {
        vlClipPlaneStateAttr* on = pool->GetClipPlaneStateAttr(plane, true);
        EXPECT_EQ(on->getPlane(), plane);
        EXPECT_EQ(on->getStackIndex(), plane) << "a stack per plane";
        EXPECT_TRUE(on->isEnabled());
        EXPECT_FALSE(pool->GetClipPlaneStateAttr(plane, false)->isEnabled());
    }
}

TEST_F(PoolTest, ValueAttributesAsConfigured)
{
    using namespace Vor::Gfx;
    const uint16_t patterns[] = {0x0F0F, 0x3333, 0x8888, 0x1C47};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pool->GetLineStippleAttr(i)->getPattern(), patterns[i]);
    // The scale multiplies the constant factor and leaves the slope factor alone. Index 4 has
    // slope -1.5 and constant 2 * -1.5 = -3. These values are exact in binary, so comparing floats
    // for equality works.
    pool->SetPolygonOffsetScale(2.0f);
    const float factors[] = {4.0f, 3.0f, 2.0f, 1.0f, -1.5f, -2.5f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(pool->GetPolygonOffsetAttr(i)->getSlopeFactor(), factors[i]);
        EXPECT_EQ(pool->GetPolygonOffsetAttr(i)->getConstantFactor(), 2.0f * factors[i]);
    }
    EXPECT_TRUE(pool->GetCullFaceAttr(0)->isEnabled());
    EXPECT_EQ(pool->GetCullFaceAttr(0)->getSide(), vlCullFaceAttr::kBack);
    EXPECT_EQ(pool->GetCullFaceAttr(1)->getSide(), vlCullFaceAttr::kFront);
    EXPECT_EQ(pool->GetFrontFaceAttr(0)->getFrontFaceWindingOrder(),
              VL_GFX_WINDING_ORDER_CLOCKWISE);
    EXPECT_EQ(pool->GetFrontFaceAttr(1)->getFrontFaceWindingOrder(),
              VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE);
    // Greater than 0 lets a fragment through unless its alpha is zero.
    EXPECT_EQ(pool->GetAlphaFunctionAttr()->getFunction(), VL_GFX_ALPHA_FUNCTION_GREATER);
    EXPECT_EQ(pool->GetAlphaFunctionAttr()->getReferenceValue(), 0.0f);
    // Index 0 marks: the stencil test passes everywhere, and 1 is written where the depth test
    // passes too. The masks of 1 confine reading and writing to the lowest stencil bit.
    vlStencilFunctionAttr* mark = pool->GetStencilFunctionAttr(0);
    EXPECT_EQ(mark->getFunction(), VL_GFX_STENCIL_FUNCTION_ALWAYS);
    EXPECT_EQ(mark->getReference(), 1u);
    EXPECT_EQ(mark->getReadMask(), 1u);
    EXPECT_EQ(mark->getWriteMask(), 1u);
    EXPECT_EQ(mark->getStencilFailOperation(), VL_GFX_STENCIL_OPERATION_KEEP);
    EXPECT_EQ(mark->getDepthFailOperation(), VL_GFX_STENCIL_OPERATION_KEEP);
    EXPECT_EQ(mark->getDepthPassOperation(), VL_GFX_STENCIL_OPERATION_REPLACE);
    // Index 1 tests against the marks: it lets fragments through where the stored value equals its
    // reference.
    vlStencilFunctionAttr* test = pool->GetStencilFunctionAttr(1);
    EXPECT_EQ(test->getFunction(), VL_GFX_STENCIL_FUNCTION_EQUAL);
    EXPECT_EQ(test->getDepthFailOperation(), VL_GFX_STENCIL_OPERATION_KEEP);
    // Clears the stencil buffer alone, back to 0, the unmarked value.
    EXPECT_EQ(pool->GetClearStencilAttr()->getMode(), unsigned(VL_GFX_RENDER_BUFFER_BITS_STENCIL));
    EXPECT_EQ(pool->GetClearStencilAttr()->getStencil(), 0u);
    EXPECT_EQ(pool->GetDepthEqualAttr()->getFunction(), VL_GFX_DEPTH_TEST_FUNCTION_EQUAL);
    EXPECT_EQ(pool->GetTextureReplaceAttr()->getMode(), VL_GFX_TEXTURE_FUNCTION_REPLACE);
    // Both sides are pointers, so this compares addresses: the attribute refers to the pool's
    // static bytes and not to a copy.
    EXPECT_EQ(pool->GetPolygonStippleAttr(0)->getPattern(),
              AttributePool::PolygonStipplePattern(0));
    EXPECT_EQ(AttributePool::PolygonStipplePattern(0)[0], 0xFF);
    // At four bytes per row, byte 4 starts row 1 and byte 16 starts row 4.
    EXPECT_EQ(AttributePool::PolygonStipplePattern(0)[4], 0x01);
    EXPECT_EQ(AttributePool::PolygonStipplePattern(1)[16], 0x44);
}

// Indexes 10 and 7 follow the two options set here. The other four are expected at the values they
// have when the test sets nothing for them.
TEST_F(PoolTest, ColorsFromTheOptions)
{
    options.SetHighlightColor(CColor(10, 20, 30, 255));
    options.SetSectionDefaultCutColor(CColor(1, 2, 3, 4));
    EXPECT_EQ(bytes(pool->GetColorAttr(10)), CColor(10, 20, 30, 255));
    EXPECT_EQ(bytes(pool->GetColorAttr(7)), CColor(1, 2, 3, 4));
    EXPECT_EQ(bytes(pool->GetColorAttr(2)), CColor(255, 0, 0, 127));
    EXPECT_EQ(bytes(pool->GetColorAttr(9)), CColor(204, 204, 204, 51));
    EXPECT_EQ(bytes(pool->GetColorAttr(11)), CColor(255, 0, 0, 255));
    EXPECT_EQ(bytes(pool->GetColorAttr(13)), CColor(0, 0, 255, 255));
}

TEST_F(PoolTest, GeometryStatesFromTheOptions)
{
    options.SetInstanceHidden(true);
    options.SetInactiveHidden(false);
    options.SetInactiveFade(0.25);
    options.SetInstanceFade(0.75);
    options.SetBackgroundColor(CColor(255, 0, 0, 255));
    EXPECT_EQ(pool->GetGeometryStateAttr(0)->getState(), Vor::tarvio::GEOMETRY_STATE_NORMAL);
    EXPECT_EQ(pool->GetGeometryStateAttr(0)->getFadeWeight(), 0.0f);
    EXPECT_EQ(pool->GetGeometryStateAttr(1)->getState(), Vor::tarvio::GEOMETRY_STATE_HIDDEN);
    // The weight is the share of the colour, the options' fade the share of the background.
    EXPECT_EQ(pool->GetGeometryStateAttr(1)->getFadeWeight(), 0.25f);
    EXPECT_EQ(pool->GetGeometryStateAttr(2)->getState(), Vor::tarvio::GEOMETRY_STATE_FADED);
    EXPECT_EQ(pool->GetGeometryStateAttr(2)->getFadeWeight(), 0.75f);
    EXPECT_EQ(pool->GetGeometryStateAttr(2)->getFadeColor(), Vor::Math::vlVec4f(1, 0, 0, 1));
}

// The picture veil: the background colour, its alpha from the picture's opacity.
struct VeilRow
{
    // Opacities 0 and 1/51 share alpha 249, so the veil stays short of opaque even for a fully
    // transparent picture. Half gives 255 * 0.5 = 127.5, cut to 127, and anything from 1 up gives
    // 0.
    const char* name;
    double opacity;
    int alpha;
};

class Veil : public PoolTest, public ::testing::WithParamInterface<VeilRow>
{
};

TEST_P(Veil, AlphaFromThePictureOpacity)
{
    options.SetBackgroundColor(CColor(10, 20, 30, 255));
    options.SetPictureInFrontOpacity(GetParam().opacity);
    // The static function works from the options alone, without a pool. The last check makes sure
    // that the pool's attribute carries the same alpha.
    const CColor veil = AttributePool::PoolColorValue(options, 5);
    EXPECT_EQ(veil.GetAlpha(), GetParam().alpha);
    EXPECT_EQ(veil.GetRed(), 10);
    EXPECT_EQ(bytes(pool->GetColorAttr(5)).GetAlpha(), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Rows, Veil,
                         ::testing::Values(VeilRow{"Transparent", 0.0, 249},
                                           VeilRow{"Least", 1.0 / 51.0, 249},
                                           VeilRow{"Half", 0.5, 127}, VeilRow{"Opaque", 1.0, 0},
                                           VeilRow{"Beyond", 1.5, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// Widths are changed in place when the scale changes, unlike colours, which are retired and made
// anew. A holder of a width attribute therefore sees the new width through its old pointer.
TEST_F(PoolTest, LineWidthsUnderTheScale)
{
    vlLineWidthAttr* three = pool->GetLineWidthAttr(3);
    vlLineWidthAttr* widest = pool->GetLineWidthAttr(22);
    EXPECT_EQ(three->getWidth(), 3.0f);
    EXPECT_EQ(pool->GetLineWidthAttr(0), pool->GetLineWidthAttr(1)) << "clamped to 1";
    EXPECT_EQ(pool->GetLineWidthAttr(-4), pool->GetLineWidthAttr(1));
    EXPECT_EQ(pool->GetLineWidthAttr(30), widest) << "clamped to 22";
    // Attributes made earlier are rescaled from their nominal width: 3 * 2 = 6 and 22 * 2 = 44.
    pool->SetLineWidthScale(2.0f);
    EXPECT_EQ(pool->GetLineWidthAttr(3), three) << "the same object";
    EXPECT_EQ(three->getWidth(), 6.0f);
    EXPECT_EQ(widest->getWidth(), 44.0f);
    EXPECT_EQ(pool->GetLineWidthAttr(5)->getWidth(), 10.0f) << "made under the scale";
    // The step of 0.0009 is below the threshold, so neither the stored scale nor the widths move.
    pool->SetLineWidthScale(2.0009f);
    EXPECT_EQ(pool->GetLineWidthScale(), 2.0f) << "a change within 0.001 is ignored";
    EXPECT_EQ(three->getWidth(), 6.0f);
    // Scaled widths do not go below 1. Widths 1 to 3 would come to 0.25, 0.5 and 0.75 and are
    // raised to 1, width 4 gives exactly 1, and width 8 gives 2.
    pool->SetLineWidthScale(0.25f);
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(pool->GetLineWidthAttr(w)->getWidth(), 1.0f) << w;
    EXPECT_EQ(pool->GetLineWidthAttr(8)->getWidth(), 2.0f);
}

TEST_F(PoolTest, RetiredAttributeLivesUntilTheNextFrame)
{
    options.SetHighlightColor(CColor(255, 0, 0, 255));
    vlColorAttr* old = pool->GetColorAttr(10);
    // Counted after the first highlight exists, so only its replacement can raise the number.
    const long before = Vor::Core::vlGetLiveObjectCount();
    options.SetHighlightColor(CColor(0, 255, 0, 255));
    // Code 14 stands for the highlight colour. The test passes it by hand, as no observer is set
    // up here.
    pool->OnRenderingOptionsChange(14);
    EXPECT_EQ(pool->GetRetiredCount(), 1u);
    vlColorAttr* fresh = pool->GetColorAttr(10);
    // The retired attribute is still alive, so the new one cannot have been given its address and
    // the comparison is reliable.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(bytes(fresh), CColor(0, 255, 0, 255));
    // The old one is still usable this frame.
    EXPECT_EQ(bytes(old), CColor(255, 0, 0, 255));
    // Retiring moves the pool's one reference from the colour slot to the retired list, so the
    // count stays at 1.
    EXPECT_EQ(old->getRefCount(), 1u);
    EXPECT_EQ(Vor::Core::vlGetLiveObjectCount(), before + 1);
    // Retiring null is allowed and adds nothing to the list.
    pool->Retire(nullptr);
    EXPECT_EQ(pool->GetRetiredCount(), 1u);
    // Starting a frame drops the retired references, which frees the old highlight. After this
    // call the pointer old must not be used.
    pool->BeginFrame(nullptr, nullptr);
    EXPECT_EQ(pool->GetRetiredCount(), 0u);
    // The veil went too (none was made), and the old highlight is gone.
    EXPECT_EQ(Vor::Core::vlGetLiveObjectCount(), before);
    EXPECT_EQ(pool->GetColorAttr(10), fresh);
}

TEST_F(PoolTest, BeginFrameRemakesTheVeilAndTakesTheTextureLimit)
{
    options.SetPictureInFrontOpacity(0.5);
    vlColorAttr* veil = pool->GetColorAttr(5);
    // The limit a pool starts with, before any capability manager has been asked.
    EXPECT_EQ(pool->GetTextureSizeLimit(), 1024);
    vlSmartPointer<Vor::Gfx::vlGenericCapabilityManager> capabilities(
        Vor::Gfx::vlGenericCapabilityManager::_instantiateRef());
    // The frame start drops what was retired earlier and only then retires the current veil. In
    // the other order the count checked below would be 0.
    pool->BeginFrame(nullptr, capabilities.get());
    EXPECT_EQ(pool->GetTextureSizeLimit(), 1) << "the manager's answer";
    EXPECT_EQ(pool->GetRetiredCount(), 1u) << "the veil, until the next frame";
    // No change code is passed for this option. The veil picks it up anyway, because each frame
    // start retires it and the next request makes it from the current options.
    options.SetPictureInFrontOpacity(1.0);
    vlColorAttr* again = pool->GetColorAttr(5);
    EXPECT_NE(again, veil);
    EXPECT_EQ(bytes(again).GetAlpha(), 0);
    // This frees the first veil and retires the second. The limit stays at the last answer a
    // manager gave.
    pool->BeginFrame(nullptr, nullptr);
    EXPECT_EQ(pool->GetTextureSizeLimit(), 1) << "kept without a manager";
}

// The change codes: the colours and geometry states each one retires.
struct CodeRow
{
    // The code passed to OnRenderingOptionsChange, then the indexes of the colours it must retire,
    // then whether it retires all three geometry states.
    int32_t code;
    std::set<int> colors;
    bool geometryStates;
};

class ChangeCodes : public PoolTest, public ::testing::WithParamInterface<CodeRow>
{
};

TEST_P(ChangeCodes, RetireWhatTheyTouch)
{
    std::vector<vlColorAttr*> colors;
    // Everything is fetched first, since only attributes that exist can be retired and the count
    // at the end depends on it.
    for (int i = 0; i < 14; ++i)
        colors.push_back(pool->GetColorAttr(i));
    std::vector<Vor::tarvio::GeometryStateAttr*> states;
    for (int i = 0; i < 3; ++i)
        states.push_back(pool->GetGeometryStateAttr(i));
    // Serves as the control: none of the codes may replace a line width.
    vlLineWidthAttr* width = pool->GetLineWidthAttr(2);
    pool->OnRenderingOptionsChange(GetParam().code);
    // Checks both directions at once: a pointer must change when its index is in the set and must
    // stay the same when it is not. Asking again makes a new object in place of a retired one.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(pool->GetColorAttr(i) != colors[static_cast<size_t>(i)],
                  GetParam().colors.count(i) != 0)
            << "colour " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool->GetGeometryStateAttr(i) != states[static_cast<size_t>(i)],
                  GetParam().geometryStates)
            << "geometry state " << i;
    EXPECT_EQ(pool->GetLineWidthAttr(2), width);
    // Making the replacements retires nothing more, so the number still reflects the code alone.
    // Code 12 gives one colour and three states, 4 in all.
    EXPECT_EQ(pool->GetRetiredCount(),
              GetParam().colors.size() + (GetParam().geometryStates ? 3u : 0u));
}

// Rows with an empty set and false prove that a code leaves the pool alone, including -1. Code 12
// does not list colour 5, though the veil uses the background, because the frame start renews it.
// Test names cannot contain a minus sign, so -1 is shown as 999.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChangeCodes,
    ::testing::Values(CodeRow{0, {}, false}, CodeRow{1, {}, false}, CodeRow{3, {}, false},
                      CodeRow{12, {0}, true}, CodeRow{13, {3}, false}, CodeRow{14, {10}, false},
                      CodeRow{15, {1}, false}, CodeRow{28, {}, true}, CodeRow{35, {4}, false},
                      CodeRow{37, {}, false}, CodeRow{39, {}, false}, CodeRow{40, {}, false},
                      CodeRow{41, {6}, false}, CodeRow{42, {8}, false}, CodeRow{43, {7}, false},
                      CodeRow{44, {}, false}, CodeRow{-1, {}, false}),
    [](const auto& row)
    { return "Code" + std::to_string(row.param.code < 0 ? 999 : row.param.code); });

// The real setters of a model's options post the codes; a scene forwards them to the pool.
class Forwarder : public orlend::IObserver
{
public:
    // Registers itself for the one notification on construction, so from then on any setter that
    // posts it reaches the pool.
    explicit Forwarder(AttributePool& pool) : m_pool(pool)
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kRenderingOptionsChange, this);
    }
    // Must deregister before the object goes away, or the notification centre would go on calling
    // it.
    ~Forwarder() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        orlend::appearance::RenderingOptionsChange change{};
        // The data arrives as an untyped pointer, which must point to a whole
        // RenderingOptionsChange. Copying it out avoids relying on its alignment.
        std::memcpy(&change, data, sizeof(change));
        m_pool.OnRenderingOptionsChange(change.code);
    }

private:
    // Only a reference, so the pool has to outlive the forwarder.
    AttributePool& m_pool;
};

struct SetterRow
{
    const char* name;
    std::function<void(CRenderingOptions&)> set;
    // The index of the colour the setter must renew, or -1 when it touches none.
    int color;
    bool geometryStates;
};

// Built on GfxTest and not on PoolTest, because here the options belong to a model and the test
// makes its own pool.
class Setters : public ::testing::WithParamInterface<SetterRow>, public GfxTest
{
};

// Covers the whole path: the setter posts a code, the forwarder hands it to the pool, and the pool
// retires the attribute that was fetched beforehand.
TEST_P(Setters, PostTheCodesThePoolObeys)
{
    orlend::model::CTarvioModel model;
    auto* options = new CRenderingOptions;
    model.SetRenderingOptions(options);
    // Declared after the model, so the pool is destroyed first, while the model it takes its
    // options from still exists.
    AttributePool pool;
    pool.SetRenderingOptions(options);
    vlColorAttr* before = GetParam().color >= 0 ? pool.GetColorAttr(GetParam().color) : nullptr;
    Vor::tarvio::GeometryStateAttr* state = pool.GetGeometryStateAttr(1);
    {
        // The forwarder lives only around the setter call, so the pool hears of this one change
        // and nothing before or after it.
        Forwarder forwarder(pool);
        GetParam().set(*options);
    }
    if (GetParam().color >= 0)
    {
        EXPECT_NE(pool.GetColorAttr(GetParam().color), before);
    }
    // State 1 stands for all three, as the code table above shows that they are retired together.
    EXPECT_EQ(pool.GetGeometryStateAttr(1) != state, GetParam().geometryStates);
    // Runs a frame start with a real model, which also lets go of the attributes just retired.
    pool.BeginFrame(&model, nullptr);
}

// The expectations agree with the code table: the background renews colour 0 and the geometry
// states, whose fade colour it is, while the other colours renew one attribute each.
// InstanceHidden flips the current value, so it is a real change whatever the default is.
INSTANTIATE_TEST_SUITE_P(
    Rows, Setters,
    ::testing::Values(
        SetterRow{"Background", [](auto& o) { o.SetBackgroundColor(CColor(1, 2, 3, 255)); }, 0,
                  true},
        SetterRow{"Foreground", [](auto& o) { o.SetForegroundColor(CColor(1, 2, 3, 255)); }, 3,
                  false},
        SetterRow{"Highlight", [](auto& o) { o.SetHighlightColor(CColor(1, 2, 3, 255)); }, 10,
                  false},
        SetterRow{"Construction", [](auto& o) { o.SetConstructionColor(CColor(1, 2, 3, 255)); }, 1,
                  false},
        SetterRow{"Locked", [](auto& o) { o.SetLockedColor(CColor(1, 2, 3, 255)); }, 4, false},
        SetterRow{"SectionActive", [](auto& o) { o.SetSectionActiveColor(CColor(1, 2, 3, 255)); },
                  6, false},
        SetterRow{"SectionInactive",
                  [](auto& o) { o.SetSectionInactiveColor(CColor(1, 2, 3, 255)); }, 8, false},
        SetterRow{"SectionCut", [](auto& o) { o.SetSectionDefaultCutColor(CColor(1, 2, 3, 255)); },
                  7, false},
        SetterRow{"InactiveFade", [](auto& o) { o.SetInactiveFade(0.125); }, -1, true},
        SetterRow{"InstanceHidden", [](auto& o) { o.SetInstanceHidden(!o.GetInstanceHidden()); },
                  -1, true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
