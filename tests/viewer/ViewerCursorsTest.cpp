// The cursor service on wx: stock system cursors, the default arrow, table cursors drawn
// once from the image folder, and cursors added from files.

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/ViewerCursorsWin.h"

#include <gtest/gtest.h>

#include <string>

namespace viewertest
{
namespace
{

// Each test gets a freshly reset service with the wx cursors installed. AddsCursorsFromPosixPaths
// relies on this, since it expects its cursor to get the first added id.
class ViewerCursorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        ResetCursorsForTesting();
        InstallViewerCursors();
    }
    void TearDown() override
    {
        InstallCursors(nullptr);
        ResetCursorsForTesting();
    }

    static const CursorEntry& Entry(int id)
    {
        for (const CursorEntry& entry : GetCursorTable())
            if (entry.id == id)
                return entry;
        // Static, so the reference returned for an unknown id stays valid after the call.
        static const CursorEntry none;
        return none;
    }

    static std::string SourceImage(const std::string& name)
    {
        // Without the variable the path is relative to the working directory, as in
        // ./resources/images/cursor_dolly.svg.
        const char* source = std::getenv("TARVIO_SOURCE_DIR");
        return std::string(source != nullptr ? source : ".") + "/resources/images/" + name;
    }
};

TEST_F(ViewerCursorsTest, RecordsTheCursorSizeAndDpi)
{
    EXPECT_GT(GetRecordedCursorWidth(), 0);
    EXPECT_GT(GetRecordedCursorHeight(), 0);
    EXPECT_GT(GetRecordedScreenDpi(), 0.0);
}

TEST_F(ViewerCursorsTest, SystemIdsGiveStockCursorsAndOthersTheArrow)
{
    const CursorHandle arrow = GetCursor(32512);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(ViewerCursorsWin::FromHandle(arrow)->IsOk());
    // A repeated lookup must give the same handle, since these tests compare handles to tell
    // cursors apart.
    EXPECT_EQ(GetCursor(32512), arrow);
    // The text cursor is no system answer here: it falls through to the default arrow.
    EXPECT_EQ(GetCursor(32513), GetCursor(0));
    EXPECT_NE(GetCursor(32514), nullptr);
    EXPECT_TRUE(SetCursor(arrow));
    EXPECT_FALSE(SetCursor(nullptr));
}

TEST_F(ViewerCursorsTest, CameraCursorsAreDrawnOnceAndKept)
{
    for (int id : {418, 419, 420, 421, 422, 466, 1003})
    {
        const CursorHandle first = GetCursor(id);
        ASSERT_NE(first, nullptr) << id;
        // A missing drawing falls back to the arrow, which is not null, so the check above would
        // not notice it.
        EXPECT_NE(first, GetCursor(0)) << id << " has no drawing";
        EXPECT_EQ(GetCursor(id), first) << id;
    }
    // An entry without a drawing gives the default arrow.
    EXPECT_EQ(GetCursor(633), GetCursor(0));
}

TEST_F(ViewerCursorsTest, TableCursorImagesAreUprightWithTheirHotspots)
{
    // Asked for the images directly, so that alpha and hotspot can be read from the pixels and
    // options.
    ViewerCursorsWin cursors;
    const wxImage orbit = cursors.LoadTableCursorImage(Entry(419));
    ASSERT_TRUE(orbit.IsOk());
    EXPECT_EQ(orbit.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 0);
    // The arrow's tip is at the top left of the drawing.
    const int size = orbit.GetHeight();
    // For a 32-pixel image these are (2, 4), which must be painted, and its mirror (2, 27), which
    // must be clear; an image loaded upside down would fail here.
    EXPECT_GT(orbit.GetAlpha(size / 16, size / 8), 0);
    EXPECT_EQ(orbit.GetAlpha(size / 16, size - 1 - size / 8), 0);
    const wxImage zoom = cursors.LoadTableCursorImage(Entry(421));
    ASSERT_TRUE(zoom.IsOk());
    // The hotspot scales with the image: row 12 at 32 pixels high, row 18 at 48.
    EXPECT_EQ(zoom.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), zoom.GetHeight() * 12 / 32);
    EXPECT_FALSE(cursors.LoadTableCursorImage(Entry(633)).IsOk());
}

TEST_F(ViewerCursorsTest, AddsCursorsFromPosixPaths)
{
    const std::string path = SourceImage("cursor_dolly.svg");
    const int id = FindOrAddCursor(orlend::utils::orlend_ustring(path.c_str()), 0, 0);
    EXPECT_EQ(id, kFirstAddedCursorId);
    const CursorHandle added = GetCursor(id);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, GetCursor(0));
    // The same path and hotspot must find the existing entry, not add a second one.
    EXPECT_EQ(FindOrAddCursor(orlend::utils::orlend_ustring(path.c_str()), 0, 0), id);
    // Failure is reported as 0, the id for which GetCursor gives the default arrow.
    EXPECT_EQ(FindOrAddCursor(u"/no/such/cursor.png", 0, 0), 0);
    EXPECT_EQ(FindOrAddCursor(u"relative/../no/such.svg", 0, 0), 0);
}

} // namespace
} // namespace viewertest
