#pragma once

// libcurl's cookie engine as the reference for the cookie rules of RFC 6265: a loopback
// server answers a first request with the given Set-Cookie lines, curl keeps the cookies,
// and the Cookie header curl then sends with a second request is the answer. Host names
// are resolved to 127.0.0.1 (CURLOPT_RESOLVE), so any host can be played on loopback.

#include <string>
#include <vector>

namespace webdata_tests
{

// The value of the Cookie header curl sends for http://queryHost/queryPath after
// http://setHost/setPath answered with the lines (empty when it sends none). Fails the
// current test when a transfer fails.
std::string CurlCookieHeader(const std::string& setHost, const std::string& setPath,
                             const std::vector<std::string>& setCookieLines,
                             const std::string& queryHost, const std::string& queryPath);

// The "name=value" pairs of a Cookie header value ("a=1; b=2"), sorted.
std::vector<std::string> CookiePairs(const std::string& headerValue);

} // namespace webdata_tests
