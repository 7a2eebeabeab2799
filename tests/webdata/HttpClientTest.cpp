/*
 * Runs the HTTP client code against a loopback server and checks what it reports: status, body,
 * headers, cookies, error text and temporary files. The transfer table fetches each URL twice,
 * first with the curl tool and then with HttpTransfer, and demands that both agree. Other tests
 * drive InternetData and the free functions for headers and error text directly. The cookie jar is
 * shared by the whole process, so tests that rely on its content clear it before and after.
 * Progress listeners handed to a transfer record what they are told and also decide whether it may
 * go on.
 */
#include "webdata/HttpClient.h"

#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"
#include "tests/webdata/HttpTestServer.h"
#include "tests/webdata/TableTest.h"
#include "webdata/CookieJar.h"
#include "webdata/InternetData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;

namespace webdata_tests
{

namespace
{

// A listener that counts its calls and cancels after a number of steps.
class CountingProgress : public internet::IHttpProgress
{
public:
    // The default of -1 switches cancelling off, so the listener then only records.
    explicit CountingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    // With a limit of 1 this is false until the first Step and true from then on. A limit of 0
    // would cancel before any step.
    bool IsCancelled() override { return m_cancelAfter >= 0 && m_steps >= m_cancelAfter; }
    void SetPosition(double percent) override { m_lastPercent = percent; }
    void SetStep(double) override {}
    void Step() override { ++m_steps; }
    void SetText(const orlend_ustring& text) override { m_lastText = text; }

    int m_cancelAfter;
    int m_steps = 0;
    // Starts outside the range of percentages, so a test that reads 0 knows SetPosition was really
    // called.
    double m_lastPercent = -1;
    orlend_ustring m_lastText;
};

// The status stays text because curl prints it that way; the test turns its own number into text
// to compare.
struct CurlAnswer
{
    int exitCode = -1;
    std::string status;
    std::string body;
};

// The curl tool fetching the same URL with the same limits: redirects followed, 2 s of
// stall allowed, at most 1 MiB.
CurlAnswer RunCurlTool(const std::string& url, const std::string& uploadFile)
{
    tarvio::testing::TempFolder folder;
    // The body goes to a file so that standard output carries nothing but the status code printed
    // by -w.
    const std::string bodyFile = folder.File("body");
    // There is no option that makes curl fail on an HTTP error, so a 404 still exits with 0 and
    // counts as a response. A refused connection, a stall or a body over the limit gives a
    // non-zero exit code. Switching proxies off keeps the environment from diverting the loopback
    // request.
    std::string command = "curl -s -L --noproxy '*' --max-filesize 1048576 --speed-limit 1 "
                          "--speed-time 2 --max-time 20 -o " +
                          tarvio::testing::ShellQuote(bodyFile) + " -w '%{http_code}' ";
    if (!uploadFile.empty())
    {
        // --data-binary posts the bytes of the file unchanged and turns the request into a POST.
        // The @ stands outside the quotes, and the shell joins both into one argument.
        command += "--data-binary @" + tarvio::testing::ShellQuote(uploadFile) + " ";
    }
    CurlAnswer answer;
    answer.status =
        tarvio::testing::RunCommand(command + tarvio::testing::ShellQuote(url), answer.exitCode);
    // Read only after the command has ended, and while the temporary folder still exists.
    answer.body = tarvio::testing::ReadWholeFile(bodyFile);
    return answer;
}

} // namespace

// Three outcomes are told apart: a good answer (both flags true), an answer with an error status
// (only expectedResponse true, as for 404), and no usable answer, where Execute throws (both
// false).
struct TransferRow
{
    std::string name;
    // The word "refused" is no path: it selects a URL on a port where nothing listens.
    std::string path;
    // -1: the refused port.
    int upload = 0;
    bool expectedOk;
    int expectedStatus;
    // Whether a response arrives at all (no exception).
    bool expectedResponse;
};

class TransferTable : public testing::TestWithParam<TransferRow>
{
};

// The curl tool serves as the yardstick, so a row fails when the client differs either from the
// expected values or from what curl does with the same URL.
TEST_P(TransferTable, AnswersAsTheCurlToolDoes)
{
    const TransferRow& row = GetParam();
    auto server = StartTestServer();
    const std::string url = row.path == "refused"
                                ? "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/ok"
                                : server->Url(row.path);
    tarvio::testing::TempFolder folder;
    const std::string upload(row.upload, 'u');
    std::string uploadFile;
    // With no upload the file name stays empty, which makes RunCurlTool send a plain GET, just as
    // the options below carry no body.
    if (row.upload > 0)
    {
        uploadFile = folder.File("upload");
        tarvio::testing::WriteWholeFile(uploadFile, upload);
    }
    const CurlAnswer tool = RunCurlTool(url, uploadFile);

    internet::HttpTransferOptions options;
    options.url = orlend_ustring(url);
    // Matches the 2 seconds of stall given to curl, so that /hang fails on both sides.
    options.sendReceiveTimeoutMs = 2000;
    options.connectTimeoutMs = 2000;
    // The curl run knows no cookies, and the shared jar must not influence the comparison.
    options.noCookies = true;
    if (row.upload > 0)
    {
        // The options hold a bare pointer, so the upload string has to outlive Execute.
        options.requestBody = reinterpret_cast<const uint8_t*>(upload.data());
        options.requestLength = row.upload;
    }
    internet::HttpTransfer transfer;
    std::string body;
    int32_t status = 0;
    internet::HeaderMap headers;
    bool ok = false;
    // Assumed until an exception proves otherwise: Execute reports an error status by returning
    // false, but a missing response by throwing.
    bool response = true;
    try
    {
        ok = transfer.Execute(options, body, status, &headers);
    }
    catch (const internet::HTTPClientException& error)
    {
        response = false;
        EXPECT_FALSE(error.GetMessage().empty());
    }
    EXPECT_EQ(ok, row.expectedOk);
    EXPECT_EQ(response, row.expectedResponse);
    // Ties the two ways of failing together: curl must exit with 0 exactly when Execute did not
    // throw.
    EXPECT_EQ(tool.exitCode == 0, response) << "curl exit " << tool.exitCode;
    if (response)
    {
        EXPECT_EQ(status, row.expectedStatus);
        EXPECT_EQ(std::to_string(status), tool.status);
        EXPECT_EQ(body, tool.body);
        // The 302 answer of /redirect carries X-Hop, so finding it here would mean that headers of
        // the hop were mixed into those of the final answer.
        EXPECT_EQ(headers.count(u"Set-Cookie") + headers.count(u"X-Hop"), 0u)
            << "headers of an earlier response kept";
    }
}

// The /missing row shows that an error status still delivers its body. The /big row sends 1048577
// bytes, one more than the limit of 1048576, and expects an exception rather than a shortened
// body.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferTable,
    testing::Values(TransferRow{"Ok", "/ok", 0, true, 200, true},
                    TransferRow{"NotFoundKeepsBody", "/missing", 0, false, 404, true},
                    TransferRow{"RefusedPort", "refused", 0, false, 0, false},
                    TransferRow{"HangingServer", "/hang", 0, false, 0, false},
                    TransferRow{"Redirect", "/redirect", 0, true, 200, true},
                    TransferRow{"Chunked", "/chunked", 0, true, 200, true},
                    TransferRow{"NoContentLength", "/nolength", 0, true, 200, true},
                    TransferRow{"OversizedBody", "/big", 0, false, 0, false},
                    TransferRow{"Upload", "/upload", 10000, true, 200, true}),
    RowName());

