/*
 * Keeps class versions by name, builds one table per save version from a fixed list, and answers
 * which version of a class the file being read holds. A loaded map is made active with
 * SetActiveVersionMap; GetLoadedSchema then answers from it. Answers are cached at three levels:
 * in the class record, in a small slot array of the map, and in the map's hash table by record.
 * Any change of entries or of the active map moves a shared generation number, which outdates the
 * answers kept in the class records.
 */
#include "model/CVersionMap.h"

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/SaveVersion.h"

#include <array>
#include <atomic>
#include <memory>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CVersionMap, mfc::CObject, 0)

namespace
{
constexpr const char* kTerminator = "End-Of-Version-Map";

// The class versions of every save version, in the column order 16000, 15000, 14000, 13000,
// 8000, 7000, 6000, 5000, 4000, 3000; -1 where a save version does not know the class. This
// is the complete list of the program's persistent classes, so the tables do not depend on
// which classes happen to be linked.
struct ClassVersions
{
    const char* name;
    int32_t versions[10];
};

// A 0 is a real version and -1 means no entry at all. CTarvioModel, for example, has version 25 in
// save version 16000 and 10 in 3000, while CAttribute has no entry in 3000. The order of the rows
// does not matter, since the entries are sorted by name when they are stored.
constexpr ClassVersions kClassVersions[] = {
    {"CArcCurve", {3, 3, 2, 2, 1, 1, 1, 1, 1, 1}},
    {"CAttribute", {0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
    {"CAttributeContainer", {0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
    {"CAttributeNamed", {1, 1, 1, 1, 1, 1, 0, 0, 0, -1}},
    {"CBackgroundImage", {10, 10, 10, 10, 10, 9, 1, -1, -1, -1}},
    {"CCamera", {5, 5, 5, 5, 5, 5, 5, 4, 4, -1}},
    {"CComponent", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
    {"CComponentBehavior", {5, 5, 5, 5, 5, 5, 4, 4, 4, 3}},
    {"CComponentDefinition", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"CComponentInstance", {5, 5, 5, 4, 4, 4, 4, 4, 3, 3}},
    {"CConstructionGeometry", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CConstructionLine", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"CConstructionPoint", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CCurve", {4, 4, 4, 4, 4, 4, 4, 4, 4, 3}},
    {"CDefinitionList", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CDib", {3, 3, 3, 3, 3, 3, 3, 2, 2, 2}},
    {"CDimension", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"CDimensionLinear", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4}},
    {"CDimensionRadial", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CDimensionStyle", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CDrawingElement", {9, 9, 9, 9, 9, 9, 9, 9, 8, 8}},
    {"CEdge", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CEdgeUse", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CEntity", {3, 3, 3, 3, 3, 3, 3, 3, 3, 2}},
    {"CFace", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {"CFaceTextureCoords", {4, 4, 4, 4, 4, 4, 4, 4, 4, -1}},
    {"CFontManager", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CGroup", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CImage", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CLayer", {2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
    {"CLayerManager", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CLoop", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CMaterial", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"CMaterialManager", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CMorrelCS", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CPageList", {1, 1, 1, 1, 1, 1, 1, 1, 1, -1}},
    {"CPolyline3d", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CRelationship", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CRelationshipMap", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CRenderingOptions", {36, 36, 36, 36, 36, 35, 32, 28, 25, 22}},
    {"CSchemaFile", {1, 1, 1, -1, -1, -1, -1, -1, -1, -1}},
    {"CSchemaFilterFile", {0, 0, 0, -1, -1, -1, -1, -1, -1, -1}},
    {"CSchemaZipFile", {1, 1, 1, -1, -1, -1, -1, -1, -1, -1}},
    {"CSectionPlane", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CShadowInfo", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {"CTarvioModel", {25, 24, 24, 22, 22, 22, 18, 12, 12, 10}},
    {"CTarvioPage", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CText", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    {"CTextStyle", {5, 5, 5, 5, 5, 5, 5, 4, 4, 4}},
    {"CTexture", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4}},
    {"CThumbnail", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"CTvFont", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"CTvoStyle", {1, 1, 1, 1, 1, 1, 1, -1, -1, -1}},
    {"CTvoStyleManager", {2, 2, 2, 2, 2, 2, 2, -1, -1, -1}},
    {"CVertex", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CViewPage", {12, 12, 12, 12, 12, 11, 11, 9, 9, 6}},
    {"CWatermark", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CWatermarkManager", {2, 2, 2, 2, 2, 2, 2, -1, -1, -1}},
};

// Column of a save version in kClassVersions: the newest first.
int32_t ColumnOf(int32_t saveVersion)
{
    const int32_t index = SaveVersionIndex(saveVersion);
    // The columns run from newest to oldest, so the index is reversed: index 9 gives column 0,
    // which is 16000.
    return index < 0 ? -1 : 9 - index;
}

std::array<std::unique_ptr<CVersionMap>, 10>& Tables()
{
    static std::array<std::unique_ptr<CVersionMap>, 10> tables;
    return tables;
}

// The generation of the answers that GetLoadedSchema keeps in the class records: moved on
// whenever they may have changed. It starts at 1, so that an empty slot never matches; the
// 32 bits it has in a slot wrap only after billions of changes.
std::atomic<uint64_t> g_answerGeneration{1};

void NextAnswerGeneration()
{
    // The mask keeps the number within the 32 bits a class record has for it. After 0xFFFFFFFF the
    // sum becomes 0, which is replaced by 1 because 0 marks an empty slot.
    uint64_t next = (g_answerGeneration.load(std::memory_order_relaxed) + 1) & 0xFFFFFFFFu;
    g_answerGeneration.store(next == 0 ? 1 : next, std::memory_order_release);
}

std::unique_ptr<CVersionMap>& ActiveMap()
{
    static std::unique_ptr<CVersionMap> active;
    return active;
}

const char* CurrentName(const std::string& name)
{
    // Null means that the name is not a legacy one and is kept as read.
    if (name == "CEMorrelPage")
    {
        return "CTarvioPage";
    }
    if (name == "CEMorrelDoc")
    {
        return "CTarvioModel";
    }
    if (name == "CAnnotation")
    {
        return "CText";
    }
    return nullptr;
}
} // namespace

void CVersionMap::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        for (const auto& [name, version] : m_entries)
        {
            mfc::ArchiveWriteString(archive, utils::orlend_ustring(name));
            mfc::ArchiveWriteUInt32(archive, version);
        }
        mfc::ArchiveWriteString(archive, utils::orlend_ustring(kTerminator));
        mfc::ArchiveWriteUInt32(archive, 0);
        return;
    }
    m_entries.clear();
    // Needed even if the file's map turns out to be empty, since no SetVersion call would then
    // drop the old answers.
    ForgetRecordVersions();
    for (;;)
    {
        const utils::orlend_ustring name = mfc::ArchiveReadString(archive);
        // The version is read before the name is tested, so the 0 after the terminator is consumed
        // too and the archive stands just past the map.
        const uint32_t version = mfc::ArchiveReadUInt32(archive);
        if (name.EqualsUtf8(kTerminator))
        {
            return;
        }
        std::string utf8 = name.ToUtf8();
        // Renaming before storing puts a legacy name and its current name under one key, so
        // lookups by today's class names find either.
        if (const char* current = CurrentName(utf8))
        {
            utf8 = current;
        }
        SetVersion(utf8, version);
    }
}

void CVersionMap::SetVersion(const std::string& className, uint32_t version)
{
    m_entries[className] = version;
    // A cached 0 for a class that was absent until now would otherwise outlive its new entry.
    ForgetRecordVersions();
}

uint32_t CVersionMap::GetVersion(const mfc::CRuntimeClass* record) const
{
    if (record == nullptr)
    {
        return 0;
    }
    // Records lie a few dozen bytes apart: the top bits of their Fibonacci product spread them.
    // A record whose slot is taken goes to one of the next few; when all of those are taken it
    // replaces one of them in turn, so two classes asked for alternately, whose slots collide,
    // soon both stay instead of pushing each other out on every question.
    const size_t home =
        (reinterpret_cast<uintptr_t>(record) * 0x9E3779B97F4A7C15ull) >> (64 - kRecentSlotBits);
    // The shift leaves six bits, so the first slot is 0 to 63; the modulo wraps a probe from slot
    // 63 to slot 0.
    RecentVersion* freeSlot = nullptr;
    for (size_t probe = 0; probe < kRecentProbes; ++probe)
    {
        RecentVersion& recent = m_recent[(home + probe) % kRecentVersions];
        if (recent.record == record)
        {
            return recent.version;
        }
        if (recent.record == nullptr)
        {
            // An empty slot ends the search: slots are filled in probe order and emptied only all
            // together, so the record cannot lie further on.
            freeSlot = &recent;
            break;
        }
    }
    // The hash table still holds answers that were pushed out of the slots, so the lookup by
    // string runs once per record until the entries change. The 0 of an absent class is remembered
    // as well.
    const auto known = m_recordVersions.find(record);
    uint32_t version = 0;
    if (known != m_recordVersions.end())
    {
        version = known->second;
    }
    else
    {
        version = GetVersion(std::string(record->m_className));
        m_recordVersions.emplace(record, version);
    }
    if (freeSlot == nullptr)
    {
        // The counter is shared by all records and cycles through the offsets 0 to 3 from the
        // first slot. Its wrap at 2^32 does not disturb the cycle, as that is a multiple of 4.
        freeSlot = &m_recent[(home + m_nextVictim++ % kRecentProbes) % kRecentVersions];
    }
    *freeSlot = RecentVersion{record, version};
    return version;
}

void CVersionMap::ForgetRecordVersions()
{
    // The three cache levels must be dropped together: an answer left in any one of them would
    // hide the changed entries.
    NextAnswerGeneration();
    m_recordVersions.clear();
    for (RecentVersion& recent : m_recent)
    {
        recent = RecentVersion{};
    }
}

uint32_t CVersionMap::GetVersion(const std::string& className) const
{
    const auto found = m_entries.find(className);
    // The 0 for an absent name looks the same as a stored version 0; Contains tells them apart.
    return found == m_entries.end() ? 0 : found->second;
}

bool CVersionMap::Contains(const std::string& className) const
{
    return m_entries.find(className) != m_entries.end();
}

const CVersionMap* SaveVersionTable(int32_t saveVersion)
{
    const int32_t column = ColumnOf(saveVersion);
    if (column < 0)
    {
        return nullptr;
    }
    // The table is built once and kept, so the returned pointer stays valid until
    // ReleaseSaveVersionMaps; a later request builds a new one.
    std::unique_ptr<CVersionMap>& table = Tables()[static_cast<size_t>(column)];
    if (!table)
    {
        table = std::make_unique<CVersionMap>();
        for (const ClassVersions& row : kClassVersions)
        {
            // Unknown classes are left out rather than stored as 0, so the map written for 13000
            // does not name CSchemaFile.
            if (row.versions[column] >= 0)
            {
                table->SetVersion(row.name, static_cast<uint32_t>(row.versions[column]));
            }
        }
    }
    return table.get();
}

void WriteSaveVersionMap(int32_t saveVersion, mfc::CArchive& archive)
{
    const CVersionMap* table = SaveVersionTable(saveVersion);
    // Tested before anything is written, so a bad save version leaves the archive untouched.
    if (table == nullptr)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException);
    }
    mfc::WriteObject(archive, table);
}

CVersionMap* ArchiveReadVersionMap(mfc::CArchive& archive)
{
    // The cast checks nothing itself; the type rests on the class record passed to ReadObject.
    return static_cast<CVersionMap*>(mfc::ReadObject(archive, CVersionMap::GetThisClass()));
}

bool IsNewerVersionMap(const CVersionMap* map)
{
    if (map == nullptr)
    {
        return false;
    }
    const CVersionMap* current = SaveVersionTable(kCurrentSaveVersion);
    for (const auto& [name, version] : map->GetEntries())
    {
        // This class is not in the table, so without the skip any file naming it would count as
        // newer.
        if (name == "CCircularArc")
        {
            continue;
        }
        if (current->Contains(name))
        {
            // With CTarvioModel at 25 in the current table, a file's 25 is accepted and 26 makes
            // the map newer. One such entry is enough.
            if (version > current->GetVersion(name))
            {
                return true;
            }
        }
        else if (name != "CHiddenEntities" && name != "CExportOptions")
        {
            return true;
        }
    }
    return false;
}

void SetActiveVersionMap(CVersionMap* map)
{
    // The old map is deleted here, so pointers from GetActiveVersionMap end with it, and the
    // argument must not be the map that is already active. Null leaves no map active.
    ActiveMap().reset(map);
    NextAnswerGeneration();
}

const CVersionMap* GetActiveVersionMap()
{
    return ActiveMap().get();
}

uint32_t GetLoadedSchema(const mfc::CRuntimeClass* record)
{
    if (record == nullptr)
    {
        return 0;
    }
    // Each class's Serialize asks on every object read: the answer stays in the record until
    // the active map or any map's entries change.
    const uint64_t generation = g_answerGeneration.load(std::memory_order_acquire);
    const uint64_t cached = record->m_readCache.load(std::memory_order_relaxed);
    // The upper half holds the generation and the lower half the version: generation 5 with
    // version 3 is stored as 0x0000000500000003. The cast below keeps just the lower half.
    if ((cached >> 32) == generation)
    {
        return static_cast<uint32_t>(cached);
    }
    const CVersionMap* active = ActiveMap().get();
    const uint32_t version = active != nullptr ? active->GetVersion(record) : record->GetVersion();
    // Stored under the generation loaded before the lookup, so if the generation moved on
    // meanwhile, the answer no longer matches and is looked up again.
    record->m_readCache.store(generation << 32 | version, std::memory_order_relaxed);
    return version;
}

void ReleaseSaveVersionMaps()
{
    for (std::unique_ptr<CVersionMap>& table : Tables())
    {
        // The generation can stay as it is, because GetLoadedSchema takes its answers from the
        // active map or the class record and not from these tables.
        table.reset();
    }
}

} // namespace orlend::model
