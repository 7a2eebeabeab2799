/*
 * Runs one blocking HTTP transfer on a fresh libcurl handle and sorts its outcome into completed,
 * cancelled or failed at a stage. PerformTransfer checks the URL, builds the header list, sets the
 * options and lets libcurl call back into the functions above it. These share a TransferState on
 * its stack, through which they reach the request, fill the result and leave notes on why they
 * stopped. After the transfer those notes and libcurl's code together decide what is reported.
 */
#include "webdata/detail/CurlTransfer.h"

#include "webdata/UrlParts.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace orlend::internet::detail
{

namespace
{

void EnsureCurlGlobalInit()
{
    // Requests run on several threads; call_once lets one of them initialise libcurl while the
    // others wait for it to finish.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Passed to the callbacks as an untyped pointer and valid only during PerformTransfer; it owns
// nothing. The two flags exist because libcurl's code alone does not tell a body over the limit or
// a cancelling callback from other aborts.
struct TransferState
{
    const TransferRequest* request = nullptr;
    TransferResult* result = nullptr;
    size_t uploaded = 0;
    bool tooLarge = false;
    bool callbackCancelled = false;
    int64_t total = -1;
    CURL* handle = nullptr;
};

bool CancelRequested(const TransferState& state)
{
    return state.request->cancel != nullptr && state.request->cancel->load();
}

size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    auto* state = static_cast<TransferState*>(context);
    const size_t bytes = size * count;
    // A new status line starts the headers of the next response (after a redirect or a
    // 100 Continue); only the last response's headers are kept.
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
    {
        state->result->rawHeaders.clear();
    }
    // Returning less than was offered makes libcurl abort. The limit of 256 KiB counts from the
    // last status line, as the text is cleared there.
    if (state->result->rawHeaders.size() + bytes > 256 * 1024)
    {
        return 0;
    }
    state->result->rawHeaders.append(data, bytes);
    return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* state = static_cast<TransferState*>(context);
    const size_t bytes = size * count;
    std::string& body = state->result->body;
    // Tested before appending, so the stored body never exceeds the limit. This also covers
    // responses that announce no length, which CURLOPT_MAXFILESIZE_LARGE cannot judge in advance.
    if (body.size() + bytes > state->request->maxBodyBytes)
    {
        state->tooLarge = true;
        return 0;
    }
    body.append(data, bytes);
    if (state->request->onDownloadChunk)
    {
        // Asked again at each piece until a length is known; without one the callback keeps
        // getting -1.
        if (state->total < 0)
        {
            curl_off_t length = -1;
            if (curl_easy_getinfo(state->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                    CURLE_OK &&
                length >= 0)
            {
                state->total = length;
            }
        }
        if (!state->request->onDownloadChunk(body.size(), state->total))
        {
            // Returning 0 surfaces as a write error, not as an abort by callback, so only this
            // flag marks it as a cancellation.
            state->callbackCancelled = true;
            return 0;
        }
    }
    return bytes;
}

size_t OnUpload(char* buffer, size_t size, size_t count, void* context)
{
    auto* state = static_cast<TransferState*>(context);
    const TransferRequest& request = *state->request;
    const size_t room = std::min(size * count, kTransferChunkBytes);
    // Takes the smallest of the buffer, the chunk size and what is left. A body of 10000 bytes
    // goes out as 4096, 4096 and 1808 when the buffer has room for a chunk; after that 0 tells
    // libcurl that the body has ended.
    const size_t piece = std::min(room, request.bodyLength - state->uploaded);
    if (piece > 0)
    {
        std::memcpy(buffer, request.body + state->uploaded, piece);
        state->uploaded += piece;
        if (request.onUploadChunk && !request.onUploadChunk(state->uploaded, request.bodyLength))
        {
            state->callbackCancelled = true;
            return CURL_READFUNC_ABORT;
        }
    }
    return piece;
}

// libcurl calls this about once a second even when no data moves, which is what lets a stalled
// transfer be cancelled. A result other than 0 aborts it.
int OnTransferInfo(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<TransferState*>(context);
    if (CancelRequested(*state))
    {
        return 1;
    }
    if (state->request->shouldCancel && state->request->shouldCancel())
    {
        // The answer is recorded because shouldCancel is not asked again; the cancel flag needs no
        // record, as PerformTransfer reads it once more.
        state->callbackCancelled = true;
        return 1;
    }
    return 0;
}

// Called with the resolved address before each new connection, so redirects to other hosts are
// checked too. A refusal ends as a connect failure, stage 1.
curl_socket_t OnOpenSocket(void*, curlsocktype, curl_sockaddr* address)
{
    if (NetworkIsRestricted())
    {
        bool loopback = false;
        char text[INET6_ADDRSTRLEN] = "?";
        if (address->family == AF_INET)
        {
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address->addr);
            // The address is in network byte order and INADDR_LOOPBACK in host order, hence ntohl.
            loopback = ntohl(ipv4->sin_addr.s_addr) == INADDR_LOOPBACK;
            inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
        }
        else if (address->family == AF_INET6)
        {
            const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
            // Only fills in the text for the message; loopback stays false, so ::1 is refused as
            // well.
            inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text);
        }
        if (!loopback)
        {
            std::fprintf(stderr, "TARVIO_NO_NETWORK=1: connection to %s refused\n", text);
            return CURL_SOCKET_BAD;
        }
    }
    // SOCK_CLOEXEC keeps programs started by this process from inheriting the connection.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct EasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Sets options on a handle until one is refused; the first refusal is kept and the options
// after it are not set.
struct OptionSetter
{
    CURL* handle;
    CURLcode refused = CURLE_OK;

    // curl_easy_setopt takes variable arguments, so the value must already have the type the
    // option reads: long for plain numbers (1L, not 1), curl_off_t for the _LARGE options.
    template <typename Value>
    void Set(CURLoption option, Value value)
    {
        if (refused == CURLE_OK)
        {
            refused = curl_easy_setopt(handle, option, value);
        }
    }
};

int StageOf(CURLcode code, bool responseStarted)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return 1;
    default:
        // Other errors are placed by whether a status had arrived: a time-out with status 0 is
        // stage 3, one after a 200 is stage 5.
        return responseStarted ? 5 : 3;
    }
}

} // namespace

