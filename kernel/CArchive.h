#pragma once

// The buffered binary reader and writer of the model file. An archive works in one direction
// for its whole life over a CFile: primitive values little-endian without padding, UTF-16
// strings with a length prefix, and graphs of persistent objects in which every class and
// every object is written once and referred to by index afterwards.
//
// Errors throw pointers: CArchiveException for bad data, CFileException from the file, the
// memory exception when an object cannot be created, the not-supported exception for a class
// that cannot be written. Objects returned by ReadObject belong to the caller. When an
// object's own Serialize fails, ReadObject deletes it, then every object made during that read
// that its owner did not free (one that only a reference held), and clears their entries, so
// that a caller who catches the exception and reads on gets no freed object back.
//
// Nested objects are read recursively; beyond a depth that the reading thread's stack can
// hold (set when the archive is made, see LargeStack.h) ReadObject throws cause 1.

#include "foundation/orlend_ustring.h"
#include "kernel/CMapPtrToPtr.h"
#include "kernel/LoadTable.h"
#include "kernel/ObjectIndexMap.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace orlend::mfc
{

class CFile;
class CObject;
class CRuntimeClass;

class CArchive
{
public:
    enum Mode : uint32_t
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
    };

    // The smallest buffer; smaller requests are raised to it.
    static constexpr uint32_t kMinBufferSize = 128;
    // The largest index of the shared class and object index space.
    static constexpr uint32_t kMaxMapCount = 0x3FFFFFFD;

    // Takes the file's path as the name carried by exceptions. Without a caller buffer the
    // archive borrows the file's memory when the file lends it (CMemFile), else allocates.
    CArchive(CFile* file, uint32_t mode, int32_t bufferSize = 4096, void* buffer = nullptr);
    // Flushes when a file is attached and bNoFlushOnDelete is clear (a failure there is
    // reported on standard error: call Close to see it), then deletes the objects handed to
    // RegisterForDelete.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    const utils::orlend_ustring& GetFileName() const { return m_strFileName; }

    // Flushes and detaches the file.
    void Close();
    // Detaches the file without flushing and frees the buffer, maps and arrays.
    void Abort();
    // Storing: writes the buffered bytes out. Loading: gives the unread bytes back to the file.
    void Flush();
    // Loading: makes the unread bytes plus missing available, else the end-of-file cause.
    void FillBuffer(uint32_t missing);

    // Raw bytes; large transfers bypass the buffer in whole multiples of its size. Read
    // returns fewer than count only at the end of the file.
    uint32_t Read(void* destination, uint32_t count);
    void Write(const void* data, uint32_t count);

    // The byte offset in the file of the next byte to read (loading) or to write (storing).
    uint64_t GetStreamPosition() const;
    // Loading: the bytes between the read position and the end of the file.
    uint64_t GetBytesRemaining();
    // Loading: throws the end-of-file cause unless at least count bytes remain. Readers call
    // it before allocating for a length or count taken from the file.
    void EnsureRemaining(uint64_t count);

    // One little-endian value through the buffer.
    template <typename T>
    T ReadValue()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) [[unlikely]]
        {
            FillBuffer(static_cast<uint32_t>(sizeof(T) - (m_lpBufMax - m_lpBufCur)));
        }
        T value;
        std::memcpy(&value, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return FromLittleEndian(value);
    }

    template <typename T>
    void WriteValue(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) [[unlikely]]
        {
            MakeRoom(sizeof(T));
        }
        value = FromLittleEndian(value);
        std::memcpy(m_lpBufCur, &value, sizeof(T));
        m_lpBufCur += sizeof(T);
    }

    double ReadDouble() { return ReadValue<double>(); }
    void WriteDouble(double value) { WriteValue(value); }
    float ReadFloat() { return ReadValue<float>(); }
    void WriteFloat(float value) { WriteValue(value); }

    // Objects and classes.
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* wanted);
    void WriteClass(const CRuntimeClass* record);
    // Reads a class tag. An object tag is handed back through objectTag (bit 31 clear) with a
    // null result; without objectTag it is a bad index.
    const CRuntimeClass* ReadClass(const CRuntimeClass* wanted = nullptr,
                                   uint32_t* schema = nullptr, uint32_t* objectTag = nullptr);

    // Gives an object or class record the next index without writing or reading it; null
    // only sets the index space up.
    void MapObject(const CObject* object);
    void MapObject(const CRuntimeClass* record);
    void MapObject(std::nullptr_t);

    // The class version stored with the object being read, -1 outside such a read; reset to
    // -1 by the call.
    int32_t GetObjectSchema();

    void SetGrowthStep(int32_t step);
    void SetStoreMapHashSize(uint32_t size);

    // The archive deletes the object when it is destroyed.
    void RegisterForDelete(CObject* object);

    // After a transfer: the storing side's map (object or record to index, as a pointer-sized
    // number) and the loading side's entries (index to object or record; entry 0 is null).
    // The store map is a copy of the archive's own index map, taken at the call (null before
    // the first object or class is mapped): it stays the same object for the archive's life
    // and is brought up to date by each call.
    const CMapPtrToPtr* GetStoreMap() const;
    uint32_t GetLoadedCount() const { return m_loadTable.GetSize(); }
    // The object with the given index, or null for a class entry or an index out of range.
    CObject* GetLoadedObject(uint32_t index) const;
    uint32_t GetMapCount() const { return m_nMapCount; }
    // Loading, from inside the Serialize of an object that ReadObject is reading: a link that
    // the object made into an object read before it (an edge use into its edge's ring, an
    // edge into its vertices' lists) is taken back by undo(object) when a failed read frees
    // the object, before anything is freed, so that no older object keeps a pointer to a
    // freed one. Forgotten once the outermost read holding the object has succeeded.
    using FailedReadUndo = void (*)(CObject* object);
    void UndoOnFailedRead(FailedReadUndo undo, CObject* object);
    // Loading, for a reader that copies an object it read into `copy`, an object of its own of
    // the same class that lives as long as the read, and keeps nothing else of it: when
    // `object` was made by the reads since the table held `since` entries, its entry names the
    // copy from then on, so that a later reference to it reads the same values, and the answer
    // is true: the caller deletes the object at once instead of the archive keeping it until
    // it is destroyed (a deep file reads one per nesting level). False, and nothing changed,
    // for any other object: a back-reference, null, or one whose read left something to undo
    // if a read around it fails. The copy is not the archive's: a failed read that covers the
    // entry clears it, as it frees the copy's holder. The object's read must have registered
    // nothing for deletion.
    bool ReplaceReadObject(const CObject* object, CObject* copy, uint32_t since);
    // Loading: how many objects may be read inside one another.
    uint32_t GetMaxDepth() const { return m_nMaxDepth; }

