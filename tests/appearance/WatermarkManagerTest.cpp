// The watermark manager: its list around the model marker, names, the listener events, the
// stored form of both class versions with its marker rules, and the validity check.

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/WatermarkNotification.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::mfc::CArchive;
using List = CWatermarkManager::List;
using Codes = std::vector<int32_t>;

// Hands back a raw pointer that nothing here deletes; the one caller passes it straight to
// SetImage. The pixel size plays no part in these tests, which ask just whether a picture is
// present.
CDib* Picture()
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGB).release()));
    return dib;
}

// A new watermark (count 0) with a picture unless asked otherwise.
CWatermark* Watermark(const char16_t* name, bool background, bool withImage = true)
{
    // Starts at reference count 0, so the manager's reference from Add is the one that keeps it
    // alive. A test that needs the object after the manager lets go has to call AddRef itself.
    auto* watermark = new CWatermark(name);
    watermark->SetBackground(background);
    if (withImage)
    {
        watermark->SetImage(Picture());
    }
    return watermark;
}

class WatermarkManagerTest : public ::testing::Test
{
protected:
    // The tests create watermarks with new and leave them in the manager, so its references have
    // to be dropped here for the objects to be freed.
    void TearDown() override { m_manager.ReleaseAll(); }
    CWatermarkManager m_manager;
};

TEST_F(WatermarkManagerTest, AddKeepsTheMarkerBetweenTheSides)
{
    NotificationRecorder posted(orlend::notifications::kWatermarkNotification);
    CWatermark* front = Watermark(u"Front", false);
    CWatermark* behind = Watermark(u"Behind", true);
    CWatermark* second = Watermark(u"Second", true);
    // Giving a watermark a side or a picture posts codes on the same notification, so the record
    // is emptied before the calls under test.
    posted.Clear();
    m_manager.Add(front);
    // The first front watermark brings the null marker with it. Entries before the marker lie
    // behind the model, entries after it in front.
    EXPECT_EQ(m_manager.GetList(), (List{nullptr, front}));
    m_manager.Add(behind);
    m_manager.Add(second);
    m_manager.Add(front); // already held: nothing
    // A background watermark goes in directly before the marker, so the ones behind keep the order
    // in which they were added.
    EXPECT_EQ(m_manager.GetList(), (List{behind, second, nullptr, front}));
    EXPECT_EQ(front->GetRefCount(), 1);
    // Three codes for four calls: adding the watermark that is already held posts nothing and
    // takes no second reference.
    EXPECT_EQ(posted.codes, (Codes{2, 2, 2}));
    // A null from GetAt has two meanings: index 2 is the marker itself, while 4 and -1 lie outside
    // the list. GetCount includes the marker, hence 4 for three watermarks.
    EXPECT_EQ(m_manager.GetAt(2), nullptr);
    EXPECT_EQ(m_manager.GetAt(4), nullptr);
    EXPECT_EQ(m_manager.GetAt(-1), nullptr);
    EXPECT_EQ(m_manager.GetCount(), 4);

    m_manager.Remove(second);
    m_manager.Remove(behind);
    EXPECT_EQ(m_manager.GetList(), (List{nullptr, front}));
    // The marker left alone goes too.
    m_manager.Remove(front);
    EXPECT_TRUE(m_manager.GetList().empty());
}

TEST_F(WatermarkManagerTest, BackgroundWatermarkIntoAListWithoutMarker)
{
    CWatermark* a = Watermark(u"A", false);
    // ReplaceAll takes the list as given and puts in no marker, which is how a list without one
    // arises here.
    m_manager.ReplaceAll({a});
    CWatermark* b = Watermark(u"B", true);
    // The test's own reference keeps the object alive, so its count can still be read after an Add
    // that does not hold on to it.
    b->AddRef();
    NotificationRecorder posted(orlend::notifications::kWatermarkNotification);
    m_manager.Add(b);
    // Nothing taken in, and no reference kept for it; the post still goes out.
    EXPECT_EQ(m_manager.GetList(), (List{a}));
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(posted.codes, (Codes{2}));
    b->Release();
}

