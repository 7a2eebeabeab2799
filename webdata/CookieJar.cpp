/*
 * Turns Set-Cookie lines into stored cookies and stored cookies into a Cookie header line, and
 * carries the lasting ones between runs in an XML file. AddFromSetCookie parses and vets a line,
 * then hands the cookie to Add; GetCookieLine later filters the same map through Cookie::Matches.
 * Load and Save hold the jar's lock only while they touch that map. The process-wide jar and the
 * file path each have a mutex of their own. SetCookieJarPath must run before the first
 * GetCookieJar for that call to load the file.
 */
#include "webdata/CookieJar.h"

#include "webdata/UrlParts.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"

#include <set>
#include <sys/stat.h>

namespace orlend::internet
{

using orlend::utils::orlend_ustring;

namespace
{

std::mutex& JarPathMutex()
{
    static std::mutex mutex;
    return mutex;
}

orlend_ustring& JarPath()
{
    static orlend_ustring path;
    return path;
}

std::mutex& SingletonMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The process's jar, saved when the process ends (while the jar path is set).
struct JarHolder
{
    // Runs before the jar member is destroyed, so the cookies are still there to write; after
    // ReleaseCookieJar the pointer is null and nothing is saved twice.
    ~JarHolder()
    {
        if (jar)
        {
            (void)jar->Save();
        }
    }
    std::unique_ptr<CookieJar> jar;
};

std::unique_ptr<CookieJar>& SingletonJar()
{
    // The path is read by the last save, so it is made first and outlives the holder.
    JarPathMutex();
    JarPath();
    static JarHolder holder;
    return holder.jar;
}

// "www." at the start of a lower-case domain (behind one leading "."), dropped only when a
// domain of two labels or more remains, so "www.com" never widens to every host under "com".
orlend_ustring DropLeadingWww(const orlend_ustring& domain)
{
    const size_t start = !domain.empty() && domain.front() == u'.' ? 1 : 0;
    if (domain.compare(start, 4, u"www.") != 0)
    {
        return domain;
    }
    const orlend_ustring rest = domain.substr(start + 4);
    if (rest.find(u'.') == orlend_ustring::npos)
    {
        return domain;
    }
    return orlend_ustring(domain.substr(0, start)) + rest;
}

// Attribute names compare ignoring case.
bool IsAttribute(const orlend_ustring& name, const char16_t* wanted)
{
    const orlend_ustring other(wanted);
    return name.size() == other.size() && name.CompareNoCase(other) == 0;
}

bool FileTooLargeOrMissing(const orlend_ustring& path)
{
    struct stat info = {};
    return ::stat(path.ToUtf8().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
           info.st_size > kMaxCookieJarFileBytes;
}

} // namespace

// For "==a=b=c" start stops at 2 and the next "=" is at 3, giving the name "a" and the value
// "b=c".
void SplitNameValue(const orlend_ustring& text, orlend_ustring& name, orlend_ustring& value)
{
    size_t start = 0;
    while (start < text.size() && text[start] == u'=')
    {
        ++start;
    }
    const size_t equals = text.find(u'=', start);
    if (equals == orlend_ustring::npos)
    {
        name = text.substr(start);
        value.clear();
    }
    else
    {
        name = text.substr(start, equals - start);
        value = text.substr(equals + 1);
    }
    name.Trim();
    value.Trim();
}

bool CookieJar::AddFromSetCookie(const UrlParts& url, const ustring& line)
{
    ustring rest = line;
    if (rest.size() >= 12 && rest.Left(12).CompareNoCase(ustring(u"Set-Cookie: ")) == 0)
    {
        rest.erase(0, 12);
    }
    rest.Trim();
    const std::vector<ustring> fields = rest.Tokenize(ustring(u";"));
    if (fields.empty())
    {
        return false;
    }
    ustring name;
    ustring value;
    SplitNameValue(fields[0], name, value);
    // A cookie without a name cannot be sent back (RFC 6265 ignores it).
    if (name.empty() || (name == u"ticket" && value.empty()))
    {
        // Refusing here leaves a cookie already stored under the same key untouched, unlike an
        // expired one, which removes it in AddLocked.
        return false;
    }
    ustring domain;
    ustring path;
    ustring expires;
    bool secure = false;
    for (size_t i = 1; i < fields.size(); ++i)
    {
        ustring attribute;
        ustring attributeValue;
        SplitNameValue(fields[i], attribute, attributeValue);
        if (IsAttribute(attribute, u"Domain"))
        {
            domain = attributeValue;
        }
        else if (IsAttribute(attribute, u"Path"))
        {
            path = attributeValue;
        }
        else if (IsAttribute(attribute, u"Expires"))
        {
            expires = attributeValue;
        }
        else if (IsAttribute(attribute, u"Secure"))
        {
            secure = true;
        }
    }
    if (domain.empty())
    {
        domain = url.host;
    }
    else
    {
        // A server may set cookies only for a domain its own host lies in, and not for a
        // whole top-level domain ("com") unless that is its own host name.
        const ustring bare = domain.front() == u'.' ? domain.substr(1) : domain;
        // Lets a single-label host such as "localhost" name itself as Domain, which the dot test
        // below would refuse.
        const bool ownHost = bare.size() == url.host.size() && bare.CompareNoCase(url.host) == 0;
        // On host "shop.example.com", "example.com" passes, "other.com" fails the match, and "com"
        // matches but is refused for having no dot.
        if (!DomainMatches(url.host, bare) || (!ownHost && bare.find(u'.') == ustring::npos))
        {
            return false;
        }
    }
    if (domain.empty())
    {
        return false;
    }
    // Lower case comes first because DropLeadingWww compares exactly and the domain is part of the
    // key, where "Example.com" and "example.com" must be one cookie.
    domain.MakeLower();
    domain = DropLeadingWww(domain);
    if (path.empty())
    {
        path = u"/";
    }
    return Add(std::make_unique<Cookie>(name, value, domain, path, expires, secure));
}

bool CookieJar::Add(std::unique_ptr<Cookie> cookie)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AddLocked(std::move(cookie));
}

// The caller must hold m_mutex, which is not recursive.
bool CookieJar::AddLocked(std::unique_ptr<Cookie> cookie)
{
    if (!cookie)
    {
        return false;
    }
    const ustring key = cookie->GetKey();
    // Erasing before the expiry test is how a server deletes a cookie: one with a past Expires
    // removes the stored cookie of its key and is then dropped itself.
    m_cookies.erase(key);
    if (cookie->IsExpired())
    {
        return false;
    }
    m_cookies.emplace(key, std::move(cookie));
    return true;
}

orlend_ustring CookieJar::GetCookieLine(const UrlParts& url) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ustring collected;
    std::set<ustring> used;
    for (const auto& [key, cookie] : m_cookies)
    {
        // The match is tested first, so a cookie that does not match cannot use up its name and
        // hide a later one that does.
        if (cookie->Matches(url) && used.insert(cookie->GetName()).second)
        {
            collected += u" " + cookie->GetName() + u"=" + cookie->GetValue() + u";";
        }
    }
    if (collected.empty())
    {
        return {};
    }
    // Drops the last ";": " a=1; b=2;" becomes " a=1; b=2", whose leading space follows "Cookie:".
    collected.pop_back();
    return u"Cookie:" + collected + u"\r\n";
}

