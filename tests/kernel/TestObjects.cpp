#include "tests/kernel/TestObjects.h"

#include "kernel/CMemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/resource.h>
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
    if (count < 0)
    {
        ThrowArchiveException(CArchiveException::genericException);
    }
    // Every child takes at least a two-byte tag.
    archive.EnsureRemaining(uint64_t{static_cast<uint32_t>(count)} * 2);
    for (int32_t i = 0; i < count; ++i)
    {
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
        thrown = {Thrown::archive, exception->m_cause, 0};
        exception->Delete();
    }
    catch (CFileException* exception)
    {
        thrown = {Thrown::file, exception->m_cause, exception->m_lOsError};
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
        archive.Close();
    }
    const uint8_t* memory = file.GetMemory();
    return Bytes(memory, memory + file.GetLength());
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read, int32_t bufferSize,
          bool ownBuffer)
{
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

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kernel-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    ::nftw(
        m_path.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> TempFolder::Entries() const
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(m_path.c_str()))
    {
        while (const dirent* entry = ::readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
            {
                names.push_back(name);
            }
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_savedSoft = limit.rlim_cur;
    m_savedHard = limit.rlim_max;
    m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    limit.rlim_cur = m_savedSoft;
    limit.rlim_max = m_savedHard;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedSignal);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << contents;
}

} // namespace kerneltest
