#pragma once

// The bytes of a classification package as a model file carries them, with the folder and
// name of the file they came from or were last written to.
//
// File form (both directions): folder and name as archive strings, an int32 length, then
// that many bytes. A negative length or one past the end of the file fails the read
// before anything is allocated.

#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::model
{

class CSchemaZipFile : public CEntity
{
    ORLEND_DECLARE_SERIAL(CSchemaZipFile)

public:
    CSchemaZipFile() = default;
    // A new buffer with the bytes, the name and the folder.
    CSchemaZipFile(const CSchemaZipFile& other);
    // Reads the file; on success folder and name come from the path.
    explicit CSchemaZipFile(const utils::orlend_ustring& path);
    ~CSchemaZipFile() override;

    void Serialize(mfc::CArchive& archive) override;
    // Frees the bytes, then erases the entity.
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges folder, name and bytes.
    void Swap(CEntity* other) override;
    int32_t GetEntityType() const override { return etSchemaZipFile; }

    // The whole file as the bytes; false (and no bytes) for a missing, empty or unreadable
    // file.
    bool LoadBytes(const utils::orlend_ustring& path);
    // Name (file title) and folder from the path.
    void SetPath(const utils::orlend_ustring& path);
    // Writes the bytes to the path (".tvc" added unless it has that extension in any case),
    // making its folder; with rename, the path becomes the package's. False when the folder
    // cannot be made or the bytes did not all reach the file.
    bool WriteToFile(const utils::orlend_ustring& path, bool rename);

    const utils::orlend_ustring& GetFolder() const { return m_folder; }
    const utils::orlend_ustring& GetName() const { return m_name; }
    const uint8_t* GetData() const { return m_data; }
    int32_t GetLength() const { return m_length; }
    // The folder, the name and ".tvc".
    utils::orlend_ustring GetPackagePath() const;

private:
    void FreeData();

    utils::orlend_ustring m_folder;
    utils::orlend_ustring m_name;
    uint8_t* m_data = nullptr;
    int32_t m_length = 0;
};

// ReadObject with the record of the class; null for the null tag.
mfc::CArchive& ArchiveReadSchemaZipFile(mfc::CArchive& archive, CSchemaZipFile*& package);

// Reads a stored byte length: throws the archive's error for a negative length or one past
// the bytes left, so nothing is allocated for it.
int32_t ReadStoredLength(mfc::CArchive& archive);

} // namespace orlend::model
