// Watermarks: anchors, stretching and tiling on the recording helper, the texture's life
// with its alpha filters, drawing on the recording view, setters and their notifications,
// comparison, the stored form, the validity check, and scene transitions.

#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkTransition.h"
#include "appearance/WatermarkNotification.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "scenes/CViewDefinition.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using namespace orlend::model;
using kerneltest::Load;
using kerneltest::Store;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;
using tarvio::testing::FakeModelView;
using tarvio::testing::RecordingDrawingHelper;
using Lines = std::vector<std::string>;

// The size and alpha show up again in the recorded CreateTexture text, which is how the tests tell
// one picture's texture from another's.
CDib* Picture(int width, int height, uint8_t alpha = 255)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(width, height, ImageRep::kPixelRGBA, alpha).release()));
    return dib;
}

// Keeps the calls in their order. A quad gives TexCoord and Vertex in turn, starting at the bottom
// left, so index 1 is the bottom left vertex and index 5 the top right one; several tests rely on
// this. A match of rfind at position 0 means the text starts with the prefix.
Lines Vertices(const Lines& calls)
{
    Lines vertices;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(vertices),
                 [](const std::string& call)
                 { return call.rfind("Vertex(", 0) == 0 || call.rfind("TexCoord(", 0) == 0; });
    return vertices;
}

// Binding calls are left out, so a draw that reuses its texture gives an empty list.
Lines Textures(const Lines& calls)
{
    Lines textures;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(textures),
                 [](const std::string& call) {
                     return call.rfind("CreateTexture(", 0) == 0 ||
                            call.rfind("DeleteTexture(", 0) == 0;
                 });
    return textures;
}

// --- placement on the view rectangle ---

struct AnchorRow
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int width, height, position;
    double scale;
    // The expected rectangle, in the units of the view rectangle that the test passes in.
    double left, bottom, right, top;
};

class WatermarkAnchors : public ::testing::TestWithParam<AnchorRow>
{
};

