#pragma once

// Receives the outcome of an asynchronous request (webdata/InternetData.h). Its handlers
// run on the request's worker thread. The standard behaviour sends the success command
// (the transfer finished, whatever the status) or the failure command to the target on the
// interface thread, through PostToInterfaceThread; nothing is sent without a target or with
// the command 0. The delegate must outlive the request.

#include "foundation/orlend_ustring.h"
#include "webdata/InterfaceThread.h"

#include <cstdint>
#include <string>

namespace orlend::internet
{

class InternetData;

class InternetDataDelegate
{
public:
    using ustring = orlend::utils::orlend_ustring;

    InternetDataDelegate() = default;
    InternetDataDelegate(ICommandTarget* target, int32_t successCommand,
                         const char* successNotification, int32_t failureCommand,
                         const char* failureNotification);
    virtual ~InternetDataDelegate() = default;

    // Zeroes the counters on reset, adds the bytes, sets the percentage (0 for a total of
    // 0), calls OnProgressChanged; true.
    virtual bool OnProgress(InternetData* data, int64_t bytes, int64_t total, bool reset,
                            int32_t context);
    virtual void OnComplete(InternetData* data, int32_t context);
    virtual void OnAuthenticationFailed(InternetData* data, int32_t context);
    virtual void OnError(InternetData* data, const ustring& errorText, int32_t context);
    virtual void OnFinished(InternetData* data, int32_t context);
    virtual void NotifySuccess(InternetData* data, int32_t context);
    virtual void OnProgressChanged();
    virtual void NotifyFailure(InternetData* data, const ustring& text, int32_t context);

    ICommandTarget* m_hTargetWnd = nullptr;
    int64_t m_bytesReceived = 0;
    double m_percent = 0.0;
    int32_t m_successCommand = 0;
    int32_t m_failureCommand = 0;
    std::string m_successNotification;
    std::string m_failureNotification;

private:
    void Post(int32_t command);
};

} // namespace orlend::internet