private:
    template <typename T>
    static T FromLittleEndian(T value)
    {
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
        {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
            {
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
            }
            std::memcpy(&value, bytes, sizeof(T));
        }
        return value;
    }

    // Direct buffer: the file's window for the read or write command at its position.
    void TakeWindow(uint32_t command);
    // Storing: flushes so that at least count bytes fit.
    void MakeRoom(uint32_t count);
    // Own buffer: moves the unread bytes to the start and reads until wanted bytes are
    // there, the buffer is full or the file ends. Direct buffer: takes a new window.
    void RefillBuffer(uint32_t wanted);
    void SetUpIndexSpace();
    void CheckCount();
    // Kinds of load entries; a read object is one that ReadObject made.
    enum EntryKind : uint8_t
    {
        classEntry = 0,
        mappedObject = 1,
        readObject = 2,
        // A read object's copy, held by its reader (ReplaceReadObject).
        copiedObject = 3,
    };
    static_assert(copiedObject < LoadTable::kKindLimit);
    uint32_t AddLoadEntry(void* entry, EntryKind kind);
    // Makes an object of the class whose tag was just read and reads its fields, the stored
    // schema in force.
    CObject* ReadNewObject(const CRuntimeClass* record, uint32_t schema);
    // After the Serialize of the object with the given index failed: deletes it and the
    // objects made after it that are still alive, and clears their entries.
    void FreeFailedRead(uint32_t index);
    // Runs, last first, the undos recorded while the object with the given index or a later
    // one was read, and forgets them.
    void RunFailedReadUndos(uint32_t index);
    // Throws the archive exception with the archive's file name and the offset of the value
    // at fault, which ends back bytes before the stream position; with the values expected and
    // found when they are given.
    [[noreturn]] void Throw(int32_t cause, uint32_t back = 0) const;
    [[noreturn]] void Throw(int32_t cause, uint32_t back, int64_t expected, int64_t found) const;
    // The offset for Throw; -1 without a file.
    int64_t FaultOffset(uint32_t back) const;
    int64_t HighestIndex() const { return static_cast<int64_t>(m_loadTable.GetSize()) - 1; }

    bool m_bDirectBuffer = false;
    int32_t m_nObjectSchema = -1;
    utils::orlend_ustring m_strFileName;
    uint32_t m_nMode;
    bool m_bUserBuf = false;
    uint32_t m_nBufSize;
    CFile* m_pFile;
    uint8_t* m_lpBufCur = nullptr;
    uint8_t* m_lpBufMax = nullptr;
    uint8_t* m_lpBufStart = nullptr;

    bool m_bIndexSpaceReady = false;
    uint32_t m_nMapCount = 0;
    LoadTable m_loadTable;
    // Entries [from, to) are known to be cleared by the last FreeFailedRead, so that the
    // nested failures of a deep read clear each entry once.
    uint32_t m_nClearedFrom = 0;
    uint32_t m_nClearedTo = 0;
    uint32_t m_nDepth = 0;
    struct PendingUndo
    {
        uint32_t index; // the highest load entry when it was recorded
        FailedReadUndo undo;
        CObject* object;
    };
    std::vector<PendingUndo> m_failedReadUndos;
    // The bytes of the last class or object tag read, class name included.
    uint32_t m_nTagBytes = 0;
    uint32_t m_nMaxDepth = 0;
    std::unique_ptr<ObjectIndexMap> m_pStoreIndex;
    mutable std::unique_ptr<CMapPtrToPtr> m_pStoreMap;
    std::unique_ptr<CMapPtrToPtr> m_pSchemaMap;
    std::vector<CObject*> m_deleteSet;
    int32_t m_nGrowSize;
    uint32_t m_nHashSize = 137;
};

