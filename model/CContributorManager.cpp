// The contributor lists of the model and of its definitions, the last modifier and the
// change count.

#include "model/CContributorManager.h"

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"

#include <algorithm>
#include <set>

namespace orlend::model
{

namespace
{
using utils::CTypedValue;
using utils::orlend_ustring;

// The dictionary is found again by this name and its lists by these keys, and they are saved with
// it, so changing one would hide the data of existing files.
const char16_t kDictionaryName[] = u"VTA_ContributorsInfo";
const char16_t kUserIdsKey[] = u"UserIdsKey";
const char16_t kNicknamesKey[] = u"NicknamesKey";
const char16_t kLastModifiedByKey[] = u"LastModifiedByKey";
// A key of the model's property dictionary, not of the contributor dictionary; it holds a copy of
// the nickname array.
const char16_t kContributors[] = u"Contributors";
constexpr int32_t kDictionaryVersion = 1000;

// An array value of the dictionary, empty when the key is missing or holds no array; the
// copy keeps the payload alive.
CTypedValue ArrayValue(const CAttributeNamed* dictionary, const char16_t* key)
{
    if (dictionary == nullptr)
    {
        return {};
    }
    CTypedValue value = dictionary->GetValue(orlend_ustring(key));
    return value.GetType() == utils::tvArray ? value : CTypedValue();
}

const std::vector<CTypedValue>& Items(const CTypedValue& array)
{
    // One shared empty list stands in for no array, so callers can loop without a null test.
    // Otherwise the reference points into the payload of the argument, which must stay alive while
    // it is used.
    static const std::vector<CTypedValue> none;
    const ContributorArray* items = array.PeekArray();
    return items != nullptr ? items->m_items : none;
}

ContributorArray* Shared(const CTypedValue& array)
{
    return array.IsEmpty() ? nullptr : array.AsArray();
}

bool IsString(const CTypedValue& value)
{
    return value.GetType() == utils::tvString;
}

// The text of an entry; false for an entry without a text form, which is skipped.
bool TextOf(const CTypedValue& value, orlend_ustring& text)
{
    // AsString throws for a value it cannot turn into text. A value of another type that does
    // convert passes here, while IsString would turn it down.
    try
    {
        text = value.AsString();
        return true;
    }
    catch (const utils::CConversionError&)
    {
        return false;
    }
}

orlend_ustring LastUserIdIn(const CAttributeNamed* dictionary)
{
    const std::vector<CTypedValue>& ids = Items(ArrayValue(dictionary, kUserIdsKey));
    // StoreContributor puts the latest user last, so the back of the list is the answer; an entry
    // that is no string counts as none.
    return !ids.empty() && IsString(ids.back()) ? ids.back().AsString() : orlend_ustring();
}

// Moves the user to the end of the entity's lists; false when they are inconsistent. Without
// a change (the user is already the last one) nothing is written.
bool StoreContributor(CEntity* entity, const orlend_ustring& userId, const orlend_ustring& nickname,
                      CTypedValue* storedNicknames)
{
    const CAttributeNamed* dictionary = FindContributorDictionary(entity);
    const CTypedValue idsValue = ArrayValue(dictionary, kUserIdsKey);
    const CTypedValue namesValue = ArrayValue(dictionary, kNicknamesKey);
    const std::vector<CTypedValue>& ids = Items(idsValue);
    const std::vector<CTypedValue>& names = Items(namesValue);
    // The two arrays are parallel: ids[i] belongs to names[i]. With different lengths the pairs
    // cannot be told, so the lists are left as they are.
    if (ids.size() != names.size())
    {
        return false;
    }
    std::vector<CTypedValue> newIds;
    std::vector<CTypedValue> newNames;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // The user's old entry is dropped here and added again below: ids A, B, C become B, C, A
        // when A is stored, and A gets the new nickname. Ids that are no strings disappear with
        // their names.
        if (IsString(ids[i]) && ids[i].AsString() != userId)
        {
            newIds.push_back(ids[i]);
            newNames.push_back(names[i]);
        }
    }
    newIds.emplace_back(userId);
    newNames.emplace_back(nickname);
    // Comes after the length test, so a refusal adds no dictionary. The callers compare with the
    // last user beforehand; from here on the lists are written in any case.
    CAttributeNamed* target = GetOrCreateDictionaryOf(entity);
    CTypedValue idArray;
    idArray.MakeArray(newIds);
    CTypedValue nameArray;
    nameArray.MakeArray(newNames);
    target->SetValue(orlend_ustring(kUserIdsKey), idArray);
    target->SetValue(orlend_ustring(kNicknamesKey), nameArray);
    if (storedNicknames != nullptr)
    {
        *storedNicknames = nameArray;
    }
    return true;
}

// The working record of the two collecting passes.
struct ContributorCollector
{
    CTarvioModel* model;
    // The user ids already put out; ModelPass fills it and ComponentPass tests it, so the order of
    // the passes matters.
    std::set<orlend_ustring> listed;
    std::vector<orlend_ustring>& output;