TEST_F(WatermarkManagerTest, NamesAndFinders)
{
    CWatermark* logo = Watermark(u"logo1", false);
    CWatermark* mark = Watermark(u"Mark", true);
    m_manager.Add(logo);
    m_manager.Add(mark);
    // Trailing digits are cut off and counting restarts at 1. "Logo12" becomes "Logo"; "Logo1" is
    // taken by "logo1", as case is ignored, so the result is "Logo2". "Logo7" gives the same
    // although that name is free, and "7" leaves an empty stem, so the result is "1".
    EXPECT_EQ(m_manager.MakeUniqueName(u"Logo12"), u"Logo2");
    EXPECT_EQ(m_manager.MakeUniqueName(u"Mark"), u"Mark1");
    EXPECT_EQ(m_manager.MakeUniqueName(u"Logo7"), u"Logo2");
    EXPECT_EQ(m_manager.MakeUniqueName(u"7"), u"1");
    EXPECT_FALSE(m_manager.IsNameFree(u"LOGO1"));
    EXPECT_TRUE(m_manager.IsNameFree(u"Logo"));
    // Unlike IsNameFree, FindByName respects case.
    EXPECT_EQ(m_manager.FindByName(u"Mark"), mark);
    EXPECT_EQ(m_manager.FindByName(u"mark"), nullptr);
    CWatermark probe(u"MARK");
    probe.SetImage(mark->GetImage());
    // The probe differs from the held watermark in the case of its name and in its side, and still
    // counts as equal; the two share one picture object.
    EXPECT_EQ(m_manager.FindEqual(&probe), mark);
    EXPECT_EQ(m_manager.FindEqual(nullptr), nullptr);
}

TEST_F(WatermarkManagerTest, ReplaceAllWithItsOwnList)
{
    CWatermark* a = Watermark(u"A", true);
    CWatermark* b = Watermark(u"B", false);
    m_manager.Add(a);
    m_manager.Add(b);
    NotificationRecorder posted(orlend::notifications::kWatermarkNotification);
    // The new entries must gain their references before the old ones lose theirs. With the order
    // reversed, both counts would drop from 1 to 0 and the watermarks would be deleted while being
    // put back.
    m_manager.ReplaceAll(m_manager.GetList());
    EXPECT_EQ(m_manager.GetList(), (List{a, nullptr, b}));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_TRUE(posted.codes.empty());
    m_manager.Clear();
    // Clear posts once for the whole list, with the first watermark as subject, whereas ReplaceAll
    // posted nothing.
    EXPECT_EQ(posted.codes, (Codes{7}));
    EXPECT_EQ(posted.subjects[0], a);
    EXPECT_TRUE(m_manager.GetList().empty());
}

TEST_F(WatermarkManagerTest, ChangesPostCodeSixOnlyDuringUndoAndRedo)
{
    CWatermark* a = Watermark(u"A", false);
    m_manager.Add(a);
    NotificationRecorder posted(orlend::notifications::kWatermarkNotification);
    m_manager.OnEntityChanged(a);
    // Kind 0 is an ordinary operation, so a change inside it stays as silent as one outside any
    // operation.
    m_manager.OnOperationStart(0, 1);
    m_manager.OnEntityChanged(a);
    EXPECT_TRUE(posted.codes.empty());
    // Kinds 2 and 3 are the ones that count as undo and redo. Each round reports three changes but
    // posts one code: the manager as subject is ignored, and so is the change after
    // OnOperationEnd.
    for (int32_t kind : {2, 3})
    {
        m_manager.OnOperationStart(kind, 1);
        EXPECT_TRUE(m_manager.IsUndoOrRedoRunning());
        m_manager.OnEntityChanged(a);
        m_manager.OnEntityChanged(&m_manager); // not a watermark
        m_manager.OnOperationEnd(kind, 1, 0);
        m_manager.OnEntityChanged(a);
    }
    EXPECT_EQ(posted.codes, (Codes{6, 6}));
    posted.Clear();
    m_manager.OnEntityErased(a);
    m_manager.OnEntityErased(&m_manager);
    // Erasing posts code 1 with no undo or redo running, again just for the watermark and not for
    // the manager.
    EXPECT_EQ(posted.codes, (Codes{1}));
}

TEST_F(WatermarkManagerTest, WritesOnlyWatermarksWithPictures)
{
    CWatermark* a = Watermark(u"A", true);
    CWatermark* b = Watermark(u"B", false);
    CWatermark* c = Watermark(u"C", false, false);
    m_manager.Add(a);
    m_manager.Add(b);
    m_manager.Add(c);
    const Bytes bytes = Store([&](CArchive& a2) { m_manager.Serialize(a2); });
    // Entity part, then the count 3: A, the marker (a null reference), B.
    ASSERT_GE(bytes.size(), 6u);
    // The manager holds four entries, but C has no picture and is left out. The count has to match
    // the entries really written, since the reader relies on it.
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 6), Int32(3));
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    CWatermarkManager read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.GetAt(0)->GetName(), u"A");
    EXPECT_EQ(read.GetAt(1), nullptr);
    EXPECT_EQ(read.GetAt(2)->GetName(), u"B");
    // The single reference is the manager's own; reading must not leave an extra one behind.
    EXPECT_EQ(read.GetAt(2)->GetRefCount(), 1);
    read.ReleaseAll();
}

