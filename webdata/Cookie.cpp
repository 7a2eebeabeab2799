/*
 * Holds one cookie and decides whether it may accompany a request. The constructor reads the
 * Expires text once into a time; GetKey gives the identity under which a jar stores the cookie.
 * Matches runs the scheme test first, then the free functions for domain and path, then the expiry
 * test, and one failure is enough to withhold the cookie.
 */
#include "webdata/Cookie.h"

#include "webdata/UrlParts.h"

#include <arpa/inet.h>

namespace orlend::internet
{

using orlend::utils::DateTime;
using orlend::utils::orlend_ustring;

Cookie::Cookie(const ustring& name, const ustring& value, const ustring& domain,
               const ustring& path, const ustring& expires, bool secure)
    : m_name(name), m_value(value), m_domain(domain), m_path(path), m_expires(expires),
      m_secure(secure)
{
    if (!m_expires.empty())
    {
        // A text that is no HTTP date leaves the creation time, so the cookie is gone a
        // second later.
        (void)m_expiry.ParseHttpDate(m_expires);
    }
}

orlend_ustring Cookie::GetKey() const
{
    orlend_ustring key = m_name + m_domain + m_path;
    if (m_secure)
    {
        // A secure and a plain cookie of the same name, domain and path thus have different keys
        // and can exist side by side.
        key += u"Secure";
    }
    return key;
}

bool Cookie::Matches(const UrlParts& url) const
{
    if (m_secure && SchemeCodeFromName(url.scheme) != kSchemeHttps)
    {
        return false;
    }
    // Works on a copy, since DomainMatches looks for the separating dot itself and would not match
    // ".example.com" to "a.example.com".
    orlend_ustring domain = m_domain;
    if (!domain.empty() && domain.front() == u'.')
    {
        domain.erase(0, 1);
    }
    return DomainMatches(url.host, domain) && PathMatches(url.path, m_path) && !IsExpired();
}

bool Cookie::IsExpired() const
{
    return IsExpired(DateTime());
}

bool Cookie::IsExpired(const DateTime& now) const
{
    // Whole 64-bit seconds: a difference cut to 32 bits would turn expiries more than 68
    // years away into past ones.
    return !m_expires.empty() && m_expiry.GetTime() < now.GetTime();
}

bool IsIpAddressHost(const orlend_ustring& host)
{
    std::string text = host.ToUtf8();
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
    {
        text = text.substr(1, text.size() - 2);
    }
    unsigned char address[16];
    return inet_pton(AF_INET, text.c_str(), address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address) == 1;
}

bool DomainMatches(const orlend_ustring& host, const orlend_ustring& domain)
{
    if (domain.empty() || host.empty())
    {
        return false;
    }
    orlend_ustring lowerHost = host;
    orlend_ustring lowerDomain = domain;
    lowerHost.MakeLower();
    lowerDomain.MakeLower();
    if (lowerHost == lowerDomain)
    {
        return true;
    }
    if (IsIpAddressHost(lowerHost) || lowerHost.size() <= lowerDomain.size())
    {
        return false;
    }
    // For "a.example.com" and "example.com" this is 13 - 11 - 1 = 1, the dot before the suffix;
    // "badexample.com" fails on its "d". The size test above keeps the subtraction from wrapping.
    const size_t dot = lowerHost.size() - lowerDomain.size() - 1;
    return lowerHost[dot] == u'.' &&
           lowerHost.compare(dot + 1, orlend_ustring::npos, lowerDomain) == 0;
}

bool PathMatches(const orlend_ustring& requestPath, const orlend_ustring& cookiePath)
{
    const orlend_ustring path = requestPath.empty() ? orlend_ustring(u"/") : requestPath;
    if (path == cookiePath)
    {
        return true;
    }
    if (cookiePath.empty() || path.size() < cookiePath.size() ||
        path.compare(0, cookiePath.size(), cookiePath) != 0)
    {
        return false;
    }
    // Here the request path is strictly longer, so the index is in range: "/docs" covers "/docs/a"
    // but not "/docsearch".
    return cookiePath.back() == u'/' || path[cookiePath.size()] == u'/';
}

} // namespace orlend::internet
