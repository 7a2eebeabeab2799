/*
 * Serves the given bytes as one HTTP response from a thread on a loopback socket, fetches them
 * with the client's transfer and judges what was kept. ReadHttpResponse opens the listener, runs
 * the transfer on the calling thread and joins the server before it parses the raw headers;
 * CheckHttpResponseInput then applies the rules to both results. The server thread captures the
 * listener, the data and the size by reference, so the join must come before any of them goes
 * away.
 */
#include "tests/webdata/fuzz/HttpResponseFuzzCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace webdata_tests
{

namespace
{
// The limits of the transfer under test.
constexpr size_t kMaxBodyBytes = 64 * 1024;
// Not handed to the request as the body limit is: the kept headers are only compared with it
// afterwards.
constexpr size_t kMaxHeaderBytes = 256 * 1024;

// Writes all bytes to the socket; false when the client went away first.
bool WriteAll(int socket, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
        // whole process. One send may take only a part, so the loop moves on by what was written.
        const ssize_t written = ::send(socket, data, size, MSG_NOSIGNAL);
        if (written <= 0)
        {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool HasLineBreak(const orlend::utils::orlend_ustring& text)
{
    return text.find(u'\r') != orlend::utils::orlend_ustring::npos ||
           text.find(u'\n') != orlend::utils::orlend_ustring::npos;
}
} // namespace

bool ReadHttpResponse(const uint8_t* data, size_t size,
                      orlend::internet::detail::TransferResult& result,
                      orlend::internet::HeaderMap& headers)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system choose a free one; getsockname reads it back for the URL.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        if (listener >= 0)
        {
            ::close(listener);
        }
        return false;
    }
    // The server: takes the one connection, sends the whole response and closes its side for
    // writing, then reads the request until the client closes.
    std::thread server(
        [&]
        {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
            {
                return;
            }
            WriteAll(connection, data, size);
            ::shutdown(connection, SHUT_WR);
            // The request is thrown away, but it has to be read: closing with unread bytes could
            // reset the connection while the client still reads.
            char request[4096];
            while (::recv(connection, request, sizeof(request), 0) > 0)
            {
            }
            ::close(connection);
        });
    namespace detail = orlend::internet::detail;
    detail::TransferRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/data";
    // A Location header among the input bytes must not lead the transfer elsewhere.
    request.followRedirects = false;
    request.connectTimeoutMs = 2000;
    request.sendReceiveTimeoutMs = 2000;
    request.maxBodyBytes = kMaxBodyBytes;
    // A failed transfer is a normal outcome for such input, so only the content of result is
    // judged.
    detail::PerformTransfer(request, result);
    // A client that never connected leaves the server waiting: wake it.
    ::shutdown(listener, SHUT_RDWR);
    server.join();
    ::close(listener);
    orlend::internet::ParseResponseHeaders(orlend::utils::orlend_ustring(request.url.c_str()),
                                           result.rawHeaders, &headers, true, false);
    return true;
}

bool CheckHttpResponseInput(const uint8_t* data, size_t size)
{
    orlend::internet::detail::TransferResult result;
    orlend::internet::HeaderMap headers;
    if (!ReadHttpResponse(data, size, result, headers))
    {
        // Without a server nothing was tested, and that must not count as a finding.
        return true;
    }
    // Only a completed transfer may keep a body; one that stopped early must leave it empty.
    bool sound = result.rawHeaders.size() <= kMaxHeaderBytes &&
                 result.body.size() <= kMaxBodyBytes && (result.completed || result.body.empty());
    for (const auto& [name, value] : headers)
    {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value))
        {
            sound = false;
        }
    }
    return sound;
}

} // namespace webdata_tests
