#pragma once

// Small persistent classes and helpers shared by the kernel's archive tests.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CFileException.h"
#include "kernel/CObject.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kerneltest
{

using Bytes = std::vector<uint8_t>;

// A node of an object graph: three doubles, a name, children it owns and one reference it
// does not own (to any node, itself included). Counts its live instances so tests can see
// leaks.
class TestNode : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestNode)

public:
    TestNode();
    ~TestNode() override;
    void Serialize(orlend::mfc::CArchive& archive) override;

    static int s_live;

    double m_x = 0;
    double m_y = 0;
    double m_z = 0;
    std::u16string m_name;
    std::vector<TestNode*> m_children;
    TestNode* m_reference = nullptr;
};

// A class without a record of its own: it answers TestNode's.
class TestNodeAlias : public TestNode
{
};

// A versionable class (current version 3) that records the object schema it saw.
class TestVersioned : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestVersioned)

public:
    void Serialize(orlend::mfc::CArchive& archive) override;

    int32_t m_seenSchema = -2;
    int32_t m_value = 0;
};

// A class that is not versionable (schema 0) and stores one int32.
class TestFixed : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestFixed)

public:
    void Serialize(orlend::mfc::CArchive& archive) override;

    int32_t m_value = 0;
};

// A class that cannot be serialised (schema 0xFFFF).
class TestTransient : public orlend::mfc::CObject
{
    ORLEND_DECLARE_DYNAMIC(TestTransient)
};

// What a call threw: the cause of an archive exception, the cause of a file exception, the
// kind of another kernel exception, or nothing.
struct Thrown
{
    enum Kind
    {
        nothing,
        archive,
        file,
        memory,
        notSupported,
        otherKernel,
        foreign,
    };
    Kind kind = nothing;
    int32_t cause = 0;
    int32_t osError = 0;
    // An archive exception's place of fault and values.
    int64_t offset = -1;
    std::optional<std::pair<int64_t, int64_t>> values;
};

// Runs the call and reports what it threw; kernel exceptions are deleted.
Thrown Catch(const std::function<void()>& call);

// Writes with a storing archive over a growable memory file and returns the bytes.
Bytes Store(const std::function<void(orlend::mfc::CArchive&)>& write, int32_t bufferSize = 4096);

// Reads the bytes with a loading archive over a memory file on a copy of them: through the
// file's own memory (direct windows), or with ownBuffer through a buffer of the archive's, as
// over a file on disk.
void Load(const Bytes& bytes, const std::function<void(orlend::mfc::CArchive&)>& read,
          int32_t bufferSize = 4096, bool ownBuffer = false);

// The objects of a class that the loading archive has read so far, in read order. A test
// that reads a lone element frees with it the objects no list of a model adopts.
template <class T>
std::vector<T*> LoadedObjectsOf(const orlend::mfc::CArchive& archive)
{
    std::vector<T*> found;
    for (uint32_t index = 0; index < archive.GetLoadedCount(); ++index)
    {
        if (T* object = orlend::mfc::DynamicDownCast<T>(archive.GetLoadedObject(index)))
        {
            found.push_back(object);
        }
    }
    return found;
}

// The bytes of a text, for building streams.
Bytes Ascii(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);

using tarvio::testing::FileSizeLimit;
using tarvio::testing::ReadWholeFile;
using tarvio::testing::TempFolder;
using tarvio::testing::WriteWholeFile;

} // namespace kerneltest
