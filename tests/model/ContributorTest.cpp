// Contributors: the model's list and the definitions' lists, the last modifier, the change
// count through commit and undo, the collecting passes and the model's wiring.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "foundation/NotificationNames.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeNamed.h"
#include "model/CContributorManager.h"
#include "operations/CComponentStatistics.h"
#include "tests/model/ModelOpsSupport.h"

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;
using Texts = std::vector<orlend_ustring>;

// Builds the array value under which ids and nicknames are stored, in the order given. An empty
// list still makes an array, which is not the same as having no value.
CTypedValue Strings(std::initializer_list<const char16_t*> texts)
{
    std::vector<CTypedValue> items;
    for (const char16_t* text : texts)
    {
        items.emplace_back(text);
    }
    CTypedValue array;
    array.MakeArray(items);
    return array;
}

// Takes over one reference to the array and releases it, so it must be given an array that the
// caller holds a reference to and no longer needs. Null gives an empty list; tests that must tell
// a missing array from an empty one compare the pointer instead.
Texts TextsOf(ContributorArray* array)
{
    Texts texts;
    if (array != nullptr)
    {
        for (const CTypedValue& item : array->m_items)
        {
            texts.push_back(item.AsString());
        }
        array->Release();
    }
    return texts;
}

// Writes both lists straight into the dictionary, past the manager. No contributor code is posted,
// and the lists may be of different length, which some tests need.
void SetLists(CEntity* entity, const CTypedValue& ids, const CTypedValue& names)
{
    CAttributeNamed* dictionary = GetOrCreateDictionaryOf(entity);
    dictionary->SetValue(orlend_ustring(u"UserIdsKey"), ids);
    dictionary->SetValue(orlend_ustring(u"NicknamesKey"), names);
}

class ContributorTest : public ModelOpsFixture
{
protected:
    void SetUp() override
    {
        ModelOpsFixture::SetUp();
        // "ModelProperties" exists once the model has a description.
        Model().SetDescription(orlend_ustring(u"house"));
    }
    CContributorManager& Manager() { return *Model().GetContributorManager(); }
    // Hands over the codes gathered since the last call and empties the log. A call whose result
    // is ignored clears away what the preparation posted.
    std::vector<int32_t> Codes()
    {
        std::vector<int32_t> codes;
        codes.swap(m_log.m_codes);
        return codes;
    }
    // Needs the properties dictionary that SetUp brings about, as the pointer is used unchecked. A
    // value that is no array reads as an empty list.
    Texts Property()
    {
        const CAttributeNamed* properties = Model().FindModelProperties();
        const CTypedValue value = properties->GetValue(orlend_ustring(u"Contributors"));
        return value.GetType() == orlend::utils::tvArray ? TextsOf(value.AsArray()) : Texts{};
    }
    // Adds the definition at the end of the list, so the order of these calls is the order in
    // which the iterator visits them.
    CComponentDefinition* Definition(const char16_t* name, int32_t kind = kDefinitionComponent)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, kind);
        Model().GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    // One committed operation that moves a point.
    void Commit()
    {
        // The point is made on the first call and added outside the operation, so that each commit
        // holds just the move.
        if (m_point == nullptr)
        {
            m_point = new CConstructionPoint;
            Model().GetRootComponent()->Add(m_point);
        }
        Model().GetUndoManager()->StartOperation(0, orlend_ustring(u"Move"));
        m_point->Transform(orlend::geometry::CTransformation(orlend::geometry::CVector3d(1, 0, 0)));
        Model().GetUndoManager()->CommitOperation();
    }
    CConstructionPoint* m_point = nullptr;

    // The codes as posted (the record lives only for the time of the post).
    class CodeLog : public NotificationLog
    {
    public:
        explicit CodeLog(ContributorTest& test)
            : NotificationLog(orlend::notifications::kContributorNotification), m_test(test)
        {
        }
        void OnNotification(const char*, void* data) override
        {
            auto* record = static_cast<ContributorNotificationData*>(data);
            // Checked on every post, so each test that causes one also proves that the record
            // names the right manager.
            EXPECT_EQ(record->manager, &m_test.Manager());
            m_codes.push_back(record->code);
        }
        ContributorTest& m_test;
        std::vector<int32_t> m_codes;
    };
    CodeLog m_log{*this};
};

