#pragma once

// One HTTP cookie of the program's own cookie jar (webdata/CookieJar.h), and the RFC 6265
// matching rules it is sent by.
//
// A cookie's key is its name, domain and path joined without separators, followed by
// "Secure" for a secure cookie; two cookies with the same key are the same cookie. The
// expiry is the creation time, replaced by the Expires text when that reads as an HTTP date;
// a cookie without an Expires text is a session cookie and never expires.

#include "foundation/DateTime.h"
#include "foundation/orlend_ustring.h"

namespace orlend::internet
{

struct UrlParts;

class Cookie
{
public:
    using ustring = orlend::utils::orlend_ustring;

    Cookie(const ustring& name, const ustring& value, const ustring& domain, const ustring& path,
           const ustring& expires, bool secure);

    const ustring& GetName() const { return m_name; }
    const ustring& GetValue() const { return m_value; }
    const ustring& GetDomain() const { return m_domain; }
    const ustring& GetPath() const { return m_path; }
    const ustring& GetExpires() const { return m_expires; }
    const orlend::utils::DateTime& GetExpiry() const { return m_expiry; }
    bool IsSecure() const { return m_secure; }

    ustring GetKey() const;

    // Whether the cookie goes with a request for the URL: a secure one over https only, its
    // domain (one leading "." dropped) domain-matching the URL's host, its path
    // path-matching the URL's path, and not expired.
    bool Matches(const UrlParts& url) const;
    // False for a session cookie; otherwise whether the expiry lies before now (the current
    // time when not given).
    bool IsExpired() const;
    bool IsExpired(const orlend::utils::DateTime& now) const;

private:
    ustring m_name;
    ustring m_value;
    ustring m_domain;
    ustring m_path;
    ustring m_expires;
    orlend::utils::DateTime m_expiry;
    bool m_secure = false;
};

// RFC 6265 domain-match, ignoring letter case: the host equals the domain, or the host is
// not an IP address and ends with "." followed by the domain. An empty domain matches
// nothing.
bool DomainMatches(const orlend::utils::orlend_ustring& host,
                   const orlend::utils::orlend_ustring& domain);
// RFC 6265 path-match; an empty request path counts as "/".
bool PathMatches(const orlend::utils::orlend_ustring& requestPath,
                 const orlend::utils::orlend_ustring& cookiePath);
// Whether the host is an IPv4 address in dotted form or an IPv6 address (bracketed or not).
bool IsIpAddressHost(const orlend::utils::orlend_ustring& host);

} // namespace orlend::internet
