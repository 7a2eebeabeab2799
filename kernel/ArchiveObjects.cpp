// The object stream of CArchive: classes and objects share one index space per archive.
// Index 0 is null; each class is written in full at its first object and each object once,
// later occurrences as indexes. Tag words:
//   0x0000           null object
//   0x0001..0x7FFE   the object with that index
//   0x7FFF           big tag: a dword follows; bit 31 set names a class, clear an object
//   0x8001..0xFFFE   the class with index (tag - 0x8000), a new object of it follows
//   0xFFFF           a new class (schema word, name length word, name), a new object follows

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CObject.h"
#include "kernel/detail/FailedReadCleanup.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace orlend::mfc
{

namespace
{
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kBigTag = 0x7FFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTagBit = 0x8000;
constexpr uint32_t kBigClassTagBit = 0x80000000u;
// Longest class name accepted from a file.
constexpr uint16_t kMaxClassNameLength = 63;

void* IndexAsPointer(uint32_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

uint32_t PointerAsIndex(void* value)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// The kind test of every object read: a reader mostly asks for the very class it gets, which
// answers without walking the base classes.
bool IsOfClass(const CRuntimeClass* record, const CRuntimeClass* wanted)
{
    return record == wanted || record->IsDerivedFrom(wanted);
}

// What CRuntimeClass::CreateObject answers, made here without its out-of-line call: the
// record's create function, null when it has none or when it threw an exception of the
// CException family.
inline CObject* CreateFrom(const CRuntimeClass* record)
{
    if (record->m_createObject == nullptr)
    {
        return nullptr;
    }
    try
    {
        return record->m_createObject();
    }
    catch (CException* exception)
    {
        exception->Delete();
        return nullptr;
    }
}

// A class name read from a file goes to standard error with anything unprintable replaced.
void WarnUnknownClass(const char* name)
{
    char printable[kMaxClassNameLength + 1];
    size_t i = 0;
    for (; name[i] != 0 && i < kMaxClassNameLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        printable[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    printable[i] = 0;
    std::fprintf(stderr, "Warning: Cannot load %s from archive.  Class not defined.\n", printable);
}
} // namespace

void CArchive::SetUpIndexSpace()
{
    if (m_bIndexSpaceReady)
    {
        return;
    }
    if (IsLoading())
    {
        // The table grows a segment at a time: the growth step has nothing to size.
        m_loadTable.Append(nullptr, classEntry);
    }
    else
    {
        m_pStoreIndex = std::make_unique<ObjectIndexMap>(m_nHashSize);
    }
    m_nMapCount = 1;
    m_bIndexSpaceReady = true;
}

void CArchive::CheckCount()
{
    if (m_nMapCount > kMaxMapCount)
    {
        Throw(CArchiveException::badIndex, 0, kMaxMapCount, m_nMapCount);
    }
}

inline uint32_t CArchive::AddLoadEntry(void* entry, EntryKind kind)
{
    // Objects and class records are aligned beyond the kind's bits.
    assert(reinterpret_cast<uintptr_t>(entry) % LoadTable::kKindLimit == 0);
    m_loadTable.Append(entry, kind);
    return m_nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* record)
{
    assert(IsStoring() && record != nullptr);
    if (!record->IsSerializable())
    {
        std::fprintf(stderr, "Warning: Cannot call WriteClass/WriteObject for %s.\n",
                     record->m_className);
        ThrowNotSupportedException();
    }
    SetUpIndexSpace();
    if (const uint32_t index = m_pStoreIndex->Find(record); index != 0)
    {
        if (index < kBigTag)
        {
            WriteValue(static_cast<uint16_t>(kClassTagBit | index));
        }
        else
        {
            WriteValue(kBigTag);
            WriteValue(static_cast<uint32_t>(kBigClassTagBit | index));
        }
        return;
    }
    const size_t nameLength = std::strlen(record->m_className);
    assert(nameLength <= kMaxClassNameLength);
    WriteValue(kNewClassTag);
    WriteValue(static_cast<uint16_t>(record->m_schema & 0xFFFF));
    WriteValue(static_cast<uint16_t>(nameLength));
    Write(record->m_className, static_cast<uint32_t>(nameLength));
    CheckCount();
    m_pStoreIndex->SetAt(record, m_nMapCount);
    ++m_nMapCount;
}

void CArchive::WriteObject(const CObject* object)
{
    assert(IsStoring());
    SetUpIndexSpace();
    if (object == nullptr)
    {
        WriteValue(kNullTag);
        return;
    }
    if (const uint32_t index = m_pStoreIndex->Find(object); index != 0)
    {
        if (index < kBigTag)
        {
            WriteValue(static_cast<uint16_t>(index));
        }
        else
        {
            WriteValue(kBigTag);
            WriteValue(index);
        }
        return;
    }
    WriteClass(object->GetRuntimeClass());
    CheckCount();
    m_pStoreIndex->SetAt(object, m_nMapCount);
    ++m_nMapCount;
    // Writing never changes the object; Serialize serves both directions.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* wanted, uint32_t* schema,
                                         uint32_t* objectTag)
{
    assert(IsLoading());
    if (wanted != nullptr && !wanted->IsSerializable())
    {
        std::fprintf(stderr, "Warning: Cannot call ReadClass/ReadObject for %s.\n",
                     wanted->m_className);
        ThrowNotSupportedException();
    }
    SetUpIndexSpace();

    const uint16_t word = ReadValue<uint16_t>();
    uint32_t tag;
    m_nTagBytes = 2;
    if (word == kBigTag)
    {
        tag = ReadValue<uint32_t>();
        m_nTagBytes = 6;
    }
    else
    {
        tag = (static_cast<uint32_t>(word & kClassTagBit) << 16) | (word & ~kClassTagBit);
    }
    if ((tag & kBigClassTagBit) == 0)
    {
        if (objectTag == nullptr)
        {
            Throw(CArchiveException::badIndex, m_nTagBytes);
        }
        *objectTag = tag;
        return nullptr;
    }

    const CRuntimeClass* record = nullptr;
    uint32_t storedSchema = 0;
    if (word == kNewClassTag)
    {
        storedSchema = ReadValue<uint16_t>();
        const uint16_t nameLength = ReadValue<uint16_t>();
        if (nameLength > kMaxClassNameLength)
        {
            Throw(CArchiveException::badClass, 2, kMaxClassNameLength, nameLength);
        }
        char name[kMaxClassNameLength + 1];
        const uint32_t got = Read(name, nameLength);
        if (got != nameLength)
        {
            Throw(CArchiveException::badClass, got, nameLength, got);
        }
        m_nTagBytes += 4 + nameLength;
        name[nameLength] = 0;
        // A zero byte inside would make a prefix of the name match a registered class.
        if (std::memchr(name, 0, nameLength) == nullptr)
        {
            record = CRuntimeClass::FromName(name);
        }
        if (record == nullptr)
        {
            WarnUnknownClass(name);
            Throw(CArchiveException::badClass, nameLength);
        }
        if (storedSchema != record->GetVersion())
        {
            if (!record->IsVersionable())
            {
                Throw(CArchiveException::badSchema, 4u + nameLength, record->GetVersion(),
                      storedSchema);
            }
            if (m_pSchemaMap == nullptr)
            {
                m_pSchemaMap = std::make_unique<CMapPtrToPtr>();
            }
            m_pSchemaMap->SetAt(const_cast<CRuntimeClass*>(record), IndexAsPointer(storedSchema));
        }
        CheckCount();
        AddLoadEntry(const_cast<CRuntimeClass*>(record), classEntry);
    }
    else
    {
        const uint32_t index = tag & ~kBigClassTagBit;
        if (index >= m_loadTable.GetSize())
        {
            Throw(CArchiveException::badIndex, m_nTagBytes, HighestIndex(), index);
        }
        if (index == 0 || m_loadTable.GetKind(index) != classEntry)
        {
            Throw(CArchiveException::badIndex, m_nTagBytes);
        }
        record = static_cast<const CRuntimeClass*>(m_loadTable.GetEntry(index));
        void* mapped = nullptr;
        storedSchema = m_pSchemaMap != nullptr &&
                               m_pSchemaMap->Lookup(const_cast<CRuntimeClass*>(record), mapped)
                           ? PointerAsIndex(mapped)
                           : record->GetVersion();
    }
    if (wanted != nullptr && !record->IsDerivedFrom(wanted))
    {
        Throw(CArchiveException::badClass, m_nTagBytes);
    }
    if (schema != nullptr)
    {
        *schema = storedSchema;
    }
    return record;
}

CObject* CArchive::ReadObject(const CRuntimeClass* wanted)
{
    // The usual tags name an object read before or a class read before, in two bytes or, past
    // the first indexes, in the big form. They are served here without the general path;
    // anything else, and any tag that the checks below would refuse, goes the general way,
    // which reads the tag again and answers it or throws as it always does.
    if (m_bIndexSpaceReady && static_cast<size_t>(m_lpBufMax - m_lpBufCur) >= sizeof(uint16_t) &&
        (m_nMode & load) != 0 && (wanted == nullptr || wanted->IsSerializable())) [[likely]]
    {
        uint16_t word;
        std::memcpy(&word, m_lpBufCur, sizeof(word));
        word = FromLittleEndian(word);
        uint32_t tag = (static_cast<uint32_t>(word & kClassTagBit) << 16) | (word & ~kClassTagBit);
        uint32_t tagBytes = sizeof(word);
        bool known = word != kNewClassTag;
        if (word == kBigTag)
        {
            known = static_cast<size_t>(m_lpBufMax - m_lpBufCur) >= sizeof(word) + sizeof(tag);
            if (known)
            {
                std::memcpy(&tag, m_lpBufCur + sizeof(word), sizeof(tag));
                tag = FromLittleEndian(tag);
                tagBytes = sizeof(word) + sizeof(tag);
            }
        }
        const uint32_t size = m_loadTable.GetSize();
        if (known && (tag & kBigClassTagBit) == 0)
        {
            if (tag < size && (tag == 0 || m_loadTable.GetKind(tag) != classEntry))
            {
                auto* object = static_cast<CObject*>(m_loadTable.GetEntry(tag));
                if (wanted == nullptr || object == nullptr ||
                    IsOfClass(object->GetRuntimeClass(), wanted))
                {
                    m_lpBufCur += tagBytes;
                    m_nTagBytes = tagBytes;
                    return object;
                }
            }
        }
        else if (known && m_pSchemaMap == nullptr)
        {
            const uint32_t index = tag & ~kBigClassTagBit;
            if (index != 0 && index < size && m_loadTable.GetKind(index) == classEntry)
            {
                const auto* record = static_cast<const CRuntimeClass*>(m_loadTable.GetEntry(index));
                if (wanted == nullptr || IsOfClass(record, wanted))
                {
                    m_lpBufCur += tagBytes;
                    m_nTagBytes = tagBytes;
                    return ReadNewObject(record, record->GetVersion());
                }
            }
        }
    }
    uint32_t schema = 0;
    uint32_t objectTag = 0;
    const CRuntimeClass* record = ReadClass(wanted, &schema, &objectTag);
    if (record == nullptr)
    {
        if (objectTag >= m_loadTable.GetSize())
        {
            Throw(CArchiveException::badIndex, m_nTagBytes, HighestIndex(), objectTag);
        }
        if (objectTag != 0 && m_loadTable.GetKind(objectTag) == classEntry)
        {
            Throw(CArchiveException::badIndex, m_nTagBytes);
        }
        CObject* object = static_cast<CObject*>(m_loadTable.GetEntry(objectTag));
        if (wanted != nullptr && object != nullptr && !object->IsKindOf(wanted))
        {
            Throw(CArchiveException::badClass, m_nTagBytes);
        }
        return object;
    }
    return ReadNewObject(record, schema);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* record, uint32_t schema)
{
    // The count and the depth are checked before the object exists, so neither leaks it. A
    // sound file passes both and names a class that can be made: one test answers all three.
    if (m_nMapCount > kMaxMapCount || m_nDepth >= m_nMaxDepth || record->m_createObject == nullptr)
        [[unlikely]]
    {
        CheckCount();
        if (m_nDepth >= m_nMaxDepth)
        {
            // Nesting deeper than the reading thread's stack holds: no sound file gets here.
            Throw(CArchiveException::genericException, m_nTagBytes, m_nMaxDepth, m_nDepth + 1);
        }
    }
    CObject* object = CreateFrom(record);
    if (object == nullptr)
    {
        ThrowMemoryException();
    }
    // The object is entered before its fields are read, so references to it from inside its
    // own fields, and cycles, resolve.
    const uint32_t index = AddLoadEntry(object, readObject);
    const int32_t savedSchema = m_nObjectSchema;
    m_nObjectSchema = static_cast<int32_t>(schema);
    ++m_nDepth;
    try
    {
        object->Serialize(*this);
    }
    catch (...)
    {
        --m_nDepth;
        m_nObjectSchema = savedSchema;
        RunFailedReadUndos(index);
        FreeFailedRead(index);
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = savedSchema;
    if (m_nDepth == 0)
    {
        // No read that could still fail holds the objects read here.
        m_failedReadUndos.clear();
        ForgetFailedReadState(this);
    }
    return object;
}

void CArchive::UndoOnFailedRead(FailedReadUndo undo, CObject* object)
{
    // Outside every ReadObject nothing frees the object.
    if (m_nDepth != 0 && !m_loadTable.IsEmpty())
    {
        m_failedReadUndos.push_back({m_loadTable.GetSize() - 1, undo, object});
    }
}

bool CArchive::ReplaceReadObject(const CObject* object, CObject* copy, uint32_t since)
{
    if (object == nullptr || copy == nullptr || !IsLoading())
    {
        return false;
    }
    for (uint32_t index = since; index < m_loadTable.GetSize(); ++index)
    {
        if (m_loadTable.GetEntry(index) != object)
        {
            continue;
        }
        if (m_loadTable.GetKind(index) != readObject)
        {
            return false;
        }
        // An undo recorded for the object would run on it after it is gone.
        for (auto pending = m_failedReadUndos.rbegin();
             pending != m_failedReadUndos.rend() && pending->index >= index; ++pending)
        {
            if (pending->object == object)
            {
                return false;
            }
        }
        assert(m_deleteSet.empty() || m_deleteSet.back() != object);
        m_loadTable.SetEntry(index, copy, copiedObject);
        // The held objects of an earlier failure no longer match the table.
        ForgetFailedReadState(this);
        return true;
    }
    return false;
}

void CArchive::RunFailedReadUndos(uint32_t index)
{
    while (!m_failedReadUndos.empty() && m_failedReadUndos.back().index >= index)
    {
        const PendingUndo pending = m_failedReadUndos.back();
        m_failedReadUndos.pop_back();
        pending.undo(pending.object);
    }
}

void CArchive::MapObject(std::nullptr_t)
{
    SetUpIndexSpace();
}

void CArchive::MapObject(const CObject* object)
{
    SetUpIndexSpace();
    if (object == nullptr)
    {
        return;
    }
    CheckCount();
    if (IsStoring())
    {
        m_pStoreIndex->SetAt(object, m_nMapCount++);
    }
    else
    {
        AddLoadEntry(const_cast<CObject*>(object), mappedObject);
    }
}

void CArchive::MapObject(const CRuntimeClass* record)
{
    SetUpIndexSpace();
    if (record == nullptr)
    {
        return;
    }
    CheckCount();
    if (IsStoring())
    {
        m_pStoreIndex->SetAt(record, m_nMapCount++);
    }
    else
    {
        AddLoadEntry(const_cast<CRuntimeClass*>(record), classEntry);
    }
}

CObject* CArchive::GetLoadedObject(uint32_t index) const
{
    if (index >= m_loadTable.GetSize() || m_loadTable.GetKind(index) == classEntry)
    {
        return nullptr;
    }
    return static_cast<CObject*>(m_loadTable.GetEntry(index));
}

} // namespace orlend::mfc