TEST_P(WatermarkAnchors, PlacesThePicture)
{
    const AnchorRow& row = GetParam();
    CWatermark watermark;
    watermark.SetImage(Picture(row.width, row.height));
    watermark.SetPositioned(true);
    watermark.SetStretched(false);
    watermark.SetPosition(row.position);
    watermark.SetScale(row.scale);
    RecordingDrawingHelper helper;
    // The view rectangle runs from 0 to 10 across and from 0 to 6 upwards; -0.5 is the depth
    // expected back in each vertex.
    watermark.DrawPositioned(helper, 0.0, 10.0, 0.0, 6.0, -0.5);
    const auto text = [](double x, double y)
    { return tarvio::testing::CallText("Vertex", x, y, -0.5); };
    // The corners run bottom left, bottom right, top right, top left. The second texture
    // coordinate is 1 at the bottom and 0 at the top, which keeps the picture upright.
    EXPECT_EQ(Vertices(helper.Take()),
              (Lines{"TexCoord(0, 1)", text(row.left, row.bottom), "TexCoord(1, 1)",
                     text(row.right, row.bottom), "TexCoord(1, 0)", text(row.right, row.top),
                     "TexCoord(0, 0)", text(row.left, row.top)}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WatermarkAnchors,
    ::testing::Values(AnchorRow{"BottomRight", 1000, 500, 8, 0.5, 5, 0, 10, 2.5},
                      AnchorRow{"TopLeft", 1000, 500, 0, 0.5, 0, 3.5, 5, 6},
                      AnchorRow{"Centre", 1000, 500, 4, 0.5, 2.5, 1.75, 7.5, 4.25},
                      AnchorRow{"TopCentre", 1000, 500, 1, 0.5, 2.5, 3.5, 7.5, 6},
                      AnchorRow{"MiddleRight", 1000, 500, 5, 0.5, 5, 1.75, 10, 4.25},
                      AnchorRow{"BottomCentre", 1000, 500, 7, 0.5, 2.5, 0, 7.5, 2.5},
                      AnchorRow{"TallCentre", 500, 1000, 4, 0.5, 4.25, 1.5, 5.75, 4.5},
                      AnchorRow{"PositionNineAtTheOrigin", 1000, 500, 9, 0.5, 0, 0, 5, 2.5}),
    [](const ::testing::TestParamInfo<AnchorRow>& row) { return row.param.name; });

TEST(WatermarkLayout, StretchedKeepsTheAspect)
{
    // The default constructor leaves the aspect kept and the watermark stretched, so neither is
    // set here. The constructor that takes a name starts with the aspect not kept.
    CWatermark watermark;
    watermark.SetImage(Picture(200, 100));
    RecordingDrawingHelper helper;
    // A 2:1 picture in a square loses a quarter of the height at the top and the bottom.
    watermark.DrawStretched(helper, 0.0, 4.0, 0.0, 4.0, 0.0);
    Lines vertices = Vertices(helper.Take());
    EXPECT_EQ(vertices[1], "Vertex(0, 1, 0)");
    EXPECT_EQ(vertices[5], "Vertex(4, 3, 0)");
    // In a wide rectangle the sides are narrowed.
    watermark.DrawStretched(helper, 0.0, 8.0, 0.0, 2.0, 0.0);
    vertices = Vertices(helper.Take());
    // The height of 2 sets the size: a 2:1 picture is then 4 wide, centred in 8, so it runs from 2
    // to 6.
    EXPECT_EQ(vertices[1], "Vertex(2, 0, 0)");
    EXPECT_EQ(vertices[5], "Vertex(6, 2, 0)");
    // Without the aspect the picture fills the whole rectangle, here 0 to 4 both ways.
    watermark.SetMaintainAspect(false);
    watermark.DrawStretched(helper, 0.0, 4.0, 0.0, 4.0, 0.0);
    vertices = Vertices(helper.Take());
    EXPECT_EQ(vertices[1], "Vertex(0, 0, 0)");
    EXPECT_EQ(vertices[5], "Vertex(4, 4, 0)");
}

TEST(WatermarkLayout, TilesRepeatAtThePictureSize)
{
    CWatermark watermark;
    watermark.SetImage(Picture(256, 256));
    watermark.SetTiled(true);
    FakeModelView view;
    view.answers.viewportWidth = 1024;
    view.answers.viewportHeight = 768;
    watermark.DrawTiled(view, view.Helper(), -1.0, 1.0, -0.75, 0.75, 0.0);
    const Lines vertices = Vertices(view.Helper().Take());
    // One quad covers the whole rectangle, and texture coordinates beyond 1 make the texture
    // repeat. Eight repeats over 1024 pixels and six over 768 both give square tiles of 128
    // pixels. The coordinates are 0 at the top left, so whole tiles start from that corner.
    EXPECT_EQ(vertices, (Lines{"TexCoord(0, 6)", "Vertex(-1, -0.75, 0)", "TexCoord(8, 6)",
                               "Vertex(1, -0.75, 0)", "TexCoord(8, 0)", "Vertex(1, 0.75, 0)",
                               "TexCoord(0, 0)", "Vertex(-1, 0.75, 0)"}));
}

TEST(WatermarkLayout, DegenerateWatermarksDrawNothing)
{
    FakeModelView view;
    CWatermark tiled;
    tiled.SetImage(Picture(16, 16));
    tiled.SetTiled(true);
    // A zero scale would give tiles of no size and an endless number of repeats, so no quad may
    // come out.
    tiled.SetScale(0.0);
    tiled.DrawTiled(view, view.Helper(), 0, 1, 0, 1, 0);
    CWatermark positioned;
    positioned.SetImage(Picture(16, 16));
    positioned.SetPositioned(true);
    positioned.SetStretched(false);
    positioned.SetScale(0.0);
    positioned.DrawPositioned(view.Helper(), 0, 1, 0, 1, 0);
    // Just vertices are looked at here, as other calls may have been recorded. Take also empties
    // the record, which the stricter check at the end depends on.
    EXPECT_TRUE(Vertices(view.Helper().Take()).empty());
    // No picture, or one without image data: nothing at all.
    CWatermark empty;
    empty.Draw(view, true);
    // A CDib can exist without pixels, so a picture pointer that is not null does not yet mean
    // there is something to draw.
    empty.SetImage(new CDib);
    empty.Draw(view, false);
    EXPECT_TRUE(view.Helper().Take().empty());
}

// --- textures and drawing ---

class WatermarkDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_definition.SetViewportSize(128, 128);
        m_view.answers.viewDefinition = &m_definition;
        // Sets the state that BalanceReport compares with; an empty report after Draw means that
        // what was changed on the view was put back.
        m_view.MarkBalanced();
    }
    // Declared before the view, which keeps a pointer to it, so that it is destroyed after the
    // view.
    orlend::scenes::CViewDefinition m_definition;
    FakeModelView m_view;
};

