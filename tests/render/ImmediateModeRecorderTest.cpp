// The immediate-mode recorder on a recording render context, no GL: what it buffers and when,
// the geometry it builds for a mode filled and outlined, the values late components fill in,
// texture generation from the planes, the reuse of its cached geometry, and the display
// lists whose builds are kept instead of drawn.

#include "render/ImmediateModeRecorder.h"

#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"
#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace render_tests
{

namespace
{

using Recording = Vor::Gfx::test::RecordingVisualContext;
using Strings = std::vector<std::string>;
using tarvio::graphics::ImmediateModeRecorder;
using Vor::Core::vlSmartPointer;
using Vor::Gfx::vlPrimLengthArray;
using Vor::Gfx::vlVertexArray;
using Vor::Math::vlVec2f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;

// What one draw handed the context: its call, its strip lengths and its vertex array.
struct Drawn
{
    // Text of the recorded call as the context formats it, for example "draw(3, 1, 0)"; the tests
    // compare it whole.
    std::string call;
    // Filled for drawMultiple calls and left empty for plain draws, which is why the row for plain
    // triangles expects {}.
    Strings lengths;
    // Borrowed from the geometry that was drawn. A later build of the same format and type reuses
    // this array, so read its contents before that build; the pointer itself can still be compared
    // afterwards.
    const vlVertexArray* array = nullptr;
};

// Turns the context's numbered slots into a list of draws. Slots 57 and 62 just remember the
// pointer they are passed; slots 83 and 86 run Capture, which joins those pointers with the call
// text. This relies on a geometry applying its array and lengths before it draws.
class RecorderOnContext : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        Vor::libVLAttrs_arkRegister();
        context_ = Recording::create();
        ASSERT_NE(context_.get(), nullptr);
        recorder_ = std::make_unique<ImmediateModeRecorder>(context_.get());
        // The slots a geometry goes through when it is applied: its vertex array, its strip
        // lengths, and the draw of plain primitives or of strips.
        context_->setHandler(
            57, [this](const std::any& arguments)
            { array_ = std::get<0>(std::any_cast<std::tuple<vlVertexArray*>>(arguments)); });
        context_->setHandler(
            62, [this](const std::any& arguments)
            { lengths_ = std::get<0>(std::any_cast<std::tuple<vlPrimLengthArray*>>(arguments)); });
        // One handler serves both kinds of draw, because Capture tells them apart by the call text
        // and needs none of the arguments.
        const auto record = [this](const std::any&) { Capture(); };
        context_->setHandler(83, record);
        context_->setHandler(86, record);
    }
    // The recorder was built on the raw context pointer, so it goes first, while context_ still
    // holds its reference. This matters when a test leaves a list open, as the recorder then still
    // has geometry to free.
    void TearDown() override
    {
        recorder_.reset();
        context_ = nullptr;
        GfxTest::TearDown();
    }
    // Relies on the context logging a call before it runs the handler, so that calls().back() is
    // the draw being handled and not the one before it.
    void Capture()
    {
        Drawn drawn;
        drawn.call = context_->calls().back().text();
        // lengths_ keeps its value from an earlier strip draw, so a non-null pointer does not show
        // that this draw uses it. rfind with position 0 can match only at the start, which makes
        // it a prefix test.
        if (lengths_ != nullptr && drawn.call.rfind("drawMultiple", 0) == 0)
        {
            for (unsigned i = 0; i < lengths_->getCount(); ++i)
            {
                drawn.lengths.push_back(std::to_string(lengths_->getPrimLength(i)));
            }
        }
        drawn.array = array_;
        draws_.push_back(drawn);
    }
    // A buffered primitive of `mode` through `vertices` points along x, ended.
    void Primitive(int mode, int vertices, bool outline = false)
    {
        recorder_->Begin(mode, true);
        for (int v = 0; v < vertices; ++v)
        {
            // The points lie on one line, which does no harm: the tests that use this helper look
            // at calls, counts and formats, not at positions.
            recorder_->AddVertex(static_cast<float>(v), 0, 0);
        }
        recorder_->End(outline);
    }

    vlSmartPointer<Recording> context_;
    std::unique_ptr<ImmediateModeRecorder> recorder_;
    vlVertexArray* array_ = nullptr;
    vlPrimLengthArray* lengths_ = nullptr;
    std::vector<Drawn> draws_;
};