TEST_F(ContributorTest, AuthorNamesFollowTheStoredOrderAndFeedTheCredits)
{
    Texts names;
    Manager().GetAuthorNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(GetModelAuthorsText(&Model()), u"Unknown");

    // An entry without a text form (a point) is left out.
    CTypedValue nicknames = Strings({u"Ann", u"Bob"});
    std::vector<CTypedValue> items = nicknames.PeekArray()->m_items;
    // The point sits at the same index in the nicknames as "p" in the ids: both lists have three
    // entries, and the middle one has no text.
    items.insert(items.begin() + 1, CTypedValue(orlend::geometry::CPoint3d(1.0, 2.0, 3.0)));
    nicknames.MakeArray(items);
    SetLists(Model().GetRootComponent(), Strings({u"a", u"p", u"b"}), nicknames);

    // The names are appended, so what the caller already had stays in front. GetModelContributors,
    // in contrast, replaces the content of its list.
    names = {orlend_ustring(u"kept")};
    Manager().GetAuthorNames(names);
    EXPECT_EQ(names,
              (Texts{orlend_ustring(u"kept"), orlend_ustring(u"Ann"), orlend_ustring(u"Bob")}));
    EXPECT_EQ(GetModelAuthorsText(&Model()), u"Ann, Bob");
    // "Ann, Bob" has 8 characters and the limit is 5, so the rest is given as a number. The limit
    // decides when to shorten; the result may itself be longer than it.
    EXPECT_EQ(GetModelAuthorsTextLimited(&Model(), 5), u"Ann + 1 more.");
}

TEST_F(ContributorTest, AddingMovesTheUserToTheEndAndMirrorsTheNicknames)
{
    SetLists(Model().GetRootComponent(), Strings({u"a", u"b", u"c"}), Strings({u"A", u"B", u"C"}));
    EXPECT_EQ(Manager().GetLastUserId(), orlend_ustring(u"c"));
    // User b is taken from the middle and put at the end: a, b, c becomes a, c, b. The nickname
    // moves along and is replaced, so both lists keep matching by index.
    EXPECT_TRUE(Manager().AddContributor(orlend_ustring(u"b"), orlend_ustring(u"B2")));
    EXPECT_EQ(TextsOf(Manager().GetUserIds()), (Texts{u"a", u"c", u"b"}));
    EXPECT_EQ(TextsOf(Manager().GetNicknames()), (Texts{u"A", u"C", u"B2"}));
    EXPECT_EQ(Codes(), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Property(), (Texts{u"A", u"C", u"B2"}));
    EXPECT_EQ(Manager().GetUserIdCount(), 3);

    // The last user again: no rewrite, but the count and the last modifier are reset.
    Commit();
    Manager().SetLastModifiedBy(orlend_ustring(u"b"));
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    // Throws away the codes of the commit and of the last modifier, leaving only those of the call
    // under test.
    Codes();
    // b is already last, so the new nickname "other" is not stored and code 0, seen with the
    // rewrite above, is missing. Code 3 comes in both cases.
    EXPECT_TRUE(Manager().AddContributor(orlend_ustring(u"b"), orlend_ustring(u"other")));
    EXPECT_EQ(TextsOf(Manager().GetNicknames()), (Texts{u"A", u"C", u"B2"}));
    EXPECT_EQ(Codes(), (std::vector<int32_t>{3}));
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_FALSE(Manager().HasLastModifiedBy());
}

TEST_F(ContributorTest, TheFirstContributorMakesTheDictionary)
{
    EXPECT_EQ(FindContributorDictionary(Model().GetRootComponent()), nullptr);
    // Before the first contributor there is no array at all, hence null and not an empty list.
    EXPECT_EQ(Manager().GetUserIds(), nullptr);
    EXPECT_EQ(Manager().GetUserIdCount(), 0);
    EXPECT_TRUE(Manager().AddContributor(orlend_ustring(u"u1"), orlend_ustring(u"Ann")));
    const CAttributeNamed* dictionary = FindContributorDictionary(Model().GetRootComponent());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->GetName(), orlend_ustring(u"VTA_ContributorsInfo"));
    EXPECT_EQ(dictionary->GetTagsMapWord(), 1);
    EXPECT_EQ(dictionary->GetValue(orlend_ustring(u"VersionKey")).GetType(),
              orlend::utils::tvInt32);
    EXPECT_EQ(dictionary->GetValue(orlend_ustring(u"VersionKey")).AsInt(), 1000);
    EXPECT_EQ(TextsOf(Manager().GetUserIds()), (Texts{u"u1"}));
    EXPECT_EQ(TextsOf(Manager().GetNicknames()), (Texts{u"Ann"}));
    EXPECT_EQ(Codes(), (std::vector<int32_t>{0, 3}));
}

