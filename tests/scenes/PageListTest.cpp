// The page list: its "Page Notification" sequences, moves, removal of the selected page,
// unique names, the suppress flag, the model-file form of pages and lists, and the
// validity check.

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CObject.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/PageNotification.h"
#include "tests/appearance/AppearanceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scenestest
{
namespace
{

using namespace orlend::model;
using appearancetest::Int32;
using appearancetest::Join;
using appearancetest::LoadedVersions;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;

// Every "Page Notification" as "<code>:<page name or ->".
class PageRecorder : public orlend::IObserver
{
public:
    // Registration starts here, so a test sees only what is posted after it builds the recorder.
    PageRecorder()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kPageNotification, this);
    }
    // The notification centre was given a plain pointer, so it must be withdrawn before the
    // recorder goes.
    ~PageRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        const auto* record = static_cast<const PageNotificationData*>(data);
        EXPECT_EQ(record->reserved, 0);
        // The name is copied as text because some rows delete the page before the comparison is
        // made.
        m_seen.push_back(std::to_string(record->code) + ":" +
                         (record->page != nullptr ? record->page->GetName().ToUtf8() : "-"));
    }
    std::vector<std::string> m_seen;
};

// A page that follows entity events, so that its listener registration shows.
class ListeningPage : public CTarvioPage
{
public:
    using CTarvioPage::CTarvioPage;
    bool NeedsEntityEvents() const override { return true; }
};

class PageListTest : public ::testing::Test
{
protected:
    // The index -1 appends, so pages stand in the order of the calls. The page belongs to the list
    // from then on, and the list's Clear disposes of it.
    CTarvioPage* Add(const char* name)
    {
        auto* page = new CTarvioPage(orlend_ustring(name), orlend_ustring());
        m_list.InsertPage(page, -1);
        return page;
    }
    // Runs after the test body, when a recorder local to that body is already gone, so this Clear
    // never shows in a recorded sequence. It also works on a list that a row has emptied.
    void TearDown() override { m_list.Clear(); }
    CPageList m_list;
};

struct SequenceRow
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* label;
    std::function<void(CPageList&, std::vector<CTarvioPage*>&)> act;
    // Compared as a whole: a missing, extra or reordered entry fails the row, and an empty list
    // means that nothing may be posted.
    std::vector<std::string> expected;
};

class PageNotificationSequences : public PageListTest,
                                  public ::testing::WithParamInterface<SequenceRow>
{
};

// The list starts with A, B, C and B selected; each row acts and records what was posted.
TEST_P(PageNotificationSequences, PostsInOrder)
{
    // A braced list is evaluated from left to right, so pages[0] is A, pages[1] is B and pages[2]
    // is C, matching their places in the list.
    std::vector<CTarvioPage*> pages{Add("A"), Add("B"), Add("C")};
    m_list.SetSelectedPage(pages[1]);
    // Built after the three insertions and the selection, so their notifications stay out of the
    // result.
    PageRecorder recorder;
    GetParam().act(m_list, pages);
    EXPECT_EQ(recorder.m_seen, GetParam().expected);
}

// Never put into any list, which makes it a valid page that the list under test does not hold.
const CTarvioPage kStranger(orlend_ustring("X"), orlend_ustring());

