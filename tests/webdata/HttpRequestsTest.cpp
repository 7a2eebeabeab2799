/*
 * Runs three request functions, HttpGet, HttpGetWithProgress and HttpPost, through one table
 * against a loopback server. Each row fills a record, makes its call and compares the return value
 * and the status, body and error text left in the record. Afterwards the server's own list of
 * requests shows which method was used and that no credentials were sent.
 */
#include "webdata/HttpRequests.h"

#include "tests/webdata/HttpTestServer.h"
#include "tests/webdata/TableTest.h"

#include <gtest/gtest.h>

#include <string>

using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;

namespace webdata_tests
{

namespace
{

// Counts the steps it is told of and keeps the last text.
class StepCounter : public internet::IHttpProgress
{
public:
    bool IsCancelled() override { return false; }
    void SetPosition(double) override {}
    void SetStep(double) override {}
    void Step() override { ++m_steps; }
    void SetText(const orlend_ustring& text) override { m_lastText = text; }
    int m_steps = 0;
    orlend_ustring m_lastText;
};

enum class Call
{
    kGet,
    kGetWithProgress,
    kPost
};

// The return value and the error text are expected separately, since a call may return false
// although a response arrived and no error text was set.
struct RequestRow
{
    std::string name;
    Call call;
    std::string path; // "refused": a port nothing listens on
    bool expectedAnswer;
    int expectedStatus;
    std::string expectedBody;
    bool expectedError;
};

class RequestTable : public testing::TestWithParam<RequestRow>
{
};

} // namespace

TEST_P(RequestTable, AnswersAndFillsTheRecord)
{
    const RequestRow& row = GetParam();
    auto server = StartTestServer();
    internet::HttpRequestRecord record;
    record.url = orlend_ustring(row.path == "refused"
                                    ? "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"
                                    : server->Url(row.path));
    record.noCookies = true;
    record.downloadText = u"%d down";
    record.uploadText = u"%d up";
    const std::string upload(5000, 'u');
    // Set for the GET calls too, where the method check at the end shows that it does not turn
    // them into a POST. The record holds a bare pointer, so the string must outlive the call.
    record.requestBody = reinterpret_cast<const uint8_t*>(upload.data());
    record.requestLength = int32_t(upload.size());
    StepCounter progress;
    bool answer = false;
    switch (row.call)
    {
    case Call::kGet:
        answer = internet::HttpGet(record);
        break;
    case Call::kGetWithProgress:
        answer = internet::HttpGetWithProgress(record, &progress);
        break;
    case Call::kPost:
        answer = internet::HttpPost(record, &progress);
        break;
    }
    EXPECT_EQ(answer, row.expectedAnswer);
    EXPECT_EQ(record.status, row.expectedStatus);
    EXPECT_EQ(record.body, row.expectedBody);
    EXPECT_EQ(!record.errorText.empty(), row.expectedError) << record.errorText.ToUtf8();
    // HttpGet takes no listener, so its counter stays at 0; for failed requests no steps are
    // promised.
    if (row.call != Call::kGet && row.expectedStatus == 200)
    {
        EXPECT_GT(progress.m_steps, 0);
    }
    // No credentials ever go out.
    for (const auto& request : server->Requests())
    {
        EXPECT_EQ(request.headers.count("authorization"), 0u);
        EXPECT_EQ(request.method, row.call == Call::kPost ? "POST" : "GET");
    }
}

// The two GET calls differ on a 404: HttpGet returns true for any status, HttpGetWithProgress
// returns false. Both keep the body and leave the error text empty, which is filled only when no
// answer came, as on the refused port.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequestTable,
    testing::Values(
        RequestRow{"GetOk", Call::kGet, "/ok", true, 200, "hello", false},
        RequestRow{"GetAnyStatusIsNoFailure", Call::kGet, "/missing", true, 404,
                   "<html>not here</html>", false},
        RequestRow{"GetFollowsRedirects", Call::kGet, "/redirect", true, 200, "hello", false},
        RequestRow{"GetRefused", Call::kGet, "refused", false, 0, "", true},
        RequestRow{"ProgressGetOk", Call::kGetWithProgress, "/ok", true, 200, "hello", false},
        RequestRow{"ProgressGetMissing", Call::kGetWithProgress, "/missing", false, 404,
                   "<html>not here</html>", false},
        RequestRow{"ProgressGetRefused", Call::kGetWithProgress, "refused", false, 0, "", true},
        RequestRow{"PostSendsTheBody", Call::kPost, "/upload", true, 200, "got 5000", false},
        RequestRow{"PostRefused", Call::kPost, "refused", false, 0, "", true}),
    RowName());

} // namespace webdata_tests
