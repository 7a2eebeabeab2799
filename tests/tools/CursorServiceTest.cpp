// The cursor service front: the lookup order over a recording implementation, the table's
// cache, the added cursors and their ids.

#include "tools/CBaseCursors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace toolstest
{
namespace
{

using orlend::utils::orlend_ustring;

// Answers system cursors for the ids it is given, table cursors for the names it is given,
// and records every call.
class RecordingCursors : public CBaseCursors::IMPL
{
public:
    // Ids missing here get null from GetSystemCursor, which sends the lookup on to its next step.
    std::set<int> systemIds;
    // Table names that can be drawn. A test may add one midway to let a failed cursor succeed
    // later.
    std::set<std::string> drawable;
    std::vector<std::string> calls;
    std::vector<std::string> addedFiles;

    CursorHandle GetSystemCursor(int id) override
    {
        // Recorded before the answer is known, so steps that gave nothing show up in the log too.
        calls.push_back("system " + std::to_string(id));
        return systemIds.count(id) ? Handle(id) : nullptr;
    }
    CursorHandle GetDefaultCursor() override
    {
        calls.push_back("default");
        // The address serves only as a unique value. It lies outside m_block, so it cannot equal a
        // handle made for an id or a file.
        return &m_default;
    }
    CursorHandle LoadTableCursor(const CursorEntry& entry) override
    {
        calls.push_back("table " + entry.name);
        return drawable.count(entry.name) ? Handle(entry.id) : nullptr;
    }
    int AddCursorFromFile(const orlend_ustring& fileName, int hotSpotX, int hotSpotY) override
    {
        // Added before the handle is made, so the first file gets Handle(1) and the second
        // Handle(2).
        addedFiles.push_back(fileName.ToUtf8());
        // The entry goes in with id 0, and the id to use is the one AddCursor returns.
        CursorEntry entry{0, hotSpotX, hotSpotY, fileName.ToUtf8(), Handle(addedFiles.size())};
        return AddCursor(entry);
    }

    const void* DefaultHandle() const { return &m_default; }
    // Distinct fake handles: addresses inside a block, one per number.
    CursorHandle Handle(size_t number) const { return m_block + (number % sizeof(m_block)); }

private:
    char m_default = 0;
    char m_block[4096] = {};
};

class CursorServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cursors kept or added by an earlier test would change the recorded calls and the added
        // ids, so each test starts from a reset service.
        ResetCursorsForTesting();
        cursors.systemIds = {32512};
        cursors.drawable = {"cursor_orbit"};
        InstallCursors(&cursors);
    }
    void TearDown() override
    {
        // The implementation is a member of the fixture, so it is taken out before the fixture is
        // destroyed.
        InstallCursors(nullptr);
        ResetCursorsForTesting();
    }

    RecordingCursors cursors;
};

TEST(CursorServiceUninstalledTest, AnswersNothingWithoutAnImplementation)
{
    InstallCursors(nullptr);
    EXPECT_EQ(GetCursor(0), nullptr);
    // 419 has a table entry, yet without an implementation there is nothing to draw it.
    EXPECT_EQ(GetCursor(419), nullptr);
    EXPECT_FALSE(SetCursor(nullptr));
    EXPECT_EQ(FindOrAddCursor(u"/tmp/any.png", 0, 0), 0);
}

TEST(CursorServiceTableTest, HoldsTheNinetySixEntriesWithUniqueIds)
{
    const std::vector<CursorEntry>& table = GetCursorTable();
    // Stops the test on a wrong size, so that front and back below are not called on an empty
    // table.
    ASSERT_EQ(table.size(), 96u);
    std::set<int> ids;
    for (const CursorEntry& entry : table)
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
    EXPECT_EQ(table.front().id, 633);
    EXPECT_EQ(table.front().name, "cursor_select");
    EXPECT_EQ(table.back().id, 1431);
    EXPECT_EQ(table.back().hotSpotY, 28);
}

struct LookupRow
{
    const char* label;
    int id;
    // The whole log in order; an extra, missing or swapped step fails the row.
    std::vector<std::string> calls;
    bool defaultAnswer;
};