// In the expected texts, 0 goes with an inserted page, 1 with a removed one, 2 with a moved one, 3
// with a selection and 5 with the list being emptied or announced afresh. A dash means that the
// notification carried no page.
INSTANTIATE_TEST_SUITE_P(
    Table, PageNotificationSequences,
    ::testing::Values(SequenceRow{"MoveToOwnIndexPostsNothing",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  { EXPECT_EQ(list.MovePage(pages[1], 1), 1); },
                                  {}},
                      SequenceRow{"MoveBelowZeroGoesFirst",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // A negative target is raised to 0 when moving, so C goes
                                      // from index 2 to the front. InsertPage differs: there -1
                                      // means the end.
                                      EXPECT_EQ(list.MovePage(pages[2], -4), 0);
                                      EXPECT_EQ(list.GetPage(0), pages[2]);
                                  },
                                  {"2:C"}},
                      SequenceRow{"MovePastTheEndAppends",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // The result is 2, not 3, because the moved page is one of
                                      // the three and the last index stays 2.
                                      EXPECT_EQ(list.MovePage(pages[0], 9), 2);
                                      EXPECT_EQ(list.GetPage(2), pages[0]);
                                  },
                                  {"2:A"}},
                      SequenceRow{"RemoveSelectedThenSelectsNone",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // Removal hands the page back without a parent, so the row
                                      // has to delete it. The removal is posted first, then the
                                      // selection of no page.
                                      EXPECT_EQ(list.RemovePage(pages[1]), pages[1]);
                                      EXPECT_EQ(pages[1]->GetParent(), nullptr);
                                      EXPECT_EQ(list.GetSelectedPage(), nullptr);
                                      delete pages[1];
                                  },
                                  {"1:B", "3:-"}},
                      SequenceRow{"RemoveUnselected",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // A stood before the selected B, so B's index drops from 1
                                      // to 0. The selection follows the page and not the index, so
                                      // no selection change is posted.
                                      list.RemovePage(pages[0]);
                                      EXPECT_EQ(list.GetSelectedPage(), pages[1]);
                                      delete pages[0];
                                  },
                                  {"1:A"}},
                      SequenceRow{"SelectAStrangerSelectsNone",
                                  [](CPageList& list, std::vector<CTarvioPage*>& /*pages*/)
                                  {
                                      list.SetSelectedPage(const_cast<CTarvioPage*>(&kStranger));
                                      // The notification names the page that was asked for, X,
                                      // although the list ends with nothing selected because it
                                      // does not hold X. An observer must not take the posted page
                                      // for the selection.
                                      EXPECT_EQ(list.GetSelectedPage(), nullptr);
                                  },
                                  {"3:X"}},
                      SequenceRow{"InsertAtIndexAndAtMinusOne",
                                  [](CPageList& list, std::vector<CTarvioPage*>& /*pages*/)
                                  {
                                      // D goes between A and B. The list then has four pages, so
                                      // appending E returns index 4.
                                      EXPECT_EQ(list.InsertPage(new CTarvioPage(u"D", u""), 1), 1);
                                      EXPECT_EQ(list.InsertPage(new CTarvioPage(u"E", u""), -1), 4);
                                      EXPECT_EQ(list.GetPage(1)->GetName(), u"D");
                                  },
                                  {"0:D", "0:E"}},
                      SequenceRow{"AnnounceAll",
                                  [](CPageList& list, std::vector<CTarvioPage*>& /*pages*/)
                                  { list.AnnounceAll(); },
                                  {"5:-", "0:A", "0:B", "0:C", "3:B"}},
                      SequenceRow{"SuppressedPostsOnlyTheAnnouncedClear",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // The flag is set by a free function and is not tied to this
                                      // list, so the earlier value is kept and put back before the
                                      // row ends. Otherwise later tests would record nothing.
                                      const bool previous = SetPageNotificationsSuppressed(true);
                                      list.InsertPage(new CTarvioPage(u"D", u""), 0);
                                      list.MovePage(pages[0], 3);
                                      list.SetSelectedPage(pages[2]);
                                      // Without suppression this would post the clear, one entry
                                      // for each page and the selection. Here only the leading
                                      // clear gets through.
                                      list.AnnounceAll();
                                      // The setter returns the value it replaces, so true shows
                                      // that the flag was still set after all the calls above.
                                      EXPECT_TRUE(SetPageNotificationsSuppressed(previous));
                                  },
                                  {"5:-"}},
                      SequenceRow{"ClearPostsTheFirstPage",
                                  [](CPageList& list, std::vector<CTarvioPage*>& /*pages*/)
                                  {
                                      // The clear names the first page, A, whereas the one from
                                      // AnnounceAll carries no page.
                                      list.Clear();
                                      EXPECT_EQ(list.GetCount(), 0);
                                      // The expected sequence has a single entry, so clearing an
                                      // empty list must post nothing.
                                      list.Clear();
                                  },
                                  {"5:A"}},
                      SequenceRow{"RemoveAllKeepsThePages",
                                  [](CPageList& list, std::vector<CTarvioPage*>& pages)
                                  {
                                      // Posts the same as Clear but leaves the pages alive. They
                                      // no longer belong to the list, so the loop below deletes
                                      // them.
                                      list.RemoveAll();
                                      EXPECT_TRUE(list.IsEmpty());
                                      for (CTarvioPage* page : pages)
                                      {
                                          delete page;
                                      }
                                  },
                                  {"5:A"}}),
    [](const ::testing::TestParamInfo<SequenceRow>& row) { return row.param.label; });

