/*
 * Splits a URL with libcurl's parser into plain fields and puts the fields together again. Parse
 * fills a local object part by part through GetPart and moves it into place at the end, so a
 * failure leaves the defaults. Build, GetObjectName and GetQueryValue then work on the fields
 * alone, with query and fragment held together in extraInfo.
 */
#include "webdata/UrlParts.h"

#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace orlend::internet
{

using orlend::utils::orlend_ustring;

namespace
{

// Indexed by SchemeCode, so the order must follow the enum and there must be an entry for each
// code below kSchemeOther.
const char16_t* const kSchemeNames[] = {u"ftp",  u"gopher", u"http",       u"https", u"file",
                                        u"news", u"mailto", u"javascript", u"res"};

struct UrlHandleDeleter
{
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct CurlTextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

// The part as text; false when the URL has no such part.
bool GetPart(CURLU* handle, CURLUPart part, unsigned int flags, std::string& text)
{
    char* raw = nullptr;
    if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK || raw == nullptr)
    {
        return false;
    }
    // The text from curl_url_get belongs to the caller and must go back through curl_free; the
    // owner does that even if the copy below throws.
    std::unique_ptr<char, CurlTextDeleter> owner(raw);
    text = raw;
    return true;
}

} // namespace

int SchemeCodeFromName(const orlend_ustring& name)
{
    for (int code = 0; code < kSchemeOther; ++code)
    {
        // The length test keeps a longer name such as "httpsx" from matching, however
        // CompareNoCase treats the rest.
        if (name.CompareNoCase(orlend_ustring(kSchemeNames[code])) == 0 &&
            name.size() == std::char_traits<char16_t>::length(kSchemeNames[code]))
        {
            return code;
        }
    }
    return kSchemeOther;
}

orlend_ustring SchemeNameFromCode(int code)
{
    return code >= 0 && code < kSchemeOther ? orlend_ustring(kSchemeNames[code]) : orlend_ustring();
}

// The fields are reset before url is read, so url must not refer to a text of this same object.
bool UrlParts::Parse(const ustring& url)
{
    *this = UrlParts();
    if (url.empty())
    {
        return false;
    }
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle)
    {
        return false;
    }
    // Any scheme is split, not only the ones libcurl can fetch; nothing is decoded.
    const std::string narrow = url.ToUtf8();
    // libcurl reads up to the first null character, so a URL with one inside is refused instead of
    // being split in a shortened form.
    if (narrow.size() != std::strlen(narrow.c_str()) ||
        curl_url_set(handle.get(), CURLUPART_URL, narrow.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK)
    {
        return false;
    }
    std::string text;
    if (!GetPart(handle.get(), CURLUPART_SCHEME, 0, text))
    {
        return false;
    }
    UrlParts parts;
    parts.scheme = orlend_ustring(text);
    parts.schemeCode = SchemeCodeFromName(parts.scheme);
    if (GetPart(handle.get(), CURLUPART_HOST, 0, text))
    {
        parts.host = orlend_ustring(text);
    }
    if (GetPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, text))
    {
        parts.port = orlend_ustring(text).ToInt();
    }
    if (GetPart(handle.get(), CURLUPART_PATH, 0, text))
    {
        parts.path = orlend_ustring(text);
    }
    // libcurl returns query and fragment without their marks, so these are put back: "?x=1" and
    // "#t" become "?x=1#t".
    if (GetPart(handle.get(), CURLUPART_QUERY, 0, text))
    {
        parts.extraInfo = u"?" + orlend_ustring(text);
    }
    if (GetPart(handle.get(), CURLUPART_FRAGMENT, 0, text))
    {
        parts.extraInfo += u"#" + orlend_ustring(text);
    }
    *this = std::move(parts);
    return true;
}

orlend_ustring UrlParts::Build() const
{
    orlend_ustring text = scheme.empty() ? SchemeNameFromCode(schemeCode) : scheme;
    return text + u"://" + host + GetPortText() + path + extraInfo;
}

orlend_ustring UrlParts::GetObjectName() const
{
    return path + extraInfo;
}

orlend_ustring UrlParts::GetPortText() const
{
    orlend_ustring text;
    if (port >= 0)
    {
        text.Format(u":%d", port);
    }
    return text;
}

bool UrlParts::GetQueryValue(const ustring& name, ustring& value) const
{
    const size_t at = extraInfo.find(name + u"=");
    if (at == ustring::npos)
    {
        return false;
    }
    // For "y" in "?x=1&y=22" the name is found at 5 and the value starts at 7; with no further "&"
    // it runs to the end. It is returned as written, without percent-decoding.
    const size_t start = at + name.size() + 1;
    const size_t end = extraInfo.find(u'&', start);
    value = extraInfo.substr(start, end == ustring::npos ? ustring::npos : end - start);
    return true;
}

} // namespace orlend::internet
