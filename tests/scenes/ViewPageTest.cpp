// Scenes: tab labels, transitions and slide times with the options, store bits, copies and
// swaps, the file form of every save version and of hand-built class versions, the
// validity of the times, slideshow timing over a scene list and the segment clipper.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyle.h"
#include "geometry/CPlane3d.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CMorrelCS.h"
#include "model/SaveVersion.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "scenes/SceneOptions.h"
#include "tests/appearance/AppearanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace scenestest
{
namespace
{

using namespace orlend::model;
using appearancetest::Int32;
using appearancetest::Join;
using appearancetest::LoadedVersions;
using appearancetest::MakeImage;
using appearancetest::SaveFormat;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CUnitVector3d;
using orlend::mfc::CArchive;

// Builds scenes in memory, changes or stores them, and checks what the scene, its copy or the
// scene read back then holds. Round trips store under a SaveFormat and load under the
// LoadedVersions of the same number, while old class versions are joined byte by byte from
// PagePart, the store flags and a tail. The loading tests also check that no byte is left over,
// which shows a field read too many or too few. The default transition time and show flag and the
// page notifications are shared settings, so the order in which the tests set them matters.
const bool kDefaultDisplayAxes = orlend::appearance::CRenderingOptions().GetDisplayMorrelAxes();

// Copies the value's 8 bytes in memory order, for the hand-built scenes below that hold a time.
Bytes DoubleBytes(double value)
{
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// The page part of a scene named "S" without a description: a null attribute container,
// then the two strings.
Bytes PagePart()
{
    CTarvioPage page(u"S", u"");
    return Store([&](CArchive& archive) { page.CTarvioPage::Serialize(archive); });
}

TEST(ViewPageTest, TabLabelTransitionAndSlideTime)
{
    CViewPage scene(u"Front", u"", CViewPage::kStoreCamera);
    EXPECT_EQ(scene.GetEntityType(), 40);
    EXPECT_EQ(scene.GetTabLabel(), u"Front");
    scene.SetIncludedInAnimation(false);
    EXPECT_EQ(scene.GetTabLabel(), u"(Front)");
    // -1 counts as a transition even while the option's time is 0.
    orlend::scenes::SetDefaultTransitionTime(0.0);
    EXPECT_TRUE(scene.HasTransition());
    EXPECT_DOUBLE_EQ(scene.GetTransitionTime(), 0.0);
    orlend::scenes::SetDefaultTransitionTime(1.5);
    // The scene's own time is still -1, so it follows the option from 0 to 1.5. From the next line
    // on its own time counts: 0 means no transition.
    EXPECT_DOUBLE_EQ(scene.GetTransitionTime(), 1.5);
    scene.SetTransitionTime(0.0);
    EXPECT_FALSE(scene.HasTransition());
    scene.SetTransitionTime(2.0);
    // The option overrules the scene's own 2 seconds. It is turned on again before layersOnly is
    // checked, so that the missing camera bit is what denies that scene a transition.
    orlend::scenes::SetDefaultShowTransition(false);
    EXPECT_FALSE(scene.HasTransition());
    orlend::scenes::SetDefaultShowTransition(true);
    CViewPage layersOnly(u"L", u"", CViewPage::kStoreLayers);
    layersOnly.SetTransitionTime(2.0);
    EXPECT_FALSE(layersOnly.HasTransition());

    // The slide time is 1 second for no scene and for a scene without its own delay; a delay set
    // on the scene replaces it.
    EXPECT_DOUBLE_EQ(CViewPage::GetSlideTime(nullptr), 1.0);
    EXPECT_DOUBLE_EQ(CViewPage::GetSlideTime(&scene), 1.0);
    scene.SetDelayTime(3.0);
    EXPECT_DOUBLE_EQ(CViewPage::GetSlideTime(&scene), 3.0);
}

TEST(ViewPageTest, StoreBitsFillAndEmptyTheirParts)
{
    CViewPage scene(u"S", u"", 0);
    scene.SetStoresRenderingOptions(true);
    EXPECT_NE(scene.GetRenderingOptions(), nullptr);
    scene.SetStoresShadowInfo(true);
    EXPECT_NE(scene.GetShadowInfo(), nullptr);
    scene.SetStoresRenderingOptions(false);
    // Turning a bit off keeps the object.
    EXPECT_NE(scene.GetRenderingOptions(), nullptr);
    scene.SetStoresLayers(true);
    // Erased at the end, as a layer is: erasing frees the layer's own material.
    auto* layer = new CLayer;
    // The scene lists the hidden layers, so hiding adds the layer and showing removes it.
    EXPECT_TRUE(scene.SetLayerVisible(layer, false));
    EXPECT_EQ(scene.GetLayers().size(), 1u);
    EXPECT_TRUE(scene.SetLayerVisible(layer, true));
    EXPECT_TRUE(scene.GetLayers().empty());
    EXPECT_TRUE(scene.SetLayerVisible(layer, false));
    // Turning the bit off empties the list, unlike the rendering options, which stay. With the bit
    // off a layer can no longer be listed, which the false below reports. The layer is erased when
    // the scene no longer refers to it.
    scene.SetStoresLayers(false);
    EXPECT_TRUE(scene.GetLayers().empty());
    EXPECT_FALSE(scene.SetLayerVisible(layer, false));
    layer->Erase();
    // Adds these bits to those already set. Shadow info is still on from above, while rendering
    // options and layers were turned off, so three bits remain.
    scene.SetStoreFlags(CViewPage::kStoreCamera | CViewPage::kStoreHiddenEntities, true);
    EXPECT_EQ(scene.GetFlags(), CViewPage::kStoreCamera | CViewPage::kStoreShadowInfo |
                                    CViewPage::kStoreHiddenEntities);
}

TEST(ViewPageTest, CopiesOwnTheirPartsAndSwapsExchangeThem)
{
    CViewPage scene(u"A", u"", CViewPage::kStoreCamera);
    scene.SetStoresRenderingOptions(true);
    scene.SetStoresAxes(true);
    scene.SetTransitionTime(2.0);
    // The release hands the image over to the scene, which then owns it. The thumbnail is not part
    // of a copy, as the check below shows.
    scene.SetThumbnail(MakeImage(2, 2, orlend::imageutils::ImageRep::kPixelRGB).release());
    std::unique_ptr<CViewPage> copy(static_cast<CViewPage*>(scene.Clone()));
    EXPECT_NE(copy->GetRenderingOptions(), nullptr);
    EXPECT_NE(copy->GetRenderingOptions(), scene.GetRenderingOptions());
    EXPECT_EQ(copy->GetThumbnail(), nullptr);
    ASSERT_NE(copy->GetAxes(), nullptr);
    EXPECT_NE(copy->GetAxes(), scene.GetAxes());
    // The axes are an entity with a parent, so the copy needs its own axes that point to the copy
    // and not to the scene it came from.
    EXPECT_EQ(copy->GetAxes()->GetParent(), copy.get());
    EXPECT_FALSE(copy->NeedsEntityEvents());
    EXPECT_TRUE(scene.NeedsEntityEvents());
    EXPECT_DOUBLE_EQ(copy->GetOwnTransitionTime(), 2.0);

    CViewPage other(u"B", u"", CViewPage::kStoreLayers);
    other.SetTransitionTime(5.0);
    // After this, scene holds what other held: the name B, the layer bit and no options, thumbnail
    // or axes. The axes that moved to other must name other as their parent.
    scene.Swap(&other);
    EXPECT_EQ(scene.GetName(), u"B");
    EXPECT_EQ(scene.GetFlags(), CViewPage::kStoreLayers);
    EXPECT_EQ(scene.GetRenderingOptions(), nullptr);
    EXPECT_NE(other.GetThumbnail(), nullptr);
    EXPECT_EQ(scene.GetAxes(), nullptr);
    ASSERT_NE(other.GetAxes(), nullptr);
    EXPECT_EQ(other.GetAxes()->GetParent(), &other);
    // The times stay with the scene.
    EXPECT_DOUBLE_EQ(scene.GetOwnTransitionTime(), 2.0);
}

// A scene storing camera, rendering options, shadow info, axes and (empty) hidden entities,
// layers and section planes, written in each save format and read back with that format's
// versions.
class ViewPageSaveVersions : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(ViewPageSaveVersions, RoundTrip)
{
    const int32_t saveVersion = GetParam();
    // The store bits for the parts that need no object of their own. The setters below add the
    // bits for rendering options, shadow info and axes together with their objects.
    CViewPage scene(u"Scene", u"Text",
                    CViewPage::kStoreCamera | CViewPage::kStoreHiddenEntities |
                        CViewPage::kStoreLayers | CViewPage::kStoreSectionPlanes);
    scene.SetStoresRenderingOptions(true);
    scene.SetStoresShadowInfo(true);
    scene.GetShadowInfo()->SetDisplayShadowsSilently(true);
    scene.SetStoresAxes(true);
    scene.GetAxes()->SetAxes(CPoint3d(1, 2, 3), CUnitVector3d(0, 1, 0), CUnitVector3d(-1, 0, 0),
                             CUnitVector3d(0, 0, 1));
    // The opposite of the default, so a reader that skips the field is noticed. The animation
    // flag, the times and the background flag below differ from their defaults for the same
    // reason.
    scene.GetRenderingOptions()->SetDisplayMorrelAxes(!kDefaultDisplayAxes);
    scene.SetIncludedInAnimation(false);
    scene.SetTransitionTime(2.5);
    scene.SetDelayTime(4.0);
    scene.SetBackgroundImageFlag(false);
    scene.SetThumbnail(MakeImage(3, 2, orlend::imageutils::ImageRep::kPixelRGB).release());
    scene.GetCamera().SetEyeTargetUp(CPoint3d(1, 2, 3), CPoint3d(0, 0, 0),
                                     orlend::geometry::CVector3d(0, 0, 1));
    Bytes bytes;
    {
        // Lives for this block, so the chosen format covers the storing and has ended before the
        // loading starts.
        SaveFormat format(saveVersion);
        bytes = Store([&](CArchive& archive) { scene.Serialize(archive); });
    }
    LoadedVersions versions(saveVersion);
    CViewPage read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.GetName(), u"Scene");
    EXPECT_EQ(read.GetFlags(), scene.GetFlags());
    // The inline camera of the oldest format keeps the eye, direction and lens only.
    if (saveVersion > 3000)
    {
        EXPECT_TRUE(read.GetCamera().IsEqual(scene.GetCamera()));
    }
    // Checked for the oldest format too, with a tolerance in place of the full comparison above.
    EXPECT_TRUE(read.GetCamera().GetEye().IsEqual(scene.GetCamera().GetEye(), 1e-9));
    ASSERT_NE(read.GetShadowInfo(), nullptr);
    EXPECT_TRUE(read.GetShadowInfo()->GetDisplayShadows());
    ASSERT_NE(read.GetRenderingOptions(), nullptr);
    EXPECT_EQ(read.GetRenderingOptions()->GetDisplayMorrelAxes(), !kDefaultDisplayAxes);
    ASSERT_NE(read.GetAxes(), nullptr);
    EXPECT_EQ(read.GetAxes()->GetParent(), &read);
    EXPECT_TRUE(read.GetAxes()->GetOrigin().IsEqual(CPoint3d(1, 2, 3), 1e-12));
    EXPECT_TRUE(read.GetAxes()->GetAxis(1).IsEqual(CUnitVector3d(-1, 0, 0), 1e-12));
    EXPECT_FALSE(read.IsIncludedInAnimation());
    // Formats before 4000 have no room for the times, so the reader keeps -1, which means the
    // option's time.
    const bool timed = saveVersion >= 4000;
    EXPECT_DOUBLE_EQ(read.GetOwnTransitionTime(), timed ? 2.5 : -1.0);
    EXPECT_DOUBLE_EQ(read.GetDelayTime(), timed ? 4.0 : -1.0);
    // The thumbnail and the background flag are stored from 8000 on. An older file gives no
    // thumbnail and leaves the flag at its default, true, though the scene had false.
    const bool thumbnail = saveVersion >= 8000;
    EXPECT_EQ(read.GetThumbnail() != nullptr, thumbnail);
    EXPECT_EQ(read.GetBackgroundImageFlag(), !thumbnail);
}

// Runs the round trip once for each format in the model's own list, so a format added there is
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(Formats, ViewPageSaveVersions,
                         ::testing::ValuesIn(orlend::model::kSaveVersions));

TEST(ViewPageTest, StoringDropsPartsTheSceneLacks)
{
    // The constructor sets the two bits without creating the objects. Storing must clear them, in
    // the scene as well as in the file, or a reader would expect parts that were never written.
    CViewPage scene(u"S", u"", CViewPage::kStoreRenderingOptions | CViewPage::kStoreAxes);
    const Bytes bytes = Store([&](CArchive& archive) { scene.Serialize(archive); });
    EXPECT_EQ(scene.GetFlags(), 0u);
    const Bytes page = PagePart();
    // The flags follow the page part directly as 4 bytes, so the length of a separately stored
    // page part finds them.
    EXPECT_EQ(Bytes(bytes.begin() + page.size(), bytes.begin() + page.size() + 4), Int32(0));
}

// Hand-built scenes of old class versions storing only section planes (none placed), then
// what the version adds.
struct OldVersionRow
{
    uint32_t version;
    // The bytes that follow the store flags, in the layout of this class version.
    Bytes tail;
    bool included;
    double transition;
    double delay;
};

// Carries no state; the rows below supply the version, its bytes and the values expected from
// them.
class ViewPageOldVersions : public ::testing::TestWithParam<OldVersionRow>
{
};

TEST_P(ViewPageOldVersions, ReadAsTheVersionSays)
{
    const OldVersionRow& row = GetParam();
    const Bytes bytes = Join({PagePart(), Int32(CViewPage::kStoreSectionPlanes), row.tail});
    // The versions of the base classes are fixed as well, so the page part is read the same way in
    // all rows and the scene's own version is the one thing that varies.
    LoadedVersions versions{{"CViewPage", row.version}, {"CTarvioPage", 1}, {"CEntity", 3}};
    CViewPage read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.IsIncludedInAnimation(), row.included);
    EXPECT_DOUBLE_EQ(read.GetOwnTransitionTime(), row.transition);
    EXPECT_DOUBLE_EQ(read.GetDelayTime(), row.delay);
    // Versions 4 and 7 do hold a section plane reference, but a null one, which must not enter the
    // list.
    EXPECT_TRUE(read.GetSectionPlanes().empty());
    // This holds for version 12 as well, whose thumbnail is present with length 0: the scene must
    // end up with no image rather than an empty one.
    EXPECT_EQ(read.GetThumbnail(), nullptr);
}

// A null object reference takes two zero bytes in the archive. Version 4 has no count before it,
// so its reader must take exactly one reference; from version 7 on the count says how many follow.
INSTANTIATE_TEST_SUITE_P(
    Versions, ViewPageOldVersions,
    ::testing::Values(
        // Version 3: no section plane, then the animation flag.
        OldVersionRow{3, Bytes{0}, false, -1.0, -1.0},
        // Version 4: exactly one (null) section plane reference.
        OldVersionRow{4, Bytes{0, 0, 1}, true, -1.0, -1.0},
        // Version 7: a count, the animation flag and the watermark flag.
        OldVersionRow{7, Join({Int32(1), Bytes{0, 0}, Bytes{1, 0}}), true, -1.0, -1.0},
        // Version 8 adds the transition time only.
        OldVersionRow{8, Join({Int32(0), Bytes{1, 1}, DoubleBytes(2.0)}), true, 2.0, -1.0},
        // Version 12: both times, a null picture, the flag and a thumbnail of length 0.
        OldVersionRow{12,
                      Join({Int32(0), Bytes{1}, DoubleBytes(2.0), DoubleBytes(3.0), Bytes{0, 0},
                            Bytes{1, 1, 1}, Int32(0)}),
                      true, 2.0, 3.0}));

TEST(ViewPageTest, ValidityOfTheTimes)
{
    SkipValidityChecksScope checks(true);
    struct Row
    {
        double seconds;
        int32_t result;
    };
    // -1 is the one negative time allowed, as it selects the option's time. NaN needs a row of its
    // own because each ordering comparison with it is false, so a plain test for less than 0 would
    // let it pass.
    const Row rows[] = {{-0.5, kProblemsLeft},
                        {-1.0, kValid},
                        {0.0, kValid},
                        {2.5, kValid},
                        {std::numeric_limits<double>::quiet_NaN(), kProblemsLeft}};
    for (const Row& row : rows)
    {
        CViewPage scene(u"S", u"", 0);
        scene.SetTransitionTime(row.seconds);
        // Empties the report, so that the text found below was written for this row.
        ClearValidityReport();
        EXPECT_EQ(scene.CheckValidity(kCheckOnly, nullptr), row.result) << row.seconds;
        if (row.result != kValid)
        {
            EXPECT_NE(GetValidityReport().ToUtf8().find("The transition time for"),
                      std::string::npos);
            EXPECT_EQ(GetValidityReport().ToUtf8().back(), '\n');
            // Fixing puts the option's time back.
            EXPECT_EQ(scene.CheckValidity(kCheckAndFix, nullptr), kValid);
            EXPECT_DOUBLE_EQ(scene.GetOwnTransitionTime(), -1.0);
        }
    }
}

TEST(ViewPageTest, SlideshowTimingOverTheSceneList)
{
    // The earlier setting is kept and put back at the end, so other tests find the notifications
    // as they were.
    const bool previous = SetPageNotificationsSuppressed(true);
    CPageList list;
    auto* first = new CViewPage(u"A", u"", CViewPage::kStoreCamera);
    auto* second = new CViewPage(u"B", u"", CViewPage::kStoreCamera);
    auto* skipped = new CViewPage(u"C", u"", CViewPage::kStoreCamera);
    first->SetDelayTime(1.0);
    second->SetDelayTime(2.0);
    second->SetTransitionTime(1.5);
    skipped->SetIncludedInAnimation(false);
    // Index -1 appends, which makes the order first, skipped, second. The scene left out of the
    // animation stands between the others, so both the timing and the search for the next scene
    // must step over it.
    list.InsertPage(first, -1);
    list.InsertPage(skipped, -1);
    list.InsertPage(second, -1);
    // The sum is 1.0 + 1.5 + 2.0: the first delay, the transition to the second scene and the
    // second delay. The first scene adds no transition.
    EXPECT_DOUBLE_EQ(list.GetAnimationDuration(), 4.5);
    double fraction = -1.0;
    // The first scene stays until 1.0 and the transition takes 1.5, so 1.75 is (1.75 - 1.0) / 1.5
    // = 0.5 of the way. During a transition the scene being left is the answer. Past the end, as
    // at 99, the last scene stays.
    EXPECT_EQ(list.GetPageAtTime(1.75, fraction), first);
    EXPECT_DOUBLE_EQ(fraction, 0.5);
    EXPECT_EQ(list.GetPageAtTime(0.5, fraction), first);
    EXPECT_DOUBLE_EQ(fraction, 0.0);
    EXPECT_EQ(list.GetPageAtTime(3.0, fraction), second);
    EXPECT_EQ(list.GetPageAtTime(99.0, fraction), second);
    EXPECT_EQ(list.GetNextAnimatedPage(nullptr), first);
    EXPECT_EQ(list.GetNextAnimatedPage(first), second);
    EXPECT_EQ(list.GetNextAnimatedPage(second), nullptr);
    // The transition off: the duration loses it, the timing still counts it.
    second->SetTransitionTime(0.0);
    EXPECT_DOUBLE_EQ(list.GetAnimationDuration(), 3.0);
    // A zero transition gives no fraction (no division by zero).
    EXPECT_EQ(list.GetPageAtTime(1.0, fraction), first);
    EXPECT_FALSE(std::isnan(fraction));
    // Without a transition the second scene begins at 1.0, so 1.5 lies within its delay and the
    // fraction is 0.
    EXPECT_EQ(list.GetPageAtTime(1.5, fraction), second);
    EXPECT_DOUBLE_EQ(fraction, 0.0);
    CPageList empty;
    EXPECT_EQ(empty.GetPageAtTime(1.0, fraction), nullptr);
    EXPECT_DOUBLE_EQ(empty.GetAnimationDuration(), 0.0);
    // Emptied while the notifications are still suppressed, so removing the scenes is covered as
    // inserting them was.
    list.Clear();
    SetPageNotificationsSuppressed(previous);
}

TEST(ViewPageTest, ClipSegmentToPlane)
{
    // The plane z = 0 with its normal along +z. The side the normal points to is kept, and the
    // points are changed in place.
    const CPlane3d plane(0, 0, 1, 0);
    CPoint3d p0(0, 0, 1);
    CPoint3d p1(0, 0, 2);
    EXPECT_TRUE(ClipSegmentToPlane(p0, p1, plane));
    EXPECT_DOUBLE_EQ(p1.z, 2.0);
    CPoint3d q0(0, 0, -1);
    CPoint3d q1(0, 0, -2);
    EXPECT_FALSE(ClipSegmentToPlane(q0, q1, plane));
    CPoint3d r0(1, 0, -1);
    CPoint3d r1(1, 0, 1);
    // The segment crosses the plane halfway. The end behind it moves from z = -1 to 0 with x
    // unchanged, and the end in front stays where it was.
    EXPECT_TRUE(ClipSegmentToPlane(r0, r1, plane));
    EXPECT_NEAR(r0.z, 0.0, 1e-12);
    EXPECT_NEAR(r0.x, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(r1.z, 1.0);
}

} // namespace
} // namespace scenestest

