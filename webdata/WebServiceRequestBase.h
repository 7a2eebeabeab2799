#pragma once

// The base of the program's requests to its web services: a GET of one URL whose reply a
// subclass judges (ParseResponse) and answers through its handlers. Sent synchronously
// (Send) or asynchronously (SendAsync): the outcome of an asynchronous send reaches the
// target as the success or failure command on the interface thread; turning those commands
// into the two notifications, which call the handlers, is the receiving window's business.
//
// Interface thread only. Destroying the request (or ReleaseTransfer) cancels a running
// transfer and waits for its worker before the delegate goes.

#include "foundation/IObserver.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlend::internet
{
class ICommandTarget;
class InternetData;
class InternetDataDelegate;
} // namespace orlend::internet

namespace orlend::webservices
{

class WebServiceRequestBase : public orlend::IObserver
{
public:
    using ustring = orlend::utils::orlend_ustring;

    WebServiceRequestBase();
    WebServiceRequestBase(const WebServiceRequestBase&) = delete;
    WebServiceRequestBase& operator=(const WebServiceRequestBase&) = delete;
    ~WebServiceRequestBase() override;

    // The success name with status 200 and an accepted reply calls OnSuccess, any other
    // outcome OnFailure; the failure name calls OnFailure; other names are ignored. The
    // request's own last transfer is judged, not the data pointer.
    void OnNotification(const char* name, void* data) override;
    virtual void SetUrl(const ustring& url, orlend::internet::ICommandTarget* target);
    virtual bool ParseResponse(const std::string& reply);
    virtual void OnSendSucceeded();
    virtual void OnSendFailed();
    virtual void OnSuccess();
    virtual void OnFailure();

    // Synchronous GET: true (after OnSendSucceeded) for status 200 and an accepted reply,
    // else OnSendFailed and false; an empty URL sends nothing.
    bool Send();
    // Starts an asynchronous GET; nothing for an empty URL or while the last one runs.
    void SendAsync();
    // Cancels and deletes the last asynchronous transfer and its delegate.
    void ReleaseTransfer();

    const ustring& GetUrl() const { return m_url; }
    orlend::internet::InternetData* GetData() const { return m_data.get(); }

protected:
    orlend::internet::ICommandTarget* m_hTargetWnd = nullptr;
    int32_t m_successCommand = 0;
    int32_t m_failureCommand = 0;
    ustring m_url;
    std::unique_ptr<orlend::internet::InternetData> m_data;
    std::unique_ptr<orlend::internet::InternetDataDelegate> m_delegate;
    std::string m_successNotification;
    std::string m_failureNotification;
};

} // namespace orlend::webservices
