/*
 * Sends a GET for a stored URL and decides whether the reply counts as a success. Send does it all
 * in one blocking call with a local transfer. SendAsync keeps the transfer and its delegate as
 * members, and the verdict falls later, when OnNotification receives one of the two names and
 * looks at that stored transfer. Both ways demand status 200 and a ParseResponse that returns
 * true.
 */
#include "webdata/WebServiceRequestBase.h"

#include "foundation/CNotificationCenter.h"
#include "webdata/InternetData.h"
#include "webdata/InternetDataDelegate.h"

namespace orlend::webservices
{

using orlend::internet::InternetData;
using orlend::internet::InternetDataDelegate;

WebServiceRequestBase::WebServiceRequestBase() = default;

WebServiceRequestBase::~WebServiceRequestBase()
{
    ReleaseTransfer();
    ::GetNotificationCenter().RemoveObserver(this);
}

void WebServiceRequestBase::OnNotification(const char* name, void*)
{
    if (name == nullptr)
    {
        return;
    }
    // Empty names are left out so that a request without names does not react to an empty
    // notification. The success name only says that the transfer ended: a 404 arrives here too and
    // leads to OnFailure, as does a transfer already released.
    if (!m_successNotification.empty() && m_successNotification == name)
    {
        if (m_data && !m_data->IsRunning() && m_data->GetStatusCode() == 200 &&
            ParseResponse(m_data->GetResponseText()))
        {
            OnSuccess();
            return;
        }
        OnFailure();
    }
    else if (!m_failureNotification.empty() && m_failureNotification == name)
    {
        OnFailure();
    }
}

void WebServiceRequestBase::SetUrl(const ustring& url, orlend::internet::ICommandTarget* target)
{
    m_url = url;
    m_hTargetWnd = target;
}

// Rejects each reply, so a subclass must override this for a request to succeed.
bool WebServiceRequestBase::ParseResponse(const std::string&)
{
    return false;
}

void WebServiceRequestBase::OnSendSucceeded() {}

void WebServiceRequestBase::OnSendFailed() {}

void WebServiceRequestBase::OnSuccess() {}

void WebServiceRequestBase::OnFailure() {}

bool WebServiceRequestBase::Send()
{
    if (!m_url.empty())
    {
        // Local to this call, so m_data and a running asynchronous transfer are not touched.
        InternetData data(m_url);
        if (data.Get(nullptr) && data.GetStatusCode() == 200 &&
            ParseResponse(data.GetResponseText()))
        {
            OnSendSucceeded();
            return true;
        }
    }
    OnSendFailed();
    return false;
}

void WebServiceRequestBase::SendAsync()
{
    if (m_url.empty() || (m_data && m_data->IsRunning()))
    {
        return;
    }
    ReleaseTransfer();
    m_data = std::make_unique<InternetData>(m_url);
    // Target and commands are handed over now; changing them later affects only the next send. The
    // delegate must exist before SendAsyncGet starts the worker that calls it.
    m_delegate = std::make_unique<InternetDataDelegate>(
        m_hTargetWnd, m_successCommand, m_successNotification.c_str(), m_failureCommand,
        m_failureNotification.c_str());
    m_data->SendAsyncGet(m_delegate.get(), 0);
}

void WebServiceRequestBase::ReleaseTransfer()
{
    // The data first: its destruction ends the worker, which still calls the delegate.
    m_data.reset();
    m_delegate.reset();
}

} // namespace orlend::webservices
