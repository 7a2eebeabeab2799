#pragma once

// The per-class version map of a model file. A writer stores the table of class versions of
// its save version; a reader loads the file's map, refuses a file that names a class in a
// version newer than the program knows, and keeps the map active while the model is read so
// that every class's Serialize can ask for the version it reads (GetLoadedSchema).
//
// File form: (archive string name, uint32 version) per entry in ascending byte order of the
// names, ended by the string "End-Of-Version-Map" and the uint32 0.

#include "kernel/CObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace orlend::model
{

class CVersionMap : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CVersionMap)

public:
    // Names are compared as unsigned bytes (std::string's order), a prefix before its
    // extensions.
    using Entries = std::map<std::string, uint32_t>;

    // Loading empties the map first, replaces legacy names ("CEMorrelPage", "CEMorrelDoc",
    // "CAnnotation") by their current ones, and keeps the version read last for a name that
    // occurs twice. A map without its terminator fails with cause 3 from the archive.
    void Serialize(mfc::CArchive& archive) override;

    void SetVersion(const std::string& className, uint32_t version);
    // The version stored under the class's name; 0 when the name is absent.
    uint32_t GetVersion(const mfc::CRuntimeClass* record) const;
    uint32_t GetVersion(const std::string& className) const;
    bool Contains(const std::string& className) const;

    const Entries& GetEntries() const { return m_entries; }

private:
    Entries m_entries;
    // The versions already looked up by class record: a file's read asks for the same few
    // classes several times per object. Emptied whenever the entries change. In front of it,
    // the last answers by the record's address, which serve nearly every question.
    mutable std::unordered_map<const mfc::CRuntimeClass*, uint32_t> m_recordVersions;
    struct RecentVersion
    {
        const mfc::CRuntimeClass* record = nullptr;
        uint32_t version = 0;
    };
    // A record's first slot is the top bits of its hash; it may lie in one of the next few.
    static constexpr size_t kRecentSlotBits = 6;
    static constexpr size_t kRecentVersions = size_t{1} << kRecentSlotBits;
    static constexpr size_t kRecentProbes = 4;
    mutable RecentVersion m_recent[kRecentVersions];
    // Which of the probed slots a record replaces when all of them are taken.
    mutable uint32_t m_nextVictim = 0;
    void ForgetRecordVersions();
};

// The class-version table of a save version (3000 to 8000, 13000 to 16000), built on first
// use from the program's own list; null for any other value. The 16000 table equals the
// schemas of the program's run-time classes.
const CVersionMap* SaveVersionTable(int32_t saveVersion);

// Writes the save version's table as an object of class "CVersionMap". A value that is no
// save version throws CArchiveException cause 1 instead of writing a map that would make
// every class read as version 0.
void WriteSaveVersionMap(int32_t saveVersion, mfc::CArchive& archive);

// Reads the map object; the caller owns the result.
CVersionMap* ArchiveReadVersionMap(mfc::CArchive& archive);

// True when the map names a class in a version newer than the 16000 table's (as unsigned
// numbers), or a class the program does not know other than the retired "CHiddenEntities"
// and "CExportOptions"; "CCircularArc" is ignored. A null or empty map is not newer.
bool IsNewerVersionMap(const CVersionMap* map);

// Deletes the active map, if any, and makes the given one (owned from now on) active.
void SetActiveVersionMap(CVersionMap* map);
const CVersionMap* GetActiveVersionMap();

// The version of the class that the file being read stores: from the active map (0 for a
// class it does not name), or the class's current version when no map is active.
uint32_t GetLoadedSchema(const mfc::CRuntimeClass* record);

// Deletes the ten tables; the application calls it at exit.
void ReleaseSaveVersionMaps();

} // namespace orlend::model
