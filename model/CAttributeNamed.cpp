/*
 * Stores typed values under text keys together with a dictionary name, and turns both into their
 * file form and back. Serialize passes the name and the keys through MapDictionaryNameForSave when
 * storing and MapDictionaryNameOnLoad when loading, so a loaded dictionary carries the current
 * names. An empty string ends the entries in the file, which is why empty keys are left out.
 * Erase, SetValue, RemoveValue, Transform and the repairs of CheckValidity call MarkChanged before
 * they alter an entry, so the mark comes while the old content is still in place.
 */
#include "model/CAttributeNamed.h"

#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <utility>

namespace orlend::model
{

// The class version is 1; Serialize takes a loaded version above 0 as the sign that the tags-map
// word follows the entries.
ORLEND_IMPLEMENT_SERIAL(CAttributeNamed, CAttribute, mfc::kSchemaVersionable | 1)

namespace
{
// The save version whose files keep the "Location" dictionary names; every other writes the
// names older readers know.
constexpr int32_t kLocationNamesSaveVersion = 16000;

struct NamePair
{
    const char* current;
    const char* stored;
};
// Read in both directions, so a pair added here changes saving and loading together.
constexpr NamePair kNamePairs[] = {
    {"Location Snapshot", "Terravex Snapshot"},
    {"Location Terrain", "Terravex Terrain"},
};

// A key holding no character but spaces and tabs, the empty key included.
bool IsBlankKey(const utils::orlend_ustring& key)
{
    return key.find_first_not_of(u" \t") == utils::orlend_ustring::npos;
}

bool IsValidTagsMapWord(int32_t word)
{
    return word == 0 || word == 1;
}
} // namespace

CAttributeNamed::CAttributeNamed(const utils::orlend_ustring& name) : m_name(name) {}

CAttributeNamed::CAttributeNamed(const CAttributeNamed& other)
    : CAttribute(other), m_name(other.m_name), m_dictionary(other.m_dictionary),
      m_tagsMapWord(other.m_tagsMapWord)
{
}

void CAttributeNamed::Serialize(mfc::CArchive& archive)
{
    CAttribute::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t saveVersion = GetSaveVersion();
        if (!IsSaveVersion4000OrLater(saveVersion))
        {
            return;
        }
        mfc::ArchiveWriteString(archive, MapDictionaryNameForSave(saveVersion, m_name));
        for (const auto& [key, value] : m_dictionary)
        {
            // An empty key would end the entries when read back, and the value after it would
            // be read as whatever follows the dictionary.
            if (key.empty())
            {
                continue;
            }
            mfc::ArchiveWriteString(archive, MapDictionaryNameForSave(saveVersion, key));
            mfc::ArchiveWriteTypedValue(archive, value);
        }
        mfc::ArchiveWriteString(archive, utils::orlend_ustring());
        if (IsSaveVersion7000OrLater(saveVersion))
        {
            mfc::ArchiveWriteInt32(archive, m_tagsMapWord);
        }
        return;
    }

    const uint32_t version = GetLoadedSchema(GetThisClass());
    m_name = MapDictionaryNameOnLoad(mfc::ArchiveReadString(archive));
    m_dictionary.clear();
    // Every entry takes bytes of the file, so the entries cannot outgrow the data.
    for (;;)
    {
        const utils::orlend_ustring key = mfc::ArchiveReadString(archive);
        if (key.empty())
        {
            break;
        }
        utils::CTypedValue value;
        mfc::ArchiveReadTypedValue(archive, value);
        // Two stored keys can meet in one current key: if a file holds both "Location Terrain" and
        // "Terravex Terrain", the entry read last replaces the other.
        m_dictionary.insert_or_assign(MapDictionaryNameOnLoad(key), std::move(value));
    }
    // A version 0 record gets 0 instead of keeping the word the object had before.
    m_tagsMapWord = version > 0 ? mfc::ArchiveReadInt32(archive) : 0;
}

void CAttributeNamed::Erase()
{
    MarkChanged(true);
    m_dictionary.clear();
    CAttribute::Erase();
}

void CAttributeNamed::Transform(const geometry::CTransformation& transformation)
{
    bool marked = false;
    for (auto& [key, value] : m_dictionary)
    {
        if (!value.ContainsGeometry())
        {
            continue;
        }
        // The mark is set once, before the first value that holds geometry is moved; a dictionary
        // without geometry is not marked at all.
        if (!marked)
        {
            MarkChanged(true);
            marked = true;
        }
        value.Transform(transformation);
    }
}

CEntity* CAttributeNamed::Clone() const
{
    auto* copy = new CAttributeNamed(*this);
    // The copy constructor starts the count at 0, so the number is carried over by hand.
    copy->m_referenceCount = m_referenceCount;
    return copy;
}