TEST(HttpTransfer, ListenerSeesChunksAndCancels)
{
    auto server = StartTestServer();
    internet::HttpTransferOptions options;
    options.url = orlend_ustring(server->Url("/nolength"));
    options.noCookies = true;
    std::string body;
    int32_t status = 0;
    {
        // No length: the body is read whole and the percentage stays at 0.
        CountingProgress progress;
        internet::HttpTransfer transfer;
        transfer.SetDownloadProgress(&progress, u"%d bytes");
        // The null pointer stands for a caller that does not want the response headers.
        EXPECT_TRUE(transfer.Execute(options, body, status, nullptr));
        EXPECT_EQ(body.size(), 10000u);
        EXPECT_GE(progress.m_steps, 3);
        EXPECT_EQ(progress.m_lastPercent, 0.0);
        // The %d in the text is replaced by the number of bytes received, so the last text shows
        // the total.
        EXPECT_EQ(progress.m_lastText, u"10000 bytes");
    }
    {
        // The first step is let through and the next question answered with yes, so the transfer
        // is stopped midway. Cancelling shows as a false result with IsCancelled set, not as an
        // exception.
        CountingProgress progress(1);
        internet::HttpTransfer transfer;
        transfer.SetDownloadProgress(&progress, u"");
        EXPECT_FALSE(transfer.Execute(options, body, status, nullptr));
        EXPECT_TRUE(transfer.IsCancelled());
    }
}