TEST_F(WatermarkDrawing, TextureMadeOnceAndRemadeWhenStale)
{
    CWatermark watermark;
    watermark.SetImage(Picture(100, 50, 200));
    watermark.Draw(m_view, true);
    const Lines first = m_view.Helper().Take();
    // A power-of-two RGBA copy, no mipmaps, linear, repeating; the picture's own alpha.
    EXPECT_EQ(Textures(first), (Lines{"CreateTexture(128x64 alpha 200, 0, 1, 1)"}));
    EXPECT_NE(std::find(first.begin(), first.end(), "BindTexture(1)"), first.end());
    EXPECT_EQ(m_view.BalanceReport(), "");
    watermark.Draw(m_view, false);
    // The other pass uses the same texture; the pass does not make it stale.
    EXPECT_TRUE(Textures(m_view.Helper().Take()).empty());
    // A new alpha scale makes the texture stale: deleted and made again once.
    watermark.SetAlphaScale(0.5);
    EXPECT_TRUE(watermark.IsTextureStale());
    watermark.Draw(m_view, true);
    watermark.Draw(m_view, true);
    EXPECT_EQ(Textures(m_view.Helper().Take()),
              (Lines{"DeleteTexture(1)", "CreateTexture(128x64 alpha 100, 0, 1, 1)"}));
    EXPECT_FALSE(watermark.IsTextureStale());
    // Faded by a factor: alpha scale times the factor.
    EXPECT_TRUE(watermark.PrepareFaded(m_view, 0.5));
    // The factor comes on top of the alpha scale: 200 * 0.5 * 0.5 = 50. A change of factor
    // replaces the texture just as a change of scale does.
    EXPECT_EQ(Textures(m_view.Helper().Take()),
              (Lines{"DeleteTexture(2)", "CreateTexture(128x64 alpha 50, 0, 1, 1)"}));
    watermark.ReleaseTexture(&m_view.Helper());
    EXPECT_EQ(watermark.GetTexture(), 0u);
    EXPECT_TRUE(m_view.Helper().LiveTextures().empty());
}

