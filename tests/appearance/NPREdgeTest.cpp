// Edge strokes: the parameter setters and their units, choosing a stroke, the XML parameter
// fallbacks and count checks, copies and comparison.

#include "appearance/NPREdge.h"

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "foundation/NamespaceUris.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "xml/IXMLInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using orlend::NPREdge;
using orlend::imageutils::ImageRep;
using tarvio::testing::RecordingDrawingHelper;

// The image is released from its smart pointer into the dib. The caller gets a raw dib and must
// pass it on or release it.
CDib* StrokePicture(uint8_t alpha)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGBA, alpha).release()));
    return dib;
}

// Lengths 100, 200, 300 with two variants each.
void FillStrokes(NPREdge& edge)
{
    // Pictures are ordered by length first and variant second, so picture index = length index * 2
    // + variant.
    edge.SetLengths({100, 200, 300});
    edge.SetNumProtos(2);
    std::vector<CDib*> pictures;
    for (int i = 0; i < 6; ++i)
    {
        // Alpha runs 0, 40, 80 up to 200, so each picture can be told apart; the preview test
        // relies on picture 2 having 80.
        pictures.push_back(StrokePicture(static_cast<uint8_t>(40 * i)));
    }
    edge.SetStrokeImages(pictures);
}

TEST(NPREdge, SettersKeepTheirRangesAndUnits)
{
    NPREdge edge;
    // 2200 pixels make one unit: 1100 gives 0.5, while 2300 would give more than 1 and is refused.
    // A refused call leaves the old value in place.
    EXPECT_TRUE(edge.SetDropoutLengthPixels(1100));
    EXPECT_DOUBLE_EQ(edge.GetDropoutLength(), 0.5);
    EXPECT_FALSE(edge.SetDropoutLengthPixels(2300));
    EXPECT_FALSE(edge.SetDropoutLength(-0.1));
    EXPECT_DOUBLE_EQ(edge.GetDropoutLength(), 0.5);

    // The factor is fade length over dropout length. 0.01 is 22 pixels, so 110 pixels give 5, and
    // 10 pixels would give a factor below 1 and are refused.
    ASSERT_TRUE(edge.SetDropoutLength(0.01));
    EXPECT_TRUE(edge.SetFadeLengthPixels(110));
    EXPECT_NEAR(edge.GetFadeFactor(), 5.0, 1e-9);
    EXPECT_FALSE(edge.SetFadeLengthPixels(10));
    EXPECT_NEAR(edge.GetFadeFactor(), 5.0, 1e-9);
    EXPECT_FALSE(edge.SetFadeFactor(0.9));

    // With a dropout length of zero there is nothing to divide by, so a fade length cannot be
    // turned into a factor.
    ASSERT_TRUE(edge.SetDropoutLength(0.0));
    EXPECT_FALSE(edge.SetFadeLength(0.5));
}

TEST(NPREdge, FindStrokeIndexPicksTheNearestLengthAndWrapsVariants)
{
    NPREdge edge;
    FillStrokes(edge);
    RecordingDrawingHelper helper;
    EXPECT_EQ(edge.FindStrokeIndex(240, 5), 0u) << "no textures yet";
    edge.UploadTextures(&helper);
    ASSERT_EQ(helper.LiveTextures().size(), 6u);
    const auto& names = helper.LiveTextures();
    // 240 is nearest to 200, length index 1, and variant 5 wraps to 5 % 2 = 1, so the picture is 1
    // * 2 + 1 = 3. Below, 150 lies midway and takes the shorter length, and 1000 takes the
    // longest.
    EXPECT_EQ(edge.FindStrokeIndex(240, 5), names[3]);
    EXPECT_EQ(edge.FindStrokeIndex(150, 0), names[0]);
    EXPECT_EQ(edge.FindStrokeIndex(1000, 2), names[4]);
    edge.UploadTextures(&helper);
    EXPECT_EQ(helper.LiveTextures().size(), 6u) << "uploaded once";
    edge.ReleaseTextures(&helper);
    EXPECT_TRUE(helper.LiveTextures().empty());
    EXPECT_EQ(edge.FindStrokeIndex(240, 5), 0u);
}

TEST(NPREdge, IncompleteStrokesAnswerNoTexture)
{
    NPREdge edge;
    FillStrokes(edge);
    // Zero variants must be caught before the variant is wrapped, which would divide by zero.
    edge.SetNumProtos(0);
    RecordingDrawingHelper helper;
    edge.UploadTextures(&helper);
    EXPECT_EQ(edge.FindStrokeIndex(100, 3), 0u);
    edge.SetNumProtos(3);
    // The request alone would lead to picture 0, which exists; the whole set has to be complete
    // before a stroke is answered.
    EXPECT_EQ(edge.FindStrokeIndex(100, 3), 0u) << "3 lengths x 3 variants need 9 pictures";
    edge.ReleaseTextures(&helper);
}

bool ReadEdge(const std::string& element, NPREdge& edge)
{
    const std::string npr = orlend::xmlns::kNpr;
    const std::string text = "<root xmlns:n=\"" + npr + "\">" + element + "</root>";
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
    EXPECT_TRUE(input->EnterElement(u"root"));
    return input->ReadObject(static_cast<orlend::IXMLSerializableObject*>(&edge));
}