TEST_F(RecorderOnContext, BuffersOnlyInsideABufferedPrimitive)
{
    recorder_->AddVertex(1, 2, 3);
    EXPECT_EQ(recorder_->BufferedVertexCount(), 0u) << "no primitive open";
    recorder_->Begin(4, true);
    EXPECT_TRUE(recorder_->IsBuffering());
    recorder_->AddVertex(0, 0, 0);
    recorder_->AddVertex(1, 0, 0);
    EXPECT_EQ(recorder_->BufferedVertexCount(), 2u);
    // The first primitive gets no End. Its two vertices are dropped here, and the empty draws_
    // further down shows that they were not drawn either.
    recorder_->Begin(1, false);
    EXPECT_EQ(recorder_->BufferedVertexCount(), 0u) << "a new primitive starts empty";
    EXPECT_FALSE(recorder_->IsBuffering());
    EXPECT_FALSE(recorder_->HasNormals()) << "lines carry no normals";
    recorder_->AddVertex(0, 0, 0);
    EXPECT_EQ(recorder_->BufferedVertexCount(), 0u) << "an unbuffered primitive is the caller's";
    recorder_->End(false);
    EXPECT_TRUE(draws_.empty());
    recorder_->Begin(9, false);
    EXPECT_TRUE(recorder_->HasNormals()) << "faces do, buffered or not";
}

struct OutlineRow
{
    // Becomes the suffix of the test name, where gtest accepts letters, digits and underscores but
    // no spaces.
    const char* name;
    int mode;
    int vertices;
    bool outline;
    std::vector<std::pair<std::string, Strings>> draws;
};

class OutlineBuild : public RecorderOnContext, public testing::WithParamInterface<OutlineRow>
{
};

TEST_P(OutlineBuild, FollowsTheOutlineAskedAtEnd)
{
    Primitive(GetParam().mode, GetParam().vertices, GetParam().outline);
    // Stops the test when the counts differ, so the loop can index both vectors with the same i.
    ASSERT_EQ(draws_.size(), GetParam().draws.size());
    for (size_t i = 0; i < draws_.size(); ++i)
    {
        EXPECT_EQ(draws_[i].call, GetParam().draws[i].first) << i;
        EXPECT_EQ(draws_[i].lengths, GetParam().draws[i].second) << i;
    }
}

// Four corners filled give one strip of 4. Outlined, they give one strip of 5, the extra entry
// being what a line strip needs to return to its first corner, and the first argument changes from
// 2 to 0. Triangles keep the plain draw even when an outline is asked for.
INSTANTIATE_TEST_SUITE_P(
    Modes, OutlineBuild,
    testing::Values(OutlineRow{"QuadsFilled", 7, 4, false, {{"drawMultiple(2, 1, 0, 0)", {"4"}}}},
                    OutlineRow{"QuadsOutlined", 7, 4, true, {{"drawMultiple(0, 1, 0, 0)", {"5"}}}},
                    OutlineRow{"PolygonFilled", 9, 4, false, {{"drawMultiple(2, 1, 0, 0)", {"4"}}}},
                    OutlineRow{
                        "PolygonOutlined", 9, 4, true, {{"drawMultiple(0, 1, 0, 0)", {"5"}}}},
                    OutlineRow{"TrianglesIgnoreTheOutline", 4, 3, true, {{"draw(3, 1, 0)", {}}}}),
    [](const testing::TestParamInfo<OutlineRow>& row) { return std::string(row.param.name); });

TEST_F(RecorderOnContext, BuildsOfOneFormatAndTypeReuseOneGeometry)
{
    // The second number of the draw call counts primitives, not vertices: 3 vertices of mode 4
    // give 1, 6 give 2, and the 300 below give 100.
    Primitive(4, 3);
    Primitive(4, 6);
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_EQ(recorder_->CachedGeometryCount(), 1u);
    EXPECT_EQ(draws_[1].array, draws_[0].array) << "the same vertex array again";
    EXPECT_EQ(draws_[1].call, "draw(3, 2, 0)");

    // More vertices than the array holds grow it in place of a second geometry.
    Primitive(4, 300);
    ASSERT_EQ(draws_.size(), 3u);
    EXPECT_EQ(recorder_->CachedGeometryCount(), 1u);
    EXPECT_EQ(draws_[2].call, "draw(3, 100, 0)");

    // Another type, and the same type with colours, are geometries of their own.
    Primitive(1, 2);
    // Setting a colour changes the vertex format, so this build cannot use the colourless geometry
    // of mode 4. The cache then holds three: mode 4 plain, mode 1, and mode 4 with colours.
    recorder_->Begin(4, true);
    recorder_->SetColor(vlVec4f(1, 0, 0, 1), vlVec4f(0, 0, 0, 0));
    for (int v = 0; v < 3; ++v)
    {
        recorder_->AddVertex(static_cast<float>(v), 1, 0);
    }
    recorder_->End(false);
    EXPECT_EQ(recorder_->CachedGeometryCount(), 3u);
    // Mode 1 was built before with 2 vertices; 4 vertices find that geometry again and the count
    // stays at 3.
    Primitive(1, 4);
    EXPECT_EQ(recorder_->CachedGeometryCount(), 3u);
}