    // The model's contributors, newest first.
    void ModelPass(const CAttributeNamed* dictionary)
    {
        const CTypedValue namesValue = ArrayValue(dictionary, kNicknamesKey);
        const CTypedValue idsValue = ArrayValue(dictionary, kUserIdsKey);
        const std::vector<CTypedValue>& names = Items(namesValue);
        const std::vector<CTypedValue>& ids = Items(idsValue);
        // Counts down from the shorter length, so an entry without a partner is left out: with 3
        // names and 2 ids the pairs 1 and 0 are read.
        for (size_t i = std::min(names.size(), ids.size()); i-- > 0;)
        {
            if (IsString(names[i]) && IsString(ids[i]))
            {
                output.push_back(names[i].AsString());
                listed.insert(ids[i].AsString());
            }
        }
    }

    // The definitions' contributors, definitions by name and each user once.
    void ComponentPass()
    {
        std::vector<CComponentDefinition*> ordered;
        for (ContributedDefinitionIterator it(model); !it.AtEnd(); it.Next())
        {
            CComponentDefinition* definition = it.GetCurrent();
            // Inserts before the first placed definition whose name, ignoring case, is not
            // smaller. Of two equal names the one met later therefore comes first.
            auto place =
                std::find_if(ordered.begin(), ordered.end(),
                             [definition](const CComponentDefinition* placed) {
                                 return placed->GetName().CompareNoCase(definition->GetName()) >= 0;
                             });
            ordered.insert(place, definition);
        }
        for (CComponentDefinition* definition : ordered)
        {
            const CAttributeNamed* dictionary = FindContributorDictionary(definition);
            const CTypedValue namesValue = ArrayValue(dictionary, kNicknamesKey);
            const CTypedValue idsValue = ArrayValue(dictionary, kUserIdsKey);
            const std::vector<CTypedValue>& names = Items(namesValue);
            const std::vector<CTypedValue>& ids = Items(idsValue);
            for (size_t i = std::min(names.size(), ids.size()); i-- > 0;)
            {
                orlend_ustring id;
                orlend_ustring name;
                // The id is recorded after its name has proved to have a text form, so a user
                // skipped here for an unusable name can still be listed from another entry.
                if (TextOf(ids[i], id) && listed.count(id) == 0 && TextOf(names[i], name))
                {
                    output.push_back(name);
                    listed.insert(id);
                }
            }
        }
    }
};
} // namespace

CAttributeNamed* FindContributorDictionary(const CEntity* entity)
{
    return entity != nullptr ? dynamic_cast<CAttributeNamed*>(entity->FindAttribute(
                                   etAttributeNamed, orlend_ustring(kDictionaryName)))
                             : nullptr;
}

CAttributeNamed* GetOrCreateDictionaryOf(CEntity* entity)
{
    if (entity == nullptr)
    {
        return nullptr;
    }
    if (CAttributeNamed* existing = FindContributorDictionary(entity))
    {
        return existing;
    }
    // The word and the version are set before the dictionary is attached. AddAttribute then hands
    // it to the entity, so the returned pointer is not the caller's to delete.
    auto* dictionary = new CAttributeNamed(orlend_ustring(kDictionaryName));
    dictionary->SetTagsMapWord(1);
    dictionary->SetValue(orlend_ustring(u"VersionKey"), CTypedValue(kDictionaryVersion));
    entity->AddAttribute(dictionary);
    return dictionary;
}

ContributorArray* GetUserIdsOf(const CEntity* entity)
{
    return Shared(ArrayValue(FindContributorDictionary(entity), kUserIdsKey));
}

ContributorArray* GetNicknamesOf(const CEntity* entity)
{
    return Shared(ArrayValue(FindContributorDictionary(entity), kNicknamesKey));
}

