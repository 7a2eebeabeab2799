#pragma once

// Reads a text file line by line, whatever its encoding: UTF-16 of either byte order with
// a byte-order mark, UTF-8 with a mark, or text without a mark, read as UTF-8.
//
// Lines keep their line feed. Without a mark the file is read in text mode, so a carriage
// return before a line feed is dropped; behind a mark carriage returns stay. A line longer
// than 4095 bytes (or UTF-16 units) comes back in pieces of that size.

#include "foundation/orlend_ustring.h"

#include <cstdio>

namespace orlend::utils
{

class CTextFile
{
public:
    enum Encoding
    {
        kNoMark = 0,
        kUtf8 = 1,
        kUtf16 = 2,
    };

    CTextFile() = default;
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    virtual ~CTextFile();

    // Opens the file and finds its encoding. False when it cannot be opened or holds fewer
    // than two bytes.
    [[nodiscard]] bool Open(const orlend_ustring& path);
    // The next line (or piece of one); false at the end of the file. A line that is not
    // well-formed UTF-8 gives the empty text (the call still succeeds).
    bool ReadLine(orlend_ustring& line);
    void Close();

    int GetEncoding() const { return m_encoding; }
    bool HasByteOrderMark() const { return m_hasMark; }
    bool IsByteSwapped() const { return m_swapBytes; }

private:
    // The most a line piece holds, as fgets with a 4096-byte buffer reads.
    static constexpr int kPieceUnits = 4095;

    bool ReadUtf16Line(orlend_ustring& line);

    FILE* m_file = nullptr;
    int m_encoding = kNoMark;
    bool m_hasMark = false;
    bool m_swapBytes = false;
};

} // namespace orlend::utils
