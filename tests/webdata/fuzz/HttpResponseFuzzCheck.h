#pragma once

// The check of the HTTP response fuzz target: the bytes are the whole response of a server
// to one GET of the HTTP client's transfer (status line, headers, a body that may be sent in
// chunks), sent by a server of the check's own on a loopback port, so no other host is
// involved. Then the raw headers go through the client's header reader. False when a rule is
// broken: the kept headers or the body beyond their limits, or a header read with an empty name or
// a line break inside.

#include "webdata/HttpClient.h"
#include "webdata/detail/CurlTransfer.h"

#include <cstddef>
#include <cstdint>

namespace webdata_tests
{

bool CheckHttpResponseInput(const uint8_t* data, size_t size);

// The transfer of the check and the headers read from it; false when no loopback server could
// be set up.
bool ReadHttpResponse(const uint8_t* data, size_t size,
                      orlend::internet::detail::TransferResult& result,
                      orlend::internet::HeaderMap& headers);

} // namespace webdata_tests
