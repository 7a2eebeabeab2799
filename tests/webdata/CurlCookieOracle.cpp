/*
 * Runs one curl handle through two requests to a server in this process and returns the Cookie
 * header that the server recorded for the second. The cookies live in the handle's cookie engine,
 * so both requests must use the same handle. CookiePairs splits and sorts such a value, so that
 * two answers can be compared regardless of order.
 */
#include "tests/webdata/CurlCookieOracle.h"

#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>

namespace webdata_tests
{

namespace
{

size_t Discard(char*, size_t size, size_t count, void*)
{
    // Any other number would make curl abort the transfer with a write error.
    return size * count;
}

bool IsIpv4(const std::string& host)
{
    unsigned char address[4];
    return inet_pton(AF_INET, host.c_str(), address) == 1;
}

} // namespace

std::string CurlCookieHeader(const std::string& setHost, const std::string& setPath,
                             const std::vector<std::string>& setCookieLines,
                             const std::string& queryHost, const std::string& queryPath)
{
    tarvio::testing::LoopbackHttpServer server(
        [&](const tarvio::testing::HttpRequestRecord& request)
        {
            std::vector<std::pair<std::string, std::string>> headers;
            // Rows may use one path for both steps, so the header is what tells them apart.
            if (request.target == setPath && request.Header("X-Step") == "set")
            {
                for (const std::string& line : setCookieLines)
                {
                    headers.emplace_back("Set-Cookie", line);
                }
            }
            return tarvio::testing::LoopbackHttpServer::Reply(200, headers, "");
        });
    const std::string port = std::to_string(server.Port());

    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    EXPECT_TRUE(curl);
    if (!curl)
    {
        return {};
    }
    curl_slist* resolve = nullptr;
    for (const std::string& host : {setHost, queryHost})
    {
        if (!IsIpv4(host))
        {
            // curl's form is host:port:address; the append copies the temporary string.
            resolve = curl_slist_append(resolve, (host + ":" + port + ":127.0.0.1").c_str());
        }
    }
    CURL* handle = curl.get();
    // An empty name switches the cookie engine on without reading a file.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve);
    // Keeps proxy settings in the environment from diverting the requests.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);

    curl_slist* stepHeader = curl_slist_append(nullptr, "X-Step: set");
    const std::string setUrl = "http://" + setHost + ":" + port + setPath;
    curl_easy_setopt(handle, CURLOPT_URL, setUrl.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, stepHeader);
    EXPECT_EQ(curl_easy_perform(handle), CURLE_OK) << setUrl;

    const std::string queryUrl = "http://" + queryHost + ":" + port + queryPath;
    curl_easy_setopt(handle, CURLOPT_URL, queryUrl.c_str());
    // Without X-Step the second answer sets no cookies.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    EXPECT_EQ(curl_easy_perform(handle), CURLE_OK) << queryUrl;
    // curl does not copy the resolve list, so the handle goes before the lists are freed.
    curl.reset();
    curl_slist_free_all(stepHeader);
    curl_slist_free_all(resolve);

    const std::vector<tarvio::testing::HttpRequestRecord> requests = server.Requests();
    EXPECT_EQ(requests.size(), 2u);
    // Index 0 is the setting request and 1 the query; after a failed transfer index 1 might not
    // exist.
    return requests.size() == 2 ? requests[1].Header("Cookie") : std::string();
}

std::vector<std::string> CookiePairs(const std::string& headerValue)
{
    std::vector<std::string> pairs;
    size_t start = 0;
    while (start < headerValue.size())
    {
        size_t end = headerValue.find(';', start);
        if (end == std::string::npos)
        {
            end = headerValue.size();
        }
        std::string pair = headerValue.substr(start, end - start);
        const size_t first = pair.find_first_not_of(' ');
        const size_t last = pair.find_last_not_of(' ');
        if (first != std::string::npos)
        {
            // In "a=1; b=2" the second piece is " b=2"; trimming drops its leading blank.
            pairs.push_back(pair.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace webdata_tests
