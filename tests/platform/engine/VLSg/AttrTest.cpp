// Each attribute's effect on the render context: the calls apply and synchronizeDefault make
// on the recording context, for one value per attribute; textures and geometry on their own.

#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "tests/platform/engine/VLSg/SgTestSupport.h"

#include <functional>

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;

namespace
{

// One case of the table: how to build an attribute, and the exact call texts expected from apply
// and from synchronizeDefault. The attribute is made through a function because attrRows() is
// evaluated while gtest registers the suite, before a fixture exists; the object itself is created
// only inside the test body.
struct AttrRow
{
    // Doubles as the suffix of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores, as gtest demands.
    const char* name;
    std::function<vlSmartPointer<vlAttr>()> make;
    // Compared as a whole and in order: an extra, missing or swapped call fails the row, and an
    // empty list means that no call may be made.
    std::vector<std::string> applied;
    std::vector<std::string> defaults;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const AttrRow& row, std::ostream* out)
{
    *out << row.name;
}

// Creates a T, lets configure change it, and hands it back under the base type so that rows of
// different classes share one signature. T has to be named at the call, since it cannot be deduced
// from a lambda.
template <class T>
vlSmartPointer<vlAttr> made(const std::function<void(T&)>& configure)
{
    vlSmartPointer<T> attr(T::_instantiateRef());
    configure(*attr);
    // The result is built from the raw pointer while attr still holds the object, so the object is
    // held twice for a moment and survives when the local lets go.
    return vlSmartPointer<vlAttr>(attr.get());
}

// Builds a row for an attribute with just an on/off switch. The default is taken to be off
// whatever enabled is, so this helper fits only states that start disabled; the depth states start
// enabled and are written out by hand below.
template <class T>
AttrRow stateRow(const char* name, bool enabled, std::string on, std::string off)
{
    // The flag is captured by value in both lambdas, because they run long after this function has
    // returned.
    return {name,
            [enabled] { return made<T>([enabled](T& a) { a.setEnabled(enabled); }); },
            {enabled ? on : off},
            {off}};
}

// Matrices as the recording context prints them: sixteen values with the translation in the last
// row, at positions 13 to 15. kMoved is therefore the text of translation(2, 3, 4).
const char* const kIdentity = "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1]";
const char* const kMoved = "[1 0 0 0 0 1 0 0 0 0 1 0 2 3 4 1]";

// The enumerators appear in the expected texts as plain numbers, so a change to an enumerator's
// value fails a row here even if the attribute's code stays the same. The values set differ from
// the defaults in most rows, so that apply and synchronizeDefault cannot be mistaken for each
// other.
std::vector<AttrRow> attrRows()
{
    std::vector<AttrRow> rows = {
        stateRow<vlAlphaStateAttr>("AlphaTest", true, "setAlphaTestState(true)",
                                   "setAlphaTestState(false)"),
        stateRow<vlBlendStateAttr>("Blending", true, "setBlendingState(true)",
                                   "setBlendingState(false)"),
        stateRow<vlLightingStateAttr>("Lighting", true, "setLightingState(true)",
                                      "setLightingState(false)"),
        stateRow<vlStencilStateAttr>("StencilTest", true, "setStencilState(true)",
                                     "setStencilState(false)"),
        stateRow<vlTextureStateAttr>("Texturing", true, "setTextureStageState(0, true)",
                                     "setTextureStageState(0, false)"),
        stateRow<vlTextureMatrixStateAttr>("TextureMatrix", true, "setTextureMatrixState(0, true)",
                                           "setTextureMatrixState(0, false)"),
        stateRow<vlLineStippleStateAttr>("LineStipple", true, "setLineStippleState(true)",
                                         "setLineStippleState(false)"),
        stateRow<vlNormalizeNormalsStateAttr>("Normalize", true, "setNormalizeNormalsState(true)",
                                              "setNormalizeNormalsState(false)"),
        stateRow<vlPolygonOffsetStateAttr>("PolygonOffset", true, "setPolygonOffsetState(true)",
                                           "setPolygonOffsetState(false)"),
        stateRow<vlPolygonStippleStateAttr>("PolygonStipple", true, "setPolygonStippleState(true)",
                                            "setPolygonStippleState(false)"),
        // Depth test and depth writes are on by default: turning them off is the change.
        {"DepthTestOff",
         [] { return made<vlDepthStateAttr>([](auto& a) { a.setEnabled(false); }); },
         {"setDepthTestState(false)"},
         {"setDepthTestState(true)"}},
        {"DepthWritesOff",
         [] { return made<vlDepthWriteStateAttr>([](auto& a) { a.setEnabled(false); }); },
         {"setDepthWriteState(false)"},
         {"setDepthWriteState(true)"}},
        {"ClipPlaneThreeOn",
         []
         {
             // The plane number is part of both calls: the default switches off plane 3, the one
             // this attribute governs, and leaves the other planes alone.
             return made<vlClipPlaneStateAttr>(
                 [](auto& a)
                 {
                     a.setPlane(3);
                     a.setEnabled(true);
                 });
         },
         {"setClipPlaneState(3, true)"},
         {"setClipPlaneState(3, false)"}},
        {"Color",
         [] {
             // Four different components, so that two swapped channels would show in the text.
             return made<vlColorAttr>([](auto& a) { a.set({1, 0.5f, 0.25f, 0.75f}); });
         },
         {"setColor((1, 0.5, 0.25, 0.75))"},
         {"setColor((1, 1, 1, 1))"}},
        {"Material",
         []
         {
             // Only three of the five material values are set. apply still sends all five, in a
             // fixed order that does not follow the order of the setters: ambient comes first
             // although diffuse is set first here. Specular and emissive go out with the values
             // they had at construction.
             return made<vlMaterialAttr>(
                 [](auto& a)
                 {
                     a.setDiffuse({1, 0, 0, 1});
                     a.setAmbient({0, 1, 0, 1});
                     a.setShininess(8);
                 });
         },
         {"setMaterialAmbient((0, 1, 0, 1))", "setMaterialDiffuse((1, 0, 0, 1))",
          "setMaterialSpecular((0, 0, 0, 1))", "setMaterialEmissive((0, 0, 0, 1))",
          "setMaterialShininess(8)"},
         {"setMaterialAmbient((0, 0, 0, 1))", "setMaterialDiffuse((1, 1, 1, 1))",
          "setMaterialSpecular((0, 0, 0, 1))", "setMaterialEmissive((0, 0, 0, 1))",
          "setMaterialShininess(0)"}},
        {"ColorMask",
         [] { return made<vlColorMaskAttr>([](auto& a) { a.setMask(true, false, true, false); }); },
         {"setColorMask(true, false, true, false)"},
         {"setColorMask(true, true, true, true)"}},
        {"LineWidth",
         [] { return made<vlLineWidthAttr>([](auto& a) { a.setWidth(2.5f); }); },
         {"setLineWidth(2.5)"},
         {"setLineWidth(1)"}},
        {"LineStipplePattern",
         []
         {
             // The context takes the factor before the pattern, the reverse of the order in which
             // they are set here. The default pattern 65535 has all sixteen bits set, which gives
             // an unbroken line.
             return made<vlLineStippleAttr>(
                 [](auto& a)
                 {
                     // 0xAAAA is the 43690 of the expected text: every second bit set.
                     a.setPattern(0xAAAA);
                     a.setFactor(3);
                 });
         },
         {"setLineStipple(3, 43690)"},
         {"setLineStipple(1, 65535)"}},
        {"PolygonOffsetFactors",
         []
         {
             // The slope factor goes first and the constant second; different values keep a swap
             // from passing unnoticed.
             return made<vlPolygonOffsetAttr>(
                 [](auto& a)
                 {
                     a.setSlopeFactor(1.5f);
                     a.setConstantFactor(2);
                 });
         },
         {"setPolygonOffset(1.5, 2)"},
         {"setPolygonOffset(0, 0)"}},
        {"PolygonModeOutline",
         [] { return made<vlPolygonModeAttr>([](auto& a) { a.setMode(1); }); },
         {"setRenderMode(1)"},
         {"setRenderMode(0)"}},
        {"PolygonModeUnknownFills",
         [] { return made<vlPolygonModeAttr>([](auto& a) { a.setMode(7); }); },
         {"setRenderMode(0)"},
         {"setRenderMode(0)"}},
        {"CullFrontFaces",
         []
         {
             // The switch and the side are both sent each time, so the default puts the side back
             // to 0 even though culling is then off.
             return made<vlCullFaceAttr>(
                 [](auto& a)
                 {
                     a.setEnabled(true);
                     a.setSide(1);
                 });
         },
         {"setCullFaceState(true)", "setCullFaceMode(1)"},
         {"setCullFaceState(false)", "setCullFaceMode(0)"}},
        {"FrontFaceClockwise",
         []
         {
             // Clockwise is chosen because it is the opposite of the default: it prints as 0,
             // while synchronizeDefault sends 1.
             return made<vlFrontFaceWindingOrderAttr>(
                 [](auto& a) { a.setFrontFaceWindingOrder(VL_GFX_WINDING_ORDER_CLOCKWISE); });
         },
         {"setFrontFaceWindingOrder(0)"},
         {"setFrontFaceWindingOrder(1)"}},
        {"AlphaFunction",
         []
         {
             // Function and reference value travel in two calls, and the default restores both:
             // function 6 with reference 0.
             return made<vlAlphaFunctionAttr>(
                 [](auto& a)
                 {
                     a.setFunction(VL_GFX_ALPHA_FUNCTION_GREATER);
                     a.setReferenceValue(0.5f);
                 });
         },
         {"setAlphaFunc(4)", "setAlphaRefValue(0.5)"},
         {"setAlphaFunc(6)", "setAlphaRefValue(0)"}},
        {"DepthFunction",
         []
         {
             // The same enumerator name prints as 4 here and the default as 3, so this row tells a
             // changed comparison from the context's usual one.
             return made<vlDepthFunctionAttr>(
                 [](auto& a) { a.setFunction(VL_GFX_DEPTH_TEST_FUNCTION_GREATER); });
         },
         {"setDepthTestFunction(4)"},
         {"setDepthTestFunction(3)"}},
        // The operations are given as (stencil fails, depth fails, both pass) and reach the
        // context as (stencil fails, both pass, depth fails).
        {"StencilFunction",
         []
         {
             // Five calls in a fixed order. In the defaults 4294967295 is a 32-bit mask with each
             // bit set, so by default neither reading nor writing is masked.
             return made<vlStencilFunctionAttr>(
                 [](auto& a)
                 {
                     a.setFunction(VL_GFX_STENCIL_FUNCTION_EQUAL);
                     a.setReference(5);
                     // 15 and 240 share no bit, so a mix-up of the read and write masks would
                     // show.
                     a.setReadMask(15);
                     a.setWriteMask(240);
                     // Three different operations make the reordering visible. Given as increment,
                     // decrement, replace, they are recorded as (3, 2, 5): increment 3 stays
                     // first, replace 2 moves to the middle and decrement 5 to the end.
                     a.setOperations(VL_GFX_STENCIL_OPERATION_INCR, VL_GFX_STENCIL_OPERATION_DECR,
                                     VL_GFX_STENCIL_OPERATION_REPLACE);
                 });
         },
         {"setStencilFunc(2)", "setStencilRefVal(5)", "setStencilReadMask(15)",
          "setStencilWriteMask(240)", "setStencilOps(3, 2, 5)"},
         {"setStencilFunc(7)", "setStencilRefVal(0)", "setStencilReadMask(4294967295)",
          "setStencilWriteMask(4294967295)", "setStencilOps(0, 0, 0)"}},
        {"ClearColorAndStencil",
         []
         {
             // The stencil value has to reach the context before the clear that uses it. A clear
             // is an action and not a state, so there is no default to go back to and
             // synchronizeDefault records nothing. The ClearNothing row shows the other end: mode
             // 8 asks for no buffer known to the attribute, and not even a clear value is sent.
             return made<vlClearAttr>(
                 [](auto& a)
                 {
                     // The two bits combined are the 5 in clearRenderDestination(5). Depth is not
                     // asked for, so no depth clear value is expected either.
                     a.setMode(VL_GFX_RENDER_BUFFER_BITS_COLOR | VL_GFX_RENDER_BUFFER_BITS_STENCIL);
                     a.setStencil(7);
                 });
         },
         {"setClearStencil(7)", "clearRenderDestination(5)"},
         {}},
        {"ClearNothing", [] { return made<vlClearAttr>([](auto& a) { a.setMode(8); }); }, {}, {}},
        {"Viewport",
         [] { return made<vlViewportAttr>([](auto& a) { a.set(1, 2, 30, 40); }); },
         {"setViewport(1, 2, 30, 40, 0, 1)"},
         {}},
        {"ViewportWithoutSize", [] { return made<vlViewportAttr>([](auto&) {}); }, {}, {}},
        {"ClipPlaneUnderItsMatrix",
         []
         {
             // OpenGL transforms a clip plane by the model-view matrix that is current when the
             // plane is given. The attribute therefore reads the current matrix, loads its own,
             // sets the plane and puts the first one back; without the last step, geometry drawn
             // afterwards would move with the plane. The default only zeroes the equation and
             // leaves the matrix alone.
             return made<vlClipPlaneAttr>(
                 [](auto& a)
                 {
                     a.setPlaneNumber(2);
                     a.setPlane({0, 1, 0, -1});
                     a.setModelViewMatrix(sg_test::translation(2, 3, 4));
                 });
         },
         {std::string("getMatrix(1, ") + kIdentity + ")",
          std::string("setMatrix(1, ") + kMoved + ")", "setClipPlane(2, (0, 1, 0, -1))",
          std::string("setMatrix(1, ") + kIdentity + ")"},
         {"setClipPlane(2, (0, 0, 0, 0))"}},
        // The model-view's default is the view-matrix hint (identity on a context without).
        {"ModelView",
         []
         {
             // The first argument selects the matrix: 1 is the model-view, as 0 is the projection
             // and 2 the texture matrix of unit 0 in the rows below.
             return made<vlModelViewMatrixAttr>([](auto& a)
                                                { a.setMatrix(sg_test::translation(2, 3, 4)); });
         },
         {std::string("setMatrix(1, ") + kMoved + ")"},
         {std::string("setMatrix(1, ") + kIdentity + ")"}},
        {"Projection",
         []
         {
             // The empty default is deliberate in the expectation: synchronizeDefault must leave
             // the projection matrix as it is, unlike the model-view row above.
             return made<vlProjectionMatrixAttr>([](auto& a)
                                                 { a.setMatrix(sg_test::translation(2, 3, 4)); });
         },
         {std::string("setMatrix(0, ") + kMoved + ")"},
         {}},
        {"TextureMatrixOfUnitZero",
         []
         {
             // This class is configured by writing through the reference that getMatrix returns,
             // where the two rows above use setMatrix.
             return made<vlTextureMatrixAttr>([](auto& a)
                                              { a.getMatrix() = sg_test::translation(2, 3, 4); });
         },
         {std::string("setMatrix(2, ") + kMoved + ")"},
         {std::string("setMatrix(2, ") + kIdentity + ")"}},
        {"TextureFunctionReplace",
         []
         {
             // Replace is 0 and the default function is 1, both on stage 0.
             return made<vlTextureFunctionAttr>([](auto& a)
                                                { a.setMode(VL_GFX_TEXTURE_FUNCTION_REPLACE); });
         },
         {"setTextureStageFunc(0, 0)"},
         {"setTextureStageFunc(0, 1)"}},
        {"TextureBindWithoutTexture",
         [] { return made<vlTextureBindAttr>([](auto&) {}); },
         {"setTexture(-1, 0)"},
         {"setTexture(-1, 0)"}},
    };
    return rows;
}

// Joins the fixture that owns the recording context with the row as parameter, so each row runs as
// a test of its own.
class AttrCalls : public SgTest, public ::testing::WithParamInterface<AttrRow>
{
};

// Runs one row: apply, then synchronizeDefault, each against its own expected list, and at last
// both with a null context.
TEST_P(AttrCalls, ApplyAndDefault)
{
    const AttrRow& row = GetParam();
    vlSmartPointer<vlAttr> attr = row.make();
    ASSERT_NE(attr.get(), nullptr);
    attr->apply(&context());
    EXPECT_EQ(context().callTexts(), row.applied);
    // Without this the calls of apply would still stand in front of those of synchronizeDefault,
    // and the second comparison would fail.
    context().clearCalls();
    attr->synchronizeDefault(&context());
    EXPECT_EQ(context().callTexts(), row.defaults);
    context().clearCalls();
    // Both methods accept a null context and do nothing with it. The recorder was emptied just
    // before, so a call that still reached the fixture's context would show.
    attr->apply(nullptr);
    attr->synchronizeDefault(nullptr);
    EXPECT_TRUE(context().calls().empty());
}

// The generator replaces gtest's running number with the row's name, which gives names such as
// Rows/AttrCalls.ApplyAndDefault/Color.
INSTANTIATE_TEST_SUITE_P(Rows, AttrCalls, ::testing::ValuesIn(attrRows()),
                         [](const auto& row) { return std::string(row.param.name); });

using AttrTest = SgTest;

// The stack of an attribute is found by its class and an index. For clip planes the index is the
// plane number, so plane 4 and plane 2 do not displace each other; a colour has one stack, at
// index 0.
TEST_F(AttrTest, StacksAreKeyedByClassAndPlane)
{
    vlSmartPointer<vlClipPlaneAttr> plane(vlClipPlaneAttr::_instantiateRef());
    plane->setPlaneNumber(4);
    EXPECT_EQ(plane->getStackMeta(), vlClipPlaneAttr::getClassMeta());
    EXPECT_EQ(plane->getStackIndex(), 4);
    vlSmartPointer<vlColorAttr> color(vlColorAttr::_instantiateRef());
    EXPECT_EQ(color->getStackIndex(), 0);
    // The shared identity matrices stack with the pooled ones of their class.
    EXPECT_EQ(vlModelViewMatrixAttr::getIdentityAttr()->getStackMeta(),
              vlModelViewMatrixAttr::getClassMeta());
    // A default-constructed matrix is the identity, which is what the shared attribute must hold.
    EXPECT_EQ(vlModelViewMatrixAttr::getIdentityAttr()->getMatrix(), Math::vlMatrix44f());
    Math::vlVec4f read;
    // None of these four values is exact in binary. The comparison still holds because the floats
    // are stored and read back without arithmetic.
    color->set({0.1f, 0.2f, 0.3f, 0.4f});
    color->get(read);
    EXPECT_EQ(read, Math::vlVec4f(0.1f, 0.2f, 0.3f, 0.4f));
}

// Pattern calls are recorded by address, so this checks which array is passed and not what is in
// it. An attribute without a pattern falls back to the shared solid one.
TEST_F(AttrTest, SolidStippleWithoutPattern)
{
    vlSmartPointer<vlPolygonStippleAttr> stipple(vlPolygonStippleAttr::_instantiateRef());
    stipple->apply(&context());
    // Only the first byte is 0x55 and the rest are zero, which does not matter here. The same
    // address is expected in the call, so the array has to outlive the apply below.
    const unsigned char pattern[128] = {0x55};
    stipple->setPattern(pattern);
    stipple->apply(&context());
    EXPECT_EQ(context().callTexts(),
              (std::vector<std::string>{
                  "setPolygonStipplePattern(" +
                      Recording::pointerText(vlPolygonStippleAttr::solidPattern()) + ")",
                  "setPolygonStipplePattern(" + Recording::pointerText(pattern) + ")"}));
    // A polygon stipple is 32 by 32 bits, 128 bytes, so index 127 is the last one: the solid
    // pattern is filled to its end.
    EXPECT_EQ(vlPolygonStippleAttr::solidPattern()[127], 0xFF);
}

// Follows a texture through its life on one context: created and given its image at the first
// apply, only bound at the next, and deleted when its last holder lets go.
TEST_F(AttrTest, TextureIsDefinedOnceAndBound)
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setWidth(4);
    image->setHeight(4);
    image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    // Width, height and format have to be set first, since they determine how much memory the
    // image needs.
    ASSERT_TRUE(image->allocateImageMemory());
    vlSmartPointer<vlTextureAttr> texture(vlTextureAttr::_instantiateRef());
    EXPECT_FALSE(texture->setImage(1, image.get())) << "only unit 0";
    ASSERT_TRUE(texture->setImage(0, image.get()));
    texture->setWrapS(VL_GFX_TEXTURE_WRAP_CLAMP);
    texture->setMipMapMode(vlTextureAttr::kMipMapAutomatic);
    // The recorder returns prepared answers. The 5 given here is the handle that turns up in each
    // later call, and the true on the next line lets the texture be accepted;
    // RefusedTextureBindsNone leaves that second answer out.
    context().setAnswer<int>(131, 5);
    context().setAnswer<bool>(151, true);
    texture->apply(&context());
    const std::string source = "setTextureSource(5, " + Recording::pointerText(image.get()) + ")";
    // The whole sequence is compared, so the address mode and the two filters must be sent twice
    // before the final binding to stage 0. The order matters too: the handle has to exist before
    // the source, and the source comes before the parameters.
    EXPECT_EQ(
        context().callTexts(),
        (std::vector<std::string>{
            "createTexture(4, 4, " + std::to_string(VL_GFX_TEXTURE_FORMAT_RGB_888_24) + ", 0, 1)",
            source, "setTextureAddressingMode(5, 0, 1)", "setTextureMinificationFilter(5, 1)",
            "setTextureMagnificationFilter(5, 1)", "setTextureAddressingMode(5, 0, 1)",
            "setTextureMinificationFilter(5, 1)", "setTextureMagnificationFilter(5, 1)",
            "setTexture(5, 0)"}));
    context().clearCalls();
    // A second attribute that only refers to the texture. The texture already has handle 5 on this
    // context, so applying it must bind without creating again.
    vlSmartPointer<vlTextureBindAttr> bind(vlTextureBindAttr::_instantiateRef());
    bind->setTexture(texture.get());
    bind->apply(&context());
    EXPECT_EQ(callsNamed({"createTexture", "setTexture"}),
              (std::vector<std::string>{"setTexture(5, 0)"}))
        << "defined once per context";
    context().clearCalls();
    // The referring attribute goes first, then the texture itself. Only after both are released is
    // the handle given back, and exactly once; the context is still alive to receive the call.
    bind = nullptr;
    texture = nullptr;
    EXPECT_EQ(context().callTexts(), (std::vector<std::string>{"deleteTexture(5)"}));
}

