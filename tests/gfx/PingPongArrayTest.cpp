// Double-buffered vertex and index arrays: the range records after single writes, reads,
// edits, swaps and reconfigures; a random sequence checked against a plain copy of the data
// with the range invariants after every step; and the 16-bit limit of the ranges.

#include "gfx/vlPingPongArrays.h"
#include "tests/support/GfxTestSupport.h"

#include <random>
#include <string>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

using PingPong = vlPingPongVertexArray;

// An expected range record, written as a literal in the tests. Its field names match those that
// text() reads from the array's own records, so both sides of a comparison pass through the same
// formatting.
struct Row
{
    unsigned start;
    unsigned count;
    // One bit for each buffer that holds current data for the range: 1 is the buffer written
    // before the first swap, 2 the other one, and 3 means that both agree after a copy.
    unsigned mask;
};

// The records as "(start,count,mask)" runs.
template <class Record>
std::string text(const std::vector<Record>& records)
{
    std::string out;
    for (const Record& r : records)
        out += "(" + std::to_string(r.start) + "," + std::to_string(r.count) + "," +
               std::to_string(r.mask) + ")";
    return out;
}

// Takes a vector so that a braced list can be passed directly. The template text() cannot deduce
// its record type from braces.
std::string rows(const std::vector<Row>& list)
{
    return text(list);
}

// Sorted, disjoint, covering [0, total) and merged.
void expectInvariants(const std::vector<vlValidRange>& ranges, unsigned total)
{
    // The start that the next range must have. One equality rules out both gaps and overlaps:
    // {0,10} then {10,3} moves it from 0 to 10 to 13.
    unsigned next = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_EQ(ranges[i].start, next) << text(ranges);
        EXPECT_GT(ranges[i].count, 0u) << text(ranges);
        EXPECT_NE(ranges[i].mask, 0u) << text(ranges);
        if (i > 0)
        {
            EXPECT_NE(ranges[i].mask, ranges[i - 1].mask) << "not merged: " << text(ranges);
        }
        next = ranges[i].start + ranges[i].count;
    }
    // Also catches an empty list, where the value stays 0 and differs from any nonzero total.
    EXPECT_EQ(next, total) << text(ranges);
}

// Gives each test 100 vertices with colours and positions (v, 0, 0), all written before any swap,
// so a value read later tells which vertex it came from.
class PingPongArrays : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        array_ = PingPong::_instantiateRef();
        vlVertexFormat format;
        format.setHasPositions(true);
        format.setHasVertexColors(true);
        // A return of 0 means refused. The fatal check in SetUp keeps the test body from running
        // on an array without storage.
        ASSERT_GT(array_->configure(format, 100, 0, nullptr), 0u);
        for (unsigned v = 0; v < 100; ++v)
            array_->setPosition(v, Math::vlVec3f(float(v), 0, 0));
    }
    void TearDown() override
    {
        // Dropped before the base teardown, so the array lives only between the base fixture's
        // SetUp and TearDown.
        array_ = nullptr;
        GfxTest::TearDown();
    }
    std::string positions() const { return text(array_->getValidRanges(PingPong::POSITION)); }

    Core::vlSmartPointer<PingPong> array_;
};

TEST_F(PingPongArrays, ConfigureRecordsEveryComponentInTheWriteBuffer)
{
    EXPECT_EQ(positions(), rows({{0, 100, 1}}));
    EXPECT_EQ(text(array_->getValidRanges(PingPong::COLOR)), rows({{0, 100, 1}}));
    // The format has no normals, so that component has no records at all, not one record with an
    // empty mask.
    EXPECT_EQ(array_->getValidRanges(PingPong::NORMAL).size(), 0u);
    EXPECT_EQ(array_->getReadArray(), nullptr);
    vlVertexFormat format;
    format.setHasPositions(true);
    // A second configure is refused with 0 and must leave the old vertex count in place.
    EXPECT_EQ(array_->configure(format, 10, 0, nullptr), 0u) << "configured already";
    EXPECT_EQ(array_->getCount(), 100u);
}

