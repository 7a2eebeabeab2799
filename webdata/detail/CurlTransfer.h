#pragma once

// One HTTP transfer on the libcurl easy interface, shared by the synchronous transfers and
// the worker threads of the asynchronous requests. Only http and https run (redirects too);
// TLS peers are verified; the body is read in pieces of kTransferChunkBytes and may hold
// at most the request's limit; the headers kept are those of the final response. An option
// that libcurl refuses fails the request before anything is sent (stage 0).
//
// With the environment variable TARVIO_NO_NETWORK=1 every connection to an address other
// than 127.0.0.1 is refused when its socket would be opened, with a line on standard error.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orlend::internet::detail
{

inline constexpr size_t kTransferChunkBytes = 4096;

struct TransferRequest
{
    // UTF-8.
    std::string url;
    // Header lines, each ending in "\r\n".
    std::string headerText;
    // A POST when set (also with no bytes), else a GET.
    bool post = false;
    const uint8_t* body = nullptr;
    size_t bodyLength = 0;
    // Empty: no User-Agent header.
    std::string userAgent;
    // Empty: no credentials.
    std::string userName;
    std::string password;
    bool followRedirects = true;
    // Only https, for the request and every redirect.
    bool httpsOnly = false;
    long connectTimeoutMs = 30000;
    // Send and receive time-out: a transfer that moves less than a byte a second for this long
    // has stalled; the whole transfer is capped at the connect time-out plus four times it.
    long sendReceiveTimeoutMs = 30000;
    size_t maxBodyBytes = size_t(1) << 20;
    // Called after each piece of the body (bytes so far, total or -1 when unknown); false
    // cancels.
    std::function<bool(size_t done, int64_t total)> onDownloadChunk;
    // Called after each piece of the request body is handed over; false cancels.
    std::function<bool(size_t done, size_t total)> onUploadChunk;
    // Set from another thread to cancel; checked at least once a second.
    const std::atomic<bool>* cancel = nullptr;
    // Asked on the transfer's thread at least once a second, also while no byte moves;
    // true cancels.
    std::function<bool()> shouldCancel;
};

struct TransferResult
{
    // A response was received in full.
    bool completed = false;
    bool cancelled = false;
    // The failing stage for an incomplete transfer: 0 setting up, 1 connecting, 3 sending,
    // 5 reading.
    int failedStage = 0;
    long status = 0;
    std::string body;
    // The raw header lines of the final response, status line first, each with its "\r\n".
    std::string rawHeaders;
    // curl's message for a failure.
    std::string errorText;
};

void PerformTransfer(const TransferRequest& request, TransferResult& result);

// Whether TARVIO_NO_NETWORK=1 is set.
bool NetworkIsRestricted();

} // namespace orlend::internet::detail