TEST_F(AttrTest, RefusedTextureBindsNone)
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setWidth(2);
    image->setHeight(2);
    image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    ASSERT_TRUE(image->allocateImageMemory());
    vlSmartPointer<vlTextureAttr> texture(vlTextureAttr::_instantiateRef());
    texture->setImage(0, image.get());
    // Only the handle is answered here. The source call falls back to the recorder's plain false,
    // which is the failure this test needs.
    context().setAnswer<int>(131, 2);
    // setTextureSource answers false: the texture goes again and none is bound.
    texture->apply(&context());
    // The handle must not leak: 2 is deleted, and -1 is bound so that a texture from earlier
    // drawing does not stay active.
    EXPECT_EQ(callsNamed({"deleteTexture", "setTexture"}),
              (std::vector<std::string>{"deleteTexture(2)", "setTexture(-1, 0)"}));
    // Without a context there is nowhere to create a handle, and define reports that with -1, the
    // same value that stands for no texture in setTexture.
    EXPECT_EQ(texture->define(nullptr), -1);
}

// Covers replay order, a refused null entry, a read past the end and a list that contains itself.
TEST_F(AttrTest, DisplayListAppliesEntriesInOrder)
{
    vlSmartPointer<vlDisplayListAttr> list(vlDisplayListAttr::_instantiateRef());
    vlSmartPointer<vlLineWidthAttr> first(vlLineWidthAttr::_instantiateRef());
    vlSmartPointer<vlColorAttr> second(vlColorAttr::_instantiateRef());
    first->setWidth(3);
    EXPECT_FALSE(list->append(nullptr));
    list->append(first.get());
    list->append(second.get());
    // The list accepts itself as an entry, which counts like the others, and the recursion is
    // stopped at apply instead. Without that stop the replay below would never end.
    list->append(list.get());
    EXPECT_EQ(list->getCount(), 3u);
    EXPECT_EQ(list->get(1), second.get());
    // With three entries the valid positions are 0 to 2; position 3 gives null and no error.
    EXPECT_EQ(list->get(3), nullptr);
    list->apply(&context());
    EXPECT_EQ(context().callTexts(),
              (std::vector<std::string>{"setLineWidth(3)", "setColor((1, 1, 1, 1))"}))
        << "a list holding itself does not replay itself";
    // Also takes the list out of itself, so no entry refers back to it when the local pointer is
    // released.
    list->removeAll();
    EXPECT_EQ(list->getCount(), 0u);
}

