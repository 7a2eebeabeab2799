// The stencil dump of the view's shadow code, read through the recording drawing helper.

#include "appearance/ShadowStencil.h"

#include "imageutils/ImageRep.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using orlend::utils::orlend_ustring;

TEST(ShadowStencil, DumpShowsTheStencilAgainstTheReference)
{
    tarvio::testing::TempFolder folder;
    tarvio::testing::RecordingDrawingHelper helper;
    // Five pixels a row, so each row read is padded to eight bytes; GL gives the bottom row
    // first. The padding bytes must not show.
    const int32_t viewport[4] = {10, 20, 5, 2};
    std::copy(viewport, viewport + 4, helper.m_viewport);
    helper.m_pixels = {0, 1, 2, 3, 4, 99, 99, 99, 10, 20, 30, 40, 200, 99, 99, 99};
    const int32_t reference = 2;
    const std::string path = folder.File("stencil.bmp");
    ASSERT_TRUE(orlend::appearance::DumpStencilBuffer(helper, orlend_ustring(path), reference));
    EXPECT_EQ(helper.Take(), (std::vector<std::string>{"read 5x2"}));

    orlend::imageutils::ImageRep image;
    ASSERT_TRUE(image.Load(orlend_ustring(path)));
    ASSERT_EQ(image.GetWidth(), 5);
    ASSERT_EQ(image.GetHeight(), 2);
    ASSERT_EQ(image.GetBytesPerPixel(), 3);
    // The picture's first row is the top of the view: the stencil's last row.
    const std::vector<std::vector<int>> stencil = {{10, 20, 30, 40, 200}, {0, 1, 2, 3, 4}};
    for (int y = 0; y < 2; ++y)
    {
        const uint8_t* row = image.GetRowPointer(y);
        for (int x = 0; x < 5; ++x)
        {
            const int value = stencil[y][x];
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            // Stored blue, green, red: blue the stencil, green the reference, red the
            // distance to it x 64 mod 255 (10 gives 512 mod 255 = 2, 200 gives 82).
            EXPECT_EQ(row[x * 3 + 0], value);
            EXPECT_EQ(row[x * 3 + 1], reference);
            EXPECT_EQ(row[x * 3 + 2], (std::abs(value - reference) * 64) % 255);
        }
    }
}

TEST(ShadowStencil, EmptyViewportSavesNothing)
{
    tarvio::testing::TempFolder folder;
    tarvio::testing::RecordingDrawingHelper helper;
    helper.m_viewport[2] = 4;
    const std::string path = folder.File("stencil.png");
    EXPECT_FALSE(orlend::appearance::DumpStencilBuffer(helper, orlend_ustring(path), 1));
    EXPECT_TRUE(helper.Take().empty());
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
} // namespace appearancetest