TEST(NPREdgeXml, PixelFallbacksAndRequiredValues)
{
    // The expected numbers are checked for failed reads too, since values read before or after a
    // missing one are kept.
    struct Case
    {
        const char* element;
        bool ok;
        double dropout;
        double fade;
        size_t lengths;
    };
    // Pixel values are divided by 2200: minLength 44 gives 0.02, and fadeLength 44 over minLength
    // 22 gives the factor 2. Where nothing usable is given, 0.01 and 1.5 stay. A missing width,
    // numProtos or list of lengths makes the read fail.
    const Case cases[] = {
        {"<n:nprEdge minLength=\"44\" width=\"3\" numProtos=\"1\"><n:lengths><n:length>50"
         "</n:length><n:length>70</n:length></n:lengths></n:nprEdge>",
         true, 0.02, 1.5, 2},
        {"<n:nprEdge minLength=\"22\" fadeLength=\"44\" width=\"3\" numProtos=\"1\"><n:lengths>"
         "<n:length>50</n:length></n:lengths></n:nprEdge>",
         true, 0.01, 2.0, 1},
        // A fade length giving a factor below 1 goes through the checked setter.
        {"<n:nprEdge fadeLength=\"11\" width=\"3\" numProtos=\"1\"><n:lengths><n:length>5"
         "</n:length></n:lengths></n:nprEdge>",
         true, 0.01, 1.5, 1},
        {"<n:nprEdge dropoutLength=\"0.25\" numProtos=\"1\"><n:lengths><n:length>5</n:length>"
         "</n:lengths></n:nprEdge>",
         false, 0.25, 1.5, 1},
        {"<n:nprEdge width=\"3\" numProtos=\"1\"/>", false, 0.01, 1.5, 0},
        {"<n:nprEdge width=\"3\"><n:lengths><n:length>5</n:length></n:lengths></n:nprEdge>", false,
         0.01, 1.5, 1},
    };
    for (const Case& c : cases)
    {
        // A new edge for each row, so that the defaults show and no value carries over.
        NPREdge edge;
        EXPECT_EQ(ReadEdge(c.element, edge), c.ok) << c.element;
        EXPECT_NEAR(edge.GetDropoutLength(), c.dropout, 1e-12) << c.element;
        EXPECT_NEAR(edge.GetFadeFactor(), c.fade, 1e-12) << c.element;
        EXPECT_EQ(edge.GetLengths().size(), c.lengths) << c.element;
    }
}

TEST(NPREdge, CopiesAreDeepAndEqualityIgnoresPictures)
{
    NPREdge edge;
    FillStrokes(edge);
    edge.SetFadeFactor(2.0);
    NPREdge copy(edge);
    ASSERT_EQ(copy.GetStrokeImages().size(), 6u);
    EXPECT_NE(copy.GetStrokeImage(0), edge.GetStrokeImage(0));
    EXPECT_TRUE(copy.GetStrokeImage(0)->IsEqual(edge.GetStrokeImage(0)));
    EXPECT_TRUE(copy.IsEqual(edge));

    NPREdge plain;
    plain.SetLengths({100, 200, 300});
    plain.SetNumProtos(2);
    // The fade factors are compared with a tolerance: a difference of 0.0009 counts as equal,
    // 0.002 does not.
    plain.SetFadeFactor(2.0009);
    EXPECT_TRUE(plain.IsEqual(edge)) << "pictures are not compared";
    plain.SetFadeFactor(2.002);
    EXPECT_FALSE(plain.IsEqual(edge));
    // Restores the equal factor, so that the halo length is the one difference left.
    plain.SetFadeFactor(2.0);
    plain.SetHaloLength(7);
    EXPECT_FALSE(plain.IsEqual(edge));
}

TEST(NPREdge, PreviewIsAGreyCopyOfTheLengthNearest256)
{
    NPREdge edge;
    FillStrokes(edge);
    // The distances to 256 are now 156, 6 and 44, so length index 1 wins and its first variant is
    // picture 2. With the former 200 the choice would have been 300.
    edge.SetLengths({100, 250, 300});
    CDib* preview = edge.GetPreviewImage();
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview, edge.GetStrokeImage(2));
    // The second call returns the same object, so the preview is built once and stays with the
    // edge; the test does not release it.
    EXPECT_EQ(edge.GetPreviewImage(), preview);
    ImageRep* image = preview->GetImageRep();
    ASSERT_NE(image, nullptr);
    // Stroke 2 has alpha 80: the grey form is 255 - 80, opaque.
    EXPECT_EQ(image->GetPixels()[3], 255);
    EXPECT_EQ(image->GetPixels()[0], 255 - 80);
}

TEST(NPREdge, PicturesHeldElsewhereAreCopied)
{
    CDib* shared = StrokePicture(10);
    // The extra reference marks the picture as held by someone besides the edge, which makes the
    // edge store a copy. One reference is left afterwards and is released at the end.
    shared->AddRef();
    NPREdge edge;
    edge.SetLengths({10});
    edge.SetNumProtos(1);
    edge.SetStrokeImages({shared});
    EXPECT_NE(edge.GetStrokeImage(0), shared);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
}

} // namespace
} // namespace appearancetest