TEST_F(PageListTest, UniqueNamesReplaceMarksOrAppend)
{
    Add("Scene 4");
    Add("Scene 5");
    Add("Scene 6");
    // The number replaces the mark. With three pages the search begins at 4, and 4, 5 and 6 are
    // taken, so the answer is 7.
    EXPECT_EQ(m_list.MakeUniquePageName(u"Scene #").ToUtf8(), "Scene 7");
    m_list.Clear();
    Add("View1");
    Add("View2");
    // Without a mark in the text the number is appended.
    EXPECT_EQ(m_list.MakeUniquePageName(u"View").ToUtf8(), "View3");
    // Neither 1-1 nor 2-2 is taken, yet the result is 3-3: the search begins one above the page
    // count, which is two here. Both marks receive the same number.
    EXPECT_EQ(m_list.MakeUniquePageName(u"#-#").ToUtf8(), "3-3");
}

TEST_F(PageListTest, UniqueNamesCountPastNineHundredNinetyNine)
{
    // With every name up to 1000 taken the next free number is used, not an empty text or a
    // name that is taken.
    const bool previous = SetPageNotificationsSuppressed(true);
    for (int number = 1; number <= 1000; ++number)
    {
        // The temporary string lives until the end of the statement, and Add has copied the text
        // into the page's name by then.
        Add(("P" + std::to_string(number)).c_str());
    }
    SetPageNotificationsSuppressed(previous);
    EXPECT_EQ(m_list.MakeUniquePageName(u"P").ToUtf8(), "P1001");
    // Index 999 holds P1000, so this frees that name. The answer below is still P1001 because the
    // list keeps its 1000 pages and the search begins above that count.
    m_list.GetPage(999)->SetName(u"Q");
    EXPECT_EQ(m_list.MakeUniquePageName(u"P#").ToUtf8(), "P1001");
}

TEST_F(PageListTest, ContainerInterfaceAndIterator)
{
    CTarvioPage* a = Add("A");
    CTarvioPage* b = Add("B");
    EXPECT_TRUE(m_list.Contains(a));
    EXPECT_FALSE(m_list.Contains(nullptr));
    // With two pages, index 2 is just past the end and gives null instead of failing.
    EXPECT_EQ(m_list.GetAt(2), nullptr);
    EXPECT_EQ(m_list.FindPageByName(u"B"), b);
    // Names are matched with regard to case.
    EXPECT_EQ(m_list.FindPageByName(u"b"), nullptr);
    EXPECT_EQ(m_list.IndexOf(b), 1);
    EXPECT_EQ(m_list.IndexOf(nullptr), -1);
    // A null page is refused with -1, and the list keeps its two pages, as the walk below
    // confirms.
    EXPECT_EQ(m_list.InsertPage(nullptr, 0), -1);
    EXPECT_EQ(CastToEntityContainer(&m_list), &m_list);
    EXPECT_EQ(CastToEntityContainer(a), nullptr);
    // The iterator is created for the caller, who has to delete it.
    std::unique_ptr<IEntityIterator> walk(m_list.CreateIterator());
    std::vector<CEntity*> seen;
    CEntity* entity = nullptr;
    while (walk->Next(entity))
    {
        seen.push_back(entity);
    }
    EXPECT_EQ(seen, (std::vector<CEntity*>{a, b}));
    // The call that ends the walk also sets the output to null, so the last page is not left in
    // it.
    EXPECT_EQ(entity, nullptr);
    walk->Reset();
    EXPECT_TRUE(walk->Next(entity));
    EXPECT_EQ(entity, a);
    EXPECT_EQ(CTarvioPage::GetPageList(a), &m_list);
    EXPECT_EQ(CTarvioPage::GetPageList(nullptr), nullptr);
    // The page selects itself through the list that holds it.
    b->Select();
    EXPECT_EQ(m_list.GetSelectedPage(), b);
    // Without a description the tab text falls back to the page's name. Once a description is set,
    // it takes over.
    EXPECT_EQ(a->GetTabDescription(), u"A");
    a->SetPageDescription(u"first");
    EXPECT_EQ(a->GetTabDescription(), u"first");
}

