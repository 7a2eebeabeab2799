/*
 * Carries out HTTP requests and holds the helpers around them: header text, URL encoding, error
 * texts, the user agent, temporary files and a connectivity check. Execute turns the options into
 * a transfer request, adds cookies from the shared jar, runs the transfer with progress callbacks
 * and passes the raw reply headers to ParseResponseHeaders, which fills the caller's map and feeds
 * the jar. A cancel by a listener is remembered in m_bCancelled, which is how Execute tells it
 * from a failure. The user agent parts and the last connectivity result are shared by the whole
 * process.
 */
#include "webdata/HttpClient.h"

#include "foundation/FolderUtils.h"
#include "webdata/CookieJar.h"
#include "webdata/DataFiles.h"
#include "webdata/TextEncoders.h"
#include "webdata/UrlParts.h"
#include "webdata/detail/CurlTransfer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace orlend::internet
{

using orlend::utils::orlend_ustring;

namespace
{

// The mutex covers both texts together, so GetUserAgent does not pair a new name with an old
// version.
struct UserAgentParts
{
    std::mutex mutex;
    orlend_ustring name;
    orlend_ustring version;
};

UserAgentParts& AgentParts()
{
    static UserAgentParts parts;
    return parts;
}

bool EndsWithCrLf(const orlend_ustring& text)
{
    // The size test must come first: for a shorter text, size() - 2 would wrap around.
    return text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0;
}

} // namespace

void HttpTransfer::SetDownloadProgress(IHttpProgress* listener, const orlend_ustring& text)
{
    // The listener is borrowed, not owned, and has to outlive the Execute calls that report to it.
    // Null switches the reports off.
    m_downloadListener = listener;
    m_downloadText = text;
}

void HttpTransfer::SetUploadProgress(IHttpProgress* listener, const orlend_ustring& text)
{
    m_uploadListener = listener;
    m_uploadText = text;
}

// Gives false to stop the transfer. The percentage is a whole number, cut off: 1 of 3 gives 33.
bool HttpTransfer::ReportProgress(int64_t done, int64_t total, IHttpProgress* listener,
                                  const orlend_ustring& text)
{
    if (listener == nullptr)
    {
        return true;
    }
    // Asked before any update, so a cancelled listener gets no further position or text from this
    // call.
    if (listener->IsCancelled())
    {
        m_bCancelled = true;
        return false;
    }
    // An unknown total gives no percentage (it is not taken as some large number).
    listener->SetPosition(total > 0 ? static_cast<double>(done * 100 / total) : 0.0);
    listener->Step();
    orlend_ustring formatted;
    if (!text.empty())
    {
        formatted.Format(text.c_str(), static_cast<int>(done));
    }
    listener->SetText(formatted);
    return true;
}

// True only for status 200 without a cancel. Another status, such as 404, returns false with
// status and body filled in; a transfer that fails without a cancel throws HTTPClientException.
bool HttpTransfer::Execute(const HttpTransferOptions& options, std::string& body, int32_t& status,
                           HeaderMap* responseHeaders)
{
    // Cleared for each run, so an object whose last transfer was cancelled can be used again.
    m_bCancelled = false;
    orlend_ustring headerText = options.headerText;
    // A "Cookie:" line supplied by the caller wins; the jar's line is then left out.
    if (options.useCookieJar && !options.noCookies &&
        headerText.find(u"Cookie:") == orlend_ustring::npos)
    {
        UrlParts parts;
        if (parts.Parse(options.url))
        {
            headerText = AppendHeaderLine(headerText, GetCookieJar()->GetCookieLine(parts));
        }
    }
    // Has to follow the cookie step, since AppendHeaderLine leaves the line it adds without a line
    // break.
    headerText = TerminateHeaderText(headerText);

    detail::TransferRequest request;
    request.url = options.url.ToUtf8();
    request.headerText = headerText.ToUtf8();
    // A POST needs both a body and a positive length; otherwise the length is 0 and the upload
    // listener is not set up.
    request.post = options.requestBody != nullptr && options.requestLength > 0;
    request.body = options.requestBody;
    request.bodyLength = request.post ? static_cast<size_t>(options.requestLength) : 0;
    request.userAgent = (options.versionAsAgent ? AgentParts().version : GetUserAgent()).ToUtf8();
    request.userName = options.userName.ToUtf8();
    request.password = options.password.ToUtf8();
    request.followRedirects = options.followRedirects;
    request.connectTimeoutMs = options.connectTimeoutMs;
    request.sendReceiveTimeoutMs = options.sendReceiveTimeoutMs;
    request.maxBodyBytes = kMaxResponseBytes;
    if (m_downloadListener != nullptr)
    {
        // The flag lives in the callback: the transfer calls it after this block has ended.
        request.onDownloadChunk = [this, stepSet = false](size_t done, int64_t total) mutable
        {
            // The step waits for the first chunk because the total is known only then. A chunk
            // size of 1000 and a total of 50000 give a step of 2 percent.
            if (!stepSet)
            {
                stepSet = true;
                m_downloadListener->SetStep(total > 0 ? m_chunkSize * 100.0 / total : 0.0);
                m_downloadListener->SetPosition(0);
            }
            return ReportProgress(static_cast<int64_t>(done), total, m_downloadListener,
                                  m_downloadText);
        };
    }
    // The test of request.post also guarantees a body length above zero for the division below.
    if (m_uploadListener != nullptr && request.post)
    {
        m_uploadListener->SetStep(m_chunkSize * 100.0 / request.bodyLength);
        m_uploadListener->SetPosition(0);
        request.onUploadChunk = [this](size_t done, size_t total)
        {
            return ReportProgress(static_cast<int64_t>(done), static_cast<int64_t>(total),
                                  m_uploadListener, m_uploadText);
        };
    }

    if (m_downloadListener != nullptr || m_uploadListener != nullptr)
    {
        // Polled by the transfer-info callback, so a listener can cancel a stalled transfer.
        request.shouldCancel = [this]
        {
            for (IHttpProgress* listener : {m_downloadListener, m_uploadListener})
            {
                if (listener != nullptr && listener->IsCancelled())
                {
                    m_bCancelled = true;
                    return true;
                }
            }
            return false;
        };
    }
    detail::TransferResult result;
    detail::PerformTransfer(request, result);
    // A cancel also leaves the transfer incomplete, but it is the user's choice and so returns
    // false instead of throwing.
    if (!result.completed && !m_bCancelled)
    {
        throw HTTPClientException(result.failedStage,
                                  FormatErrorText(0, orlend_ustring(result.errorText)));
    }
    // -1 marks a transfer that was cancelled before it completed.
    status = result.completed ? static_cast<int32_t>(result.status) : -1;
    ParseResponseHeaders(options.url, result.rawHeaders, responseHeaders, options.noCookies,
                         options.useCookieJar);
    body = std::move(result.body);
    return status == 200 && !m_bCancelled;
}

orlend_ustring AppendHeaderLine(const orlend_ustring& headerText, const orlend_ustring& line)
{
    if (line.empty())
    {
        return headerText;
    }
    orlend_ustring text = headerText;
    // A text of fewer than three units counts as holding no header line and gets no separator. "A:
    // 1" and "B: 2" become two lines with one "\r\n" between them.
    if (text.size() >= 3 && !EndsWithCrLf(text))
    {
        text += u"\r\n";
    }
    return text + line;
}

orlend_ustring TerminateHeaderText(const orlend_ustring& headerText)
{
    // Text that already ends with a line break is returned as it is, so a second call adds
    // nothing.
    if (headerText.size() >= 3 && !EndsWithCrLf(headerText))
    {
        return headerText + u"\r\n";
    }
    return headerText;
}

orlend_ustring BuildHeaderText(const HeaderMap& headers)
{
    orlend_ustring text;
    for (const auto& [name, value] : headers)
    {
        // Each line brings its own line break, so the result can be sent or extended as it stands.
        text += name + u": " + value + u"\r\n";
    }
    return text;
}

void ParseResponseHeaders(const orlend_ustring& url, const std::string& rawHeaders,
                          HeaderMap* headers, bool noCookies, bool useCookieJar)
{
    // This return comes before the cookie step too: a caller that passes null stores no cookies.
    if (headers == nullptr)
    {
        return;
    }
    headers->clear();
    orlend_ustring text(rawHeaders);
    if (text.empty() && !rawHeaders.empty())
    {
        // Header bytes that are not UTF-8 are narrow text, a byte a unit.
        text.AssignAnsi(rawHeaders.c_str());
    }
    UrlParts parts;
    // The URL is parsed only when cookies are wanted; parts is used below only while this flag is
    // true.
    const bool cookies = useCookieJar && !noCookies && parts.Parse(url);
    // Every line that ends in a line break counts, the last header's too; a last piece
    // without one is a cut-off line and is dropped. A line ends at "\r\n", and also at a
    // bare "\n" or "\r", so that no name or value keeps a line break.
    size_t start = 0;
    for (size_t end = text.find_first_of(u"\r\n"); end != orlend_ustring::npos;
         end = text.find_first_of(u"\r\n", start))
    {
        const orlend_ustring line = text.substr(start, end - start);
        // Steps over "\r\n" as one break. In "A: 1\r\nB: 2\r\n" the first line ends at 4 and the
        // next starts at 6; the second ends at 10, and the search from 12 finds nothing more.
        start =
            end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        // Splits at the first ": ", so a value may contain another. The status line and empty
        // lines have none and are skipped.
        const size_t separator = line.find(u": ");
        if (separator == orlend_ustring::npos)
        {
            continue;
        }
        orlend_ustring name = line.substr(0, separator);
        orlend_ustring value = line.substr(separator + 2);
        name.Trim();
        value.Trim();
        if (name.empty())
        {
            continue;
        }
        // The jar gets the whole undecoded line, and gets it per line, so several Set-Cookie
        // headers all reach it although the map keeps one value for a name.
        if (cookies && name.size() == 10 && name.CompareNoCase(u"Set-Cookie") == 0)
        {
            GetCookieJar()->AddFromSetCookie(parts, line);
        }
        // An encoded word may decode to a line break: it becomes a space.
        orlend_ustring decoded = DecodeHeaderValue(value);
        for (char16_t& unit : decoded)
        {
            if (unit == u'\r' || unit == u'\n')
            {
                unit = u' ';
            }
        }
        (*headers)[name] = std::move(decoded);
    }
}

// Form encoding of raw bytes: a space becomes "+", and other bytes outside the kept set become "%"
// and two upper-case hex digits. "a b/" gives "a+b%2F".
std::string UrlEncodeBytes(const std::string& bytes, bool escapePercent)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    // The unsigned type matters: a byte such as 0xC3 has to index kHex with 12 and 3, not with a
    // negative number.
    for (unsigned char c : bytes)
    {
        // With escapePercent false, text that is already escaped is not escaped twice: "%20"
        // stays, while true turns it into "%2520".
        const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                          (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' || c == '~' ||
                          (c == '%' && !escapePercent);
        if (kept)
        {
            out += static_cast<char>(c);
        }
        else if (c == ' ')
        {
            out += '+';
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

orlend_ustring UrlEncode(const orlend_ustring& text, bool escapePercent)
{
    // Escapes the UTF-8 bytes, so a character outside ASCII gives several escapes: "é" becomes
    // "%C3%A9".
    return orlend_ustring(UrlEncodeBytes(text.ToUtf8(), escapePercent));
}

// Takes the first that yields text: the trimmed message, the system's text for the number, the
// bare number.
orlend_ustring FormatErrorText(int32_t identifier, const orlend_ustring& message)
{
    orlend_ustring text = message;
    text.Trim();
    if (!text.empty())
    {
        return text;
    }
    // -1 asks for the current errno, so the caller must not make calls that change it in between.
    // With identifier 0 and no message the result is "0".
    const int number = identifier == -1 ? errno : identifier;
    if (number > 0)
    {
        char buffer[256] = {};
        // The GNU strerror_r gives its text through the result.
        const char* system = strerror_r(number, buffer, sizeof buffer);
        // For a number it does not know, the library returns a filler text; the plain number is
        // given instead.
        if (system != nullptr && std::strncmp(system, "Unknown error", 13) != 0)
        {
            text = orlend_ustring(system);
            text.Trim();
            if (!text.empty())
            {
                return text;
            }
        }
    }
    text.Format(u"%d", number);
    return text;
}

orlend_ustring GetUserAgent()
{
    UserAgentParts& parts = AgentParts();
    std::lock_guard<std::mutex> lock(parts.mutex);
    // Without a name there is no agent text, even when a version is set. "App" and "2.1" give "App
    // 2.1".
    if (parts.name.empty())
    {
        return {};
    }
    return parts.version.empty() ? parts.name : parts.name + u" " + parts.version;
}

void SetUserAgentParts(const orlend_ustring& applicationName, const orlend_ustring& version)
{
    UserAgentParts& parts = AgentParts();
    std::lock_guard<std::mutex> lock(parts.mutex);
    parts.name = applicationName;
    parts.version = version;
}

// Returns the full path, or an empty text on failure. After success the file and its folder stay;
// nothing here removes them later.
orlend_ustring WriteTempFile(const orlend_ustring& name, const orlend_ustring& extension,
                             const uint8_t* bytes, int32_t length, const char* headerText)
{
    orlend_ustring temp;
    orlend::utils::GetTempFolderPath(temp);
    // A private folder of its own, so the predictable file name cannot be taken over.
    std::string folder = temp.ToUtf8() + "/tarvio-XXXXXX";
    // mkdtemp writes the chosen name over the X characters in place, so folder holds the real path
    // afterwards.
    if (::mkdtemp(folder.data()) == nullptr)
    {
        return {};
    }
    orlend_ustring fileName = name;
    if (!extension.empty())
    {
        // Accepts the extension with or without its dot.
        fileName += (extension.front() == u'.' ? u"" : u".") + extension;
    }
    // Checked after the extension is joined on, because the complete name decides. A slash would
    // lead out of the new folder.
    if (fileName.empty() || fileName.find(u'/') != orlend_ustring::npos || fileName == u"." ||
        fileName == u"..")
    {
        ::rmdir(folder.c_str());
        return {};
    }
    const std::string path = folder + "/" + fileName.ToUtf8();
    // O_EXCL fails instead of opening an existing file, and mode 0600 limits access to the owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        ::rmdir(folder.c_str());
        return {};
    }
    bool ok = true;
    if (headerText != nullptr)
    {
        // The header text goes in front of the bytes; a write shorter than asked counts as
        // failure.
        ok = ::write(fd, headerText, std::strlen(headerText)) ==
             static_cast<ssize_t>(std::strlen(headerText));
    }
    if (ok && bytes != nullptr && length > 0)
    {
        ok = ::write(fd, bytes, static_cast<size_t>(length)) == length;
    }
    // close stands first so that the descriptor is closed even after a failed write; its own error
    // counts as well.
    ok = ::close(fd) == 0 && ok;
    // The file goes before the folder, since rmdir removes only an empty one.
    if (!ok)
    {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
        return {};
    }
    return orlend_ustring(path);
}

// True when the configured check page answers with status 200; the answer is reused for 30
// seconds.
bool IsInternetAvailable()
{
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static bool checked = false;
    static Clock::time_point lastCheck;
    static bool lastResult = false;
    // Held during the transfer too, so callers arriving meanwhile wait and then normally share the
    // fresh result.
    std::lock_guard<std::mutex> lock(mutex);
    // Taken before the transfer, so the 30 seconds run from its start: a check lasting 8 seconds
    // is reused for 22 more.
    const Clock::time_point now = Clock::now();
    if (checked && now - lastCheck < std::chrono::seconds(30))
    {
        return lastResult;
    }
    const orlend_ustring page = orlend::webdata::GetTarvioDatUrl(u"INTERNET_CHECK_PAGE");
    bool result = false;
    // Without a configured page the result is false, with no request sent.
    if (!page.empty())
    {
        HttpTransferOptions options;
        options.url = page;
        options.noCookies = true;
        options.useCookieJar = true;
        options.sendReceiveTimeoutMs = 8000;
        options.connectTimeoutMs = 8000;
        options.versionAsAgent = true;
        HttpTransfer transfer;
        std::string body;
        int32_t status = 0;
        try
        {
            result = transfer.Execute(options, body, status, nullptr);
        }
        catch (const HTTPClientException&)
        {
            result = false;
        }
    }
    // Failures are stored as well, so an offline program does not wait for time-outs at every
    // call.
    checked = true;
    lastCheck = now;
    lastResult = result;
    return result;
}

} // namespace orlend::internet