TEST_F(WatermarkDrawing, IntensityForAlphaFiltersACopy)
{
    CWatermark watermark;
    watermark.SetImage(Picture(8, 8));
    watermark.SetIntensityForAlpha(true);
    ASSERT_TRUE(watermark.EnsureTexture(&m_view.Helper(), false, 1.0));
    // The first pixel's brightest channel is 60: alpha about 255 - 60.
    EXPECT_EQ(Textures(m_view.Helper().Take()), (Lines{"CreateTexture(8x8 alpha 194, 0, 1, 1)"}));
    // The prepared copy keeps the picture's own alpha.
    ASSERT_NE(watermark.GetPreparedImage(), nullptr);
    // Byte 3 is the alpha of the first RGBA pixel. It is still 255, so the filtering seen in the
    // texture happened on yet another copy.
    EXPECT_EQ(watermark.GetPreparedImage()->GetPixels()[3], 255);
    // With a current model the filter takes its background colour; the alpha stays.
    CTarvioModel model;
    model.SetRenderingOptions(new orlend::appearance::CRenderingOptions);
    // Declared after the model, so the current model is put back before the model itself is
    // destroyed.
    CurrentModelScope current(&model);
    watermark.ReleaseTexture(&m_view.Helper());
    ASSERT_TRUE(watermark.EnsureTexture(&m_view.Helper(), true, 0.5));
    const Lines remade = Textures(m_view.Helper().Take());
    ASSERT_EQ(remade.size(), 2u);
    // Entry 0 is the deletion asked for above. The alpha is 194 * 0.5 = 97, so the fade factor is
    // applied after the intensity filter.
    EXPECT_EQ(remade[1], "CreateTexture(8x8 alpha 97, 0, 1, 1)");
    watermark.ReleaseTexture(&m_view.Helper());
}

TEST_F(WatermarkDrawing, WithoutHelperTexturesAreOnlyMarked)
{
    CWatermark watermark;
    watermark.SetImage(Picture(8, 8));
    // With neither a texture nor a helper to make one there is nothing to draw with, so the call
    // reports failure.
    EXPECT_FALSE(watermark.EnsureTexture(nullptr, false, 1.0));
    ASSERT_TRUE(watermark.EnsureTexture(&m_view.Helper(), false, 1.0));
    // Deleting a texture takes a helper. Without one its number has to be kept, or nobody could
    // delete it later.
    watermark.ReleaseTexture(nullptr);
    EXPECT_TRUE(watermark.IsTextureStale());
    // A stale texture stays in use while no helper can delete it.
    EXPECT_TRUE(watermark.EnsureTexture(nullptr, false, 1.0));
    // Now there is a helper, so the stale texture has to be replaced, and making the new one
    // fails. The stale mark is cleared all the same.
    m_view.Helper().failCreate = true;
    EXPECT_FALSE(watermark.EnsureTexture(&m_view.Helper(), false, 1.0));
    EXPECT_FALSE(watermark.IsTextureStale());
}

TEST_F(WatermarkDrawing, DepthByPass)
{
    CWatermark watermark;
    watermark.SetImage(Picture(8, 8));
    watermark.Draw(m_view, true);
    Lines vertices = Vertices(m_view.Helper().Take());
    // The closing bracket in the search text ties the match to the last argument, the depth; a
    // zero x or y would not match.
    EXPECT_NE(vertices[1].find(", 0)"), std::string::npos) << vertices[1];
    watermark.Draw(m_view, false);
    vertices = Vertices(m_view.Helper().Take());
    // The same watermark moves to depth -0.9999 when the flag is false, so the depth comes from
    // the pass and not from the watermark's own side.
    EXPECT_NE(vertices[1].find(", -0.9999)"), std::string::npos) << vertices[1];
    EXPECT_EQ(m_view.BalanceReport(), "");
}

TEST_F(WatermarkDrawing, ListDrawsEveryWatermarkInOrder)
{
    CWatermark first;
    CWatermark second;
    first.SetImage(Picture(8, 8));
    second.SetImage(Picture(4, 4));
    // The null entry, the model marker, is skipped. Both watermarks are front ones and are still
    // drawn in this pass, so the function does not sort by side; the caller has to hand over the
    // right part of the list.
    DrawWatermarkList(m_view, {&first, nullptr, &second}, true);
    EXPECT_EQ(Textures(m_view.Helper().Take()), (Lines{"CreateTexture(8x8 alpha 255, 0, 1, 1)",
                                                       "CreateTexture(4x4 alpha 255, 0, 1, 1)"}));
}

// --- values ---