TEST_F(ContributorTest, InconsistentArraysChangeNothing)
{
    // Two ids against three nicknames cannot be paired. The call has to refuse before it touches
    // anything, and the change count must stay at 1 as well.
    SetLists(Model().GetRootComponent(), Strings({u"a", u"b"}), Strings({u"A", u"B", u"C"}));
    Commit();
    Codes();
    EXPECT_FALSE(Manager().AddContributor(orlend_ustring(u"x"), orlend_ustring(u"X")));
    EXPECT_EQ(TextsOf(Manager().GetUserIds()), (Texts{u"a", u"b"}));
    EXPECT_EQ(TextsOf(Manager().GetNicknames()), (Texts{u"A", u"B", u"C"}));
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    EXPECT_TRUE(Codes().empty());

    // A value that is no array counts as missing: an id array alone is inconsistent.
    CComponentDefinition* chair = Definition(u"Chair");
    SetLists(chair, Strings({u"a"}), CTypedValue(int32_t(3)));
    EXPECT_FALSE(
        Manager().AddDefinitionContributor(orlend_ustring(u"x"), orlend_ustring(u"X"), chair));
    // Null shows that the refused call did not put a nickname array in place of the number.
    EXPECT_EQ(GetNicknamesOf(chair), nullptr);
}

TEST_F(ContributorTest, PassesListTheModelNewestFirstThenDefinitionsByName)
{
    SetLists(Model().GetRootComponent(), Strings({u"a", u"b"}), Strings({u"A", u"B"}));
    Texts model{u"stale"};
    Manager().GetModelContributors(&model);
    // The stored order is oldest first, so the list is turned round, and the stale entry is gone.
    EXPECT_EQ(model, (Texts{u"B", u"A"}));

    // Visited in list order, placed by name ignoring case; equal names: the later first.
    SetLists(Definition(u"table"), Strings({u"t1", u"a"}), Strings({u"T1", u"A again"}));
    SetLists(Definition(u"Bench"), Strings({u"b1"}), Strings({u"B1"}));
    SetLists(Definition(u"TABLE"), Strings({u"t2"}), Strings({u"T2"}));
    SetLists(Definition(u"Group", kDefinitionGroup), Strings({u"g"}), Strings({u"G"}));
    SetLists(Definition(u"Empty"), Strings({}), Strings({}));
    // Three definitions qualify: table, Bench and TABLE. The group and the definition with empty
    // lists are left out, here and in the passes below.
    EXPECT_EQ(Manager().GetContributorCount(), 3);

    Texts all;
    Manager().GetAllContributors(&all);
    // The model's B and A come first, then Bench, TABLE and table. User a of table is already
    // listed through the model, so "A again" is dropped: repeats are recognized by id, not by
    // nickname.
    EXPECT_EQ(all, (Texts{u"B", u"A", u"B1", u"T2", u"T1"}));
    Texts components;
    Manager().GetComponentContributors(&components);
    // Without the model's pass nobody has listed user a yet, so "A again" appears, ahead of T1
    // because it is the newer entry of table.
    EXPECT_EQ(components, (Texts{u"B1", u"T2", u"A again", u"T1"}));

    ContributedDefinitionIterator it(&Model());
    // This query already places the iterator on the first definition, so the Next further down
    // goes on to Bench. The nicknames also count from the newest, and an index past the end gives
    // an empty text.
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.GetCurrent()->GetName(), orlend_ustring(u"table"));
    EXPECT_EQ(it.GetNicknameCount(), 2);
    EXPECT_EQ(it.GetNicknameAt(0), orlend_ustring(u"A again"));
    EXPECT_EQ(it.GetNicknameAt(1), orlend_ustring(u"T1"));
    EXPECT_EQ(it.GetNicknameAt(2), orlend_ustring());
    it.Next();
    EXPECT_EQ(it.GetCurrent()->GetName(), orlend_ustring(u"Bench"));
    it.Next();
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.GetCurrent(), nullptr);
    // Going on at the end is allowed and changes nothing.
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    // A fresh iterator's first Next lands on the first qualifying definition.
    ContributedDefinitionIterator fresh(&Model());
    fresh.Next();
    EXPECT_EQ(fresh.GetCurrent()->GetName(), orlend_ustring(u"table"));
    EXPECT_TRUE(ContributedDefinitionIterator(nullptr).AtEnd());
}

