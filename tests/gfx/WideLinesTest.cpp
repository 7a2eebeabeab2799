// Wide lines without a display: the drawer's index pattern, the quads of lines and strips in
// device coordinates, near-plane clipping, short strip segments and the source indices read
// at their own width.

#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlWideLinesDrawer.h"
#include "tests/support/GfxTestSupport.h"

#include <vector>

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

// The cases share one path: makeSource fills source_, drawInfo binds it and the drawer's output
// buffer into a record, a compute call writes four vertices for each quad it keeps, and corner and
// colorOf read them back. The record holds a raw pointer to the source, so makeSource comes first,
// and a record made before a later makeSource must not be used again.
class WideLines : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        drawer_ = vlWideLinesDrawer::_instantiateRef();
        drawer_->initialize(nullptr);
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown has run, so clearing them here
        // drops its references while what GfxTest set up still stands.
        source_ = nullptr;
        drawer_ = nullptr;
        GfxTest::TearDown();
    }
    // A source array of points (positions and colours 1, 2, 3, ...).
    void makeSource(const std::vector<Math::vlVec3f>& points)
    {
        vlVertexFormat format;
        format.setHasPositions(true);
        format.setHasVertexColors(true);
        source_ = vlVertexArray::_instantiateRef();
        source_->configure(format, static_cast<unsigned>(points.size()), 0, nullptr);
        for (unsigned i = 0; i < points.size(); ++i)
        {
            source_->setPosition(i, points[i]);
            // Counting from 1 lets a colour name its source point: colour 3 is point 2.
            source_->setColor(i, i + 1);
        }
    }
    // A draw record on the source for a 400 x 300 destination and line width 4.
    vlWideLinesDrawInfo drawInfo(int segments)
    {
        vlWideLinesDrawInfo info;
        info.segments = segments;
        info.source = source_.get();
        info.hasColors = 1;
        drawer_->getOutputComponents(segments, info.positionEdit, info.colorEdit);
        info.positions = info.positionEdit.data;
        info.colors = info.colorEdit.data;
        // Device coordinates span 2 units across the destination, so a pixel is 2 / 400 wide and
        // half of a 4 pixel line is 2 * 2 / 400 = 4 / 400; y does the same with the height.
        info.halfWidthX = 4.0f / 400.0f;
        info.halfWidthY = 4.0f / 300.0f;
        return info;
    }
    Math::vlVec3f corner(unsigned vertex) const
    {
        Math::vlVec3f at;
        drawer_->getVertexBuffer()->getPosition(vertex, at);
        return at;
    }
    unsigned colorOf(unsigned vertex) const { return drawer_->getVertexBuffer()->getColor(vertex); }

    Core::vlSmartPointer<vlWideLinesDrawer> drawer_;
    Core::vlSmartPointer<vlVertexArray> source_;
};

