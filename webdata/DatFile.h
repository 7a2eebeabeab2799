#pragma once

// The key=value data files of the program (the product data file "Tarvio.dat" and the
// language data file "i18n.dat"): a file read into an ordered map of upper-cased keys.
//
// File form: one "key=value" a line. Lines starting with "/" (comments) or "[" (section
// headers) are skipped, as are lines without "=" or with an empty key. Key and value are
// trimmed; a value ending with ";" loses that one character; both lose one leading and one
// trailing double quote. A later line of the same key replaces the earlier value.
//
// Encodings: UTF-16 of either byte order or UTF-8, each behind its byte-order mark; a file
// without a mark is read line by line as UTF-8, and a line that is not UTF-8 as narrow text
// in the "C" code page (each byte the code unit of its value).
//
// The files are outside input: a file of more than kMaxDatFileBytes is refused as a whole,
// and a line of more than kMaxDatLineUnits code units is skipped.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <map>
#include <string>

namespace orlend::webdata
{

inline constexpr int64_t kMaxDatFileBytes = int64_t(1) << 20;
inline constexpr size_t kMaxDatLineUnits = size_t(64) * 1024;

class DatFile
{
public:
    using ustring = orlend::utils::orlend_ustring;

    // Reads the file's lines into the map (entries of earlier reads stay unless a line
    // replaces them) and marks the file loaded; false, with nothing changed, when the file
    // cannot be opened or is too large.
    bool LoadDatFile(const ustring& path);
    // The same on the bytes of a file already read (at most kMaxDatFileBytes; more are
    // refused with false).
    bool LoadDatBytes(const std::string& bytes);

    // Typed lookups; the key is upper-cased first. GetString gives a stored empty value;
    // GetInt and GetDouble give the default for an absent or empty value, else the number
    // the value's leading text makes (0 for a text that is no number).
    int32_t GetInt(const ustring& key, int32_t defaultValue) const;
    double GetDouble(const ustring& key, double defaultValue) const;
    ustring GetString(const ustring& key, const ustring& defaultValue) const;
    // True only when the file is loaded and holds the key.
    bool HasKey(const ustring& key) const;
    bool IsLoaded() const { return m_bLoaded; }

    const std::map<ustring, ustring>& GetEntries() const { return m_entries; }

private:
    // The stored value, or null.
    const ustring* Find(const ustring& key) const;

    bool m_bLoaded = false;
    std::map<ustring, ustring> m_entries;
};

// Removes one leading and one trailing double quote, each when present; a lone quote gives
// the empty text.
orlend::utils::orlend_ustring StripQuotes(const orlend::utils::orlend_ustring& text);

} // namespace orlend::webdata
