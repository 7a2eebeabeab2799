#pragma once

// A small HTTP/1.1 server for tests, listening on 127.0.0.1 only (an ephemeral port).
//
// Each connection is served on its own thread: the request head is read up to the empty
// line, then a body of its Content-Length, and the handler's reply is written as it is
// (raw bytes, so a test can send anything: chunked bodies, no length, a broken reply). The
// connection is closed after one reply. A connection whose first byte is not an upper-case
// letter (a TLS hello, garbage) is closed without a reply. Requests are recorded.
//
//     LoopbackHttpServer server([](const HttpRequestRecord& request)
//                               { return LoopbackHttpServer::Reply(200, {}, "hello"); });
//     ... fetch server.Url("/path") ...
//
// A handler may hang with WaitForStop (a slow or stuck server); the destructor stops the
// server, wakes such handlers and joins every thread. At most kMaxConnections connections
// are served; later ones are closed at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvio::testing
{

struct HttpRequestRecord
{
    std::string method;
    std::string target;
    // Header names in lower case; a repeated header keeps its last value.
    std::map<std::string, std::string> headers;
    std::string body;

    // The header's value, empty when absent (the name in any case).
    std::string Header(const std::string& name) const;
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<std::string(const HttpRequestRecord& request)>;

    static constexpr int kMaxConnections = 256;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;

    std::vector<HttpRequestRecord> Requests() const;
    // Connections accepted so far (also those closed without a request).
    int ConnectionCount() const { return m_connections.load(); }

    // Blocks the calling handler until the server stops or the time has passed; true when
    // the server stopped.
    bool WaitForStop(std::chrono::milliseconds limit);
    void Stop();

    // A complete reply: status line, the headers, Content-Length and Connection: close,
    // the empty line and the body.
    static std::string Reply(int status,
                             const std::vector<std::pair<std::string, std::string>>& headers,
                             const std::string& body);

private:
    void AcceptLoop();
    void Serve(int socket);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<HttpRequestRecord> m_requests;
    std::vector<int> m_openSockets;
    std::vector<std::thread> m_workers;
    std::thread m_acceptor;
};

} // namespace tarvio::testing