void CAttributeNamed::Swap(CEntity* other)
{
    auto* dictionary = DynamicDownCast<CAttributeNamed>(other);
    if (dictionary == nullptr)
    {
        return;
    }
    CAttribute::Swap(other);
    std::swap(m_name, dictionary->m_name);
    std::swap(m_dictionary, dictionary->m_dictionary);
}

// CAttributeContainer::Serialize asks this before writing. At save version 6000 a dictionary named
// "Dynamic_Attributes" is left out, at 7000 it is written.
bool CAttributeNamed::IsWritten() const
{
    return IsSaveVersion7000OrLater(GetSaveVersion()) ||
           m_name.CompareNoCase(utils::orlend_ustring("dynamic_attributes")) != 0;
}

bool CAttributeNamed::HasName(const utils::orlend_ustring& name) const
{
    // Case counts here, unlike in IsWritten.
    return m_name == name;
}

utils::CTypedValue CAttributeNamed::GetValue(const utils::orlend_ustring& key) const
{
    const auto found = m_dictionary.find(key);
    // A caller cannot tell an absent key from a stored empty value by the answer.
    return found != m_dictionary.end() ? found->second : utils::CTypedValue();
}

void CAttributeNamed::SetValue(const utils::orlend_ustring& key, const utils::CTypedValue& value)
{
    // The change is marked even when the new value equals the old one.
    MarkChanged(true);
    m_dictionary.insert_or_assign(key, value);
}

utils::CTypedValue CAttributeNamed::RemoveValue(const utils::orlend_ustring& key)
{
    const auto found = m_dictionary.find(key);
    if (found == m_dictionary.end())
    {
        return utils::CTypedValue();
    }
    // Marked before the value is moved out, so the entry is still whole at that moment; an absent
    // key has already returned without a mark.
    MarkChanged(true);
    utils::CTypedValue value = std::move(found->second);
    m_dictionary.erase(found);
    return value;
}

int32_t CAttributeNamed::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CAttributeNamed", results,
                                       [&] { return CAttribute::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            int32_t result = kValid;
            // The loop advances by hand because erase invalidates the iterator of the removed
            // entry and answers the next one.
            for (auto entry = m_dictionary.begin(); entry != m_dictionary.end();)
            {
                if (IsBlankKey(entry->first))
                {
                    AppendLocalizedValidityMessage(
                        "The key (%s) in named attribute %s (%s) is not valid.\n",
                        entry->first.c_str(), m_name.c_str(), description.c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        entry = m_dictionary.erase(entry);
                        continue;
                    }
                    // An unrepaired blank key does not end the entry's check: its value is tested
                    // too, so one entry can give two messages.
                    result = kProblemsLeft;
                }
                if (!entry->second.IsValid())
                {
                    AppendLocalizedValidityMessage(
                        "The value for key (%s) in named attribute %s (%s) is not valid.\n",
                        entry->first.c_str(), m_name.c_str(), description.c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        entry = m_dictionary.erase(entry);
                        continue;
                    }
                    result = kProblemsLeft;
                }
                ++entry;
            }
            if (!IsValidTagsMapWord(m_tagsMapWord))
            {
                AppendLocalizedValidityMessage("The tags map for %s is not valid.\n",
                                               description.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    // A word outside 0 and 1, such as 5, is set to 1, the same word
                    // GetOrCreateDictionaryOf gives a new contributor dictionary.
                    m_tagsMapWord = 1;
                }
                else
                {
                    result = kProblemsLeft;
                }
            }
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

CAttributeNamed* ArchiveReadAttributeNamed(mfc::CArchive& archive)
{
    return static_cast<CAttributeNamed*>(mfc::ReadObject(archive, CAttributeNamed::GetThisClass()));
}

utils::orlend_ustring MapDictionaryNameForSave(int32_t saveVersion,
                                               const utils::orlend_ustring& text)
{
    // At 16000 "Location Terrain" is written as it stands, at 15000 and at 17000 as "Terravex
    // Terrain". The comparison is exact, so "location terrain" is not mapped.
    if (saveVersion != kLocationNamesSaveVersion)
    {
        for (const NamePair& pair : kNamePairs)
        {
            if (text == utils::orlend_ustring(pair.current))
            {
                return utils::orlend_ustring(pair.stored);
            }
        }
    }
    return text;
}

utils::orlend_ustring MapDictionaryNameOnLoad(const utils::orlend_ustring& text)
{
    // Needs no save version: a file with the current names passes through unchanged.
    for (const NamePair& pair : kNamePairs)
    {
        if (text == utils::orlend_ustring(pair.stored))
        {
            return utils::orlend_ustring(pair.current);
        }
    }
    return text;
}

} // namespace orlend::model