TEST_F(PingPongArrays, WritesAfterASwapSplitTheRecordAndReadsCopyOnce)
{
    Math::vlVec3f at;
    array_->getPosition(50, at);
    EXPECT_EQ(positions(), rows({{0, 100, 1}})) << "writes before a swap change no record";

    // Kept from before the swap, to show that the swap turns this same object into the read array.
    vlVertexArray* written = array_->getWriteArray();
    array_->swapPingPong();
    EXPECT_EQ(array_->getReadArray(), written);
    for (unsigned v : {10u, 11u, 12u})
        array_->setPosition(v, Math::vlVec3f(-1, -1, float(v)));
    // Vertex 11 lies in the run just written, so nothing needs copying. The three writes appear as
    // one record with mask 2, as only the new write buffer holds them.
    array_->getPosition(11, at);
    EXPECT_EQ(at, Math::vlVec3f(-1, -1, 11));
    EXPECT_EQ(positions(), rows({{0, 10, 1}, {10, 3, 2}, {13, 87, 1}}));

    // A vertex not written since the swap: its whole record comes over from the read array.
    array_->getPosition(40, at);
    EXPECT_EQ(at, Math::vlVec3f(40, 0, 0));
    EXPECT_EQ(positions(), rows({{0, 10, 1}, {10, 3, 2}, {13, 87, 3}}));
    array_->getPosition(99, at);
    EXPECT_EQ(at, Math::vlVec3f(99, 0, 0));
    EXPECT_EQ(positions(), rows({{0, 10, 1}, {10, 3, 2}, {13, 87, 3}})) << "nothing more copied";

    // The two writes cut {13,87,3} into 13 to 19, 21 to 29 and 31 to 99, with single records at 20
    // and 30: 7 + 1 + 9 + 1 + 69 = 87. Reading vertex 0 then copies the first record, which goes
    // from mask 1 to 3.
    array_->setPosition(20, Math::vlVec3f(1, 2, 3));
    array_->setPosition(30, Math::vlVec3f(1, 2, 3));
    array_->getPosition(0, at);
    EXPECT_EQ(
        positions(),
        rows(
            {{0, 10, 3}, {10, 3, 2}, {13, 7, 3}, {20, 1, 2}, {21, 9, 3}, {30, 1, 2}, {31, 69, 3}}));
}

TEST_F(PingPongArrays, DiscardingEditsCopyNothing)
{
    array_->swapPingPong();
    vlComponentEditInfo info;
    info.component.setType(VL_GFX_POSITION, 0);
    info.first = 20;
    info.count = 10;
    // With the discard flag the caller gets memory whose old contents are not brought over, so it
    // must write the whole range itself.
    array_->getEditableComponent(&info, VL_GFX_EDIT_DISCARD_CONTENTS);
    ASSERT_NE(info.data, nullptr);
    EXPECT_EQ(positions(), rows({{0, 100, 1}})) << "nothing copied";
    for (unsigned i = 0; i < 10; ++i)
        vlGetPosition(info, i) = Math::vlVec3f(7, 7, 7);
    // The records change at the commit and not when the pointer is handed out. Only vertices 20 to
    // 29 move to mask 2, which leaves 20 and 70 vertices on either side.
    array_->commitComponentEdits(info, 0);
    EXPECT_EQ(positions(), rows({{0, 20, 1}, {20, 10, 2}, {30, 70, 1}}));
    Math::vlVec3f at;
    array_->getPosition(25, at);
    EXPECT_EQ(at, Math::vlVec3f(7, 7, 7));
}

TEST_F(PingPongArrays, ReconfigureCutsAndGrowsTheRecords)
{
    array_->swapPingPong();
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    array_->reconfigure(format, 40, 0, nullptr);
    EXPECT_EQ(positions(), rows({{0, 40, 1}}));
    // The 20 new vertices belong to the current write buffer, which is the second one after the
    // swap, hence mask 2. The 40 old ones are still only in the read buffer.
    array_->reconfigure(format, 60, 0, nullptr);
    EXPECT_EQ(positions(), rows({{0, 40, 1}, {40, 20, 2}}));
    Math::vlVec3f at;
    array_->getPosition(39, at);
    EXPECT_EQ(at, Math::vlVec3f(39, 0, 0));
    // A refused reconfigure returns 0 and keeps the array as it was, with 60 vertices.
    EXPECT_EQ(array_->reconfigure(format, 70000, 0, nullptr), 0u) << "past 16-bit ranges";
    EXPECT_EQ(array_->getCount(), 60u);
}

TEST_F(PingPongArrays, MoreVerticesThanTheRangesNumberAreRefused)
{
    Core::vlSmartPointer<PingPong> large(PingPong::_instantiateRef());
    vlVertexFormat format;
    format.setHasPositions(true);
    EXPECT_EQ(large->configure(format, 65536, 0, nullptr), 0u);
    EXPECT_EQ(large->getCount(), 0u);
    // 65535 is the largest count a 16-bit range can hold. The refusal above left the array
    // unconfigured, so this call on the same object still succeeds.
    EXPECT_GT(large->configure(format, 65535, 0, nullptr), 0u);
    EXPECT_EQ(text(large->getValidRanges(PingPong::POSITION)), rows({{0, 65535, 1}}));
}

