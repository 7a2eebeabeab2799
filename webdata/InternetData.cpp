/*
 * Runs an HTTP request either on the caller's thread through HttpTransfer or on a worker thread
 * owned by a RequestContext, and stores the response in the InternetData fields. For an
 * asynchronous send, StartAsync resets those fields and records the delegate, StartRequest copies
 * the request and starts the thread, and Run performs the transfer, stores the result and calls
 * OnComplete or OnError. These call the delegate and then clear the busy flag. Dropping the
 * context cancels and joins its worker, which is why each new send does that before it touches the
 * response.
 */
#include "webdata/InternetData.h"

#include "webdata/CookieJar.h"
#include "webdata/InternetDataDelegate.h"
#include "webdata/UrlParts.h"
#include "webdata/detail/RequestContext.h"

#include <system_error>

namespace orlend::internet
{

using orlend::utils::orlend_ustring;

namespace
{

UrlParts SplitUrl(const orlend_ustring& url)
{
    UrlParts parts;
    parts.Parse(url);
    return parts;
}

} // namespace

InternetData::InternetData(const ustring& url) : m_url(url) {}

InternetData::~InternetData()
{
    // The worker uses this object until it ends.
    m_requestContext.reset();
}

bool InternetData::OnProgress(int64_t bytes, int64_t total, bool reset)
{
    if (m_delegate == nullptr)
    {
        return true;
    }
    // A false from the delegate counts as the end of the request: OnFinished follows at once, and
    // the false is passed on to the caller.
    if (!m_delegate->OnProgress(this, bytes, total, reset, m_context))
    {
        m_delegate->OnFinished(this, m_context);
        m_bBusy = false;
        return false;
    }
    return true;
}

void InternetData::OnComplete()
{
    if (m_delegate != nullptr)
    {
        m_delegate->OnComplete(this, m_context);
        m_delegate->OnFinished(this, m_context);
    }
    // Cleared after both handlers, so IsBusy still answers true inside them; IsRunning is the one
    // that already answers false there.
    m_bBusy = false;
}

void InternetData::OnAuthenticationFailed()
{
    if (m_delegate != nullptr)
    {
        m_delegate->OnAuthenticationFailed(this, m_context);
        m_delegate->OnFinished(this, m_context);
    }
    m_bBusy = false;
}

// Runs on the worker thread when called from Run, but on the caller's thread when StartAsync could
// not start a worker.
void InternetData::OnError(const ustring& errorText)
{
    if (m_delegate != nullptr)
    {
        m_delegate->OnError(this, errorText, m_context);
        m_delegate->OnFinished(this, m_context);
    }
    m_bBusy = false;
}

bool InternetData::Get(IHttpProgress* progress)
{
    if (IsRunning())
    {
        return false;
    }
    m_postData.clear();
    m_postLength = 0;
    return Send(progress);
}

bool InternetData::Post(IHttpProgress* progress)
{
    if (IsRunning())
    {
        return false;
    }
    return Send(progress);
}

bool InternetData::Send(IHttpProgress* progress)
{
    // An earlier asynchronous request may have reported while its handlers still read the
    // response; the reset waits for that thread before the fields are cleared.
    m_requestContext.reset();
    m_progress = progress;
    m_responseBody.clear();
    m_responseHeaders.clear();
    HttpTransferOptions options;
    options.url = m_url;
    options.requestBody = m_postData.empty() ? nullptr : m_postData.data();
    options.requestLength = static_cast<int32_t>(m_postData.size());
    options.headerText = BuildHeaderText(m_requestHeaders);
    options.noCookies = m_bNoCookies;
    options.useCookieJar = m_bUseCookieJar;
    // No credentials are made up: the user name and password go as they are set.
    options.userName = m_userName;
    options.password = m_password;
    HttpTransfer transfer;
    // Only the download side gets the listener, so a Post reports no upload progress either.
    transfer.SetDownloadProgress(progress, orlend_ustring());
    std::string body;
    bool ok = false;
    try
    {
        ok = transfer.Execute(options, body, m_statusCode, &m_responseHeaders);
    }
    catch (const HTTPClientException&)
    {
        ok = false;
    }
    // Read after a caught failure too, so that the caller can tell a cancelled transfer from a
    // failed one.
    m_bCancelled = transfer.IsCancelled();
    m_responseBody.assign(body.begin(), body.end());
    return ok;
}

bool InternetData::IsRunning() const
{
    // A request whose outcome has been reported is over even while its thread still returns
    // from the delegate's handlers.
    return IsBusy() && !(m_requestContext && m_requestContext->HasReported());
}

bool InternetData::SendAsyncGet(InternetDataDelegate* delegate, int32_t context)
{
    if (delegate == nullptr || IsRunning())
    {
        return false;
    }
    if (m_url.empty())
    {
        // Uses the arguments, because m_delegate and m_context are set only once a request really
        // starts.
        delegate->OnFinished(this, context);
        return false;
    }
    m_postData.clear();
    m_postLength = 0;
    return StartAsync(delegate, context);
}

bool InternetData::SendAsyncPost(InternetDataDelegate* delegate, int32_t context)
{
    if (delegate == nullptr || IsRunning())
    {
        return false;
    }
    if (m_postData.empty())
    {
        delegate->OnFinished(this, context);
        return false;
    }
    return StartAsync(delegate, context);
}

bool InternetData::StartAsync(InternetDataDelegate* delegate, int32_t context)
{
    // The previous request has reported its outcome; its thread ends at once.
    m_requestContext.reset();
    // The flag, the cleared fields and the delegate must all be in place before the thread starts:
    // a quick worker could otherwise clear the flag before it is set, leaving the object busy for
    // good.
    m_bBusy = true;
    m_responseBody.clear();
    m_responseHeaders.clear();
    m_statusCode = 0;
    m_delegate = delegate;
    m_context = context;
    m_requestContext = std::make_unique<RequestContext>(*this);
    if (!m_requestContext->StartRequest())
    {
        // The delegate hears of the failure before the caller gets false, and OnError clears the
        // busy flag again.
        OnError(m_errorText);
        return false;
    }
    return true;
}

void InternetData::SetPostData(const uint8_t* bytes, int32_t length)
{
    m_postData.clear();
    m_postLength = 0;
    if (bytes != nullptr && length > 0)
    {
        m_postData.assign(bytes, bytes + length);
        m_postLength = length;
    }
}

void InternetData::ClearPostData(int32_t length)
{
    m_postData.clear();
    // The length is only what GetPostLength reports; sends go by the size of m_postData. After
    // ClearPostData(10) the getter gives 10, yet SendAsyncPost still finds no body.
    m_postLength = length;
}

void InternetData::SetRequestHeader(const ustring& name, const ustring& value)
{
    m_requestHeaders[name] = value;
}

orlend_ustring InternetData::GetResponseHeader(const ustring& name) const
{
    const auto found = m_responseHeaders.find(name);
    return found == m_responseHeaders.end() ? orlend_ustring() : found->second;
}

orlend_ustring InternetData::GetScheme() const
{
    return SplitUrl(m_url).scheme;
}

orlend_ustring InternetData::GetHost() const
{
    return SplitUrl(m_url).host;
}

int InternetData::GetPort() const
{
    return SplitUrl(m_url).port;
}

orlend_ustring InternetData::GetPath() const
{
    return SplitUrl(m_url).path;
}

orlend_ustring InternetData::GetExtraInfo() const
{
    return SplitUrl(m_url).extraInfo;
}

orlend_ustring InternetData::GetRebuiltUrl() const
{
    return SplitUrl(m_url).Build();
}

std::string InternetData::GetResponseText() const
{
    return std::string(m_responseBody.begin(), m_responseBody.end());
}

RequestContext::~RequestContext()
{
    // The cancel must come before the join, which would otherwise last as long as the transfer.
    // The join keeps m_request, m_body and m_cancel alive while the worker uses them; without a
    // started thread there is nothing to join.
    Cancel();
    if (m_worker.joinable())
    {
        m_worker.join();
    }
}

bool RequestContext::StartRequest()
{
    // Everything the worker needs is taken here, on the caller's thread: the worker then
    // touches the data only to store the response.
    m_request.url = m_data.m_url.ToUtf8();
    orlend_ustring headerText;
    bool first = true;
    // Line ends go between the headers only, as in "A: 1\r\nB: 2"; the last one is added after the
    // cookie line has had its turn.
    for (const auto& [name, value] : m_data.m_requestHeaders)
    {
        if (!first)
        {
            headerText += u"\r\n";
        }
        headerText += name + u": " + value;
        first = false;
    }
    if (m_data.m_bUseCookieJar && !m_data.m_bNoCookies)
    {
        UrlParts parts;
        if (parts.Parse(m_data.m_url))
        {
            headerText = AppendHeaderLine(headerText, GetCookieJar()->GetCookieLine(parts));
        }
    }
    // Text without headers or cookies stays empty. The size test keeps size() - 2 from wrapping
    // round on a single character.
    if (!headerText.empty() &&
        !(headerText.size() >= 2 && headerText.compare(headerText.size() - 2, 2, u"\r\n") == 0))
    {
        headerText += u"\r\n";
    }
    m_request.headerText = headerText.ToUtf8();
    // m_request.body points into this copy, so m_body must not change until the worker has ended;
    // later changes to the post data do not reach the running request.
    m_body = m_data.m_postData;
    m_request.post = !m_body.empty();
    m_request.body = m_body.data();
    m_request.bodyLength = m_body.size();
    m_request.userAgent = GetUserAgent().ToUtf8();
    m_request.userName = m_data.m_userName.ToUtf8();
    m_request.password = m_data.m_password.ToUtf8();
    // 2.5 seconds give 2500; zero, a negative value or one that truncates to 0, such as 0.0005
    // seconds, falls back to 30000.
    const long timeoutMs = static_cast<long>(m_data.m_timeoutSeconds * 1000.0f);
    m_request.sendReceiveTimeoutMs = timeoutMs > 0 ? timeoutMs : 30000;
    m_request.connectTimeoutMs = 30000;
    m_request.maxBodyBytes = kMaxResponseBytes;
    m_request.cancel = &m_cancel;
    try
    {
        // The last step, since the worker may read m_request at once.
        m_worker = std::thread([this] { Run(); });
    }
    catch (const std::system_error& error)
    {
        m_data.m_errorText = orlend_ustring(error.what());
        return false;
    }
    return true;
}

void RequestContext::Run()
{
    detail::TransferResult result;
    detail::PerformTransfer(m_request, result);
    // A cancel that arrives after this test is too late: the outcome is still stored and reported,
    // and the destructor waits for the handlers to return.
    if (m_cancel.load())
    {
        // Cancelled by the owner going away: nobody waits for the outcome any more.
        m_data.m_bBusy = false;
        return;
    }
    if (!result.completed)
    {
        m_data.m_errorText = FormatErrorText(0, orlend_ustring(result.errorText));
        m_reported = true;
        m_data.OnError(m_data.m_errorText);
        return;
    }
    // The status is not examined: a completed transfer with status 404 also ends in OnComplete,
    // and the delegate has to look at the code.
    m_data.m_responseBody.assign(result.body.begin(), result.body.end());
    m_data.m_statusCode = static_cast<int32_t>(result.status);
    ParseResponseHeaders(m_data.m_url, result.rawHeaders, &m_data.m_responseHeaders,
                         m_data.m_bNoCookies, m_data.m_bUseCookieJar);
    // Set after the response is stored and before the handlers run, so whoever sees IsRunning turn
    // false through this flag finds the fields filled.
    m_reported = true;
    m_data.OnComplete();
}

} // namespace orlend::internet
