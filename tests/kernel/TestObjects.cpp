/*
 * Implements the persistent test classes and the helpers that run archives in memory. Store
 * collects what a callback writes into bytes, and Load feeds such bytes to a callback that reads.
 * Catch turns a thrown kernel exception into a plain value that tests can compare. Each Serialize
 * must read its fields in the order in which it wrote them, since the stream carries no field
 * names.
 */
#include "tests/kernel/TestObjects.h"

#include "kernel/CMemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace kerneltest
{

using namespace orlend::mfc;

ORLEND_IMPLEMENT_SERIAL(TestNode, CObject, kSchemaVersionable | 1)
ORLEND_IMPLEMENT_SERIAL(TestVersioned, CObject, kSchemaVersionable | 3)
ORLEND_IMPLEMENT_SERIAL(TestFixed, CObject, 0)
ORLEND_IMPLEMENT_DYNAMIC(TestTransient, CObject)

int TestNode::s_live = 0;

TestNode::TestNode()
{
    ++s_live;
}

TestNode::~TestNode()
{
    // Children are owned and go down recursively with their parent. m_reference is left alone, as
    // it may point to this very node or to one deleted elsewhere.
    for (TestNode* child : m_children)
    {
        delete child;
    }
    --s_live;
}

void TestNode::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteDouble(m_x);
        archive.WriteDouble(m_y);
        archive.WriteDouble(m_z);
        ArchiveWriteString(archive, orlend::utils::orlend_ustring(m_name));
        // The count goes ahead of the children, because the reader needs it to know where they end
        // and the reference begins.
        ArchiveWriteInt32(archive, static_cast<int32_t>(m_children.size()));
        for (TestNode* child : m_children)
        {
            archive.WriteObject(child);
        }
        archive.WriteObject(m_reference);
        return;
    }
    m_x = archive.ReadDouble();
    m_y = archive.ReadDouble();
    m_z = archive.ReadDouble();
    orlend::utils::orlend_ustring name;
    ArchiveReadString(archive, name);
    m_name = name;
    const int32_t count = ArchiveReadInt32(archive);
    // A negative count must be refused before the cast to unsigned, which would turn -1 into
    // 4294967295. The check after it then stops a count too large for the bytes left, before any
    // child is read: 1000 children need at least 2000 bytes.
    if (count < 0)
    {
        ThrowArchiveException(CArchiveException::genericException);
    }
    // Every child takes at least a two-byte tag.
    archive.EnsureRemaining(uint64_t{static_cast<uint32_t>(count)} * 2);
    for (int32_t i = 0; i < count; ++i)
    {
        // The class passed to ReadObject names the expected type, and the static_cast relies on
        // it.
        m_children.push_back(static_cast<TestNode*>(archive.ReadObject(TestNode::GetThisClass())));
    }
    m_reference = static_cast<TestNode*>(archive.ReadObject(TestNode::GetThisClass()));
}

void TestVersioned::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        ArchiveWriteInt32(archive, m_value);
        return;
    }
    // m_seenSchema starts at -2, so a test can tell an object that was never loaded from one that
    // was given a schema.
    m_seenSchema = archive.GetObjectSchema();
    m_value = ArchiveReadInt32(archive);
}

void TestFixed::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        ArchiveWriteInt32(archive, m_value);
    }
    else
    {
        m_value = ArchiveReadInt32(archive);
    }
}

Thrown Catch(const std::function<void()>& call)
{
    Thrown thrown;
    try
    {
        call();
    }
    catch (CArchiveException* exception)
    {
        // The fields are copied out before Delete, since the exception object is gone afterwards.
        // The handlers for particular kinds stand before the one for CException, which would
        // otherwise take their exceptions first.
        thrown = {Thrown::archive, exception->m_cause, 0, exception->m_offset, std::nullopt};
        if (exception->m_hasValues)
        {
            thrown.values = std::pair{exception->m_expected, exception->m_found};
        }
        exception->Delete();
    }
    catch (CFileException* exception)
    {
        thrown = {Thrown::file, exception->m_cause, exception->m_lOsError, -1, std::nullopt};
        exception->Delete();
    }
    catch (CMemoryException* exception)
    {
        thrown.kind = Thrown::memory;
        exception->Delete();
    }
    catch (CNotSupportedException* exception)
    {
        thrown.kind = Thrown::notSupported;
        exception->Delete();
    }
    catch (CException* exception)
    {
        thrown.kind = Thrown::otherKernel;
        exception->Delete();
    }
    catch (...)
    {
        // Anything that is not a kernel exception ends here and is swallowed; only its kind is
        // reported.
        thrown.kind = Thrown::foreign;
    }
    return thrown;
}

Bytes Store(const std::function<void(CArchive&)>& write, int32_t bufferSize)
{
    CMemFile file(1024);
    {
        CArchive archive(&file, CArchive::store, bufferSize);
        write(archive);
        // Closing writes out what the archive still buffers, so the file's memory and length read
        // after the block are complete.
        archive.Close();
    }
    const uint8_t* memory = file.GetMemory();
    return Bytes(memory, memory + file.GetLength());
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read, int32_t bufferSize,
          bool ownBuffer)
{
    // The memory file wants writable memory, so it works on a copy. Copy, file and buffer are
    // declared before the archive and therefore outlive it.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<uint32_t>(copy.size()));
    std::vector<uint8_t> buffer(ownBuffer ? static_cast<size_t>(bufferSize) : 0);
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, bufferSize,
                     ownBuffer ? buffer.data() : nullptr);
    read(archive);
}

Bytes Ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace kerneltest
