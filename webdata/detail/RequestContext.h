#pragma once

// The worker of one asynchronous request: a thread that runs the transfer and reports to
// its InternetData. Destroying it cancels the transfer and joins the thread.

#include "webdata/detail/CurlTransfer.h"

#include <atomic>
#include <thread>
#include <vector>

namespace orlend::internet
{

class InternetData;

class RequestContext
{
public:
    explicit RequestContext(InternetData& data) : m_data(data) {}
    RequestContext(const RequestContext&) = delete;
    RequestContext& operator=(const RequestContext&) = delete;
    ~RequestContext();

    // On the caller's thread: takes what the request needs from the data and starts the
    // worker; false when the thread cannot be started.
    bool StartRequest();
    void Cancel() { m_cancel = true; }
    // The outcome has been handed to the data: what is left of the worker only returns.
    bool HasReported() const { return m_reported.load(); }

private:
    void Run();

    InternetData& m_data;
    detail::TransferRequest m_request;
    std::vector<uint8_t> m_body;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_reported{false};
    std::thread m_worker;
};

} // namespace orlend::internet
