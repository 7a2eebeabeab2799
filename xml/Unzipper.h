#pragma once

// Extracting zip files (minizip over zlib) into a folder or into a stream. Zips arrive inside
// untrusted model files, so extraction is confined and bounded:
//   - an entry whose name is absolute, starts with a drive ("C:"), holds a ".." component,
//     a zero byte or 256 bytes or more, or that is a symbolic link, is refused;
//   - folders on the way are made as real folders, an existing link on the way is refused,
//     and files are never written through a link;
//   - the number of entries, the size of each entry and the total size are capped
//     (UnzipLimits), by the sizes the zip declares before anything is written and by the
//     bytes actually inflated while writing;
//   - a checksum mismatch fails the entry.
// ExtractAll checks every entry before it writes anything, so a refused zip writes nothing;
// a failure while writing stops the extraction, removes the entry's partial file and keeps
// the entries extracted before it. Names are UTF-8; backslashes count as separators.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orlend::zip
{

struct UnzipLimits
{
    uint64_t maxEntries = 10000;
    uint64_t maxEntrySize = 256ull << 20;
    uint64_t maxTotalSize = 1ull << 30;
};

class Unzipper
{
public:
    // Results of ExtractCurrent besides 0 and the zip library's negative codes.
    static constexpr int kFileSystemError = -1;
    static constexpr int kNoBuffer = -104;
    static constexpr int kUnsafeEntry = -110;
    static constexpr int kLimitExceeded = -111;

    // Opens the zip for reading; IsOpen tells whether it could.
    explicit Unzipper(const utils::orlend_ustring& zipPath);
    Unzipper(const utils::orlend_ustring& zipPath, const utils::orlend_ustring& destination);
    Unzipper(const Unzipper&) = delete;
    Unzipper& operator=(const Unzipper&) = delete;
    ~Unzipper();

    bool IsOpen() const { return m_zip != nullptr; }
    void SetLimits(const UnzipLimits& limits) { m_limits = limits; }
    // With collect set, every extracted path is kept in GetExtractedPaths.
    void SetCollectPaths(bool collect) { m_collect = collect; }
    const std::vector<utils::orlend_ustring>& GetExtractedPaths() const { return m_extracted; }
    // Why the last extraction failed, in words; empty after a success.
    const std::string& GetLastError() const { return m_lastError; }

    // Makes the destination (with its parents) when missing and extracts every entry: the
    // number of entries, 0 on any failure or refusal and for a zip without entries.
    int ExtractAll();
    // Extracts the first entry whose name equals the UTF-8 form of the name, ignoring the case
    // of ASCII letters.
    [[nodiscard]] bool ExtractEntry(const utils::orlend_ustring& name);
    // The same into the stream: no file is written.
    [[nodiscard]] bool ExtractEntryToStream(const utils::orlend_ustring& name,
                                            std::ostream& stream);
    // Extracts the entry at the current position: 0, a negative zip-library code, or one of
    // the codes above.
    int ExtractCurrent();

private:
    // Checks the current entry's information and name; 0 or a refusal code, with the
    // entry's relative name, its declared size and whether it names a folder.
    int InspectCurrent(std::string& relative, uint64_t& size, bool& isFolder);
    int Fail(int code, const std::string& reason);

    void* m_zip = nullptr;
    utils::orlend_ustring m_zipPath;
    utils::orlend_ustring m_destination;
    std::ostream* m_stream = nullptr;
    bool m_collect = false;
    std::vector<utils::orlend_ustring> m_extracted;
    UnzipLimits m_limits;
    // Bytes written by the running extraction, against the total cap.
    uint64_t m_totalWritten = 0;
    std::string m_lastError;
};

// An Unzipper on the zip and the folder, ExtractAll: the number of entries extracted or 0.
int UnzipToFolder(const utils::orlend_ustring& zipPath, const utils::orlend_ustring& destination);
// ExtractEntry of one entry into the folder.
[[nodiscard]] bool UnzipEntryToFolder(const utils::orlend_ustring& zipPath,
                                      const utils::orlend_ustring& name,
                                      const utils::orlend_ustring& destination);

} // namespace orlend::zip