// Free forms of the object operations.
inline void WriteObject(CArchive& archive, const CObject* object)
{
    archive.WriteObject(object);
}
inline CObject* ReadObject(CArchive& archive, const CRuntimeClass* wanted)
{
    return archive.ReadObject(wanted);
}

// Primitives: each writes or reads exactly its bytes, little-endian.
inline void ArchiveWriteByte(CArchive& archive, uint8_t value)
{
    archive.WriteValue(value);
}
inline uint8_t ArchiveReadByte(CArchive& archive)
{
    return archive.ReadValue<uint8_t>();
}
inline void ArchiveReadByte(CArchive& archive, uint8_t& value)
{
    value = archive.ReadValue<uint8_t>();
}
inline void ArchiveWriteBool(CArchive& archive, bool value)
{
    archive.WriteValue<uint8_t>(value ? 1 : 0);
}
// Any non-zero byte reads as true.
inline bool ArchiveReadBool(CArchive& archive)
{
    return archive.ReadValue<uint8_t>() != 0;
}
inline void ArchiveReadBool(CArchive& archive, bool& value)
{
    value = archive.ReadValue<uint8_t>() != 0;
}
inline void ArchiveWriteWord(CArchive& archive, uint16_t value)
{
    archive.WriteValue(value);
}
inline uint16_t ArchiveReadWord(CArchive& archive)
{
    return archive.ReadValue<uint16_t>();
}
inline void ArchiveReadWord(CArchive& archive, uint16_t& value)
{
    value = archive.ReadValue<uint16_t>();
}
inline void ArchiveWriteInt16(CArchive& archive, int16_t value)
{
    archive.WriteValue(value);
}
inline int16_t ArchiveReadInt16(CArchive& archive)
{
    return archive.ReadValue<int16_t>();
}
inline void ArchiveReadInt16(CArchive& archive, int16_t& value)
{
    value = archive.ReadValue<int16_t>();
}
inline void ArchiveWriteInt32(CArchive& archive, int32_t value)
{
    archive.WriteValue(value);
}
inline int32_t ArchiveReadInt32(CArchive& archive)
{
    return archive.ReadValue<int32_t>();
}
inline void ArchiveReadInt32(CArchive& archive, int32_t& value)
{
    value = archive.ReadValue<int32_t>();
}
inline void ArchiveWriteUInt32(CArchive& archive, uint32_t value)
{
    archive.WriteValue(value);
}
inline uint32_t ArchiveReadUInt32(CArchive& archive)
{
    return archive.ReadValue<uint32_t>();
}
inline void ArchiveWriteInt64(CArchive& archive, int64_t value)
{
    archive.WriteValue(value);
}
// The same eight bytes from two 32-bit halves, low half first.
inline void ArchiveWriteInt64(CArchive& archive, int32_t low, int32_t high)
{
    archive.WriteValue(low);
    archive.WriteValue(high);
}
inline int64_t ArchiveReadInt64(CArchive& archive)
{
    return archive.ReadValue<int64_t>();
}
inline void ArchiveReadInt64(CArchive& archive, int64_t& value)
{
    value = archive.ReadValue<int64_t>();
}
inline void ArchiveWriteFloat(CArchive& archive, float value)
{
    archive.WriteValue(value);
}
inline float ArchiveReadFloat(CArchive& archive)
{
    return archive.ReadValue<float>();
}
inline void ArchiveReadFloat(CArchive& archive, float& value)
{
    value = archive.ReadValue<float>();
}
inline void ArchiveWriteDouble(CArchive& archive, double value)
{
    archive.WriteValue(value);
}
inline double ArchiveReadDouble(CArchive& archive)
{
    return archive.ReadValue<double>();
}

// Strings: FF FE FF, the length in UTF-16 units (a byte below 255; FF and a word below
// 0xFFFE; FF, FFFF and a dword), then the units. Reading also accepts the older 1-byte form,
// whose bytes become the code units of the same value.
void ArchiveWriteString(CArchive& archive, const utils::orlend_ustring& text);
void ArchiveReadString(CArchive& archive, utils::orlend_ustring& text);
utils::orlend_ustring ArchiveReadString(CArchive& archive);
// The length of the string that follows and whether its characters are UTF-16 units.
uint32_t ArchiveReadStringLength(CArchive& archive, bool& isUtf16);

} // namespace orlend::mfc