void PrintTo(const LookupRow& row, std::ostream* out)
{
    *out << row.label;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CursorLookupTest : public CursorServiceTest, public ::testing::WithParamInterface<LookupRow>
{
};

TEST_P(CursorLookupTest, AsksTheStepsInOrder)
{
    const LookupRow& row = GetParam();
    const CursorHandle answer = GetCursor(row.id);
    EXPECT_EQ(cursors.calls, row.calls);
    if (row.defaultAnswer)
        EXPECT_EQ(answer, cursors.DefaultHandle());
    else
        EXPECT_NE(answer, cursors.DefaultHandle());
    // Needed beside the comparison above, since a null answer would also differ from the default
    // handle.
    EXPECT_NE(answer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CursorLookupTest,
    ::testing::Values(
        LookupRow{"ZeroIsTheDefault", 0, {"default"}, true},
        LookupRow{"SystemArrowSkipsTheTable", 32512, {"system 32512"}, false},
        // The text cursor has no system answer and no table entry.
        LookupRow{"IBeamFallsThroughToTheDefault", 32513, {"system 32513", "default"}, true},
        LookupRow{"TableCursorIsDrawn", 419, {"system 419", "table cursor_orbit"}, false},
        LookupRow{"MissingDrawingFallsToTheDefault",
                  418,
                  {"system 418", "table cursor_turn", "default"},
                  true},
        LookupRow{"UnknownIdGivesTheDefault", 12345, {"system 12345", "default"}, true}),
    [](const ::testing::TestParamInfo<LookupRow>& row) { return std::string(row.param.label); });

TEST_F(CursorServiceTest, DrawsATableCursorOnceAndKeepsIt)
{
    const CursorHandle first = GetCursor(419);
    const CursorHandle second = GetCursor(419);
    EXPECT_EQ(first, second);
    // Equal handles alone would prove nothing, as the fake returns the same address for the same
    // id each time. The single table call shows that the cursor was kept.
    EXPECT_EQ(std::count(cursors.calls.begin(), cursors.calls.end(), "table cursor_orbit"), 1);
}

// A failed drawing must not be remembered: once the name becomes drawable, the same id has to give
// the table cursor instead of the default.
TEST_F(CursorServiceTest, RetriesATableCursorThatGaveNothing)
{
    EXPECT_EQ(GetCursor(418), cursors.DefaultHandle());
    cursors.drawable.insert("cursor_turn");
    EXPECT_NE(GetCursor(418), cursors.DefaultHandle());
}

TEST_F(CursorServiceTest, AddedCursorsTakeIdsFromFiftyThousandAndOne)
{
    const int first = FindOrAddCursor(u"/data/Hand.png", 3, 4);
    const int second = FindOrAddCursor(u"/data/other.svg", 0, 0);
    EXPECT_EQ(first, kFirstAddedCursorId);
    EXPECT_EQ(first, 50001);
    EXPECT_EQ(second, 50002);
    // The handle stored with the added entry comes back unchanged, so each id leads to its own
    // file.
    EXPECT_EQ(GetCursor(first), cursors.Handle(1));
    EXPECT_EQ(GetCursor(second), cursors.Handle(2));
}

TEST_F(CursorServiceTest, FindOrAddCursorIgnoresCase)
{
    const int first = FindOrAddCursor(u"/data/Hand.png", 3, 4);
    const int again = FindOrAddCursor(u"/DATA/hand.PNG", 3, 4);
    EXPECT_EQ(first, again);
    // The implementation was asked once, so the second call was answered from the cursors already
    // added. Case is ignored in the folder as well as in the file name.
    EXPECT_EQ(cursors.addedFiles.size(), 1u);
}

TEST_F(CursorServiceTest, AFileThatAddsNothingAnswersZero)
{
    // Overrides nothing, so the base class's own answers are tested: no cursor for any step, and 0
    // for a file.
    class Refusing : public CBaseCursors::IMPL
    {
    } refusing;
    InstallCursors(&refusing);
    EXPECT_EQ(FindOrAddCursor(u"/data/broken.png", 0, 0), 0);
    EXPECT_EQ(GetCursor(0), nullptr);
}

} // namespace
} // namespace toolstest
