/*
 * Reads the same bytes twice, as a data file and as Set-Cookie lines for one fixed URL, and
 * returns false at the first broken rule. Loading must succeed for whatever bytes come in, so a
 * refusal by the data-file reader is a broken rule too.
 */
#include "tests/webdata/fuzz/WebTextFuzzCheck.h"

#include "webdata/CookieJar.h"
#include "webdata/DatFile.h"
#include "webdata/UrlParts.h"

#include <string>

namespace webdata_tests
{

bool CheckWebTextInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    orlend::webdata::DatFile file;
    if (!file.LoadDatBytes(bytes) || !file.IsLoaded())
    {
        return false;
    }
    for (const auto& [key, value] : file.GetEntries())
    {
        orlend::utils::orlend_ustring upper = key;
        // Upper-casing a key must give the same key back: one kept as "ab" would fail here.
        if (key.empty() || upper.MakeUpper() != key ||
            key.size() > orlend::webdata::kMaxDatLineUnits ||
            value.size() > orlend::webdata::kMaxDatLineUnits)
        {
            return false;
        }
    }

    orlend::internet::UrlParts url;
    if (!url.Parse(u"https://www.example.com/a/b"))
    {
        return false;
    }
    orlend::internet::CookieJar jar;
    size_t lines = 0;
    size_t start = 0;
    // With <= the text after a last line break counts as a line too: "a\n" gives "a" and "", and
    // empty input gives one empty line.
    while (start <= bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
        {
            end = bytes.size();
        }
        jar.AddFromSetCookie(url, orlend::utils::orlend_ustring(bytes.substr(start, end - start)));
        ++lines;
        start = end + 1;
    }
    // One line may store at most one cookie.
    if (jar.GetCount() > lines)
    {
        return false;
    }
    // Every stored cookie was allowed for the host, so it is sent back to it or to nothing.
    const orlend::utils::orlend_ustring line = jar.GetCookieLine(url);
    // The 10 is the 8 units of "Cookie: " and the 2 of the line break, so the two cannot overlap.
    return line.empty() || (line.rfind(u"Cookie: ", 0) == 0 && line.size() >= 10 &&
                            line.compare(line.size() - 2, 2, u"\r\n") == 0);
}

} // namespace webdata_tests