TEST(WatermarkValues, SettersAndTheirNotifications)
{
    NotificationRecorder posted(orlend::notifications::kWatermarkNotification);
    NotificationRecorder changed(orlend::notifications::kEntityChanged);
    CWatermark watermark(u"Logo");
    // This constructor starts with the aspect not kept, unlike the default one.
    EXPECT_FALSE(watermark.GetMaintainAspect());
    // Names are compared without regard to case, so this is no change: the old spelling stays and
    // nothing is posted.
    watermark.SetName(u"LOGO");
    EXPECT_EQ(watermark.GetName(), u"Logo");
    EXPECT_TRUE(posted.codes.empty());
    watermark.SetName(u"Mark");
    watermark.SetBackground(true);
    watermark.SetImage(Picture(4, 4));
    EXPECT_EQ(posted.codes,
              (std::vector<int32_t>{kWatermarkNameChanged, kWatermarkBackgroundChanged,
                                    kWatermarkImageChanged}));
    changed.Clear();
    watermark.SetPosition(2);
    // A new position is announced as one general entity change.
    EXPECT_EQ(changed.codes.size(), 1u);
    EXPECT_EQ(watermark.GetPosition(), 2);
    ASSERT_TRUE(watermark.IsStretched());
    // Tiled and stretched exclude each other: turning one on turns the other off, in both
    // directions.
    watermark.SetTiled(true);
    EXPECT_TRUE(watermark.IsTiled());
    EXPECT_FALSE(watermark.IsStretched());
    watermark.SetStretched(true);
    EXPECT_FALSE(watermark.IsTiled());
    watermark.SetPositioned(true);
    EXPECT_TRUE(watermark.IsPositioned());
    changed.Clear();
    // Details of the source file do not alter what is drawn, and setting them announces no entity
    // change.
    watermark.SetSourceInfo(u"/srv/logo.png", true, 12);
    EXPECT_TRUE(changed.codes.empty());
}

TEST(WatermarkValues, EqualityAndTransitionSameness)
{
    CDib* image = Picture(4, 4);
    CWatermark behind(u"Logo");
    CWatermark front(u"logo");
    behind.SetImage(image);
    front.SetImage(image);
    behind.SetBackground(true);
    // Equality ignores the side and the case of the name; sameness for a transition takes the side
    // into account.
    EXPECT_TRUE(behind.IsEqual(front));
    EXPECT_FALSE(behind.IsSameForTransition(front));
    front.SetBackground(true);
    EXPECT_TRUE(behind.IsSameForTransition(front));
    // Positions count only for positioned watermarks.
    front.SetPosition(1);
    EXPECT_TRUE(behind.IsEqual(front));
    EXPECT_FALSE(behind.IsSameForTransition(front));
    // An equal copy of the picture is equal, but not the same for a transition.
    CWatermark copy(u"Logo");
    // Everything but the picture object matches behind, so the last check below fails on the
    // pointer alone: equality compares picture contents, a transition wants the same object.
    copy.SetImage(new CDib(*image));
    copy.SetBackground(true);
    EXPECT_TRUE(behind.IsEqual(copy));
    EXPECT_FALSE(behind.IsSameForTransition(copy));
    CWatermark bare(u"Logo");
    CWatermark bare2(u"Logo");
    // Two missing pictures count as equal, but a missing one does not equal a present one.
    EXPECT_TRUE(bare.IsEqual(bare2));
    EXPECT_FALSE(bare.IsEqual(behind));
}