TEST(PageModelTest, ListenerLeavesTheEarlierModelAndTheModelErasesItsList)
{
    CTarvioModel first;
    CTarvioModel second;
    auto* page = new ListeningPage(u"A", u"");
    // No list is involved yet: setting a model is enough to register a page that asks for entity
    // events.
    page->SetModel(&first);
    EXPECT_TRUE(page->IsListenerRegistered());
    page->SetModel(&second);
    EXPECT_TRUE(page->IsListenerRegistered());
    // The earlier model's undo manager no longer reaches the page.
    page->SetModel(nullptr);
    // Taking the model away ends the registration, so the page can then be given to a list that
    // belongs to another model.
    EXPECT_FALSE(page->IsListenerRegistered());
    // The test deletes neither this list nor the page inserted into it. Both are left to the first
    // model.
    auto* list = new CPageList(&first);
    first.SetPageList(list);
    list->InsertPage(page, 0);
    // The page came in without a model. Insertion gave it the list's model, and that registered it
    // again.
    EXPECT_TRUE(page->IsListenerRegistered());
    EXPECT_EQ(page->GetModel(), &first);
    EXPECT_EQ(page->GetIndex(), 0);
    // A page outside any list has no index and answers -1.
    EXPECT_EQ(CTarvioPage(u"B", u"").GetIndex(), -1);
}

// A page list of two pages, the second selected, stored and read back.
TEST_F(PageListTest, RoundTripKeepsPagesAndSelection)
{
    Add("A")->SetPageDescription(u"first");
    CTarvioPage* b = Add("B");
    m_list.SetSelectedPage(b);
    const Bytes bytes = Store([&](CArchive& archive) { m_list.Serialize(archive); });
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    CTarvioModel model;
    CPageList read(&model);
    // Built after the source list was filled, so it hears only what reading posts.
    PageRecorder recorder;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             // Bytes left over would mean that reading and writing disagree about the layout.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    // Loaded pages are announced as added; the selection is taken without a notification.
    EXPECT_EQ(recorder.m_seen, (std::vector<std::string>{"0:A", "0:B"}));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetPage(0)->GetPageDescription(), u"first");
    EXPECT_EQ(read.GetPage(1)->GetName(), u"B");
    // The selection has to be the page object just read, not a second copy of B: the stored
    // reference leads back to the page already loaded.
    EXPECT_EQ(read.GetSelectedPage(), read.GetPage(1));
    EXPECT_EQ(read.GetPage(0)->GetModel(), &model);
    EXPECT_EQ(read.GetPage(0)->GetParent(), &read);
    // TearDown clears only the fixture's own list, so this one is cleared here.
    read.Clear();
}

// How many times each object was destroyed while it is installed.
class PageDestructions : public orlend::mfc::CObjectDestroyWatch
{
public:
    PageDestructions() : m_previous(orlend::mfc::SetObjectDestroyWatch(this)) {}
    ~PageDestructions() override { orlend::mfc::SetObjectDestroyWatch(m_previous); }
    // A copy would put the earlier watch back a second time when it is destroyed, so copying is
    // ruled out.
    PageDestructions(const PageDestructions&) = delete;
    PageDestructions& operator=(const PageDestructions&) = delete;
    // Told from the root's destructor: every object counts, each must go once.
    void ObjectDestroyed(const orlend::mfc::CObject* object) override { ++m_times[object]; }
    // Only the address is kept. The derived parts of the object are already gone when the root
    // destructor reports it, so it cannot be used as a page any more.
    std::map<const void*, int> m_times;

private:
    orlend::mfc::CObjectDestroyWatch* m_previous;
};

struct DamagedListRow
{
    const char* label;
    int32_t count;  // written over the stored count of two
    bool throws;    // the read ends with an archive exception
    int32_t cause;  // its cause
    int32_t listed; // pages the list holds afterwards
};

// GoogleTest finds this overload through the row's namespace and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const DamagedListRow& row, std::ostream* out)
{
    *out << row.label;
}

class DamagedPageLists : public ::testing::TestWithParam<DamagedListRow>
{
};