// The stored form of one watermark object.
Bytes WatermarkObject(bool background)
{
    CWatermark* watermark = Watermark(u"W", background);
    // Raises the count from 0 to 1, so that the Release below takes it back to zero and frees the
    // object.
    watermark->AddRef();
    const Bytes bytes = Store([&](CArchive& a) { orlend::mfc::WriteObject(a, watermark); });
    watermark->Release();
    return bytes;
}

TEST_F(WatermarkManagerTest, ReadingOneEntryAddsTheMarker)
{
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    for (bool background : {true, false})
    {
        // Two bytes of entity part, a count of 1 and one object, with no marker stored. The reader
        // puts the marker after a background watermark and before a front one, so the null is at
        // index 1 or 0.
        const Bytes bytes = Join({Bytes{0x00, 0x00}, Int32(1), WatermarkObject(background)});
        CWatermarkManager read;
        Load(bytes, [&](CArchive& a) { read.Serialize(a); });
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.GetAt(background ? 1 : 0), nullptr) << background;
        EXPECT_NE(read.GetAt(background ? 0 : 1), nullptr) << background;
        read.ReleaseAll();
    }
    // A single null entry is the marker already.
    const Bytes marker = Join({Bytes{0x00, 0x00}, Int32(1), Bytes{0x00, 0x00}});
    CWatermarkManager read;
    Load(marker, [&](CArchive& a) { read.Serialize(a); });
    EXPECT_EQ(read.GetList(), (List{nullptr}));
}

TEST_F(WatermarkManagerTest, VersionOneSetsItsOldListAside)
{
    // An old list of one watermark, then a new list that holds none of it.
    const Bytes bytes = Join({Bytes{0x00, 0x00}, Int32(1), WatermarkObject(false), Int32(0)});
    // Version 1 of the manager makes the reader expect two counted lists in a row; the closing
    // Int32(0) in the bytes is the count of the second.
    LoadedVersions versions{
        {"CWatermarkManager", 1}, {"CWatermark", 1}, {"CEntity", 3}, {"CDib", 3}};
    CWatermarkManager read;
    Load(bytes, [&](CArchive& a) { read.Serialize(a); });
    // The watermark set aside went to the archive: nothing held, nothing leaked.
    EXPECT_TRUE(read.GetList().empty());
}

TEST_F(WatermarkManagerTest, CountsLargerThanTheFileFail)
{
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    // Two bytes follow the count, room for one null reference at most, so 1000 cannot be met. The
    // negative count has to fail in the same way.
    for (int32_t count : {1000, -2})
    {
        const Bytes bytes = Join({Bytes{0x00, 0x00}, Int32(count), Bytes{0x00, 0x00}});
        CWatermarkManager read;
        const Thrown thrown = Catch([&] { Load(bytes, [&](CArchive& a) { read.Serialize(a); }); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << count;
    }
}

TEST_F(WatermarkManagerTest, ValidityChecksTheWatermarksWithAMap)
{
    SkipValidityChecksScope checksOn(true);
    CWatermark* a = Watermark(u"A", false);
    CWatermark* bare = Watermark(u"Bare", false, false);
    m_manager.Add(a);
    EXPECT_EQ(m_manager.CheckValidity(kCheckOnly, nullptr), kValid);
    m_manager.Add(bare);
    // Without a map the watermarks themselves are not checked.
    EXPECT_EQ(m_manager.CheckValidity(kCheckOnly, nullptr), kValid);
    ClearValidityReport();
    ValidityResultMap results;
    // With a map the check goes down to the watermarks. The one without a picture is not fixable,
    // and its result becomes the manager's too; both are entered in the map.
    EXPECT_EQ(m_manager.CheckValidity(kCheckOnly, &results), kNotFixable);
    EXPECT_EQ(results[&m_manager], kNotFixable);
    EXPECT_EQ(results[bare], kNotFixable);
}

TEST_F(WatermarkManagerTest, EraseReleasesEverything)
{
    auto* manager = new CWatermarkManager;
    CWatermark* a = Watermark(u"A", false);
    a->AddRef();
    manager->Add(a);
    // One reference is the test's and one the manager's. Erase must give up exactly the latter,
    // which leaves 1.
    EXPECT_EQ(a->GetRefCount(), 2);
    manager->Erase(); // deletes the manager
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();
}

} // namespace
} // namespace appearancetest
