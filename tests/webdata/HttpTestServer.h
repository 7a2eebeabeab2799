#pragma once

// The loopback server of the HTTP client tests and the replies it knows by path.

#include "tests/support/LoopbackHttpServer.h"

#include <memory>
#include <string>

namespace webdata_tests
{

// Paths: "/ok" 200 "hello"; "/missing" 404 with a page; "/hang" no reply until the server
// stops (at most 20 s); "/redirect" 302 to "/ok"; "/chunked" a chunked body; "/nolength" a
// body ended by closing; "/big" a body of 1 MiB and one byte; "/upload" "got " and the
// request body's length; "/cookie" sets "session=s1"; "/echo-cookie" answers the request's
// Cookie header; anything else 404.
std::unique_ptr<tarvio::testing::LoopbackHttpServer> StartTestServer();

// The body of "/big".
std::string BigBody();

// A port nothing listens on.
int RefusedPort();

} // namespace webdata_tests
