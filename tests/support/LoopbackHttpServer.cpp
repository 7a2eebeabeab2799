/*
 * Accepts loopback connections on one thread and hands each to a worker thread, which parses the
 * request, records it, calls the handler and sends back the handler's bytes. The acceptor, the
 * workers and the test's own thread share the request list, the open sockets and the worker list
 * under m_mutex. Stopping sets a flag that the polling loops check, shuts the sockets down to wake
 * blocked calls, and then joins the acceptor before the workers.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvio::testing
{

namespace
{

// A request head larger than this is no request of a test.
constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Reads what is there, waiting at most a while so a silent peer cannot hold the thread.
ssize_t ReadSome(int socket, char* buffer, size_t size, const std::atomic<bool>& stopping)
{
    // Up to 100 polls of 100 ms give a silent peer about 10 seconds, while a stop is noticed
    // within one poll. The result is 0 when the peer has closed, and -1 on timeout, stop or error.
    for (int waited = 0; waited < 100 && !stopping.load(); ++waited)
    {
        pollfd poller{socket, POLLIN, 0};
        const int ready = ::poll(&poller, 1, 100);
        if (ready > 0)
        {
            return ::recv(socket, buffer, size, 0);
        }
        if (ready < 0 && errno != EINTR)
        {
            return -1;
        }
    }
    return -1;
}

} // namespace

std::string HttpRequestRecord::Header(const std::string& name) const
{
    const auto found = headers.find(Lower(name));
    return found == headers.end() ? std::string() : found->second;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
    {
        throw std::runtime_error("LoopbackHttpServer: no socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads the choice back into address
    // for m_port.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(m_listener);
        // The destructor does not run when a constructor throws, so the listener had to be closed
        // by hand before this.
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // Started last, since AcceptLoop uses the listener and the other members at once.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool LoopbackHttpServer::WaitForStop(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is set under m_mutex, so a stop cannot slip in between the check and the wait and
    // leave the handler asleep until the limit.
    return m_stopped.wait_for(lock, limit, [this] { return m_stopping.load(); });
}

void LoopbackHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second call returns here without waiting for the first to finish. Not to be called
        // from a handler: its worker thread would have to join itself.
        if (m_stopping.exchange(true))
        {
            return;
        }
        // Wakes workers blocked in recv or send. The sockets are not closed here, because each
        // worker closes its own.
        for (int socket : m_openSockets)
        {
            ::shutdown(socket, SHUT_RDWR);
        }
    }
    m_stopped.notify_all();
    ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable())
    {
        // Once the acceptor has ended, no worker can be added, so the swap below takes the
        // complete list.
        m_acceptor.join();
    }
    ::close(m_listener);
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    // Joined without holding m_mutex, which a finishing worker needs in order to remove its
    // socket.
    for (std::thread& worker : workers)
    {
        worker.join();
    }
}

std::string
LoopbackHttpServer::Reply(int status,
                          const std::vector<std::pair<std::string, std::string>>& headers,
                          const std::string& body)
{
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    for (const auto& [name, value] : headers)
    {
        reply += name + ": " + value + "\r\n";
    }
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return reply + body;
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_stopping.load())
    {
        pollfd poller{m_listener, POLLIN, 0};
        // The 50 ms limit makes the loop look at m_stopping again even when no connection arrives.
        if (::poll(&poller, 1, 50) <= 0)
        {
            continue;
        }
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
        {
            continue;
        }
        const int count = ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked under the lock that Stop holds while it shuts sockets down: a new socket is
        // either listed in time for that or closed here. The count includes refused connections,
        // so the 257th and later ones are closed.
        if (m_stopping.load() || count > kMaxConnections)
        {
            ::close(socket);
            continue;
        }
        m_openSockets.push_back(socket);
        m_workers.emplace_back([this, socket] { Serve(socket); });
    }
}

void LoopbackHttpServer::Serve(int socket)
{
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    bool valid = true;
    while (headEnd == std::string::npos && data.size() < kMaxHeadBytes)
    {
        const ssize_t count = ReadSome(socket, buffer, sizeof buffer, m_stopping);
        if (count <= 0)
        {
            valid = false;
            break;
        }
        data.append(buffer, static_cast<size_t>(count));
        // Looks at the first byte as soon as it arrives, so a peer that does not speak HTTP is
        // dropped without waiting for an empty line.
        if (!std::isupper(static_cast<unsigned char>(data[0])))
        {
            valid = false;
            break;
        }
        headEnd = data.find("\r\n\r\n");
    }
    HttpRequestRecord request;
    if (valid && headEnd != std::string::npos)
    {
        const std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t firstBlank = requestLine.find(' ');
        const size_t secondBlank = requestLine.find(' ', firstBlank + 1);
        request.method = requestLine.substr(0, firstBlank);
        // For "GET /a HTTP/1.1" the blanks are at 3 and 6, so the target is the 6 - 3 - 1 = 2
        // characters from position 4, "/a".
        request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        while (lineEnd != std::string::npos)
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(
                start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
            }
        }
        // The reads for the head may already have brought in part of the body.
        request.body = data.substr(headEnd + 4);
        // A missing or non-numeric length parses as 0, so no further body is read.
        const size_t length =
            std::min(kMaxBodyBytes, static_cast<size_t>(std::strtoull(
                                        request.Header("Content-Length").c_str(), nullptr, 10)));
        while (request.body.size() < length)
        {
            const ssize_t count = ReadSome(socket, buffer, sizeof buffer, m_stopping);
            if (count <= 0)
            {
                // A body cut short is still recorded and handed to the handler with what has
                // arrived.
                break;
            }
            request.body.append(buffer, static_cast<size_t>(count));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the handler runs, so a test can see the request while its handler is
            // still blocked.
            m_requests.push_back(request);
        }
        const std::string reply = m_handler(request);
        size_t sent = 0;
        while (sent < reply.size())
        {
            // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error instead of a SIGPIPE that would end the test process.
            const ssize_t count =
                ::send(socket, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
            {
                break;
            }
            sent += static_cast<size_t>(count);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removed and closed under one lock: once closed, the descriptor number may be reused, and
    // Stop must not shut down somebody else's socket.
    m_openSockets.erase(std::remove(m_openSockets.begin(), m_openSockets.end(), socket),
                        m_openSockets.end());
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

} // namespace tarvio::testing
