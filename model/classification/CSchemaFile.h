#pragma once

// The stored schema objects of earlier model files, read and dropped: the model keeps no
// schema from them. Storing writes nothing.
//
// CSchemaFile: two strings, an int32 length and its bytes, two int32 counts each followed
// by that many references to nested CSchemaFile objects, and (class version above 0) a
// bool byte telling whether a CSchemaFilterFile reference follows. CSchemaFilterFile: a
// string, an int32 length and its bytes. Lengths and counts are checked against the bytes
// left before anything is allocated, and files nest at most kMaxSchemaFileNesting deep.

#include "foundation/orlend_ustring.h"
#include "kernel/CObject.h"
#include "kernel/CRuntimeClass.h"

#include <cstdint>
#include <vector>

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

// How deeply stored CSchemaFile objects may nest inside each other.
inline constexpr int kMaxSchemaFileNesting = 16;

class CSchemaFilterFile : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CSchemaFilterFile)

public:
    CSchemaFilterFile() = default;
    CSchemaFilterFile(const CSchemaFilterFile&) = delete;
    CSchemaFilterFile& operator=(const CSchemaFilterFile&) = delete;
    ~CSchemaFilterFile() override = default;

    void Serialize(mfc::CArchive& archive) override;
    virtual int32_t GetTypeCode() const;

    const std::vector<uint8_t>& GetData() const { return m_data; }

private:
    utils::orlend_ustring m_text;
    std::vector<uint8_t> m_data;
};

class CSchemaFile : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CSchemaFile)

public:
    CSchemaFile() = default;
    CSchemaFile(const CSchemaFile&) = delete;
    CSchemaFile& operator=(const CSchemaFile&) = delete;
    ~CSchemaFile() override;

    void Serialize(mfc::CArchive& archive) override;
    virtual int32_t GetTypeCode() const;

    const std::vector<uint8_t>& GetData() const { return m_data; }
    CSchemaFilterFile* GetFilterFile() const { return m_filterFile; }

private:
    // Reads a count and that many nested files, handing each to the archive for deletion
    // (a later reference in the file may still name it).
    void ReadNestedFiles(mfc::CArchive& archive);

    utils::orlend_ustring m_firstText;
    utils::orlend_ustring m_secondText;
    std::vector<uint8_t> m_data;
    std::vector<CSchemaFile*> m_first;
    std::vector<CSchemaFile*> m_second;
    CSchemaFilterFile* m_filterFile = nullptr;
};

mfc::CArchive& ArchiveReadSchemaFile(mfc::CArchive& archive, CSchemaFile*& file);
mfc::CArchive& ArchiveReadSchemaFilterFile(mfc::CArchive& archive, CSchemaFilterFile*& file);

} // namespace orlend::model
