#pragma once

// The program's own cookie jar: it takes the Set-Cookie headers of responses and supplies
// the Cookie header of later requests to matching hosts.
//
// One jar per process (GetCookieJar). Every operation takes the jar's one lock, so the
// HTTP worker thread and the interface thread may use it at the same time. The jar can be
// kept in an XML file between runs; its path (SetCookieJarPath) is empty at start, and
// while it is empty loading and saving do nothing. The file is outside input: a file of
// more than kMaxCookieJarFileBytes or one that does not read as a jar is ignored.
//
// Jar file: root element "CookieJar", one "Cookie" element per cookie with the attributes
// "secure" (0 or 1), "expires", "path", "value", "name" and "domain". Only cookies with an
// Expires text that have not expired are saved.

#include "foundation/orlend_ustring.h"
#include "webdata/Cookie.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orlend::internet
{

inline constexpr int64_t kMaxCookieJarFileBytes = int64_t(1) << 20;

class CookieJar
{
public:
    using ustring = orlend::utils::orlend_ustring;

    CookieJar() = default;
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    ~CookieJar() = default;

    // Stores the cookie of a Set-Cookie header line ("Set-Cookie: " in front is allowed)
    // received for the URL; whether a cookie was stored. A Domain that does not
    // domain-match the URL's host, or a single label other than the host itself, refuses the
    // cookie; without one the cookie takes the host. A leading "www." label is dropped from the
    // domain.
    bool AddFromSetCookie(const UrlParts& url, const ustring& line);
    // Stores the cookie in place of one with the same key; false (the cookie is dropped)
    // for a null cookie or one that has already expired.
    bool Add(std::unique_ptr<Cookie> cookie);
    // "Cookie: a=1; b=2\r\n" for the cookies that match the URL, walked in key order, each
    // name once (the first in order wins); empty when none matches.
    ustring GetCookieLine(const UrlParts& url) const;

    // Reads the jar file at the jar path into the jar (cookies of equal keys are replaced).
    void Load();
    // Writes the jar file; false when the path is set and the file could not be written.
    bool Save() const;
    void Clear();

    // The number of stored cookies, expired ones included, and copies of them in key order.
    size_t GetCount() const;
    std::vector<Cookie> GetCookies() const;

private:
    bool AddLocked(std::unique_ptr<Cookie> cookie);

    mutable std::mutex m_mutex;
    std::map<ustring, std::unique_ptr<Cookie>> m_cookies;
};

// The process-wide jar, made and loaded on first use.
CookieJar* GetCookieJar();
// Saves the jar, deletes it and every cookie; the next GetCookieJar makes a new one.
void ReleaseCookieJar();

// The jar file's path; empty (the jar lives in memory only) unless set.
void SetCookieJarPath(const orlend::utils::orlend_ustring& path);
orlend::utils::orlend_ustring GetCookieJarPath();

// Cuts "name=value": the name is the text up to the first "=" after any leading "="
// characters, the value everything after that "=" (empty without one); both trimmed.
void SplitNameValue(const orlend::utils::orlend_ustring& text, orlend::utils::orlend_ustring& name,
                    orlend::utils::orlend_ustring& value);

} // namespace orlend::internet
