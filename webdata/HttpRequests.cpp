/*
 * Turns a request record into transfer options, runs one HttpTransfer on the caller's thread and
 * writes the body and status, or the error text, back into the same record. Every call builds its
 * own HttpTransfer, so neither a listener nor a cancelled flag carries over to the next.
 */
#include "webdata/HttpRequests.h"

namespace orlend::internet
{

namespace
{

constexpr int32_t kTimeoutMs = 30000;
constexpr int32_t kUploadTimeoutMs = 300000;

HttpTransferOptions OptionsOf(const HttpRequestRecord& record)
{
    HttpTransferOptions options;
    options.url = record.url;
    options.headerText = record.headerText;
    options.noCookies = record.noCookies;
    options.useCookieJar = record.useCookieJar;
    options.useCache = false;
    options.followRedirects = true;
    options.sendReceiveTimeoutMs = kTimeoutMs;
    options.connectTimeoutMs = kTimeoutMs;
    return options;
}

// Runs the transfer into the record; a failure's message goes to its error text.
bool Run(HttpTransfer& transfer, const HttpTransferOptions& options, HttpRequestRecord& record,
         bool* answer)
{
    try
    {
        record.body.clear();
        *answer = transfer.Execute(options, record.body, record.status, nullptr);
        return true;
    }
    catch (const HTTPClientException& failure)
    {
        // Written only on this path: a transfer that ends with status 404 leaves the error text as
        // it was.
        record.errorText = failure.GetMessage();
        return false;
    }
}

} // namespace

bool HttpGet(HttpRequestRecord& record)
{
    HttpTransfer transfer;
    bool answer = false;
    // The transfer's own answer is dropped here, so a 404 still gives true.
    return Run(transfer, OptionsOf(record), record, &answer);
}

bool HttpGetWithProgress(HttpRequestRecord& record, IHttpProgress* listener)
{
    HttpTransfer transfer;
    transfer.SetDownloadProgress(listener, record.downloadText);
    bool answer = false;
    // A caught failure stops at the left operand; a 404 passes it and gives false through the
    // answer.
    return Run(transfer, OptionsOf(record), record, &answer) && answer;
}

bool HttpPost(HttpRequestRecord& record, IHttpProgress* listener)
{
    HttpTransfer transfer;
    transfer.SetUploadProgress(listener, record.uploadText);
    HttpTransferOptions options = OptionsOf(record);
    options.requestBody = record.requestBody;
    options.requestLength = record.requestLength;
    options.sendReceiveTimeoutMs = kUploadTimeoutMs;
    bool answer = false;
    return Run(transfer, options, record, &answer) && answer;
}

} // namespace orlend::internet
