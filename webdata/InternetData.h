#pragma once

// One HTTP request and its response: the URL, an optional body (a POST when there is one),
// request headers and cookie settings, and afterwards the status, body, headers and error
// text of the last response.
//
// Sent synchronously (Get, Post) on the caller's thread, or asynchronously (SendAsyncGet,
// SendAsyncPost) on a worker thread of its own; the outcome of an asynchronous request is
// reported through the four callbacks below, on the worker thread, and by the standard
// delegate to the interface thread (webdata/InternetDataDelegate.h). While a request runs
// (IsBusy) the response fields belong to the worker: read them only after the outcome was
// reported. A new asynchronous send while one runs is refused; destroying the object
// cancels a running request and waits for its thread, which notices the cancel within
// about a second.

#include "foundation/orlend_ustring.h"
#include "webdata/HttpClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orlend::internet
{

class InternetDataDelegate;
class RequestContext;

class InternetData
{
public:
    using ustring = orlend::utils::orlend_ustring;

    explicit InternetData(const ustring& url);
    InternetData(const InternetData&) = delete;
    InternetData& operator=(const InternetData&) = delete;
    virtual ~InternetData();

    // Asynchronous callbacks, each a no-op without a delegate. OnProgress passes the figures
    // on; a delegate that answers false ends the request's reporting. The other three call the
    // delegate's handler and then its OnFinished, and clear the busy flag.
    virtual bool OnProgress(int64_t bytes, int64_t total, bool reset);
    virtual void OnComplete();
    virtual void OnAuthenticationFailed();
    virtual void OnError(const ustring& errorText);

    // Synchronous GET (the request body is dropped first) and POST (of the body when set):
    // true when the response has status 200 and was not cancelled. A status other than 200
    // keeps its body, status and headers and gives false; a failed transfer gives false and
    // leaves the error text as it was.
    bool Get(IHttpProgress* progress = nullptr);
    bool Post(IHttpProgress* progress = nullptr);

    // Asynchronous sends; false when refused: no delegate, a request still running, or
    // (calling only the delegate's OnFinished) an empty URL for a GET or no body for a POST.
    bool SendAsyncGet(InternetDataDelegate* delegate, int32_t context);
    bool SendAsyncPost(InternetDataDelegate* delegate, int32_t context);

    // Copies the body; a null pointer or a zero length only clears it.
    void SetPostData(const uint8_t* bytes, int32_t length);
    void ClearPostData(int32_t length);

    void SetRequestHeader(const ustring& name, const ustring& value);
    // The value, empty when absent.
    ustring GetResponseHeader(const ustring& name) const;

    const ustring& GetUrl() const { return m_url; }
    ustring GetScheme() const;
    ustring GetHost() const;
    int GetPort() const;
    ustring GetPath() const;
    ustring GetExtraInfo() const;
    ustring GetRebuiltUrl() const;
    const ustring& GetUserName() const { return m_userName; }
    const ustring& GetPassword() const { return m_password; }
    float GetTimeout() const { return m_timeoutSeconds; }
    void SetTimeout(float seconds) { m_timeoutSeconds = seconds; }
    const std::vector<uint8_t>& GetResponseBody() const { return m_responseBody; }
    int32_t GetResponseLength() const { return static_cast<int32_t>(m_responseBody.size()); }
    std::string GetResponseText() const;
    const std::vector<uint8_t>& GetPostData() const { return m_postData; }
    int32_t GetPostLength() const { return m_postLength; }
    int32_t GetStatusCode() const { return m_statusCode; }
    const ustring& GetErrorText() const { return m_errorText; }
    bool IsCancelled() const { return m_bCancelled; }
    bool IsBusy() const { return m_bBusy.load(); }
    // Busy, and the outcome not yet reported.
    bool IsRunning() const;
    bool GetNoCookies() const { return m_bNoCookies; }
    bool GetUseCookieJar() const { return m_bUseCookieJar; }
    void SetNoCookies(bool value) { m_bNoCookies = value; }
    void SetUseCookieJar(bool value) { m_bUseCookieJar = value; }
    const HeaderMap& GetResponseHeaders() const { return m_responseHeaders; }
    const HeaderMap& GetRequestHeaders() const { return m_requestHeaders; }

    void SetResponseBody(std::vector<uint8_t> body) { m_responseBody = std::move(body); }
    void SetStatusCode(int32_t status) { m_statusCode = status; }
    void SetErrorText(const ustring& text) { m_errorText = text; }
    void SetDelegate(InternetDataDelegate* delegate) { m_delegate = delegate; }
    InternetDataDelegate* GetDelegate() const { return m_delegate; }
    void SetContext(int32_t context) { m_context = context; }
    int32_t GetContext() const { return m_context; }

private:
    friend class RequestContext;

    bool Send(IHttpProgress* progress);
    bool StartAsync(InternetDataDelegate* delegate, int32_t context);
    void Finish();

    bool m_bCancelled = false;
    ustring m_url;
    float m_timeoutSeconds = 30.0f;
    ustring m_userName;
    ustring m_password;
    ustring m_errorText;
    std::vector<uint8_t> m_responseBody;
    HeaderMap m_responseHeaders;
    int32_t m_statusCode = 0;
    HeaderMap m_requestHeaders;
    std::vector<uint8_t> m_postData;
    int32_t m_postLength = 0;
    IHttpProgress* m_progress = nullptr;
    std::atomic<bool> m_bBusy{false};
    InternetDataDelegate* m_delegate = nullptr;
    int32_t m_context = 0;
    bool m_bNoCookies = false;
    bool m_bUseCookieJar = true;
    std::unique_ptr<RequestContext> m_requestContext;
};

} // namespace orlend::internet