TEST_F(WideLines, InitializeFillsTheQuadIndices)
{
    vlIndexArray* indices = drawer_->getIndexBuffer();
    // Six indices a quad make 16383 quads on 16383 * 4 = 65532 vertices, so the highest vertex
    // number, 65531, still fits 16 bits.
    ASSERT_EQ(indices->getCount(), 98298u);
    const unsigned expected[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(indices->getIndex(i), expected[i]) << i;
    // The last quad starts at vertex 16382 * 4 = 65528 and its sixth index is the pattern's
    // closing 2, hence 65530.
    EXPECT_EQ(indices->getIndex(98297), 65530u);
    EXPECT_EQ(drawer_->getVertexBuffer()->getCount(), 65532u);
    EXPECT_TRUE(drawer_->getVertexBuffer()->getVertexFormat().hasVertexColors());
}

TEST_F(WideLines, HorizontalLineQuadIsHalfTheWidthAcross)
{
    makeSource({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    vlWideLinesDrawInfo info = drawInfo(1);
    EXPECT_EQ(drawer_->computeLinesTriangles(info), 1);
    const float h = 4.0f / 300.0f;
    // Corners 0 and 1 flank the start, 2 and 3 the end, the +y side first. A horizontal line
    // widens in y alone, so x stays on the end points.
    EXPECT_EQ(corner(0), Math::vlVec3f(-0.5f, h, 0));
    EXPECT_EQ(corner(1), Math::vlVec3f(-0.5f, -h, 0));
    EXPECT_EQ(corner(2), Math::vlVec3f(0.5f, h, 0));
    EXPECT_EQ(corner(3), Math::vlVec3f(0.5f, -h, 0));
    EXPECT_EQ(colorOf(0), 1u);
    EXPECT_EQ(colorOf(3), 2u);
}

TEST_F(WideLines, SegmentsBehindTheNearPlaneAreDroppedOrCut)
{
    // The identity projection: a point is behind the near plane when z + 1 <= 0.
    makeSource({{0, 0, -2}, {1, 0, -3}, {-0.5f, 0, 0}, {0.5f, 0, -3}, {0, 0, 0}, {0, 0, 0}});
    // The segment that survives is the second of three, yet its quad is read from vertex 0 on:
    // dropped segments leave no gap in the output.
    vlWideLinesDrawInfo info = drawInfo(3);
    EXPECT_EQ(drawer_->computeLinesTriangles(info), 1)
        << "both ends behind, and coinciding ends, make no quad";
    // The cut end lies where z + w = 0 along the segment: t = 1 / 3, x = -1 / 6.
    EXPECT_FLOAT_EQ(corner(2)[0], -1.0f / 6.0f);
    // z runs from 0 to -3, so a third of the way along it is -1.
    EXPECT_FLOAT_EQ(corner(2)[2], -1.0f);
}

TEST_F(WideLines, StripSegmentsJoinAndShortOnesPassTheirColourOn)
{
    // Points 1 and 2 coincide, so the middle segment makes no quad. Vertices 4 to 7 then come from
    // the third segment and start with point 2's colour, 3, not point 1's, 2.
    makeSource({{-0.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}});
    vlWideLinesDrawInfo info = drawInfo(3);
    EXPECT_EQ(drawer_->computeLineStripTriangles(info), 2);
    EXPECT_EQ(colorOf(4), 3u) << "the second quad starts with the later colour";
    EXPECT_EQ(corner(4)[0], 0.0f);
    EXPECT_EQ(colorOf(7), 4u);

    makeSource({{-0.5f, 0, 0}, {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0.5f, 0}});
    vlWideLinesDrawInfo three = drawInfo(3);
    // Two right-angle turns still count one quad a segment; the joins add none.
    EXPECT_EQ(drawer_->computeLineStripTriangles(three), 3);
}

TEST_F(WideLines, IndicesAreReadAtTheirOwnWidth)
{
    // Vertex 65536 lies past what 16 bits can number.
    std::vector<Math::vlVec3f> points(65537, Math::vlVec3f(-0.5f, 0, 0));
    points[1] = Math::vlVec3f(0.5f, 0, 0);
    points[65536] = Math::vlVec3f(0, 0.5f, 0);
    makeSource(points);
    struct Row
    {
        VL_GFX_INDEX_DATA_SIZE width;
        unsigned end;
        // The expected corner 2. In the 32-bit row the segment runs along (0.7071, 0.7071), so its
        // normal (-0.7071, 0.7071) is scaled by each axis's half width, giving about (-0.00707,
        // 0.50943).
        Math::vlVec3f farCorner;
    } rows[] = {{VL_GFX_INDEX_SIZE_16_BIT, 1, {0.5f, 4.0f / 300.0f, 0}},
                {VL_GFX_INDEX_SIZE_32_BIT,
                 65536,
                 {-0.7071068f * 4.0f / 400.0f, 0.5f + 0.7071068f * 4.0f / 300.0f, 0}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.width);
        Core::vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
        indices->configure(4, 0, row.width, nullptr);
        // The pointer set below skips the 7, so the segment reads 0 and row.end. The low 16 bits
        // of 65536 are zero, so a 16-bit read could not reach that vertex.
        const unsigned values[4] = {7, 0, row.end, 2};
        for (unsigned i = 0; i < 4; ++i)
            indices->setIndex(i, values[i]);
        const unsigned bytes = row.width == VL_GFX_INDEX_SIZE_32_BIT ? 4 : 2;
        vlWideLinesDrawInfo info = drawInfo(1);
        info.indices = static_cast<const unsigned char*>(indices->getRawIndexData()) + bytes;
        info.indexWidth = static_cast<uint8_t>(bytes);
        info.indexCount = 3;
        EXPECT_EQ(drawer_->computeLinesTriangles(info), 1);
        EXPECT_NEAR(corner(2)[0], row.farCorner[0], 1e-6f);
        EXPECT_NEAR(corner(2)[1], row.farCorner[1], 1e-6f);
    }
    // Indices past the array, or a vertex past the source, drop the segment.
    Core::vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
    indices->configure(2, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr);
    indices->setIndex(0, 0);
    // The source ends at vertex 65536, so 70000 drops the first segment; the second would need
    // indices 2 and 3 of an array of two.
    indices->setIndex(1, 70000);
    vlWideLinesDrawInfo beyond = drawInfo(2);
    beyond.indices = indices->getRawIndexData();
    beyond.indexWidth = 4;
    beyond.indexCount = 2;
    EXPECT_EQ(drawer_->computeLinesTriangles(beyond), 0);
}

} // namespace