TEST_F(ContributorTest, EntriesWithoutTextAreSkippedAndThePassGoesOn)
{
    // In Post the id in the middle has no text, so its nickname "Point" is dropped although that
    // one is readable. In Rail it is the nickname of s that has no text. Either half missing drops
    // the pair, and the rest of the list still follows.
    std::vector<CTypedValue> ids{
        CTypedValue(u"p"), CTypedValue(orlend::geometry::CPoint3d(1, 2, 3)), CTypedValue(u"q")};
    CTypedValue idArray;
    idArray.MakeArray(ids);
    SetLists(Definition(u"Post"), idArray, Strings({u"P", u"Point", u"Q"}));
    std::vector<CTypedValue> names{CTypedValue(u"R"), CTypedValue(orlend::geometry::CPoint3d())};
    CTypedValue nameArray;
    nameArray.MakeArray(names);
    SetLists(Definition(u"Rail"), Strings({u"r", u"s"}), nameArray);

    Texts components;
    Manager().GetComponentContributors(&components);
    EXPECT_EQ(components, (Texts{u"Q", u"P", u"R"}));
    ContributedDefinitionIterator it(&Model());
    // No query came before, so the first Next lands on Post and the second on Rail.
    it.Next();
    it.Next();
    EXPECT_EQ(it.GetNicknameAt(0), orlend_ustring(u"R"));
    EXPECT_EQ(it.GetNicknameAt(1), orlend_ustring());
}