// Cancels once a time has passed: the listener is asked while no byte arrives.
class TimedCancel : public CountingProgress
{
public:
    // Replaces the step count of the base class, which would never move on a connection that
    // delivers nothing.
    bool IsCancelled() override
    {
        return std::chrono::steady_clock::now() - m_start > std::chrono::milliseconds(300);
    }
    // The clock starts when the object is made, so it should be created shortly before the
    // transfer it is to cancel.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

TEST(HttpTransfer, ListenerCancelsAStalledTransfer)
{
    auto server = StartTestServer();
    internet::HttpTransferOptions options;
    options.url = orlend_ustring(server->Url("/hang"));
    options.noCookies = true;
    TimedCancel progress;
    internet::HttpTransfer transfer;
    transfer.SetDownloadProgress(&progress, u"");
    std::string body;
    int32_t status = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transfer.Execute(options, body, status, nullptr));
    EXPECT_TRUE(transfer.IsCancelled());
    // Far below the 30-second stall limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// libcurl refuses a text option longer than it takes (here the user name): the request
// fails before anything is sent instead of going out without the credentials.
TEST(HttpTransfer, ARefusedOptionFailsTheRequest)
{
    // The server is needed only to show, through its empty request list, that nothing was sent.
    auto server = StartTestServer();
    internet::HttpTransferOptions options;
    options.url = orlend_ustring(server->Url("/ok"));
    options.noCookies = true;
    // One character more than the 8000000 that libcurl accepts for a text option.
    options.userName = orlend_ustring(std::string(8000001, 'u'));
    options.password = u"secret";
    internet::HttpTransfer transfer;
    std::string body;
    int32_t status = 0;
    bool thrown = false;
    try
    {
        transfer.Execute(options, body, status, nullptr);
    }
    catch (const internet::HTTPClientException& error)
    {
        thrown = true;
        // Stage 0 goes with a failure during set-up, before any transfer.
        EXPECT_EQ(error.GetStage(), 0);
        EXPECT_NE(error.GetMessage().ToUtf8().find("could not be set up"), std::string::npos)
            << error.GetMessage().ToUtf8();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(server->Requests().empty()) << "nothing reached the server";
}

// Get returns false for a 404 as well as for a failed connection; the status code is what
// separates them, since only an answered request has one.
TEST(InternetData, GetKeepsTheResponseOfAnyStatus)
{
    auto server = StartTestServer();
    internet::InternetData ok(orlend_ustring(server->Url("/ok")));
    EXPECT_TRUE(ok.Get());
    EXPECT_EQ(ok.GetResponseText(), "hello");
    EXPECT_EQ(ok.GetResponseHeader(u"X-Test"), u"one");

    internet::InternetData missing(orlend_ustring(server->Url("/missing")));
    missing.SetErrorText(u"earlier");
    EXPECT_FALSE(missing.Get());
    EXPECT_EQ(missing.GetStatusCode(), 404);
    EXPECT_EQ(missing.GetResponseText(), "<html>not here</html>");

    // A failed transfer leaves the error text alone.
    internet::InternetData refused(
        orlend_ustring("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"));
    refused.SetErrorText(u"earlier");
    EXPECT_FALSE(refused.Get());
    EXPECT_EQ(refused.GetErrorText(), u"earlier");

    // Nothing but http and https runs, whatever the case of the scheme.
    internet::InternetData file(u"file:///etc/hostname");
    EXPECT_FALSE(file.Get());
    // The status stays 0 because no request was made for the refused scheme.
    EXPECT_EQ(file.GetStatusCode(), 0);
    internet::InternetData upper(
        orlend_ustring("HTTP://127.0.0.1:" + std::to_string(server->Port()) + "/ok"));
    EXPECT_TRUE(upper.Get());
}

TEST(InternetData, SendsNoUserAgentOrCredentials)
{
    auto server = StartTestServer();
    internet::InternetData data(orlend_ustring(server->Url("/ok")));
    data.SetRequestHeader(u"X-Name", u"value");
    ASSERT_TRUE(data.Get());
    const auto requests = server->Requests();
    // Stops the test here if the list is empty, as the lines below read its first entry.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.count("user-agent"), 0u);
    EXPECT_EQ(requests[0].headers.count("authorization"), 0u);
    EXPECT_EQ(requests[0].Header("X-Name"), "value");
    EXPECT_EQ(requests[0].method, "GET");
}

// Uses one object for both requests, to show that the body set for Post does not leak into a later
// Get. The server answers with the size of the body it received: 5000 first, then 0.
TEST(InternetData, PostSendsTheBody)
{
    auto server = StartTestServer();
    internet::InternetData data(orlend_ustring(server->Url("/upload")));
    const std::string body(5000, 'p');
    data.SetPostData(reinterpret_cast<const uint8_t*>(body.data()), 5000);
    ASSERT_TRUE(data.Post());
    EXPECT_EQ(data.GetResponseText(), "got 5000");
    EXPECT_EQ(server->Requests().at(0).method, "POST");
    // Get drops the body first.
    ASSERT_TRUE(data.Get());
    EXPECT_EQ(data.GetResponseText(), "got 0");
    EXPECT_EQ(server->Requests().at(1).method, "GET");
}

// Setting and echoing use separate objects, so the cookie can pass from one to the other only
// through the shared jar.
TEST(InternetData, CookiesGoBackThroughTheJar)
{
    internet::GetCookieJar()->Clear();
    auto server = StartTestServer();
    internet::InternetData set(orlend_ustring(server->Url("/cookie")));
    ASSERT_TRUE(set.Get());
    internet::InternetData echo(orlend_ustring(server->Url("/echo-cookie")));
    ASSERT_TRUE(echo.Get());
    EXPECT_EQ(echo.GetResponseText(), "session=s1");
    // Without cookies nothing is sent.
    echo.SetNoCookies(true);
    ASSERT_TRUE(echo.Get());
    EXPECT_EQ(echo.GetResponseText(), "");
    internet::GetCookieJar()->Clear();
}

struct HeaderRow
{
    std::string name;
    std::string raw;
    internet::HeaderMap expected;
};

class ResponseHeaderTable : public testing::TestWithParam<HeaderRow>
{
};

// The map starts with a stale entry that no row expects. Parsing must therefore replace the
// content, even for the empty input.
TEST_P(ResponseHeaderTable, KeepsTheLinesItShould)
{
    internet::HeaderMap headers{{u"Stale", u"x"}};
    internet::ParseResponseHeaders(u"http://example.com/", GetParam().raw, &headers, true, false);
    EXPECT_EQ(headers, GetParam().expected);
}

// A header line counts only if it is ended and has a blank after the colon: "B: 2" without a line
// end is dropped, and so is "A:1". Blanks around a value are trimmed, so "B:  2 " gives "2". A
// line break that comes out of an encoded word turns into blanks, so it cannot start a new line.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseHeaderTable,
    testing::Values(
        HeaderRow{"StatusLineSkipped",
                  "HTTP/1.1 200 OK\r\nA: 1\r\nB:  2 \r\n\r\n",
                  {{u"A", u"1"}, {u"B", u"2"}}},
        HeaderRow{"LastRepeatedWins", "HTTP/1.1 200 OK\r\nA: 1\r\nA: 2\r\n\r\n", {{u"A", u"2"}}},
        HeaderRow{"CutLastLineDropped", "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2", {{u"A", u"1"}}},
        HeaderRow{"NoBlankAfterColon", "HTTP/1.1 200 OK\r\nA:1\r\nB: 2\r\n", {{u"B", u"2"}}},
        HeaderRow{"EncodedWordDecoded",
                  "HTTP/1.1 200 OK\r\nTitle: =?UTF-8?B?R3LDvMOfZQ==?=\r\n",
                  {{u"Title", u"Gr\u00fc\u00dfe"}}},
        // A line may end in a bare line feed or carriage return; no value keeps either.
        HeaderRow{"BareLineFeedEndsALine",
                  "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1/other\n\rnoneCtt-Length: "
                  "0\r\n\r\n",
                  {{u"Location", u"http://127.0.0.1/other"}, {u"noneCtt-Length", u"0"}}},
        HeaderRow{"BareCarriageReturnEndsALine",
                  "HTTP/1.1 200 OK\rA: 1\rB: 2\n",
                  {{u"A", u"1"}, {u"B", u"2"}}},
        HeaderRow{"EncodedLineBreakBecomesASpace",
                  "HTTP/1.1 200 OK\r\nT: =?UTF-8?B?YQ0KYg==?=\r\n",
                  {{u"T", u"a  b"}}},
        HeaderRow{"Empty", "", {}}),
    RowName());

// Of the three calls only the last, with the flags false and true, stores the cookie; either flag
// alone is enough to prevent it.
TEST(ResponseHeaders, SetCookieReachesTheJarOnlyWhenAllowed)
{
    internet::GetCookieJar()->Clear();
    internet::HeaderMap headers;
    // The name is in lower case on purpose: it must be recognised as a cookie header, yet stay in
    // the map as it was received.
    const std::string raw = "HTTP/1.1 200 OK\r\nset-cookie: a=1; Path=/\r\n\r\n";
    internet::ParseResponseHeaders(u"http://example.com/", raw, &headers, true, true);
    internet::ParseResponseHeaders(u"http://example.com/", raw, &headers, false, false);
    EXPECT_EQ(internet::GetCookieJar()->GetCount(), 0u);
    internet::ParseResponseHeaders(u"http://example.com/", raw, &headers, false, true);
    EXPECT_EQ(internet::GetCookieJar()->GetCount(), 1u);
    EXPECT_EQ(headers.at(u"set-cookie"), u"a=1; Path=/");
    internet::GetCookieJar()->Clear();
}

struct RequestHeaderRow
{
    std::string name;
    std::u16string text;
    std::u16string cookieLine;
    std::u16string expected;
};

class RequestHeaderTable : public testing::TestWithParam<RequestHeaderRow>
{
};

// Runs the two functions in sequence: the cookie line is joined to the header text first, then the
// whole is given its final line end.
TEST_P(RequestHeaderTable, AddsLineEndsByTheRule)
{
    const RequestHeaderRow& row = GetParam();
    EXPECT_EQ(internet::TerminateHeaderText(internet::AppendHeaderLine(row.text, row.cookieLine)),
              row.expected);
}

// Text of up to two characters is left as it is, while "a:b" with three gets a line end. A text
// that already ends in one gets no second, because an empty line would end the header block.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestHeaderTable,
    testing::Values(RequestHeaderRow{"EmptyStaysEmpty", u"", u"", u""},
                    RequestHeaderRow{"LineEndOnly", u"\r\n", u"", u"\r\n"},
                    RequestHeaderRow{"TwoCharacters", u"ab", u"", u"ab"},
                    RequestHeaderRow{"ThreeCharacters", u"a:b", u"", u"a:b\r\n"},
                    RequestHeaderRow{"CookieAfterHeader", u"A: 1", u"Cookie: c=1\r\n",
                                     u"A: 1\r\nCookie: c=1\r\n"},
                    RequestHeaderRow{"CookieAfterEnded", u"A: 1\r\n", u"Cookie: c=1\r\n",
                                     u"A: 1\r\nCookie: c=1\r\n"},
                    RequestHeaderRow{"CookieAlone", u"", u"Cookie: c=1\r\n", u"Cookie: c=1\r\n"}),
    RowName());