// Draws a plain quad first, then turns the same attribute into line strips, and last checks that
// refused configurations and the bound behave.
TEST_F(AttrTest, GeometryDrawsItsPrimitives)
{
    auto attr = sg_test::quad(0, 0, 1, 1);
    ASSERT_NE(attr.get(), nullptr);
    attr->apply(&context());
    // The null index array is sent explicitly. If it were left out, an index array bound by
    // earlier geometry would still be used for this draw.
    EXPECT_EQ(callsNamed({"setVertexArray", "setIndexArray", "draw"}),
              (std::vector<std::string>{"setVertexArray(" +
                                            Recording::pointerText(attr->getVertexArray()) + ")",
                                        "setIndexArray(null)", "draw(3, 2, 0)"}));
    context().clearCalls();

    // Strips: lengths per strip, the skipped strips left out.
    ASSERT_TRUE(attr->configurePrimitive(VL_GFX_DRAW_LINE_STRIP, 3, 1, 1));
    attr->setPrimitiveLength(0, 2);
    attr->setPrimitiveLength(2, 3);
    // Three strips are configured, so 9 is out of range: the setter ignores it, and reading it
    // back below gives 0.
    attr->setPrimitiveLength(9, 3);
    EXPECT_EQ(attr->getPrimitiveLength(2), 3u);
    EXPECT_EQ(attr->getPrimitiveLength(9), 0u);
    attr->apply(&context());
    EXPECT_EQ(callsNamed({"drawMultiple"}), (std::vector<std::string>{"drawMultiple(0, 2, 1, 1)"}));
    // 9 is not a draw mode the attribute accepts, and in the next call the 2 given last is more
    // than the single strip can cover. Both are refused with false.
    EXPECT_FALSE(attr->configurePrimitive(static_cast<VL_GFX_DRAW>(9), 1, 0, 0));
    EXPECT_FALSE(attr->configurePrimitive(VL_GFX_DRAW_TRIANGLE_STRIP, 1, 0, 2));

    Math::vlVec3f lo;
    Math::vlVec3f hi;
    // The bound comes from the vertex positions and not from the primitives, so the strip lengths
    // set above do not change it: the quad from (0, 0) to (1, 1) lies flat at z 0.
    attr->computeBound(&lo, &hi);
    EXPECT_EQ(lo, Math::vlVec3f(0, 0, 0));
    EXPECT_EQ(hi, Math::vlVec3f(1, 1, 0));
}

