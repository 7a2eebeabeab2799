#pragma once

// Small file helpers for tests: a private temporary folder, a lowered file-size limit (a full
// disk that does not depend on permissions, since CI runs as root), and whole-file reads and
// writes.

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::testing
{

// A folder made with mkdtemp under $TMPDIR (else /tmp), removed with everything in it,
// without following symbolic links. Failing to make it fails the test.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted, hidden ones included.
    std::vector<std::string> Entries() const { return EntriesOf(m_path); }
    // The same of any folder; empty when it does not exist.
    static std::vector<std::string> EntriesOf(const std::string& folder);

private:
    std::string m_path;
};

// Lowers the process's file-size limit for its lifetime and ignores SIGXFSZ meanwhile, so
// writes past the limit fail with EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t m_savedSoft = 0;
    uint64_t m_savedHard = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces the file with the bytes.
void WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace tarvio::testing