int32_t GetNicknameCountOf(const CEntity* entity)
{
    return static_cast<int32_t>(
        Items(ArrayValue(FindContributorDictionary(entity), kNicknamesKey)).size());
}

orlend_ustring GetLastUserIdOf(const CEntity* entity)
{
    return LastUserIdIn(FindContributorDictionary(entity));
}

CContributorManager::CContributorManager(CTarvioModel* model) : m_model(model)
{
    // Reset goes through m_model, which the initializer has already set; a last modifier kept in
    // the model's dictionary is removed on construction.
    Reset();
}

CContributorManager::~CContributorManager()
{
    m_model = nullptr;
    m_enabled = false;
}

bool CContributorManager::SetEnabled(bool enabled)
{
    const bool previous = m_enabled;
    m_enabled = enabled;
    return previous;
}

CEntity* CContributorManager::FindRoot() const
{
    return m_model != nullptr ? m_model->FindRootComponent() : nullptr;
}

CAttributeNamed* CContributorManager::FindDictionary() const
{
    return FindContributorDictionary(FindRoot());
}

void CContributorManager::Post(int32_t code)
{
    // The data is a local, so a receiver must not keep its address beyond its lifetime. Codes in
    // this class: 0 contributor stored, 1 contributors cleared, 2 last modifier set, 3 last
    // modifier removed, 4 change count left or reached 0.
    ContributorNotificationData data{code, this};
    ::GetNotificationCenter().PostNotification(notifications::kContributorNotification, &data);
}

void CContributorManager::Reset()
{
    m_changeCount = 0;
    if (CAttributeNamed* dictionary = FindDictionary())
    {
        dictionary->RemoveValue(orlend_ustring(kLastModifiedByKey));
    }
}

void CContributorManager::OnOperationEnd(int32_t kind, int32_t, int32_t)
{
    if (!m_enabled)
    {
        return;
    }
    const int32_t before = m_changeCount;
    if (kind == 0 || kind == 3)
    {
        ++m_changeCount;
    }
    else if (kind == 2 && m_changeCount > 0)
    {
        --m_changeCount;
    }
    // Compares the zero states, not the counts. From 0, the kinds 0, 0, 2, 2 give 1, 2, 1, 0, and
    // code 4 goes out after the first and the last.
    if ((before == 0) != (m_changeCount == 0))
    {
        Post(4);
    }
}

void CContributorManager::RefreshContributorsProperty()
{
    if (!m_enabled || m_model == nullptr)
    {
        return;
    }
    const CTypedValue nicknames = ArrayValue(FindDictionary(), kNicknamesKey);
    CAttributeNamed* properties = m_model->FindModelProperties();
    // An empty nickname list does not overwrite the property, which then keeps what it had.
    if (!Items(nicknames).empty() && properties != nullptr)
    {
        properties->SetValue(orlend_ustring(kContributors), nicknames);
    }
}

ContributorArray* CContributorManager::GetUserIds() const
{
    return GetUserIdsOf(FindRoot());
}

ContributorArray* CContributorManager::GetNicknames() const
{
    return GetNicknamesOf(FindRoot());
}

// Appends in stored order, oldest first, and does not depend on the enabled flag;
// GetModelContributors clears its list and goes the other way.
void CContributorManager::GetAuthorNames(std::vector<orlend_ustring>& names) const
{
    const CTypedValue nicknames = ArrayValue(FindDictionary(), kNicknamesKey);
    for (const CTypedValue& entry : Items(nicknames))
    {
        orlend_ustring text;
        if (TextOf(entry, text))
        {
            names.push_back(text);
        }
    }
}

int32_t CContributorManager::GetUserIdCount() const
{
    return static_cast<int32_t>(Items(ArrayValue(FindDictionary(), kUserIdsKey)).size());
}

orlend_ustring CContributorManager::GetLastUserId() const
{
    return m_enabled ? LastUserIdIn(FindDictionary()) : orlend_ustring();
}

orlend_ustring CContributorManager::GetLastModifiedBy() const
{
    const CAttributeNamed* dictionary = m_enabled ? FindDictionary() : nullptr;
    if (dictionary == nullptr)
    {
        return {};
    }
    const CTypedValue value = dictionary->GetValue(orlend_ustring(kLastModifiedByKey));
    return IsString(value) ? value.AsString() : orlend_ustring();
}

