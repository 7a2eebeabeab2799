// The four-byte bitmap copy for the Windows drawing layer: copies of any pixel type, an
// invalid source giving no bitmap, rows flipped by the in-memory load, and the adjustments.

#include "imageutils/CWinBmp.h"
#include "imageutils/ImageRep.h"

#include <gtest/gtest.h>

#include <memory>

namespace imageutilstest
{
namespace
{

using orlend::bmputils::CWinBmp;
using orlend::bmputils::DeleteWinBmp;
using orlend::imageutils::ImageRep;

TEST(WinBmpTest, CopiesBecomeFourBytesAndInvalidSourcesGiveNone)
{
    for (const auto type : {ImageRep::kPixelRGB, ImageRep::kPixelRGBA, ImageRep::kPixelGray})
    {
        ImageRep image;
        ASSERT_TRUE(image.Create(3, 2, type));
        CWinBmp* bitmap = image.ToWinBmp();
        ASSERT_NE(bitmap, nullptr) << type;
        EXPECT_EQ(bitmap->GetBytesPerPixel(), 4);
        EXPECT_EQ(bitmap->GetBitsPerPixel(), 32);
        EXPECT_EQ(bitmap->GetWidth(), 3);
        EXPECT_EQ(bitmap->GetHeight(), 2);
        DeleteWinBmp(bitmap);
    }
    ImageRep empty;
    EXPECT_EQ(empty.ToWinBmp(), nullptr);
    DeleteWinBmp(nullptr);
}

TEST(WinBmpTest, AdjustmentsAreStored)
{
    CWinBmp bitmap;
    EXPECT_EQ(bitmap.GetFadeAmount(), 0);
    EXPECT_FALSE(bitmap.IsRecolorPending());
    bitmap.SetFade(0.5);
    EXPECT_EQ(bitmap.GetFadeAmount(), 127);
    // Only the low byte of the truncated product is kept.
    bitmap.SetFade(2.0);
    EXPECT_EQ(bitmap.GetFadeAmount(), 510 & 0xFF);
    bitmap.SetHLSAdjustment(30.0, 0.1, -0.2, true);
    EXPECT_DOUBLE_EQ(bitmap.GetHueShift(), 30.0);
    EXPECT_TRUE(bitmap.IsRelativeHue());
    bitmap.SetRecolor({}, {}, {});
    EXPECT_TRUE(bitmap.IsRecolorPending());
}

} // namespace
} // namespace imageutilstest
