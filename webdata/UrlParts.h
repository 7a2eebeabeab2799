#pragma once

// A URL split into its parts, and the scheme codes of the HTTP client.
//
// Splitting is done by libcurl's URL parser, so a URL is understood the way the transfer
// that later fetches it understands it. Scheme names compare without regard to letter case
// ("HTTPS" is https). A URL that cannot be split leaves every text empty, the scheme code
// 9 (other) and the port negative.

#include "foundation/orlend_ustring.h"

namespace orlend::internet
{

// Scheme codes; only kSchemeHttps makes a transfer secure.
enum SchemeCode
{
    kSchemeFtp = 0,
    kSchemeGopher = 1,
    kSchemeHttp = 2,
    kSchemeHttps = 3,
    kSchemeFile = 4,
    kSchemeNews = 5,
    kSchemeMailto = 6,
    kSchemeJavascript = 7,
    kSchemeRes = 8,
    kSchemeOther = 9,
};

// The code of a scheme name, compared ignoring case; kSchemeOther for any other text.
int SchemeCodeFromName(const orlend::utils::orlend_ustring& name);
// The name of a code from 0 to 8; empty for any other.
orlend::utils::orlend_ustring SchemeNameFromCode(int code);

struct UrlParts
{
    using ustring = orlend::utils::orlend_ustring;

    ustring scheme;
    int schemeCode = kSchemeOther;
    ustring host;
    // The explicit port, else the scheme's default one; negative when there is neither.
    int port = -1;
    // Starts with "/" (libcurl gives "/" for a URL that ends at the host).
    ustring path;
    // The query and the fragment, with their "?" and "#"; empty when there are none.
    ustring extraInfo;

    // Splits the URL; false when it cannot be split (the parts are then as described above).
    bool Parse(const ustring& url);
    // The scheme (or the name of its code), "://", the host, the port text, the path and the
    // extra information.
    ustring Build() const;
    // The path followed by the extra information.
    ustring GetObjectName() const;
    // ":" and the port in decimal; empty when the port is negative.
    ustring GetPortText() const;
    // The value of the first "name=" in the extra information, up to the next "&"; false,
    // with the value untouched, when the name is not there.
    bool GetQueryValue(const ustring& name, ustring& value) const;
};

} // namespace orlend::internet