void CookieJar::Load()
{
    const ustring path = GetCookieJarPath();
    if (path.empty() || FileTooLargeOrMissing(path))
    {
        return;
    }
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromFile(path));
    if (!input || !input->EnterElement(u"CookieJar"))
    {
        return;
    }
    // Collected apart from the jar, so the file is parsed without holding the lock and other
    // threads can go on using the jar.
    std::map<ustring, std::unique_ptr<Cookie>> loaded;
    if (input->EnterElement(u"Cookie"))
    {
        do
        {
            ustring name;
            ustring value;
            ustring cookiePath;
            ustring domain;
            ustring expires;
            int secure = 0;
            input->ReadAttribute(u"name", &name);
            input->ReadAttribute(u"value", &value);
            input->ReadAttribute(u"path", &cookiePath);
            input->ReadAttribute(u"domain", &domain);
            input->ReadAttribute(u"expires", &expires);
            input->ReadAttribute(u"secure", &secure);
            if (name.empty())
            {
                // In a do-while loop this jumps to the condition, so reading still moves on to the
                // next element.
                continue;
            }
            auto cookie =
                std::make_unique<Cookie>(name, value, domain, cookiePath, expires, secure != 0);
            ustring key = cookie->GetKey();
            loaded[key] = std::move(cookie);
        } while (input->EnterNextElement());
        input->LeaveElement(u"Cookie");
    }
    input->LeaveElement(u"CookieJar");

    std::lock_guard<std::mutex> lock(m_mutex);
    // Cookies whose keys are not in the file stay. Expired ones from the file are merged too;
    // Matches and Save pass over them later.
    for (auto& [key, cookie] : loaded)
    {
        m_cookies[key] = std::move(cookie);
    }
}

bool CookieJar::Save() const
{
    const ustring path = GetCookieJarPath();
    if (path.empty())
    {
        return true;
    }
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForFile(path, u"CookieJar", u"", u""));
    if (!output)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [key, cookie] : m_cookies)
        {
            if (cookie->GetExpires().empty() || cookie->IsExpired())
            {
                continue;
            }
            output->BeginElement(u"Cookie");
            output->WriteAttribute(u"secure", cookie->IsSecure() ? 1 : 0);
            output->WriteAttribute(u"expires", cookie->GetExpires());
            output->WriteAttribute(u"path", cookie->GetPath());
            output->WriteAttribute(u"value", cookie->GetValue());
            output->WriteAttribute(u"name", cookie->GetName());
            output->WriteAttribute(u"domain", cookie->GetDomain());
            output->EndElement(u"Cookie");
        }
    }
    return output->Save();
}

void CookieJar::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cookies.clear();
}

size_t CookieJar::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cookies.size();
}

// Gives copies rather than pointers, so the result stays valid after the lock is gone and the jar
// changes.
std::vector<Cookie> CookieJar::GetCookies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Cookie> cookies;
    cookies.reserve(m_cookies.size());
    for (const auto& [key, cookie] : m_cookies)
    {
        cookies.push_back(*cookie);
    }
    return cookies;
}

CookieJar* GetCookieJar()
{
    // Held through Load as well, so a second thread cannot receive the jar before its file has
    // been read.
    std::lock_guard<std::mutex> lock(SingletonMutex());
    std::unique_ptr<CookieJar>& jar = SingletonJar();
    if (!jar)
    {
        jar = std::make_unique<CookieJar>();
        jar->Load();
    }
    // The holder keeps ownership; the pointer is invalid after ReleaseCookieJar.
    return jar.get();
}

void ReleaseCookieJar()
{
    std::lock_guard<std::mutex> lock(SingletonMutex());
    std::unique_ptr<CookieJar>& jar = SingletonJar();
    if (jar)
    {
        (void)jar->Save();
        jar.reset();
    }
}

void SetCookieJarPath(const orlend_ustring& path)
{
    std::lock_guard<std::mutex> lock(JarPathMutex());
    JarPath() = path;
}

orlend_ustring GetCookieJarPath()
{
    std::lock_guard<std::mutex> lock(JarPathMutex());
    // Returned by value, so the copy is made while the lock is held.
    return JarPath();
}

} // namespace orlend::internet