namespace scenestest
{
namespace
{

// The style the scene's options came from is written as a reference from format 6000 on.
TEST(ViewPageStyleTest, StyleReferenceFollowsTheFormat)
{
    // The last format without the reference, the first with it, and a later one.
    for (const int32_t saveVersion : {5000, 6000, 16000})
    {
        // Declared before the scene, so it is destroyed after the scene that points to it.
        CTvoStyle style;
        CViewPage scene(u"S", u"", 0);
        scene.SetStoresRenderingOptions(true);
        scene.SetStyle(&style);
        Bytes bytes;
        {
            SaveFormat format(saveVersion);
            bytes = Store([&](CArchive& archive) { scene.Serialize(archive); });
        }
        LoadedVersions versions(saveVersion);
        CViewPage read;
        Load(bytes,
             [&](CArchive& archive)
             {
                 read.Serialize(archive);
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
        EXPECT_EQ(read.GetStyle() != nullptr, saveVersion >= 6000) << saveVersion;
        // Loading created this style on the heap and the test has to free it. The pointer is
        // cleared afterwards so that the scene is not destroyed while holding a dangling one. For
        // format 5000 it is null and the delete does nothing.
        delete read.GetStyle();
        read.SetStyle(nullptr);
    }
}

} // namespace
} // namespace scenestest