TEST(WatermarkValues, CloneAndSwap)
{
    CWatermark watermark(u"Logo");
    watermark.SetImage(Picture(4, 4));
    watermark.SetPosition(3);
    // The clone has a reference count of 0, so no holder will release it and the unique_ptr can
    // own it outright.
    std::unique_ptr<CEntity> copy(watermark.Clone());
    auto* clone = dynamic_cast<CWatermark*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // Clone copies the values but leaves the picture out; whoever needs one has to set it
    // afterwards.
    EXPECT_EQ(clone->GetImage(), nullptr);
    EXPECT_EQ(clone->GetRefCount(), 0);
    EXPECT_EQ(clone->GetPosition(), 3);
    EXPECT_EQ(clone->GetName(), u"Logo");
    CWatermark other(u"Other");
    // The clone's lack of a picture has its parallel here: Swap exchanges the values, while each
    // object keeps the picture it had.
    other.Swap(&watermark);
    EXPECT_EQ(other.GetName(), u"Logo");
    EXPECT_EQ(other.GetImage(), nullptr); // images stay where they are
    EXPECT_NE(watermark.GetImage(), nullptr);
}

TEST(WatermarkValues, ReleaseToZeroErases)
{
    auto* watermark = new CWatermark(u"Logo");
    watermark->SetImage(Picture(4, 4));
    EXPECT_EQ(watermark->AddRef(), 1);
    EXPECT_EQ(watermark->AddRef(), 2);
    // Release returns the references that are left. The call that returns 0 deletes the object, so
    // the pointer must not be used after it.
    EXPECT_EQ(watermark->Release(), 1);
    EXPECT_EQ(watermark->Release(), 0); // erased and deleted: no leak under LeakSanitizer
}

// --- stored form and validity ---

class WatermarkRoundTrip : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(WatermarkRoundTrip, ReadsBackWhatEachFormatWrites)
{
    // The values set below differ from what a fresh watermark holds, so that a field lost on the
    // way shows up in the checks.
    CWatermark written(u"Logo");
    written.SetImage(Picture(6, 4));
    written.SetSourceInfo(u"c:\\logos\\logo.png", true, 1234);
    written.SetTiled(true);
    written.SetBackground(true);
    written.SetIntensityForAlpha(true);
    written.SetAlphaScale(0.25);
    written.SetScale(2.0);
    written.SetPosition(6);
    Bytes bytes;
    {
        // The save format applies within this block alone, so it has ended before the versions for
        // loading are set up.
        SaveFormat format(GetParam());
        bytes = Store([&](CArchive& a) { written.Serialize(a); });
    }
    LoadedVersions versions(GetParam());
    CWatermark read;
    // Gives the reader a picture of its own first, so that loading has to replace an existing one
    // and not just fill an empty place.
    read.SetImage(Picture(2, 2));
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             // Nothing may be left over: a field written in one format but skipped by the reader
             // would show here even if the values happened to agree.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.GetName(), u"Logo");
    EXPECT_EQ(read.GetSourceFileName(), written.GetSourceFileName());
    EXPECT_TRUE(read.IsTiled());
    EXPECT_EQ(read.GetAlphaScale(), 0.25);
    EXPECT_EQ(read.GetImage()->GetEncodedLength(), written.GetImage()->GetEncodedLength());
    EXPECT_TRUE(read.GetIntensityForAlpha());
    EXPECT_EQ(read.GetScale(), 2.0);
    // The reader came from the default constructor, which keeps the aspect, so this false was
    // really read from the bytes.
    EXPECT_FALSE(read.GetMaintainAspect());
    EXPECT_TRUE(read.IsBackground());
    EXPECT_TRUE(read.IsSourceFound());
    EXPECT_EQ(read.GetSourceTime(), 1234);
    EXPECT_EQ(read.GetPosition(), 6);
    ASSERT_NE(read.GetImage(), nullptr);
    // One reference, the watermark's own; a second would keep the loaded picture alive after the
    // watermark is gone.
    EXPECT_EQ(read.GetImage()->GetRefCount(), 1);
}

// Runs the round trip once for each save version in the list, so a version added there is covered
// without a change here.
INSTANTIATE_TEST_SUITE_P(Formats, WatermarkRoundTrip,
                         ::testing::ValuesIn(orlend::model::kSaveVersions));