// Tells a stored empty text from no entry, which GetLastModifiedBy answers alike; ApplyAfterLoad
// can store such an empty text.
bool CContributorManager::HasLastModifiedBy() const
{
    const CAttributeNamed* dictionary = m_enabled ? FindDictionary() : nullptr;
    return dictionary != nullptr &&
           IsString(dictionary->GetValue(orlend_ustring(kLastModifiedByKey)));
}

void CContributorManager::GetModelContributors(std::vector<orlend_ustring>* nicknames) const
{
    // A disabled manager returns before the clear, so the caller's list keeps its old content.
    if (nicknames == nullptr || !m_enabled || m_model == nullptr)
    {
        return;
    }
    nicknames->clear();
    ContributorCollector{m_model, {}, *nicknames}.ModelPass(FindDictionary());
}

void CContributorManager::GetAllContributors(std::vector<orlend_ustring>* nicknames) const
{
    if (nicknames == nullptr || !m_enabled || m_model == nullptr)
    {
        return;
    }
    nicknames->clear();
    // One collector serves both passes, so a user listed for the model is not repeated for a
    // definition.
    ContributorCollector collector{m_model, {}, *nicknames};
    collector.ModelPass(FindDictionary());
    collector.ComponentPass();
}

void CContributorManager::GetComponentContributors(std::vector<orlend_ustring>* nicknames) const
{
    if (nicknames == nullptr || !m_enabled || m_model == nullptr)
    {
        return;
    }
    nicknames->clear();
    ContributorCollector{m_model, {}, *nicknames}.ComponentPass();
}

int32_t CContributorManager::GetContributorCount() const
{
    if (!m_enabled || m_model == nullptr)
    {
        return 0;
    }
    // Counts component definitions with at least one nickname, not persons: two definitions by the
    // same user give 2.
    int32_t count = 0;
    ContributedDefinitionIterator it(m_model);
    while (!it.AtEnd())
    {
        it.Next();
        ++count;
    }
    return count;
}

CAttributeNamed* CContributorManager::GetOrCreateDictionary()
{
    return m_model != nullptr ? GetOrCreateDictionaryOf(m_model->GetRootComponent()) : nullptr;
}

bool CContributorManager::AddContributor(const orlend_ustring& userId,
                                         const orlend_ustring& nickname)
{
    if (!m_enabled || m_model == nullptr)
    {
        return false;
    }
    // When the user is already last, the lists, the property and code 0 are skipped, so the stored
    // nickname stays. An empty id on a model without contributors also equals the last id and
    // stores nothing, yet the answer is true.
    if (userId != GetLastUserId())
    {
        CTypedValue nicknames;
        if (!StoreContributor(m_model->GetRootComponent(), userId, nickname, &nicknames))
        {
            return false;
        }
        if (CAttributeNamed* properties = m_model->FindModelProperties())
        {
            properties->SetValue(orlend_ustring(kContributors), nicknames);
        }
        Post(0);
    }
    // Refused lists have returned above and keep the count and the last modifier. The count drops
    // to 0 here without code 4.
    m_changeCount = 0;
    RemoveLastModifiedBy(true);
    return true;
}

bool CContributorManager::AddDefinitionContributor(const orlend_ustring& userId,
                                                   const orlend_ustring& nickname,
                                                   CComponentDefinition* definition)
{
    if (!m_enabled || definition == nullptr)
    {
        return false;
    }
    // No model property is written and no notification is posted for a definition.
    return userId == GetLastUserIdOf(definition) ||
           StoreContributor(definition, userId, nickname, nullptr);
}

void CContributorManager::SetLastModifiedBy(const orlend_ustring& userId)
{
    CAttributeNamed* dictionary = m_enabled ? GetOrCreateDictionary() : nullptr;
    if (dictionary == nullptr)
    {
        return;
    }
    dictionary->SetValue(orlend_ustring(kLastModifiedByKey), CTypedValue(userId));
    Post(2);
}

void CContributorManager::SetLastModifiedByIfChanged(const orlend_ustring& userId)
{
    if (m_changeCount > 0)
    {
        SetLastModifiedBy(userId);
    }
}