// configureVertexArray and configureIndexArray return the number of elements they set up, and 0
// when they refuse.
TEST_F(AttrTest, BadConfigurationsFailCleanly)
{
    vlSmartPointer<vlGeometryAttr> attr(vlGeometryAttr::_instantiateRef());
    vlVertexFormat format;
    EXPECT_EQ(attr->configureVertexArray(format, 4, 0, nullptr), 0u) << "no components";
    format.setHasPositions(true);
    // Positions are there now, but zero vertices are refused as well, and a refusal leaves no
    // array behind.
    EXPECT_EQ(attr->configureVertexArray(format, 0, 0, nullptr), 0u);
    EXPECT_EQ(attr->getVertexArray(), nullptr);
    // Setters without an array, or outside it, do nothing.
    attr->setPosition(0, {1, 2, 3});
    attr->setColor(0, 0xFFFFFFFFu);
    attr->setIndex(0, 1);
    // Client memory needs no context, which is why null is accepted here.
    ASSERT_EQ(attr->configureVertexArray(format, 4, vlGeometryAttr1_5::kClientMemory, nullptr), 4u);
    // Vertex 4 is one past the last of the four. The normal and texture coordinate that follow are
    // in range, but the format has only positions, so there is nowhere to store them.
    attr->setPosition(4, {1, 2, 3});
    attr->setNormal(0, {0, 0, 1});
    attr->setTextureCoord(0, 0, Math::vlVec2f(1, 1));
    EXPECT_EQ(attr->configureIndexArray(0, VL_GFX_INDEX_SIZE_16_BIT, 0, nullptr), 0u);
    ASSERT_EQ(attr->configureIndexArray(3, VL_GFX_INDEX_SIZE_16_BIT, 0, nullptr), 3u);
    attr->setIndex(2, 3);
    // One past the last of the three indices: the write is dropped, and index 2 keeps the 3 set
    // just before.
    attr->setIndex(3, 1);
    EXPECT_EQ(attr->getIndexArray()->getIndex(2), 3u);
    // Nothing configured to draw: nothing drawn.
    attr->apply(&context());
    // Both arrays exist at this point, but configurePrimitive was never called, and that alone
    // must keep apply from drawing.
    EXPECT_TRUE(callsNamed({"draw", "drawMultiple"}).empty());
}

} // namespace

namespace
{

// The ModelView row of the table sees the identity because its context has no hint. With a hint
// set, the default becomes that matrix, even when it is asked of the shared identity attribute:
// its own matrix plays no part in synchronizeDefault.
TEST_F(AttrTest, ModelViewDefaultIsTheCamera)
{
    context().setViewMatrixHint(sg_test::translation(2, 3, 4));
    vlModelViewMatrixAttr::getIdentityAttr()->synchronizeDefault(&context());
    EXPECT_EQ(context().callTexts(),
              (std::vector<std::string>{std::string("setMatrix(1, ") + kMoved + ")"}));
}

} // namespace
