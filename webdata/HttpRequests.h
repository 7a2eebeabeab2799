#pragma once

// Three one-call transfers over a request record: a plain GET, a GET that reports its
// download progress, and a POST that reports its upload progress. Each bypasses caches,
// follows redirects and sends no credentials; a transfer that fails stores the failure's
// message in the record's error text and answers false.

#include "foundation/orlend_ustring.h"
#include "webdata/HttpClient.h"

#include <cstdint>
#include <string>

namespace orlend::internet
{

struct HttpRequestRecord
{
    orlend::utils::orlend_ustring url;
    // Request header lines, each "name: value\r\n".
    orlend::utils::orlend_ustring headerText;
    // The progress texts: a format with one integer, the bytes done.
    orlend::utils::orlend_ustring downloadText;
    orlend::utils::orlend_ustring uploadText;
    // The POST body.
    const uint8_t* requestBody = nullptr;
    int32_t requestLength = 0;
    bool noCookies = false;
    bool useCookieJar = true;

    // Outputs: the failure's message, the final response's body and status.
    orlend::utils::orlend_ustring errorText;
    std::string body;
    int32_t status = 0;
};

// GET with 30-second time-outs and no listener: true unless the transfer failed (a status
// other than 200 still answers true, with the body and status stored).
bool HttpGet(HttpRequestRecord& record);
// GET with 30-second time-outs, reporting to the listener with the record's download text:
// the transfer's answer (true for status 200, not cancelled).
bool HttpGetWithProgress(HttpRequestRecord& record, IHttpProgress* listener);
// POST of the record's body, reporting to the listener with the record's upload text; the
// send and receive time-out is five minutes, connecting 30 seconds: the transfer's answer.
bool HttpPost(HttpRequestRecord& record, IHttpProgress* listener);

} // namespace orlend::internet
