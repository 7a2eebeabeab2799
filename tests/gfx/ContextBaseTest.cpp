// What the render context does itself: its base answers and cached state, the process-wide
// context list, clip planes, stream arrays, draws, the view-matrix hint, blending matrices,
// texture sub-regions, named parameter bindings and the standard shader lists.

#include "tests/gfx/ContextTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec4f;

namespace
{

// The comparison is exact, with no tolerance, so it suits a matrix that was set to identity. One
// that reached identity through arithmetic could fail on a rounding error in the last bit.
bool isIdentity(const vlMatrix44f& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m(r, c) != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

TEST_F(ContextTest, NewContextHoldsTheDefaultStateAndTheBaseAnswers)
{
    Recording& c = context();
    EXPECT_EQ(c.getFrontFaceWindingOrder(), VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE);
    EXPECT_EQ(c.getLineStippleFactor(), 1);
    EXPECT_EQ(c.getLineStipplePattern(), 0xFFFF);
    EXPECT_FALSE(c.getLineStippleState());
    EXPECT_FALSE(c.getDitherState());
    EXPECT_FALSE(c.getPolygonOffsetState());
    EXPECT_EQ(c.getPolygonOffsetSlopeFactor(), 0.0f);
    EXPECT_EQ(c.getPolygonOffsetConstantFactor(), 0.0f);
    EXPECT_EQ(c.getScissorType(), VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT);
    vlMatrix44f inverse;
    c.getViewMatrixInverse(inverse);
    // No view matrix hint has been given yet, so the inverse must come out as an exact identity
    // rather than as uninitialised values.
    EXPECT_TRUE(isIdentity(inverse));

    // From here on the answers are those a context gives when nothing more specific is in place.
    // Handles and results read -1, 0 or null, while line width, point size and anisotropy read the
    // neutral 1 instead of 0.
    EXPECT_EQ(c.createQuery(), -1);
    EXPECT_EQ(c.getQueryResult(0), -1);
    EXPECT_FALSE(c.isQuery(0));
    EXPECT_FALSE(c.getQueryResultAvailable(0));
    EXPECT_EQ(c.getLineWidth(), 1.0f);
    EXPECT_EQ(c.getPointSize(), 1.0f);
    EXPECT_EQ(c.getTextureMaxAnisotropy(0), 1.0f);
    EXPECT_EQ(c.getLastError(), VL_GFX_CONTEXT_ERROR_NONE);
    EXPECT_EQ(c.getNativeVisualInfo(), nullptr);
    EXPECT_EQ(c.getNativeScreenHandle(), nullptr);
    EXPECT_EQ(c.getPolygonStipplePattern(), nullptr);
    // The cast fixes the argument's type as void*, which a bare nullptr would leave to overload
    // resolution.
    EXPECT_FALSE(c.setTextureSource(0, static_cast<void*>(nullptr)));
    EXPECT_EQ(c.computeEstimatedTexturePoolSizeInBytes(), 0u);
    EXPECT_EQ(c.getVertexPipelineMode(), VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT);
    // The state-field slots wait for the custom states: -1 or null.
    EXPECT_EQ(c.getCustomStateHandle("x"), -1);
    // This is -1 seen through an unsigned 32-bit return type, so "no handle" has the same bits
    // here as in the signed answer above.
    EXPECT_EQ(c.getStateFieldHandle("x"), 0xFFFFFFFFu);
    EXPECT_EQ(c.getStateObject(0, 0), nullptr);

    // The value needs more than 32 bits (2^32 is 4294967296), so a context that kept the time in
    // an int would return a different number.
    c.setCurrentTime(1234567890123LL);
    EXPECT_EQ(c.getCurrentTime(), 1234567890123LL);
}

// The search must give the earliest constructed context that is still alive. The contexts are
// released in construction order, so the answer moves from the fixture's context to the second one
// and then to null.
TEST_F(ContextTest, FindVisualContextFollowsTheLiveContexts)
{
    vlSmartPointer<Recording> second = Recording::create();
    EXPECT_EQ(vlVisualContext::findVisualContext(), &context()) << "the first one constructed";
    // Dropping the fixture's reference has to destroy its context, or it would still be found
    // first. The fixture holds no context from here on, so the rest of the test must not go
    // through context().
    context_ = nullptr;
    EXPECT_EQ(vlVisualContext::findVisualContext(), second.get());
    second = nullptr;
    EXPECT_EQ(vlVisualContext::findVisualContext(), nullptr) << "after the last context";
}

// One source text and the language it must be taken for. The name becomes the suffix of the test's
// name, so it must be unique within the suite and hold only letters, digits and underscores.
struct LanguageRow
{
    const char* name;
    const char* source;
    VL_GFX_SHADER_LANGUAGE expected;
};

// Detection is a static function that needs no context, so the suite uses GoogleTest's plain
// parameter base instead of the ContextTest fixture.
class ShaderLanguage : public ::testing::TestWithParam<LanguageRow>
{
};

TEST_P(ShaderLanguage, FollowsTheFirstCharacters)
{
    EXPECT_EQ(vlVisualContext::detectShaderLanguage(GetParam().source), GetParam().expected);
}

// The rows pair each kind of prefix with near misses. "// Cg" names a language but lacks the
// exclamation mark, "//!GLSL" has the marker with a word that is not accepted, and "//!" ends
// where the word should begin. Mixed capitals show that case does not matter, and an empty or null
// source must give the unknown language.
INSTANTIATE_TEST_SUITE_P(
    Sources, ShaderLanguage,
    ::testing::Values(
        LanguageRow{"CgMarker", "//!Cg\nfloat4 main()", VL_GFX_SHADER_LANGUAGE_CG},
        LanguageRow{"CgMarkerLowerCase", "//!cg", VL_GFX_SHADER_LANGUAGE_CG},
        LanguageRow{"HlslMarker", "//!HLSL", VL_GFX_SHADER_LANGUAGE_DX9_HLSL},
        LanguageRow{"Gl2MarkerLowerCase", "//!gl2 void main()", VL_GFX_SHADER_LANGUAGE_GL2},
        LanguageRow{"MarkerWithAnotherWord", "//!GLSL", VL_GFX_SHADER_LANGUAGE_UNKNOWN},
        LanguageRow{"MarkerAlone", "//!", VL_GFX_SHADER_LANGUAGE_UNKNOWN},
        LanguageRow{"ArbProgram", "!!ARBvp1.0", VL_GFX_SHADER_LANGUAGE_ARB},
        LanguageRow{"ArbProgramLowerCase", "!!arbfp1.0", VL_GFX_SHADER_LANGUAGE_ARB},
        LanguageRow{"VertexAssembly", "vs_1_1", VL_GFX_SHADER_LANGUAGE_DX9_ASM},
        LanguageRow{"PixelAssemblyInCapitals", "PS_2_0", VL_GFX_SHADER_LANGUAGE_DX9_ASM},
        LanguageRow{"PlainComment", "// Cg", VL_GFX_SHADER_LANGUAGE_UNKNOWN},
        LanguageRow{"Empty", "", VL_GFX_SHADER_LANGUAGE_UNKNOWN},
        LanguageRow{"Null", nullptr, VL_GFX_SHADER_LANGUAGE_UNKNOWN}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The field reported is the raw answer of the device, and planes is the number the context must
// keep after narrowing and limiting it.
struct ClipPlaneRow
{
    const char* name;
    int reported;
    unsigned planes;
};

// ContextTest already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in a second copy of that base.
class ClipPlanes : public ContextTest, public ::testing::WithParamInterface<ClipPlaneRow>
{
};

TEST_P(ClipPlanes, AreSizedForTheDeviceAndCleared)
{
    // The capability has to be set before initClipPlanes, which sizes the planes from it.
    context().setCapability(VL_GFX_CAPABILITY_MAX_CLIP_PLANES, GetParam().reported);
    context().initClipPlanes();
    const unsigned planes = GetParam().planes;
    EXPECT_EQ(context().clipPlaneCount(), planes);
    // callsOf picks the recorded calls of one method by its number. Both of these methods must be
    // called once for each plane kept, so a device with no planes gets neither call.
    EXPECT_EQ(context().callsOf(279).size(), planes);
    EXPECT_EQ(context().callsOf(280).size(), planes);
    // With no planes last is -1, which is not a valid index. That is why the expected answer below
    // depends on planes being above zero.
    const int last = static_cast<int>(planes) - 1;
    EXPECT_EQ(context().isValidClipPlaneIndex(last), planes > 0);
    EXPECT_FALSE(context().isValidClipPlaneIndex(static_cast<int>(planes)));
    EXPECT_FALSE(context().isValidClipPlaneIndex(-1));
    // The indices lie just below the range, just past its end and far beyond it. With no planes
    // the second is 0, so even the first index must then be answered without reading a stored
    // plane.
    for (int index : {-1, static_cast<int>(planes), 1 << 20})
    {
        const vlVec4f& plane = context().getClipPlane(index);
        EXPECT_EQ(plane[0], 0.0f);
        EXPECT_EQ(plane[3], 0.0f) << "an invalid index reads as the zero plane";
        EXPECT_FALSE(context().getClipPlaneState(index));
    }
}

// The device's answer is narrowed to a signed 16-bit value and then held between 0 and 16. For
// example 0x10002 keeps its low half and gives 2, while 40 is limited to 16. The value -5 must
// stay negative and end as 0: read as unsigned 16 bits it would be 65531 and end as 16.
INSTANTIATE_TEST_SUITE_P(Devices, ClipPlanes,
                         ::testing::Values(ClipPlaneRow{"Six", 6, 6}, ClipPlaneRow{"None", 0, 0},
                                           ClipPlaneRow{"CappedAtTheMaskWidth", 40, 16},
                                           ClipPlaneRow{"NegativeIsNone", -5, 0},
                                           ClipPlaneRow{"ReadAsSixteenBits", 0x10002, 2}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A draw without indices has to take the index array off and put the same one back afterwards.
// Without the last step the next indexed draw would find no array.
TEST_F(ContextTest, DrawNonIndexedDetachesTheIndexArrayForTheCallOnly)
{
    vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
    ASSERT_NE(indices.get(), nullptr);
    // Number 61 is getIndexArray, and the scripted answer stands for the array the context
    // currently has set. The explicit type argument also lets the null below be passed as a
    // vlIndexArray pointer.
    context().setAnswer<vlIndexArray*>(61, indices.get());
    context().drawNonIndexed(VL_GFX_DRAW_TRIANGLES, 4, 2);
    const std::string held = Recording::pointerText(indices.get());
    // The whole sequence is compared as text, so order counts as well as content. The array must
    // be off before the draw and back only after it, and the start 4 and count 2 must arrive
    // unchanged.
    EXPECT_EQ(joinCalls(context().callTexts()),
              joinCalls({"getIndexArray()", "setIndexArray(null)", "draw(3, 4, 2)",
                         "setIndexArray(" + held + ")"}));

    context().clearCalls();
    context().setAnswer<vlIndexArray*>(61, nullptr);
    context().drawNonIndexed(VL_GFX_DRAW_LINES, 1, 0);
    EXPECT_EQ(joinCalls(context().callTexts()), joinCalls({"getIndexArray()", "draw(1, 1, 0)"}))
        << "without an index array nothing is detached";

    context().clearCalls();
    // Only the draw type and the next two numbers reach draw. The last two arguments, 3 and 9, are
    // not passed on, and the index array is neither read nor changed.
    context().drawIndexed(VL_GFX_DRAW_TRIANGLE_STRIP, 5, 7, 3, 9);
    EXPECT_EQ(joinCalls(context().callTexts()), joinCalls({"draw(4, 5, 7)"}));
}

TEST_F(ContextTest, StreamArraysAreHeldPerStreamAndPassedOn)
{
    vlSmartPointer<vlVertexArray2> array(vlVertexArray2::_instantiateRef());
    context().setVertexArray(array.get(), 3);
    EXPECT_EQ(context().getVertexArray(3u), array.get());
    // One reference belongs to the smart pointer of this test and the other to the context's
    // stream slot.
    EXPECT_EQ(array->getRefCount(), 2u) << "the context holds a counted reference";
    // The array is converted on first use, and its internal vertex array is passed on.
    vlVertexArray* converted = vlVertexArray::dynamicCast(array->getInternalBuffer().get());
    ASSERT_NE(converted, nullptr);
    // Number 57 is the setVertexArray that takes the converted array. Its argument must be the
    // internal array and not the vlVertexArray2 given above.
    EXPECT_EQ(joinCalls(context().callsOf(57)),
              joinCalls({"setVertexArray(" + Recording::pointerText(converted) + ")"}));

    // Valid streams are 0 to 15, so 16 is the first index past the end. The call must store
    // nothing, and reading that stream gives null.
    context().setVertexArray(array.get(), 16);
    EXPECT_EQ(context().getVertexArray(16u), nullptr) << "there are 16 streams";
    // A null array empties the slot. The cast selects the overload for vlVertexArray2, because a
    // bare null would also fit the one for vlVertexArray. The count of 1 afterwards also shows
    // that the refused call for stream 16 took no reference.
    context().setVertexArray(static_cast<vlVertexArray2*>(nullptr), 3);
    EXPECT_EQ(array->getRefCount(), 1u);
}

TEST_F(ContextTest, ViewMatrixInverseIsRecomputedOnlyAfterANewHint)
{
    // A new matrix starts as identity, so setting three elements of row 3 makes a pure translation
    // by (1, 2, 3). Its inverse is the translation by (-1, -2, -3).
    vlMatrix44f hint;
    hint(3, 0) = 1;
    hint(3, 1) = 2;
    hint(3, 2) = 3;
    context().setViewMatrixHint(hint);
    vlMatrix44f inverse;
    context().getViewMatrixInverse(inverse);
    EXPECT_FLOAT_EQ(inverse(3, 0), -1);
    EXPECT_FLOAT_EQ(inverse(3, 2), -3);

    vlMatrix44f other;
    other(3, 0) = 10;
    // Overwriting the hint does not mark the cached inverse as out of date. The next read
    // therefore still gives -1 and not the -10 that belongs to the new matrix.
    context().overwriteViewMatrixHint(other);
    context().getViewMatrixInverse(inverse);
    EXPECT_FLOAT_EQ(inverse(3, 0), -1) << "the cached inverse stays until a new hint";

    // The same matrix now goes in through the normal setter, which must renew the inverse. A
    // setter that skipped the work because the values look unchanged would leave the old inverse
    // in place.
    context().setViewMatrixHint(other);
    context().getViewMatrixInverse(inverse);
    EXPECT_FLOAT_EQ(inverse(3, 0), -10);
    vlMatrix44f stored;
    context().getViewMatrixHint(stored);
    EXPECT_FLOAT_EQ(stored(3, 0), 10);
}

// The 3 by 3 inverse transpose by cofactors, independent of the engine's inversion.
vlMatrix44f inverseTranspose3(const vlMatrix44f& m)
{
    // The elements are widened to double so that the rounding of this reference stays far below
    // the tolerance used in the comparison.
    const auto a = [&m](int r, int c) { return static_cast<double>(m(r, c)); };
    double cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Taking the next two rows and columns in a cycle builds the alternating sign into the
            // product order. For r = 0 and c = 1 the columns are 2 and 0, which gives a12 * a20 -
            // a10 * a22, the minor already negated.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    // The determinant is expanded along the first row. It must not be zero, as every element is
    // divided by it; the two matrices tested here have determinants 3 and 1.
    const double det =
        a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    vlMatrix44f result;
    // inverse = adjugate / det = cofactor^T / det, so its transpose is cofactor / det.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result(r, c) = static_cast<float>(cofactor[r][c] / det);
    return result;
}

TEST_F(ContextTest, BlendingMatricesGetAlignedNormalMatrices)
{
    vlMatrix44f matrices[2];
    // A turn with a non-uniform scale and a translation, then a shear.
    const float angle = 0.6f;
    // The rows of a rotation are scaled by 2, 3 and 0.5. For a rotation alone the inverse
    // transpose equals the matrix itself, so the unequal scale is what exposes a plain copy. Here
    // the rows must come out scaled by 1/2, 1/3 and 2.
    matrices[0](0, 0) = 2 * std::cos(angle);
    matrices[0](0, 1) = 2 * std::sin(angle);
    matrices[0](1, 0) = -3 * std::sin(angle);
    matrices[0](1, 1) = 3 * std::cos(angle);
    matrices[0](2, 2) = 0.5f;
    matrices[0](3, 0) = 7;
    matrices[0](3, 1) = -4;
    // The shear has entries only below the diagonal, so its inverse transpose has them only above,
    // such as -0.75 at (0, 1). Leaving out the transpose would put them on the wrong side.
    matrices[1](1, 0) = 0.75f;
    matrices[1](2, 1) = -1.25f;
    matrices[1](3, 2) = 9;

    context().setBlendingMatrices(2, matrices);
    EXPECT_EQ(context().getBlendingMatricesCount(), 2);
    // The index goes up once for each call and not for each matrix: it is 1 after this palette of
    // two and 2 after the palette of one below.
    EXPECT_EQ(context().blendIndex(), 1u);
    const vlMatrix44f* normals = context().normalMatrices();
    ASSERT_NE(normals, nullptr);
    // SSE's aligned loads and stores need addresses that are multiples of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(normals) % 16, 0u) << "16-byte aligned";
    for (int i = 0; i < 2; ++i)
    {
        const vlMatrix44f expected = inverseTranspose3(matrices[i]);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(normals[i](r, c), expected(r, c), 1e-5) << i << " " << r << c;
        for (int k = 0; k < 3; ++k)
        {
            // Directions are not moved: no translation in either place.
            EXPECT_NEAR(normals[i](3, k), 0, 1e-6);
            EXPECT_NEAR(normals[i](k, 3), 0, 1e-6);
        }
        EXPECT_NEAR(normals[i](3, 3), 1, 1e-6);
    }

    // The palette shrinks from two matrices to one, so the buffer is large enough and must stay at
    // the same address. The count has to follow the new palette even though the buffer keeps its
    // size.
    context().setBlendingMatrices(1, matrices + 1);
    EXPECT_EQ(context().normalMatrices(), normals) << "a smaller palette reuses the buffer";
    EXPECT_EQ(context().getBlendingMatricesCount(), 1);
    EXPECT_EQ(context().blendIndex(), 2u);
}

// A 4 by 4 RGBA image whose bytes count up from 0.
vlSmartPointer<vlImage> countingImage()
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    image->setWidth(4);
    image->setHeight(4);
    // The format and size must be set first because they decide the amount of memory: 4 * 4 pixels
    // of 4 bytes are the 64 bytes filled below.
    EXPECT_TRUE(image->allocateImageMemory());
    auto* bytes = static_cast<unsigned char*>(image->getData());
    // The byte at a given row, column and channel holds row * 16 + column * 4 + channel. All 64
    // values differ, so a shifted or swapped pixel shows up in a comparison.
    for (int i = 0; i < 64; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return image;
}

TEST_F(ContextTest, TextureRegionOfASubRectanglePassesACopyOfThosePixels)
{
    vlSmartPointer<vlImage> image = countingImage();
    std::vector<unsigned char> received;
    const vlImage* passed = nullptr;
    // The handler runs inside the setTextureRegion call. The pixels are copied out here because
    // the temporary image need not outlive that call; afterwards its pointer is only compared and
    // never followed.
    context().setHandler(
        137,
        [&](const std::any& arguments)
        {
            // The cast must name the recorded argument types exactly, otherwise std::any_cast
            // throws std::bad_any_cast.
            const auto& [texture, x, y, width, height, part] =
                std::any_cast<const std::tuple<int, int, int, int, int, vlImage*>&>(arguments);
            EXPECT_EQ(texture, 5);
            EXPECT_EQ(x, 8);
            EXPECT_EQ(y, 9);
            EXPECT_EQ(width, 2);
            EXPECT_EQ(height, 3);
            passed = part;
            // A failed ASSERT leaves only this lambda and not the test. The received bytes then
            // stay empty, and the comparison at the end fails as well.
            ASSERT_NE(part, nullptr);
            ASSERT_EQ(part->getWidth(), 2);
            ASSERT_EQ(part->getHeight(), 3);
            const auto* bytes = static_cast<const unsigned char*>(part->getData());
            received.assign(bytes, bytes + 2 * 3 * 4);
        });
    // The arguments are texture 5, level 0, source corner (1, 1), target corner (8, 9), and a size
    // of 2 by 3. The source corner is not handed on, since the copied image already starts there.
    context().setTextureRegion(5, 0, 1, 1, 8, 9, 2, 3, image.get());
    ASSERT_EQ(context().callsOf(137).size(), 1u);
    EXPECT_NE(passed, image.get()) << "a copy of the rectangle";
    std::vector<unsigned char> expected;
    // The rectangle covers rows 1 to 3 and columns 1 to 2. Its first byte is 1 * 16 + 1 * 4 = 20
    // and its last is 3 * 16 + 2 * 4 + 3 = 59.
    for (int row = 1; row < 4; ++row)
        for (int column = 1; column < 3; ++column)
            for (int byte = 0; byte < 4; ++byte)
                expected.push_back(static_cast<unsigned char>(row * 16 + column * 4 + byte));
    EXPECT_EQ(received, expected);
}

TEST_F(ContextTest, TextureRegionOfTheWholeImageOrAnotherLevel)
{
    vlSmartPointer<vlImage> image = countingImage();
    context().setTextureRegion(2, 0, 0, 0, 3, 4, 4, 4, image.get());
    EXPECT_EQ(
        joinCalls(context().callsOf(137)),
        joinCalls({"setTextureRegion(2, 3, 4, 4, 4, " + Recording::pointerText(image.get()) + ")"}))
        << "the whole image is passed itself";

    context().clearCalls();
    // Both paths are tried at level 1, the whole image and a part of it, since each could forward
    // the call on its own.
    context().setTextureRegion(2, 1, 0, 0, 0, 0, 4, 4, image.get());
    context().setTextureRegion(2, 1, 1, 1, 0, 0, 2, 2, image.get());
    EXPECT_TRUE(context().callsOf(137).empty()) << "levels other than 0 are ignored";

    context().clearCalls();
    // The corner (3, 3) is inside the image, but 3 + 2 = 5 passes the width of 4. The region is
    // dropped as a whole and not cut down to the single pixel that would fit.
    context().setTextureRegion(2, 0, 3, 3, 0, 0, 2, 2, image.get());
    EXPECT_TRUE(context().callsOf(137).empty()) << "a rectangle outside the image is refused";
}

TEST_F(ContextTest, EqualParameterNamesShareOneHandle)
{
    const int first = context().getShaderParameterNameHandle("u_light");
    EXPECT_GE(first, 0);
    // The string keeps its own copy of the text at another address, so the handle can only match
    // if names are compared by content and not by pointer.
    std::string again = "u_light";
    EXPECT_EQ(context().getShaderParameterNameHandle(again.c_str()), first);
    std::vector<int> handles = {first};
    // Past one step of 64 entries: earlier handles stay valid and distinct.
    for (int i = 0; i < 70; ++i)
        handles.push_back(
            context().getShaderParameterNameHandle(("p" + std::to_string(i)).c_str()));
    // Sorting puts equal handles next to each other, and std::unique returns the old end only when
    // it found no such pair. The 71 names must therefore have 71 different handles.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
    EXPECT_EQ(context().getShaderParameterNameHandle("u_light"), first);
    EXPECT_EQ(context().getShaderParameterNameHandle(nullptr), -1);
    const float data[4] = {1, 2, 3, 4};
    // These two calls have no expectation of their own; they only have to return. The second uses
    // a number far beyond the 71 handles given out.
    context().setShaderParameterData(first, data, VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR, 1);
    context().setShaderParameterData(100000, data, VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR,
                                     1);
}

TEST_F(ContextTest, StandardInputListHasTheFourteenRows)
{
    vlSmartPointer<vlVertexDataList> inputs = context().createStandardInputList();
    ASSERT_NE(inputs.get(), nullptr);
    // This has to be an ASSERT, because the loop below reads 14 entries whatever the list holds.
    ASSERT_EQ(inputs->getCount(), 14u);
    struct Expected
    {
        const char* name;
        vlVertexData::VL_VERTEX_COMPONENT_TYPE type;
        uint32_t index;
        uint32_t size;
    };
    const Expected rows[] = {
        {"a_vertex", vlVertexData::VL_VERTEX_COMPONENT_POSITION, 0, 3},
        {"a_blend_weights", vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0, 4},
        {"a_blend_indices", vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0, 4},
        {"a_normal", vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 0, 3},
        {"a_color", vlVertexData::VL_VERTEX_COMPONENT_COLOR, 0, 4},
        {"a_point_size", vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0, 4},
        {"a_tex_coord0", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 0, 2},
        {"a_tex_coord1", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1, 2},
        {"a_tex_coord2", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 2, 2},
        {"a_tex_coord3", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 3, 2},
        {"a_tex_coord4", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 4, 2},
        {"a_tex_coord5", vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 5, 2},
        {"a_binormal", vlVertexData::VL_VERTEX_COMPONENT_BINORMAL, 0, 4},
        {"a_tangent", vlVertexData::VL_VERTEX_COMPONENT_TANGENT, 0, 4},
    };
    // Position matters as well as content, because each entry's user ID must equal its place in
    // the list. The component index is what tells the six texture coordinate rows apart.
    for (uint32_t i = 0; i < 14; ++i)
    {
        const vlVertexData* data = inputs->get(i);
        EXPECT_STREQ(data->getName(), rows[i].name);
        EXPECT_EQ(data->getComponentType(), rows[i].type) << rows[i].name;
        EXPECT_EQ(data->getComponentIndex(), rows[i].index) << rows[i].name;
        EXPECT_EQ(data->getComponentSize(), rows[i].size) << rows[i].name;
        EXPECT_EQ(data->getUserID(), static_cast<int32_t>(i)) << rows[i].name;
    }
}

TEST_F(ContextTest, StandardSamplerListHasOneSamplerPerStage)
{
    // The stage count must be set before the list is created, because the list takes its length
    // from it.
    context().setCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES, 3);
    vlSmartPointer<vlTextureSamplerSourceList> samplers = context().createStandardSamplerList();
    ASSERT_NE(samplers.get(), nullptr);
    ASSERT_EQ(samplers->getCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(samplers->get(i)->getTextureUnit(), i);
        EXPECT_EQ(samplers->get(i)->getSamplerNumber(), i);
    }
}

} // namespace