// A given text wins over the number and is trimmed. Without one the system's message for the
// number is used (2 is ENOENT), and a number without a message comes back as digits.
TEST(FormatErrorText, FallsBackToTheNumber)
{
    EXPECT_EQ(internet::FormatErrorText(0, u"  Could not connect \r\n"), u"Could not connect");
    EXPECT_EQ(internet::FormatErrorText(2, u""), u"No such file or directory");
    EXPECT_EQ(internet::FormatErrorText(987654, u""), u"987654");
}

TEST(WriteTempFile, WritesAPrivateFile)
{
    tarvio::testing::TempFolder home;
    const char* saved = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer be valid after setenv.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", home.Path().c_str(), 1);
    const uint8_t bytes[] = {'b', 'o', 'd', 'y'};
    const std::string path = internet::WriteTempFile(u"reply", u"txt", bytes, 4, "head:").ToUtf8();
    // Restored before the first check, so that a failing ASSERT cannot leave the changed folder to
    // later tests.
    if (saved != nullptr)
    {
        ::setenv("TMPDIR", previous.c_str(), 1);
    }
    else
    {
        ::unsetenv("TMPDIR");
    }
    // An empty path would make size() - 10 below wrap around and substr throw.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(home.Path() + "/", 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 10), "/reply.txt");
    EXPECT_EQ(tarvio::testing::ReadWholeFile(path), "head:body");
    // A name that leads out of the folder is refused with an empty path.
    EXPECT_TRUE(internet::WriteTempFile(u"../x", u"txt", bytes, 4, nullptr).empty());
}

TEST(IsInternetAvailable, IsFalseWithoutACheckPage)
{
    // The project's product data file names no check page.
    EXPECT_FALSE(internet::IsInternetAvailable());
}

} // namespace webdata_tests

namespace webdata_tests
{

TEST(NoNetwork, RefusesEveryAddressButLoopback)
{
    ASSERT_STREQ(std::getenv("TARVIO_NO_NETWORK"), "1") << "set for every test of the folder";
    // A documentation address (RFC 5737): refused before a packet leaves.
    internet::InternetData data(u"http://192.0.2.1:9/");
    // Capturing has to start before Get, since the refusal is reported on standard error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.Get());
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("TARVIO_NO_NETWORK=1: connection to 192.0.2.1 refused"),
              std::string::npos)
        << messages;
}

} // namespace webdata_tests