// Random writes, reads, edits and swaps against a plain copy of the current positions.
TEST_F(PingPongArrays, RandomSequenceKeepsTheDataAndTheInvariants)
{
    std::vector<Math::vlVec3f> current(100);
    for (unsigned v = 0; v < 100; ++v)
        current[v] = Math::vlVec3f(float(v), 0, 0);
    // The fixed seed makes a failing step repeat on the next run.
    std::mt19937 random(53);
    for (int step = 0; step < 2000; ++step)
    {
        const unsigned v = random() % 100;
        switch (random() % 5)
        {
        case 0:
        case 1:
            // The step number makes each written value differ from earlier ones, and the last part
            // is 1 for single writes and 2 for edits, so stale data is recognised.
            current[v] = Math::vlVec3f(float(step), float(v), 1);
            array_->setPosition(v, current[v]);
            break;
        case 2:
        {
            Math::vlVec3f at;
            array_->getPosition(v, at);
            ASSERT_EQ(at, current[v]) << "step " << step << " vertex " << v;
            break;
        }
        case 3:
        {
            vlComponentEditInfo info;
            info.component.setType(VL_GFX_POSITION, 0);
            info.first = v;
            // Keeps the range inside the array: v = 99 allows only a count of 1, v = 0 allows 1 to
            // 100.
            info.count = 1 + random() % (100 - v);
            const bool discard = random() % 2 == 0;
            array_->getEditableComponent(&info, discard ? VL_GFX_EDIT_DISCARD_CONTENTS : 0);
            for (unsigned i = 0; i < info.count; ++i)
            {
                // Old contents are promised only without the discard flag, so only then are they
                // compared with the plain copy.
                if (!discard)
                {
                    ASSERT_EQ(vlGetPosition(info, i), current[v + i]) << "step " << step;
                }
                current[v + i] = Math::vlVec3f(float(step), float(i), 2);
                vlGetPosition(info, i) = current[v + i];
            }
            array_->commitComponentEdits(info, 0);
            break;
        }
        default:
            array_->swapPingPong();
            break;
        }
        Math::vlVec3f probe;
        array_->getColor(0);
        // A read on every step would leave no run of writes longer than one.
        if (step % 7 == 0)
            array_->getPosition(0, probe); // flushes the run of single writes
        expectInvariants(array_->getValidRanges(PingPong::POSITION), 100);
        expectInvariants(array_->getValidRanges(PingPong::COLOR), 100);
        // The helper's checks do not stop the test, so the loop ends here at the first bad step
        // and names it.
        if (HasFailure())
            FAIL() << "step " << step;
    }
}

using PingPongIndexArrays = GfxTest;

TEST_F(PingPongIndexArrays, CopiesOnlyWhatIsRead)
{
    Core::vlSmartPointer<vlPingPongIndexArray> indices(vlPingPongIndexArray::_instantiateRef());
    ASSERT_GT(indices->configure(10, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr), 0u);
    EXPECT_EQ(indices->configure(10, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr), 0u);
    for (unsigned i = 0; i < 10; ++i)
        indices->setIndex(i, 100 + i);
    indices->swapPingPong();
    indices->setIndex(4, 7);
    EXPECT_EQ(indices->getIndex(4), 7u);
    EXPECT_EQ(text(indices->getValidRanges()), rows({{0, 4, 1}, {4, 1, 2}, {5, 5, 1}}));
    // Index 8 lies in {5,5,1}, and the whole record is copied over, not just the one index.
    EXPECT_EQ(indices->getIndex(8), 108u);
    EXPECT_EQ(text(indices->getValidRanges()), rows({{0, 4, 1}, {4, 1, 2}, {5, 5, 3}}));
    // A raw pointer lets the caller read any index, so the remaining record {0,4,1} must be copied
    // first. Index 4 keeps mask 2, and its newer value 7 is not overwritten by the old 104.
    const auto* raw = static_cast<const uint32_t*>(indices->getRawIndexData());
    EXPECT_EQ(raw[0], 100u);
    EXPECT_EQ(raw[4], 7u);
    EXPECT_EQ(text(indices->getValidRanges()), rows({{0, 4, 3}, {4, 1, 2}, {5, 5, 3}}));
    EXPECT_EQ(indices->configure(70000, 0, VL_GFX_INDEX_SIZE_32_BIT, nullptr), 0u);
    Core::vlSmartPointer<vlPingPongIndexArray> large(vlPingPongIndexArray::_instantiateRef());
    // Tried on a fresh array, so the size alone is the reason for the refusal: 65536 is one more
    // than 16 bits can hold.
    EXPECT_EQ(large->configure(65536, 0, VL_GFX_INDEX_SIZE_16_BIT, nullptr), 0u);
}

} // namespace