// The stored list holds A and B with B selected, so the selection is a reference back to B.
// Each row writes another count over the stored one; whatever it reads, the list holds each
// page once and every page read is freed exactly once.
TEST_P(DamagedPageLists, HoldEachPageOnceAndFreeItOnce)
{
    const DamagedListRow& row = GetParam();
    Bytes bytes;
    {
        CPageList written;
        written.InsertPage(new CTarvioPage(u"A", u""), -1);
        CTarvioPage* b = new CTarvioPage(u"B", u"");
        written.InsertPage(b, -1);
        written.SetSelectedPage(b);
        bytes = Store([&](CArchive& archive) { written.Serialize(archive); });
        // The written pages are disposed of before the watch below is installed, so they do not
        // enter the counts.
        written.Clear();
    }
    // After the list's entity part: a null attribute container reference.
    const Bytes count = Int32(row.count);
    // The entity part takes two bytes, so the count starts at offset 2. It is overwritten in
    // place: the length and everything after it stay as stored, which makes the reader misjudge
    // what follows.
    std::copy(count.begin(), count.end(), bytes.begin() + 2);
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    CTarvioModel model;
    // Declared after the model, so it is destroyed first and stops counting before the model is
    // taken down.
    PageDestructions destroyed;
    {
        CPageList read(&model);
        // The exception is turned into a value, so the state of the list can be examined after a
        // read that failed.
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&] { Load(bytes, [&](CArchive& archive) { read.Serialize(archive); }); });
        EXPECT_EQ(thrown.kind,
                  row.throws ? kerneltest::Thrown::archive : kerneltest::Thrown::nothing);
        if (row.throws)
        {
            EXPECT_EQ(thrown.cause, row.cause);
        }
        ASSERT_EQ(read.GetCount(), row.listed);
        if (row.listed == 2)
        {
            // The reference back to B must not put the same page into the list twice.
            EXPECT_NE(read.GetPage(0), read.GetPage(1));
        }
        // The selection is always one of the list's pages.
        EXPECT_TRUE(read.GetSelectedPage() == nullptr || read.Contains(read.GetSelectedPage()));
        read.Clear();
    }
    // The list has been cleared and has left its block, so the counts are final. An object
    // disposed of twice would show 2.
    for (const auto& [page, times] : destroyed.m_times)
    {
        EXPECT_EQ(times, 1);
    }
}

// A count of three fails only after A and B are in the list, so both stay there. The two huge
// counts fail before any page is listed. With one page, B is read as the selection but is not in
// the list.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPageLists,
    ::testing::Values(DamagedListRow{"AsStored", 2, false, 0, 2},
                      // The reference to B that follows the pages is read as a third page.
                      DamagedListRow{"TheSelectionReadAsAThirdPage", 3, true,
                                     orlend::mfc::CArchiveException::genericException, 2},
                      DamagedListRow{"AMillionPages", 1000000, true,
                                     orlend::mfc::CArchiveException::endOfFile, 0},
                      DamagedListRow{"TheLargestCount", 0x7FFFFFFF, true,
                                     orlend::mfc::CArchiveException::endOfFile, 0},
                      // Page A is read as the selection of an empty list: no list holds it.
                      DamagedListRow{"ANegativeCount", -1, false, 0, 0},
                      DamagedListRow{"OnePage", 1, false, 0, 1}),
    [](const ::testing::TestParamInfo<DamagedListRow>& row) { return row.param.label; });

TEST(PageArchiveTest, FirstEntityVersionStoresPagesWithoutTheirEntityPart)
{
    CTarvioPage page(u"Name", u"Text");
    const Bytes full = Store([&](CArchive& archive) { page.Serialize(archive); });
    // The entity part is the two bytes of a null attribute container.
    const Bytes bare(full.begin() + 2, full.end());
    LoadedVersions versions{{"CEntity", 0}, {"CTarvioPage", 1}};
    CTarvioPage read;
    Load(bare,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.GetName(), u"Name");
    EXPECT_EQ(read.GetPageDescription(), u"Text");
}

TEST_F(PageListTest, ValidityChecksEveryPageWithAMap)
{
    SkipValidityChecksScope checks(true);
    Add("A");
    m_list.SetSelectedPage(Add("B"));
    // The report is shared, so entries left by earlier tests are dropped before it is checked for
    // being empty.
    ClearValidityReport();
    ValidityResultMap results;
    EXPECT_EQ(m_list.CheckValidity(0, &results), kValid);
    // The map is optional: a null pointer must give the same answer.
    EXPECT_EQ(m_list.CheckValidity(0, nullptr), kValid);
    EXPECT_TRUE(GetValidityReport().empty());
    // A list without pages or a model is valid too.
    CPageList bare;
    EXPECT_EQ(bare.CheckValidity(0, &results), kValid);
}

} // namespace
} // namespace scenestest