TEST_F(RecorderOnContext, LateComponentsFillTheEarlierVertices)
{
    recorder_->SetTexCoord2(vlVec2f(0.25f, 0.75f)); // outside a primitive: only the current one
    recorder_->Begin(4, true);
    EXPECT_TRUE(recorder_->TakesFirstColor());
    recorder_->AddVertex(0, 0, 0);
    // The first colour arrives after one vertex. The second argument is the colour that was
    // current until now and goes to vertex 0; the first applies from vertex 1 on.
    recorder_->SetColor(vlVec4f(1, 0, 0, 1), vlVec4f(0, 0, 1, 1));
    EXPECT_FALSE(recorder_->TakesFirstColor());
    recorder_->AddVertex(1, 0, 0);
    // Two vertices are already buffered, so they take the earlier coordinate (0.25, 0.75), and
    // only vertex 2 gets (1, 1).
    recorder_->SetTexCoord2(vlVec2f(1, 1));
    recorder_->AddVertex(0, 1, 0);
    recorder_->End(false);
    ASSERT_EQ(draws_.size(), 1u);
    const vlVertexArray* array = draws_[0].array;
    ASSERT_NE(array, nullptr);
    ASSERT_TRUE(array->getVertexFormat().hasVertexColors());
    vlVec4f color;
    array->getColor(0, color);
    EXPECT_EQ(Vor::Gfx::test::formatArgument(color), "(0, 0, 1, 1)") << "the colour before";
    array->getColor(1, color);
    EXPECT_EQ(Vor::Gfx::test::formatArgument(color), "(1, 0, 0, 1)");
    vlVec2f st;
    array->getTextureCoord(0, 1, st);
    EXPECT_EQ(st[0], 0.25f) << "the coordinate current before";
    array->getTextureCoord(0, 2, st);
    EXPECT_EQ(st[0], 1.0f);
}

// Each coordinate is the plane's product with (x, y, z, 1). For the last vertex (5, 6, 0), s is
// 1*5 = 5 and t is 2*6 + 1 = 13.
TEST_F(RecorderOnContext, TextureGenerationTakesTheCoordinatesFromThePlanes)
{
    const double sPlane[4] = {1, 0, 0, 0};
    const double tPlane[4] = {0, 2, 0, 1};
    recorder_->EnableTextureGeneration(sPlane, tPlane);
    recorder_->Begin(4, true);
    recorder_->AddVertex(1, 2, 0);
    recorder_->AddVertex(3, 4, 0);
    recorder_->AddVertex(5, 6, 0);
    recorder_->End(false);
    ASSERT_EQ(draws_.size(), 1u);
    ASSERT_EQ(draws_[0].array->getVertexFormat().getTextureCoordType(),
              Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    vlVec2f st;
    draws_[0].array->getTextureCoord(0, 2, st);
    EXPECT_EQ(st[0], 5.0f);
    EXPECT_EQ(st[1], 13.0f);

    // Without the planes the next build has no texture coordinates in its format at all, rather
    // than stale ones.
    recorder_->DisableTextureGeneration();
    Primitive(4, 3);
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_EQ(draws_[1].array->getVertexFormat().getTextureCoordCount(), 0);
}

TEST_F(RecorderOnContext, RecordedBuildsAreKeptAndDrawnWhenCalled)
{
    recorder_->BeginList();
    Primitive(4, 3);
    Primitive(1, 2);
    ImmediateModeRecorder::DisplayList* list = recorder_->EndList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(list->attributes.size(), 2u);
    EXPECT_EQ(recorder_->CachedGeometryCount(), 0u) << "a recorded build has its own geometry";
    EXPECT_EQ(recorder_->EndList(), nullptr) << "none open";
    // Both builds are drawn in the order they were recorded. The null list that follows adds
    // nothing, so the count stays at 2.
    recorder_->CallList(list);
    recorder_->CallList(nullptr);
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_EQ(draws_[0].call, "draw(3, 1, 0)");
    EXPECT_EQ(draws_[1].call, "draw(1, 1, 0)");
    // EndList handed the list over, so the caller has to delete it.
    ImmediateModeRecorder::DeleteList(list);

    // A list left open is freed with the recorder.
    recorder_->BeginList();
    Primitive(4, 3);
}

} // namespace
} // namespace render_tests
