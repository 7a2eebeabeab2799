#include "tests/kernel/fuzz/ArchiveFuzzTarget.h"

#include "kernel/CArchive.h"
#include "kernel/CException.h"
#include "kernel/CMemFile.h"
#include "kernel/CObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;

int s_live = 0;

// Reads an object and tells whether that read created it (rather than referring to one read
// before): a new object is entered right after the index count of the call, behind its class
// when the class is new too.
CObject* ReadObjectTellingNew(CArchive& archive, const CRuntimeClass* wanted, bool& isNew)
{
    // Before the first read the index space is not set up: it then starts with entry 0.
    const uint32_t before = std::max(archive.GetLoadedCount(), 1u);
    CObject* object = archive.ReadObject(wanted);
    isNew = object != nullptr && (archive.GetLoadedObject(before) == object ||
                                  archive.GetLoadedObject(before + 1) == object);
    return object;
}

// Owns every object that was new when it read it (children, and its reference when that
// brings a new object); refers to one object.
class FuzzNode : public CObject
{
    ORLEND_DECLARE_SERIAL(FuzzNode)

public:
    FuzzNode() { ++s_live; }
    ~FuzzNode() override
    {
        for (CObject* child : m_children)
        {
            delete child;
        }
        --s_live;
    }
    // Reading only: the fuzzer never writes.
    void Serialize(CArchive& archive) override
    {
        m_value = archive.ReadDouble();
        m_name = ArchiveReadString(archive);
        const uint32_t count = ArchiveReadWord(archive);
        archive.EnsureRemaining(uint64_t{count} * 2);
        for (uint32_t i = 0; i < count; ++i)
        {
            bool isNew = false;
            CObject* child = ReadObjectTellingNew(archive, nullptr, isNew);
            if (isNew)
            {
                m_children.push_back(child);
            }
        }
        // A reference may bring a new object along; then it is this node's as well.
        bool isNew = false;
        m_reference = ReadObjectTellingNew(archive, FuzzNode::GetThisClass(), isNew);
        if (isNew)
        {
            m_children.push_back(m_reference);
        }
    }

    double m_value = 0;
    orlend::utils::orlend_ustring m_name;
    std::vector<CObject*> m_children;
    CObject* m_reference = nullptr;
};

// Versionable; records the stored version.
class FuzzVersioned : public CObject
{
    ORLEND_DECLARE_SERIAL(FuzzVersioned)

public:
    FuzzVersioned() { ++s_live; }
    ~FuzzVersioned() override { --s_live; }
    void Serialize(CArchive& archive) override
    {
        m_schema = archive.GetObjectSchema();
        m_value = ArchiveReadInt32(archive);
    }

    int32_t m_schema = 0;
    int32_t m_value = 0;
};

ORLEND_IMPLEMENT_SERIAL(FuzzNode, CObject, kSchemaVersionable | 1)
ORLEND_IMPLEMENT_SERIAL(FuzzVersioned, CObject, kSchemaVersionable | 3)

} // namespace

int RunArchiveFuzzInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // The first byte chooses the buffer: its size and whether the file's memory is used.
    const int32_t bufferSize = (data[0] & 1) != 0 ? 128 : 4096;
    const bool ownBuffer = (data[0] & 2) != 0;
    std::vector<uint8_t> copy(data + 1, data + size);
    std::vector<uint8_t> buffer(ownBuffer ? static_cast<size_t>(bufferSize) : 0);
    std::vector<std::unique_ptr<CObject>> read;
    try
    {
        CMemFile file(copy.data(), static_cast<uint32_t>(copy.size()));
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, bufferSize,
                         ownBuffer ? buffer.data() : nullptr);
        for (int round = 0; round < 64; ++round)
        {
            bool isNew = false;
            CObject* object = ReadObjectTellingNew(archive, nullptr, isNew);
            if (isNew)
            {
                read.emplace_back(object);
            }
            ArchiveReadString(archive);
        }
    }
    catch (CException* exception)
    {
        exception->Delete();
    }
    return 0;
}

int LiveFuzzObjects()
{
    return s_live;
}

} // namespace kerneltest
