#pragma once

// The synchronous side of the HTTP client on libcurl: the transfer engine, its progress
// listener and exception, request and response header text, URL encoding, error texts and
// the small helpers around them.
//
// Rules every transfer keeps: only http and https run (scheme names in any case); TLS
// peers are always verified; no User-Agent header is sent while the agent text is empty; a
// response body may hold at most kMaxResponseBytes; connecting may take 30 seconds, and a
// transfer that moves less than a byte a second for the send and receive time-out has
// stalled, with an overall cap behind both.

#include "foundation/orlend_ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace orlend::internet
{

struct UrlParts;

inline constexpr size_t kMaxResponseBytes = size_t(1) << 20;

using HeaderMap = std::map<orlend::utils::orlend_ustring, orlend::utils::orlend_ustring>;

// Progress of a synchronous download or upload; the program has no implementation of its
// own. Percentages are doubles from 0 to 100.
class IHttpProgress
{
public:
    virtual ~IHttpProgress() = default;
    virtual bool IsCancelled() = 0;
    virtual void SetPosition(double percent) = 0;
    virtual void SetStep(double percentPerChunk) = 0;
    virtual void Step() = 0;
    virtual void SetText(const orlend::utils::orlend_ustring& text) = 0;
};

// Thrown inside a synchronous transfer. Stages: 0 the session could not be opened, 1 the
// connection or the request could not be opened, 3 the request could not be sent, 5 the
// body could not be read.
class HTTPClientException : public std::runtime_error
{
public:
    HTTPClientException(int stage, const orlend::utils::orlend_ustring& message)
        : std::runtime_error(message.ToUtf8()), m_stage(stage), m_message(message)
    {
    }
    int GetStage() const { return m_stage; }
    const orlend::utils::orlend_ustring& GetText() const { return m_text; }
    const orlend::utils::orlend_ustring& GetMessage() const { return m_message; }

private:
    int m_stage;
    orlend::utils::orlend_ustring m_text;
    orlend::utils::orlend_ustring m_message;
};

// Everything one synchronous transfer takes besides its outputs.
struct HttpTransferOptions
{
    orlend::utils::orlend_ustring url;
    const uint8_t* requestBody = nullptr;
    int32_t requestLength = 0;
    // Header lines, each "name: value\r\n" (a last line may lack its "\r\n").
    orlend::utils::orlend_ustring headerText;
    // Kept for the interface; every transfer bypasses caches.
    bool useCache = false;
    bool noCookies = false;
    bool useCookieJar = true;
    orlend::utils::orlend_ustring userName;
    orlend::utils::orlend_ustring password;
    bool followRedirects = true;
    int32_t sendReceiveTimeoutMs = 30000;
    int32_t connectTimeoutMs = 30000;
    bool versionAsAgent = false;
};

class HttpTransfer
{
public:
    // Runs the transfer: the status, the body and the headers of the final response go to
    // the outputs (the body also for a status other than 200). True when the status is 200
    // and the transfer was not cancelled. Throws HTTPClientException when no response
    // arrives, the body cannot be read or is larger than kMaxResponseBytes.
    bool Execute(const HttpTransferOptions& options, std::string& body, int32_t& status,
                 HeaderMap* responseHeaders);

    // The listeners and their texts (a format with one integer, the bytes done).
    void SetDownloadProgress(IHttpProgress* listener, const orlend::utils::orlend_ustring& text);
    void SetUploadProgress(IHttpProgress* listener, const orlend::utils::orlend_ustring& text);
    bool IsCancelled() const { return m_bCancelled; }

    // Without a listener true; a listener that is cancelled sets the cancelled flag and gives
    // false; otherwise the position (done × 100 / total, 0 for an unknown total), one step
    // and the text.
    bool ReportProgress(int64_t done, int64_t total, IHttpProgress* listener,
                        const orlend::utils::orlend_ustring& text);

private:
    orlend::utils::orlend_ustring m_downloadText;
    orlend::utils::orlend_ustring m_uploadText;
    bool m_bCancelled = false;
    IHttpProgress* m_downloadListener = nullptr;
    IHttpProgress* m_uploadListener = nullptr;
    int32_t m_chunkSize = 4096;
};

// The header text with the Cookie line added: "\r\n" goes between them when the text has
// at least 3 characters and does not end with "\r\n". An empty line changes nothing.
orlend::utils::orlend_ustring AppendHeaderLine(const orlend::utils::orlend_ustring& headerText,
                                               const orlend::utils::orlend_ustring& line);
// The text with "\r\n" appended when it has at least 3 characters and does not end with one.
orlend::utils::orlend_ustring TerminateHeaderText(const orlend::utils::orlend_ustring& headerText);
// The request header lines of a map: name, ": ", value and "\r\n" for each.
orlend::utils::orlend_ustring BuildHeaderText(const HeaderMap& headers);

// Reads raw response headers ("\r\n" after each line) into the map (cleared first): a line
// holding ": " gives a trimmed name and value, the value decoded when it is an encoded
// word; a later header of a name replaces the earlier one; a last piece without "\r\n" and
// lines without ": " (the status line) are skipped. Set-Cookie headers (any case) go to the
// process's cookie jar for the URL when useCookieJar is set and noCookies is not. A null
// map does nothing.
void ParseResponseHeaders(const orlend::utils::orlend_ustring& url, const std::string& rawHeaders,
                          HeaderMap* headers, bool noCookies, bool useCookieJar);

// Percent-encoding of the text's UTF-8 bytes: letters, digits and "-", "_", ".", "~" are
// kept, a blank becomes "+", "%" is kept when escapePercent is false, every other byte becomes
// "%" and two upper-case hexadecimal digits. UrlEncodeBytes takes the bytes themselves.
orlend::utils::orlend_ustring UrlEncode(const orlend::utils::orlend_ustring& text,
                                        bool escapePercent);
std::string UrlEncodeBytes(const std::string& bytes, bool escapePercent);

// The message of an error: the text given (curl's error buffer) trimmed, else the message of
// the system error number (-1: the current errno), else the number in decimal.
orlend::utils::orlend_ustring FormatErrorText(int32_t identifier,
                                              const orlend::utils::orlend_ustring& message);

// The user agent: empty while the application name is empty, the name alone without a
// version, else name, blank, version. Both are empty in the viewer.
orlend::utils::orlend_ustring GetUserAgent();
void SetUserAgentParts(const orlend::utils::orlend_ustring& applicationName,
                       const orlend::utils::orlend_ustring& version);

// Writes the narrow header text (when given) and the bytes to the file name.extension in
// the temporary folder, made private to the user; its path, empty when it could not be
// written.
orlend::utils::orlend_ustring WriteTempFile(const orlend::utils::orlend_ustring& name,
                                            const orlend::utils::orlend_ustring& extension,
                                            const uint8_t* bytes, int32_t length,
                                            const char* headerText);

// Whether the check page of the product data file ("INTERNET_CHECK_PAGE") answers 200;
// false without one. The answer is kept for 30 seconds.
bool IsInternetAvailable();

} // namespace orlend::internet