void CContributorManager::RemoveLastModifiedBy(bool notify)
{
    CAttributeNamed* dictionary = FindDictionary();
    if (dictionary == nullptr)
    {
        return;
    }
    // The value goes even when the manager is disabled; that flag holds back the notification.
    // Code 3 is posted even if no value was stored.
    dictionary->RemoveValue(orlend_ustring(kLastModifiedByKey));
    if (m_enabled && notify)
    {
        Post(3);
    }
}

void CContributorManager::ClearContributors()
{
    if (!m_enabled || m_model == nullptr)
    {
        return;
    }
    if (CAttributeNamed* dictionary = FindDictionary())
    {
        // RemoveDictionary can leave the dictionary erased, so the pointer must not be used after
        // this. The last modifier goes with it, while the lists of definitions stay.
        m_model->FindRootComponent()->GetAttributeContainer()->RemoveDictionary(dictionary);
    }
    if (CAttributeNamed* properties = m_model->FindModelProperties())
    {
        properties->RemoveValue(orlend_ustring(kContributors));
    }
    Post(1);
}

void CContributorManager::ApplyAfterLoad()
{
    if (m_model == nullptr)
    {
        return;
    }
    // For a major version below 7 an empty last modifier is stored, which creates the dictionary
    // if there is none and posts code 2. On a disabled manager SetLastModifiedBy returns without
    // storing.
    if (m_model->GetVersionInfo().m_major < 7 && GetLastModifiedBy().empty())
    {
        SetLastModifiedBy(orlend_ustring());
    }
    if (CAttributeNamed* dictionary = FindDictionary())
    {
        // A dictionary read from a version 0 record comes in with the word 0.
        dictionary->SetTagsMapWord(1);
    }
    m_changeCount = 0;
}

ContributedDefinitionIterator::ContributedDefinitionIterator(CTarvioModel* model)
{
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    m_definitions = root != nullptr ? root->GetDefinitionList() : nullptr;
}

int32_t ContributedDefinitionIterator::Find(int32_t start) const
{
    if (m_definitions == nullptr || start < 0 || start >= m_definitions->GetCount())
    {
        return kAtEnd;
    }
    for (int32_t i = start; i < m_definitions->GetCount(); ++i)
    {
        auto* definition = dynamic_cast<CComponentDefinition*>(m_definitions->GetAt(i));
        if (definition != nullptr && definition->GetKind() == kDefinitionComponent &&
            GetNicknameCountOf(definition) > 0)
        {
            return i;
        }
    }
    return kAtEnd;
}

void ContributedDefinitionIterator::Start()
{
    if (m_position == kNotStarted)
    {
        m_position = Find(0);
    }
}

bool ContributedDefinitionIterator::AtEnd()
{
    Start();
    return m_position == kAtEnd;
}

CComponentDefinition* ContributedDefinitionIterator::GetCurrent()
{
    Start();
    // m_position is an index into the live definition list, so the list must not gain or lose
    // entries during the iteration.
    return m_position == kAtEnd
               ? nullptr
               : dynamic_cast<CComponentDefinition*>(m_definitions->GetAt(m_position));
}

int32_t ContributedDefinitionIterator::GetNicknameCount()
{
    return GetNicknameCountOf(GetCurrent());
}

orlend_ustring ContributedDefinitionIterator::GetNicknameAt(int32_t index)
{
    // The names are cached for the current definition, newest first and without entries that have
    // no text form, so fewer indexes may be usable than GetNicknameCount answers.
    if (m_nicknames.empty())
    {
        const CTypedValue names =
            ArrayValue(FindContributorDictionary(GetCurrent()), kNicknamesKey);
        const std::vector<CTypedValue>& items = Items(names);
        for (auto it = items.rbegin(); it != items.rend(); ++it)
        {
            orlend_ustring text;
            if (TextOf(*it, text))
            {
                m_nicknames.push_back(text);
            }
        }
    }
    return index >= 0 && index < static_cast<int32_t>(m_nicknames.size())
               ? m_nicknames[static_cast<size_t>(index)]
               : orlend_ustring();
}

void ContributedDefinitionIterator::Next()
{
    // On a fresh iterator Next goes to the first definition, not the second; after AtEnd or
    // GetCurrent has started it, Next goes on to the following one.
    if (m_position == kNotStarted)
    {
        m_position = Find(0);
    }
    else if (m_position != kAtEnd)
    {
        m_position = Find(m_position + 1);
    }
    // Without this GetNicknameAt would go on answering the names of the definition just left.
    m_nicknames.clear();
}

} // namespace orlend::model
