/*
 * Provides the loopback server the web tests talk to, and a port that refuses connections. One
 * handler picks the answer by request path, each path standing for one behaviour a client must
 * cope with. Some answers are written out byte by byte, because their framing is the very thing
 * under test.
 */
#include "tests/webdata/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webdata_tests
{

using tarvio::testing::HttpRequestRecord;
using tarvio::testing::LoopbackHttpServer;

// 1048577 bytes, just one over the 1 MiB limit the tests apply.
std::string BigBody()
{
    return std::string((size_t(1) << 20) + 1, 'b');
}

std::unique_ptr<LoopbackHttpServer> StartTestServer()
{
    // The handler waits on its own server, which exists only once it is made.
    auto self = std::make_shared<LoopbackHttpServer*>(nullptr);
    // The handler captures the shared cell by value, so the cell lives on after this function
    // returns. It is filled before the caller gets the server and can learn its URL.
    auto server = std::make_unique<LoopbackHttpServer>(
        [self](const HttpRequestRecord& request) -> std::string
        {
            const std::string& path = request.target;
            if (path == "/ok")
            {
                return LoopbackHttpServer::Reply(200, {{"X-Test", "one"}}, "hello");
            }
            // Sends nothing while it waits; the 20 seconds are longer than the 2-second stall
            // limit of the transfer table.
            if (path == "/hang")
            {
                (*self)->WaitForStop(std::chrono::seconds(20));
                return {};
            }
            // X-Hop and the text "moved" belong to this hop alone, so either one in a final result
            // gives away a mix-up.
            if (path == "/redirect")
            {
                return LoopbackHttpServer::Reply(302, {{"Location", "/ok"}, {"X-Hop", "1"}},
                                                 "moved");
            }
            if (path == "/chunked")
            {
                // The chunk sizes 5 and 7 frame "hello" and ", chunk", and size 0 ends the body:
                // "hello, chunk".
                return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                       "5\r\nhello\r\n7\r\n, chunk\r\n0\r\n\r\n";
            }
            if (path == "/nolength")
            {
                // Without a length or chunks, only the closing of the connection marks the end of
                // the body.
                return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(10000, 'n');
            }
            if (path == "/big")
            {
                return LoopbackHttpServer::Reply(200, {}, BigBody());
            }
            if (path == "/upload")
            {
                return LoopbackHttpServer::Reply(200, {},
                                                 "got " + std::to_string(request.body.size()));
            }
            if (path == "/cookie")
            {
                return LoopbackHttpServer::Reply(200, {{"Set-Cookie", "session=s1; Path=/"}},
                                                 "set");
            }
            if (path == "/echo-cookie")
            {
                // A request without cookies gets an empty body.
                return LoopbackHttpServer::Reply(200, {}, request.Header("Cookie"));
            }
            return LoopbackHttpServer::Reply(404, {}, "<html>not here</html>");
        });
    *self = server.get();
    return server;
}

int RefusedPort()
{
    // A port taken from the system and given back: nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, which lets the system choose a free one; getsockname then tells
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and must be converted before it goes into a URL.
    return ntohs(address.sin_port);
}

} // namespace webdata_tests