TEST(WatermarkStoredForm, HandBuiltBytes)
{
    // In order: the entity part, one flag byte, the file name, the time -1, the position 12, five
    // flag bytes, the alpha scale 0.5, the scale 0.75, the name, and a null reference for the
    // picture. The two ones among the five flags are stretched and background. The two doubles
    // differ so that a swap of them would be noticed.
    const Bytes bytes = Join({Bytes{0x00, 0x00}, Bytes{1}, modeltest::ArchiveText("a.png"),
                              Int32(-1), Int32(12), Bytes{0, 1, 0, 1, 0}, Double(0.5), Double(0.75),
                              modeltest::ArchiveText("Mark"), Bytes{0x00, 0x00}});
    LoadedVersions versions{{"CWatermark", 1}, {"CEntity", 3}};
    CWatermark read;
    Load(bytes, [&](CArchive& a) { read.Serialize(a); });
    EXPECT_EQ(read.GetSourceTime(), -1);
    // Reading keeps a position beyond the last valid one, 8, as it is; correcting it is left to
    // the validity check below.
    EXPECT_EQ(read.GetPosition(), 12);
    EXPECT_TRUE(read.IsStretched());
    EXPECT_FALSE(read.GetMaintainAspect());
    EXPECT_TRUE(read.IsBackground());
    EXPECT_EQ(read.GetAlphaScale(), 0.5);
    EXPECT_EQ(read.GetScale(), 0.75);
    EXPECT_EQ(read.GetName(), u"Mark");
    EXPECT_EQ(read.GetImage(), nullptr);

    SkipValidityChecksScope checksOn(true);
    ClearValidityReport();
    EXPECT_EQ(read.CheckValidity(kCheckOnly, nullptr), kNotFixable); // no picture
    read.SetImage(Picture(4, 4));
    ClearValidityReport();
    ValidityResultMap results;
    // The picture is there now, so what remains is a problem that can be fixed, and it is reported
    // without being changed.
    EXPECT_EQ(read.CheckValidity(kCheckOnly, &results), kProblemsLeft);
    EXPECT_EQ(GetValidityReport().back(), u'\n');
    // This mode passes over the bad position, which is still 12 here; the result kValid therefore
    // does not mean the values are in range.
    EXPECT_EQ(read.CheckValidity(kCheckSkipSome, nullptr), kValid);
    EXPECT_EQ(read.CheckValidity(kCheckAndFix, nullptr), kValid);
    // Fixing moves the position from 12 to 8, the end of the range, and the check then returns
    // kValid.
    EXPECT_EQ(read.GetPosition(), 8);
}

// --- transitions ---

// A watermark the test holds one reference on, released at the end of its scope.
struct HeldWatermark
{
    explicit HeldWatermark(const char16_t* name, CDib* image) : watermark(new CWatermark(name))
    {
        watermark->SetImage(image);
        // A new watermark has count 0. With this reference the count is 1, so a test can read the
        // references of others as anything above 1.
        watermark->AddRef();
    }
    ~HeldWatermark() { watermark->Release(); }
    // A copy would release the same reference a second time, on an object already deleted.
    HeldWatermark(const HeldWatermark&) = delete;
    HeldWatermark& operator=(const HeldWatermark&) = delete;
    CWatermark* watermark;
};