// Code 4 is posted when the count leaves zero or comes back to it. Going from 0 to 1 posts it, 1
// to 2 and 2 to 1 do not, and 1 to 0 posts it again.
TEST_F(ContributorTest, TheChangeCountFollowsCommitsAndUndos)
{
    CUndoManager& undo = *Model().GetUndoManager();
    Commit();
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{4}));
    Commit();
    EXPECT_EQ(Manager().GetChangeCount(), 2);
    EXPECT_TRUE(Codes().empty());
    undo.Undo();
    EXPECT_TRUE(Codes().empty());
    undo.Undo();
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{4}));
    // Undoes something that was not counted as a change here: the count stays at 0 instead of
    // going below, and nothing is posted.
    undo.Undo();
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_TRUE(Codes().empty());
    undo.Redo();
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{4}));

    // The count is 1 at this point, so the model counts as changed and the name is taken.
    Manager().SetLastModifiedByIfChanged(orlend_ustring(u"me"));
    EXPECT_EQ(Manager().GetLastModifiedBy(), orlend_ustring(u"me"));
    EXPECT_EQ(Codes(), (std::vector<int32_t>{2}));
    // Disabled: nothing counts, and the gated reads are empty.
    EXPECT_TRUE(Manager().SetEnabled(false));
    Commit();
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    EXPECT_EQ(Manager().GetLastModifiedBy(), orlend_ustring());
    EXPECT_FALSE(Manager().AddContributor(orlend_ustring(u"x"), orlend_ustring(u"X")));
    EXPECT_EQ(Manager().GetContributorCount(), 0);
    EXPECT_FALSE(Manager().SetEnabled(true));
    // Reset is silent. The empty log also covers the time while the manager was disabled.
    Manager().Reset();
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_FALSE(Manager().HasLastModifiedBy());
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ContributorTest, RefreshKeepsThePropertyForAnEmptyListAndClearRemovesBoth)
{
    SetLists(Model().GetRootComponent(), Strings({u"a"}), Strings({u"A"}));
    Manager().RefreshContributorsProperty();
    EXPECT_EQ(Property(), (Texts{u"A"}));
    // An empty list does not overwrite the property, so A stays readable; only ClearContributors
    // takes it away.
    SetLists(Model().GetRootComponent(), Strings({}), Strings({}));
    Manager().RefreshContributorsProperty();
    EXPECT_EQ(Property(), (Texts{u"A"}));
    // The model's save-time update refreshes it too.
    SetLists(Model().GetRootComponent(), Strings({u"b"}), Strings({u"B"}));
    Model().UpdateModelProperties();
    EXPECT_EQ(Property(), (Texts{u"B"}));

    Manager().ClearContributors();
    EXPECT_EQ(FindContributorDictionary(Model().GetRootComponent()), nullptr);
    EXPECT_EQ(Property(), Texts{});
    // Clearing again with nothing left posts code 1 a second time, so listeners cannot take it as
    // proof that something was removed.
    Manager().ClearContributors();
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 1}));
    Manager().RemoveLastModifiedBy(true);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ContributorTest, AfterLoadOldFilesGetAnEmptyLastModifier)
{
    // Version 6 stands for an old file. It gets a last modifier that exists but is empty, which is
    // why presence and text are checked separately. Of the two codes, 4 comes from the commit and
    // 2 from setting the modifier.
    Model().GetVersionInfo().m_major = 6;
    Commit();
    Manager().ApplyAfterLoad();
    EXPECT_TRUE(Manager().HasLastModifiedBy());
    EXPECT_EQ(Manager().GetLastModifiedBy(), orlend_ustring());
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{4, 2}));
    // Puts the tags word out of order on purpose; the load with version 7 must set it back to 1
    // without posting anything.
    GetOrCreateDictionaryOf(Model().GetRootComponent())->SetTagsMapWord(0);
    Model().GetVersionInfo().m_major = 7;
    Manager().ApplyAfterLoad();
    EXPECT_EQ(FindContributorDictionary(Model().GetRootComponent())->GetTagsMapWord(), 1);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ContributorTest, DefinitionListsChangeOnlyForANewLastUser)
{
    CComponentDefinition* chair = Definition(u"Chair");
    EXPECT_TRUE(
        Manager().AddDefinitionContributor(orlend_ustring(u"a"), orlend_ustring(u"A"), chair));
    EXPECT_TRUE(
        Manager().AddDefinitionContributor(orlend_ustring(u"b"), orlend_ustring(u"B"), chair));
    // User a comes back after b and moves to the end with the new nickname. The next call finds a
    // already last, so A3 is not stored.
    EXPECT_TRUE(
        Manager().AddDefinitionContributor(orlend_ustring(u"a"), orlend_ustring(u"A2"), chair));
    EXPECT_TRUE(
        Manager().AddDefinitionContributor(orlend_ustring(u"a"), orlend_ustring(u"A3"), chair));
    EXPECT_EQ(TextsOf(GetUserIdsOf(chair)), (Texts{u"b", u"a"}));
    EXPECT_EQ(TextsOf(GetNicknamesOf(chair)), (Texts{u"B", u"A2"}));
    EXPECT_EQ(GetLastUserIdOf(chair), orlend_ustring(u"a"));
    EXPECT_EQ(GetNicknameCountOf(chair), 2);
    // Lists of a definition are its own matter: no code is posted and the model's dictionary is
    // not created.
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(FindContributorDictionary(Model().GetRootComponent()), nullptr);
    EXPECT_TRUE(Model().AddContributor(orlend_ustring(u"m"), orlend_ustring(u"M")));
}

TEST_F(ContributorTest, ClearingTheModelResetsTheManagerAndKeepsItOn)
{
    Commit();
    EXPECT_EQ(Manager().GetChangeCount(), 1);
    // Drops the commit's code, so that the empty log at the end speaks for Clear alone.
    Codes();
    Model().Clear();
    EXPECT_EQ(Manager().GetChangeCount(), 0);
    EXPECT_TRUE(Manager().IsEnabled());
    EXPECT_TRUE(Codes().empty());
}

} // namespace
} // namespace modeltest
