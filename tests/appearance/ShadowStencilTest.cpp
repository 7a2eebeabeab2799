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

// The recording helper with a stencil buffer to read: its bytes are the rows as GL packs
// them (each padded to 4 bytes, bottom row first).
class StencilHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                    void* data) override
    {
        RecordingDrawingHelper::ReadPixels(buffer, x, y, width, height, format, type, data);
        const size_t size = ((size_t(width) + 3) & ~size_t(3)) * size_t(height);
        std::copy_n(stencil.begin(), std::min(size, stencil.size()), static_cast<uint8_t*>(data));
    }

    std::vector<uint8_t> stencil;
};

TEST(ShadowStencil, DumpShowsTheStencilAgainstTheReference)
{
    tarvio::testing::TempFolder folder;
    StencilHelper helper;
    // Five pixels a row, so each row read is padded to eight bytes; GL gives the bottom row
    // first. The padding bytes must not show.
    helper.SetViewport(10, 20, 5, 2);
    helper.stencil = {0, 1, 2, 3, 4, 99, 99, 99, 10, 20, 30, 40, 200, 99, 99, 99};
    helper.ClearCalls();
    const int32_t reference = 2;
    const std::string path = folder.File("stencil.bmp");
    ASSERT_TRUE(orlend::appearance::DumpStencilBuffer(helper, orlend_ustring(path), reference));
    // The back buffer's stencil indices as bytes.
    EXPECT_EQ(helper.Calls(),
              (std::vector<std::string>{"ReadPixels(1029, 0, 0, 5, 2, 6401, 5121)"}));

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
    StencilHelper helper;
    helper.SetViewport(0, 0, 4, 0);
    helper.ClearCalls();
    const std::string path = folder.File("stencil.png");
    EXPECT_FALSE(orlend::appearance::DumpStencilBuffer(helper, orlend_ustring(path), 1));
    EXPECT_FALSE(helper.Called("ReadPixels"));
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
} // namespace appearancetest
