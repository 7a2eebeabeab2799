#pragma once

// Who has worked on a model: the contributor lists kept in the "VTA_ContributorsInfo"
// dictionary of the root component (the model's list) or of a component definition (the
// people who made that component), the user who last changed the model, and the count of
// undo operations since the last reset. Changes are told with "ContributorNotification".

#include "foundation/orlend_ustring.h"
#include "kernel/CDBListener.h"
#include "kernel/CObject.h"
#include "kernel/CTypedValue.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CAttributeNamed;
class CComponentDefinition;
class CDefinitionList;
class CEntity;
class CTarvioModel;
class CContributorManager;

using ContributorArray = utils::CTypedValue::Array;

// The data of "ContributorNotification" (owned by the poster): 0 the lists were rewritten,
// 1 the model's dictionary was removed, 2 the last modifier was set, 3 it was removed, 4 the
// change count went from 0 to above 0 or back.
struct ContributorNotificationData
{
    int32_t code;
    CContributorManager* manager;
};

// The contributor dictionary of an entity, null when it has none.
CAttributeNamed* FindContributorDictionary(const CEntity* entity);
// The dictionary, made with tags-map word 1 and "VersionKey" 1000 when missing; null entity:
// null.
CAttributeNamed* GetOrCreateDictionaryOf(CEntity* entity);
// The user-id and nickname arrays of an entity's dictionary with one reference for the
// caller, null when missing or not arrays.
ContributorArray* GetUserIdsOf(const CEntity* entity);
ContributorArray* GetNicknamesOf(const CEntity* entity);
int32_t GetNicknameCountOf(const CEntity* entity);
// The last user id of the entity's list when it is a string, else empty.
utils::orlend_ustring GetLastUserIdOf(const CEntity* entity);

class CContributorManager : public mfc::CObject, public CDBListener
{
public:
    // Enabled, then Reset.
    explicit CContributorManager(CTarvioModel* model);
    CContributorManager(const CContributorManager&) = delete;
    CContributorManager& operator=(const CContributorManager&) = delete;
    ~CContributorManager() override;

    CTarvioModel* GetModel() const { return m_model; }
    // Answers the previous value.
    bool SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    int32_t GetChangeCount() const { return m_changeCount; }
    // Change count 0 and the last modifier removed, both without notification.
    void Reset();
    // Commits and redos count up, undos down (never below 0); posts 4 when the count leaves
    // or comes back to 0.
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    // Copies a non-empty nickname array into "Contributors" of "ModelProperties".
    void RefreshContributorsProperty();

    // Reading; none of these makes a dictionary.
    ContributorArray* GetUserIds() const;
    ContributorArray* GetNicknames() const;
    int32_t GetUserIdCount() const;
    utils::orlend_ustring GetLastUserId() const;
    utils::orlend_ustring GetLastModifiedBy() const;
    bool HasLastModifiedBy() const;
    // The model's contributors newest first; all adds the definitions' in name order; the
    // component form only those. The output is left alone when disabled or without model.
    void GetModelContributors(std::vector<utils::orlend_ustring>* nicknames) const;
    void GetAllContributors(std::vector<utils::orlend_ustring>* nicknames) const;
    void GetComponentContributors(std::vector<utils::orlend_ustring>* nicknames) const;
    // The number of definitions that carry contributors.
    int32_t GetContributorCount() const;
    // Appends the model's author names (its nicknames) in their stored order; entries
    // without a text form are skipped, and a model without contributor data adds nothing.
    void GetAuthorNames(std::vector<utils::orlend_ustring>& names) const;

    // Editing.
    CAttributeNamed* GetOrCreateDictionary();
    // Moves the user to the end (newest) of the model's list; false when disabled or when
    // the arrays are inconsistent. Resets the change count and removes the last modifier.
    bool AddContributor(const utils::orlend_ustring& userId, const utils::orlend_ustring& nickname);
    bool AddDefinitionContributor(const utils::orlend_ustring& userId,
                                  const utils::orlend_ustring& nickname,
                                  CComponentDefinition* definition);
    void SetLastModifiedBy(const utils::orlend_ustring& userId);
    void SetLastModifiedByIfChanged(const utils::orlend_ustring& userId);
    void RemoveLastModifiedBy(bool notify);
    void ClearContributors();
    // After a read: files before version 7 get an empty last modifier; tags-map word 1;
    // change count 0.
    void ApplyAfterLoad();

private:
    // The model's root component, null without model or root.
    CEntity* FindRoot() const;
    CAttributeNamed* FindDictionary() const;
    void Post(int32_t code);

    CTarvioModel* m_model;
    bool m_enabled = true;
    int32_t m_changeCount = 0;
};

// Walks the root's definitions that are ordinary components with at least one nickname.
class ContributedDefinitionIterator
{
public:
    explicit ContributedDefinitionIterator(CTarvioModel* model);

    bool AtEnd();
    CComponentDefinition* GetCurrent();
    int32_t GetNicknameCount();
    // The current definition's nicknames last first (entries without a text form left
    // out); empty text out of range.
    utils::orlend_ustring GetNicknameAt(int32_t index);
    void Next();

private:
    static constexpr int32_t kNotStarted = -2;
    static constexpr int32_t kAtEnd = -1;
    int32_t Find(int32_t start) const;
    void Start();

    CDefinitionList* m_definitions = nullptr;
    int32_t m_position = kNotStarted;
    std::vector<utils::orlend_ustring> m_nicknames;
};

} // namespace orlend::model