bool NetworkIsRestricted()
{
    const char* value = std::getenv("TARVIO_NO_NETWORK");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Blocks until the transfer ends; the request, its body and the cancel flag must stay valid until
// then. An earlier content of result is discarded first.
void PerformTransfer(const TransferRequest& request, TransferResult& result)
{
    result = TransferResult();
    UrlParts parts;
    const orlend::utils::orlend_ustring wideUrl(request.url);
    // https passes in either mode, http only without httpsOnly.
    if (!parts.Parse(wideUrl) || (parts.schemeCode != kSchemeHttps &&
                                  (request.httpsOnly || parts.schemeCode != kSchemeHttp)))
    {
        result.failedStage = 1;
        result.errorText = "Only http and https URLs can be fetched";
        return;
    }
    EnsureCurlGlobalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
    {
        result.failedStage = 0;
        result.errorText = "The HTTP session could not be opened";
        return;
    }
    CURL* handle = curl.get();
    TransferState state;
    state.request = &request;
    state.result = &result;
    state.handle = handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, ListDeleter> headers;
    size_t start = 0;
    while (start < request.headerText.size())
    {
        // "A: 1\r\nB: 2\r\n" gives lines at 0 and 6 and stops at 12. A last line without "\r\n" is
        // taken up to the end of the text.
        size_t end = request.headerText.find("\r\n", start);
        if (end == std::string::npos)
        {
            end = request.headerText.size();
        }
        const std::string line = request.headerText.substr(start, end - start);
        if (!line.empty())
        {
            // The append returns the head of the list, so ownership is released for the call and
            // taken back from its result. libcurl copies the line, which may go out of scope.
            headers.reset(curl_slist_append(headers.release(), line.c_str()));
        }
        start = end + 2;
    }
    if (request.post)
    {
        // No "Expect: 100-continue" round trip before large bodies.
        headers.reset(curl_slist_append(headers.release(), "Expect:"));
    }

    // Every option must take: a refused one (the protocol restriction, the peer checks, the
    // credentials) fails the request instead of letting it go on without it.
    OptionSetter options{handle};
    options.Set(CURLOPT_URL, request.url.c_str());
    options.Set(CURLOPT_ERRORBUFFER, errorBuffer);
    const char* protocols = request.httpsOnly ? "https" : "http,https";
    options.Set(CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects get the same list, so an httpsOnly request cannot be led to http.
    options.Set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    options.Set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    options.Set(CURLOPT_MAXREDIRS, 10L);
    options.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    options.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which is needed in a process with several
    // threads.
    options.Set(CURLOPT_NOSIGNAL, 1L);
    options.Set(CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    // Rounded up to whole seconds, with at least 1 because 0 would switch the stall check off:
    // 1500 ms gives 2, 0 gives 1.
    const long stallSeconds = std::max(1L, (request.sendReceiveTimeoutMs + 999) / 1000);
    options.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    options.Set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
    // With the defaults this is 30000 + 4 * 30000 = 150000 ms for the whole transfer.
    options.Set(CURLOPT_TIMEOUT_MS, request.connectTimeoutMs + 4 * request.sendReceiveTimeoutMs);
    options.Set(CURLOPT_BUFFERSIZE, static_cast<long>(kTransferChunkBytes));
    options.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    options.Set(CURLOPT_HEADERFUNCTION, OnHeader);
    options.Set(CURLOPT_HEADERDATA, &state);
    options.Set(CURLOPT_WRITEFUNCTION, OnBody);
    options.Set(CURLOPT_WRITEDATA, &state);
    // Progress reporting is off by default, and OnTransferInfo would then not be called, nor any
    // cancellation noticed there.
    options.Set(CURLOPT_NOPROGRESS, 0L);
    options.Set(CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
    options.Set(CURLOPT_XFERINFODATA, &state);
    options.Set(CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    if (headers)
    {
        options.Set(CURLOPT_HTTPHEADER, headers.get());
    }
    if (!request.userAgent.empty())
    {
        options.Set(CURLOPT_USERAGENT, request.userAgent.c_str());
    }
    if (!request.userName.empty())
    {
        options.Set(CURLOPT_USERNAME, request.userName.c_str());
        options.Set(CURLOPT_PASSWORD, request.password.c_str());
    }
    if (request.post)
    {
        options.Set(CURLOPT_POST, 1L);
        // Sets the announced length while OnUpload supplies the bytes; a length of 0 makes a POST
        // with an empty body.
        options.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
        options.Set(CURLOPT_READFUNCTION, OnUpload);
        options.Set(CURLOPT_READDATA, &state);
    }

    if (options.refused != CURLE_OK)
    {
        result.failedStage = 0;
        result.errorText = std::string("The HTTP request could not be set up: ") +
                           curl_easy_strerror(options.refused);
        return;
    }

    const CURLcode code = curl_easy_perform(handle);
    // Read after a failure too, since StageOf needs it; it stays 0 if no response came.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_OK)
    {
        // Completed says nothing about the status: a 404 or 500 received in full ends here as
        // well.
        result.completed = true;
        return;
    }
    // The cancel flag counts only together with an abort by callback, so a flag set while the
    // transfer fails for another reason does not turn that failure into a cancellation.
    result.cancelled =
        state.callbackCancelled || (code == CURLE_ABORTED_BY_CALLBACK && CancelRequested(state));
    result.failedStage = StageOf(code, result.status != 0);
    if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    {
        result.errorText =
            "The response body is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    }
    else
    {
        // The buffer holds the more detailed message but can be empty; the general text for the
        // code then stands in.
        result.errorText = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    // A partial body is not handed out; status and headers received so far remain.
    result.body.clear();
}

} // namespace orlend::internet::detail