TEST(WatermarkTransitions, GroupsAndFades)
{
    // All three watermarks share this one picture, so they differ in name and side but not in
    // image.
    CDib* image = Picture(4, 4);
    HeldWatermark heldA(u"A", image);
    HeldWatermark heldB(u"B", image);
    HeldWatermark heldC(u"C", image);
    CWatermark& a = *heldA.watermark;
    CWatermark& b = *heldB.watermark;
    CWatermark& c = *heldC.watermark;
    a.SetBackground(true);
    using List = CWatermarkTransition::List;
    // With nothing on either side there is no transition object at all, so callers have to expect
    // null.
    EXPECT_EQ(CWatermarkTransition::Create({}, {}), nullptr);
    {
        // Identical lists fade nothing.
        auto same = CWatermarkTransition::Create({&a, nullptr, &b}, {&a, nullptr, &b});
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->GetList(CWatermarkTransition::kUnchangedBehind), (List{&a}));
        EXPECT_EQ(same->GetList(CWatermarkTransition::kUnchangedInFront), (List{&b}));
        EXPECT_TRUE(same->GetList(CWatermarkTransition::kFadingInBehind).empty());
        EXPECT_TRUE(same->GetList(CWatermarkTransition::kFadingOutInFront).empty());
        // The held reference plus one from the transition for its group. The transition gives it
        // back when it is destroyed at the end of the block.
        EXPECT_EQ(a.GetRefCount(), 2);
    }
    EXPECT_EQ(a.GetRefCount(), 1);
    {
        // From an empty list everything fades in, in its group.
        auto fresh = CWatermarkTransition::Create({}, {&a, nullptr, &b, &c});
        // The place relative to the null marker decides between the behind and the in-front
        // groups.
        EXPECT_EQ(fresh->GetList(CWatermarkTransition::kFadingInBehind), (List{&a}));
        EXPECT_EQ(fresh->GetList(CWatermarkTransition::kFadingInInFront), (List{&b, &c}));
    }
    {
        // A watermark that moves to the other side fades out there and in here.
        auto moved = CWatermarkTransition::Create({&a, nullptr, &b}, {&a, &b, nullptr});
        EXPECT_EQ(moved->GetList(CWatermarkTransition::kUnchangedBehind), (List{&a}));
        // The same watermark sits in two groups at once. It lands behind although its own
        // background flag is false, so the group follows the marker in the list and not the flag.
        EXPECT_EQ(moved->GetList(CWatermarkTransition::kFadingOutInFront), (List{&b}));
        EXPECT_EQ(moved->GetList(CWatermarkTransition::kFadingInBehind), (List{&b}));

        orlend::scenes::CViewDefinition definition;
        definition.SetViewportSize(64, 64);
        FakeModelView view;
        view.answers.viewDefinition = &definition;
        // At 0.25 the fading-out alpha is 255 * 0.75 = 191.25, cut to 191, and the fading-in alpha
        // is 255 * 0.25 = 63.75, cut to 63. A watermark has one texture, so the second fade
        // deletes the first one's. The unchanged watermark gets no texture from this call.
        moved->Draw(0.25, view);
        // b fades out (0.75) and in (0.25) on the same watermark: two textures made in turn.
        EXPECT_EQ(Textures(view.Helper().Take()),
                  (Lines{"CreateTexture(4x4 alpha 191, 0, 1, 1)", "DeleteTexture(1)",
                         "CreateTexture(4x4 alpha 63, 0, 1, 1)"}));
        moved->DrawLayer(view, true);
        // The layer behind holds two quads: the unchanged watermark and the one fading in. The one
        // fading out belongs to the layer in front.
        EXPECT_EQ(view.Helper().CountCalls("Begin("), 2);
        view.Helper().Take();
        // ReleaseAll takes no helper, so the textures are deleted through the current one, which
        // has to be set before the call. It is reset right after, because the view is local and
        // the pointer would outlive it.
        orlend::render::SetCurrentDrawingHelper(&view.Helper());
        moved->ReleaseAll();
        orlend::render::SetCurrentDrawingHelper(nullptr);
        EXPECT_TRUE(view.Helper().LiveTextures().empty());
        // Both group references on this watermark are gone, one for fading out and one for fading
        // in, which leaves the test's own.
        EXPECT_EQ(b.GetRefCount(), 1);
        EXPECT_TRUE(moved->GetList(CWatermarkTransition::kUnchangedBehind).empty());
    }
}

} // namespace
} // namespace appearancetest
