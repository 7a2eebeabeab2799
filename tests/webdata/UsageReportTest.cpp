/*
 * Checks the usage report from its query text to its arrival at a loopback server, and the sending
 * and judging of web service requests. The address comes from a data file written by each test,
 * the query from the parameter sources, the stored client id and the graphics driver provider. The
 * fixture replaces these process-wide settings and puts them back, so its set-up and tear-down
 * have to stay in step. Results of asynchronous sends arrive as posted calls, which a test must
 * run itself with RunPostedInterfaceCalls while it waits.
 */
#include "foundation/CNotificationCenter.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/ShellCommand.h"
#include "tests/webdata/HttpTestServer.h"
#include "tests/webdata/TableTest.h"
#include "tools/CommandIds.h"
#include "webdata/ActivationPing.h"
#include "webdata/DataFiles.h"
#include "webdata/GraphicsDriverInfo.h"
#include "webdata/InterfaceThread.h"
#include "webdata/InternetData.h"
#include "webdata/detail/DataFileUpdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;
namespace webservices = orlend::webservices;

namespace webdata_tests
{

namespace
{

using Clock = std::chrono::steady_clock;

class FakeDriver : public webservices::IGraphicsDriverInfo
{
public:
    orlend_ustring GetGLVersion() override { return m_version; }
    orlend_ustring GetGLVendor() override { return m_vendor; }
    orlend_ustring GetGLRenderer() override { return m_renderer; }
    bool IsGLExtensionSupported(const orlend_ustring& name) override
    {
        return m_extensions.count(name) > 0;
    }

    orlend_ustring m_version = u"4.5 Mesa";
    orlend_ustring m_vendor = u"Mesa/X.org";
    orlend_ustring m_renderer = u"llvmpipe";
    std::set<orlend_ustring> m_extensions;
};

// Keeps the command ids in the order they arrive. The list has no lock, so commands must reach it
// on the test's own thread.
class CommandRecorder : public internet::ICommandTarget
{
public:
    void OnCommand(int commandId) override { m_commands.push_back(commandId); }
    std::vector<int> m_commands;
};

// A fresh preferences store and data files in a temporary home, fixed system texts, and no
// graphics driver.
class UsageReportTest : public testing::Test
{
protected:
    // m_home is already constructed when this body runs, so the preferences and the data file path
    // refer to the temporary home. The last call runs whatever an earlier test left posted, before
    // this test starts recording.
    UsageReportTest()
    {
        ResetPreferences();
        webservices::PingParameters::Sources sources;
        // With no system language the report uses the interface language, which is where
        // "hl=en-US" in the expected query comes from.
        sources.systemLanguage = [] { return orlend_ustring(); };
        sources.interfaceLanguage = [] { return orlend_ustring(u"en-US"); };
        sources.osVersion = [] { return orlend_ustring(u"6.1"); };
        webservices::PingParameters::SetSources(sources);
        webservices::InstallGraphicsDriverInfoProvider({});
        orlend::webdata::detail::SetTarvioDatPathOverride(orlend_ustring(DatPath()));
        orlend::webdata::ReleaseTarvioDatFile();
        internet::RunPostedInterfaceCalls();
    }
    // Runs before m_home is destroyed, so the temporary home still exists while the report and the
    // preferences are let go.
    ~UsageReportTest() override
    {
        webservices::ReleaseActivationPing();
        internet::RunPostedInterfaceCalls();
        webservices::PingParameters::SetSources(webservices::PingParameters::DefaultSources());
        webservices::InstallGraphicsDriverInfoProvider({});
        orlend::webdata::ReleaseTarvioDatFile();
        orlend::webdata::detail::SetTarvioDatPathOverride(std::nullopt);
        ResetPreferences();
    }

    // As a new run of the program sees it: the store read again from the hive files.
    static void ResetPreferences()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }

    std::string DatPath() const { return m_home.PathTo("Tarvio.dat"); }
    void WriteDat(const std::string& text)
    {
        m_home.WriteFile(DatPath(), text);
        // Releases the data file already loaded, so that the next lookup reads the new text.
        orlend::webdata::ReleaseTarvioDatFile();
    }

    tarvio::testing::ScopedTempHome m_home;
};

// The query of the thirteen keys with this test's fixed texts.
std::string ExpectedQuery(const std::string& cid, const std::string& driverPairs)
{
    // The doubled "&" is expected: the query has twelve pairs, and the remaining one of the
    // thirteen keys adds only an empty entry between os_bits and hl.
    return "cid=" + cid +
           "&cv=p16.1.1450&ctyp=viewer&ta_bits=64&os_bits=64&&hl=en-US&os=linux&osv=6.1&" +
           driverPairs;
}

} // namespace

TEST_F(UsageReportTest, QueryWithoutDrawingHelper)
{
    const std::string cid = webservices::PingParameters::GetClientId().ToUtf8();
    ASSERT_EQ(cid.size(), 36u);
    EXPECT_EQ(webservices::GetPingParameters()
                  .BuildQuery(webservices::PingParameters::ReportKeys(), 0)
                  .ToUtf8(),
              ExpectedQuery(cid, "glvr=unknown&glvn=unknown&glr=unknown&gldx=unknown"));
}

struct DriverRow
{
    std::string name;
    std::vector<std::u16string> extensions;
    // The expected feature text: "0001-" and eight hex digits with one bit for each supported
    // extension. In the order of the AllFeatures row the first is bit 0 and the seventh bit 6, so
    // those two together give 0x41 and all seven 0x7f.
    std::string gldx;
};

class UsageReportDriverTable : public UsageReportTest, public testing::WithParamInterface<DriverRow>
{
};

TEST_P(UsageReportDriverTable, SendsTheDriverTexts)
{
    FakeDriver driver;
    for (const std::u16string& name : GetParam().extensions)
    {
        driver.m_extensions.insert(name);
    }
    orlend_ustring renderer;
    // Makes 25 times 6, or 150 characters, of which the report keeps the first 100. The expected
    // text is 16 whole groups (96 characters) and "ab c". The cut is made before encoding;
    // otherwise the longer "ab+cd%2F" groups would use up the limit sooner.
    for (int i = 0; i < 25; ++i)
    {
        renderer += u"ab cd/";
    }
    driver.m_renderer = renderer;
    // The provider holds a reference to a local object, so no query may be built between the end
    // of this test and the fixture's replacing of the provider.
    webservices::InstallGraphicsDriverInfoProvider([&driver] { return &driver; });
    std::string cut;
    for (int i = 0; i < 16; ++i)
    {
        cut += "ab+cd%2F";
    }
    cut += "ab+c";
    const std::string cid = webservices::PingParameters::GetClientId().ToUtf8();
    EXPECT_EQ(webservices::GetPingParameters()
                  .BuildQuery(webservices::PingParameters::ReportKeys(), 0)
                  .ToUtf8(),
              ExpectedQuery(cid, "glvr=4.5+Mesa&glvn=Mesa%2FX.org&glr=" + cut +
                                     "&gldx=" + GetParam().gldx));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageReportDriverTable,
    testing::Values(DriverRow{"NoFeatures", {}, "0001-00000000"},
                    DriverRow{"FirstAndLast",
                              {u"GL_ARB_framebuffer_object", u"GL_ARB_shadow"},
                              "0001-00000041"},
                    DriverRow{"AllFeatures",
                              {u"GL_ARB_framebuffer_object", u"GL_EXT_framebuffer_object",
                               u"GL_EXT_framebuffer_blit", u"GL_EXT_framebuffer_multisample",
                               u"GL_EXT_packed_depth_stencil", u"GL_EXT_bgra", u"GL_ARB_shadow"},
                              "0001-0000007f"}),
    RowName());

TEST_F(UsageReportTest, ImportExportPrefixAndEncodedExtraPairs)
{
    WriteDat("{DASHBOARD_SERVER}=127.0.0.1:9\nDASHBOARD_PING=http://{DASHBOARD_SERVER}/ping\n");
    webservices::CActivationPing* ping = webservices::GetActivationPing();
    const std::string cid = webservices::PingParameters::GetClientId().ToUtf8();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // first argument of 1 puts "importexport=1" ahead of the client id, and 0 leaves it out. The
    // "/" before "?" is added to the address from the data file.
    EXPECT_EQ(ping->BuildUrl(1, 0).ToUtf8().rfind(
                  "http://127.0.0.1:9/ping/?importexport=1&cid=" + cid + "&cv=", 0),
              0u);
    // Set in reverse on purpose: the extra pairs come out in key order, after the driver pairs.
    // Keys are encoded like values, and an empty value still sends "a=".
    ping->SetExtraParameter(u"b key", u"x&y=z");
    ping->SetExtraParameter(u"a", u"");
    const std::string url = ping->BuildUrl(0, 0).ToUtf8();
    EXPECT_EQ(url.rfind("http://127.0.0.1:9/ping/?cid=", 0), 0u);
    const std::string tail = "&gldx=unknown&a=&b+key=x%26y%3Dz";
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
    ping->ClearExtraParameters();
    EXPECT_EQ(ping->GetExtraParameter(u"a"), u"");
}

struct OffRow
{
    std::string name;
    std::string dat;
};

class UsageReportOffTable : public UsageReportTest, public testing::WithParamInterface<OffRow>
{
};

TEST_P(UsageReportOffTable, SendsNothingWithoutAHost)
{
    auto server = StartTestServer();
    std::string dat = GetParam().dat;
    // The server's port is known only once it runs, so the rows carry the word PORT in its place;
    // rows without it are written as they are.
    const size_t port = dat.find("PORT");
    if (port != std::string::npos)
    {
        dat.replace(port, 4, std::to_string(server->Port()));
    }
    WriteDat(dat);
    CommandRecorder target;
    webservices::CActivationPing* ping = webservices::GetActivationPing();
    ping->m_hTargetWnd = &target;
    EXPECT_TRUE(ping->BuildUrl(0, 0).empty());
    ping->Send(0, 0);
    EXPECT_EQ(ping->m_request.GetData(), nullptr);
    // Gives a transfer started by mistake time to connect or to post its result; without the pause
    // the checks below could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    internet::RunPostedInterfaceCalls();
    EXPECT_TRUE(target.m_commands.empty());
    EXPECT_EQ(server->ConnectionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageReportOffTable,
    testing::Values(OffRow{"NoKey", "{DASHBOARD_SERVER}=127.0.0.1:PORT\n"},
                    OffRow{"EmptyValue", "DASHBOARD_PING=\n"},
                    OffRow{"EmptyServer", "DASHBOARD_PING=http://{DASHBOARD_SERVER}/ping\n"},
                    OffRow{"NoScheme", "DASHBOARD_PING=127.0.0.1:PORT/ping\n"},
                    OffRow{"OtherScheme", "DASHBOARD_PING=ftp://127.0.0.1:PORT/ping\n"}),
    RowName());

TEST_F(UsageReportTest, ProjectDataFileSendsNothing)
{
    orlend::webdata::detail::SetTarvioDatPathOverride(std::nullopt);
    // Without the release, a file loaded under the overridden path could still be in use.
    orlend::webdata::ReleaseTarvioDatFile();
    EXPECT_TRUE(webservices::GetActivationPing()->BuildUrl(0, 0).empty());
}

TEST_F(UsageReportTest, ReachesTheServerWithoutBlockingAndKeepsItsId)
{
    auto server = StartTestServer();
    WriteDat("{DASHBOARD_SERVER}=127.0.0.1:" + std::to_string(server->Port()) +
             "\nDASHBOARD_PING=http://{DASHBOARD_SERVER}/ping\n");
    CommandRecorder target;
    std::vector<std::string> sentIds;
    for (int run = 0; run < 2; ++run)
    {
        // The start-up's calling order.
        webservices::CActivationPing* ping = webservices::GetActivationPing();
        ping->ClearExtraParameters();
        ping->m_hTargetWnd = &target;
        const Clock::time_point start = Clock::now();
        ping->Send(0, 0);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "Send must not wait";
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        // Nothing is delivered unless the posted calls are run here, so the loop alternates
        // running them with short sleeps, for at most ten seconds. The recorder is not cleared
        // between runs, hence the wait for run + 1 commands.
        while (target.m_commands.size() < size_t(run + 1) && Clock::now() < end)
        {
            internet::RunPostedInterfaceCalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(target.m_commands.size(), size_t(run + 1));
        EXPECT_EQ(target.m_commands.back(), orlend::commands::kActivationPingSucceededCommand);
        ASSERT_EQ(server->Requests().size(), size_t(run + 1));
        const std::string query = server->Requests().back().target;
        ASSERT_EQ(query.rfind("/ping/?cid=", 0), 0u) << query;
        // "/ping/?cid=" is 11 characters long and the id 36. Below, dropping only the 7 characters
        // of "/ping/?" leaves the whole query for comparison.
        sentIds.push_back(query.substr(11, 36));
        EXPECT_EQ(query.substr(7), ExpectedQuery(sentIds.back(), "glvr=unknown&glvn=unknown"
                                                                 "&glr=unknown&gldx=unknown"));
        // A new run of the program: a new report and the preferences read again.
        webservices::ReleaseActivationPing();
        // Makes the second run take its id from the hive files, so that equal ids prove it was
        // stored and not just kept in memory.
        ResetPreferences();
    }
    EXPECT_EQ(sentIds[0], sentIds[1]);
    int status = -1;
    // uuid.UUID raises an error on malformed text, which makes the exit status nonzero. It prints
    // the lower-case form with hyphens, so equal output shows that the id was sent in that form.
    const std::string parsed = tarvio::testing::RunCommand(
        "python3 -c 'import sys, uuid; print(uuid.UUID(sys.argv[1]))' " +
            tarvio::testing::ShellQuote(sentIds[0]),
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(parsed, sentIds[0] + "\n");
    EXPECT_NE(m_home.ReadFile(m_home.UserHive()).find(sentIds[0]), std::string::npos);
}

namespace
{

class RecordingRequest : public webservices::WebServiceRequestBase
{
public:
    RecordingRequest()
    {
        m_successCommand = 1;
        m_failureCommand = 2;
        m_successNotification = "ok";
        m_failureNotification = "failed";
    }
    // Accepts exactly the body of "/ok", so a reply can be refused for its text as well as for its
    // status.
    bool ParseResponse(const std::string& reply) override { return reply == "hello"; }
    void OnSendSucceeded() override { m_calls += "sent;"; }
    void OnSendFailed() override { m_calls += "notsent;"; }
    void OnSuccess() override { m_calls += "success;"; }
    void OnFailure() override { m_calls += "failure;"; }

    std::string m_calls;
};

} // namespace

TEST(WebServiceRequest, SendJudgesStatusAndReply)
{
    auto server = StartTestServer();
    RecordingRequest request;
    EXPECT_FALSE(request.Send());
    request.SetUrl(orlend_ustring(server->Url("/ok")), nullptr);
    EXPECT_TRUE(request.Send());
    request.SetUrl(orlend_ustring(server->Url("/missing")), nullptr);
    EXPECT_FALSE(request.Send());
    request.SetUrl(orlend_ustring(server->Url("/cookie")), nullptr);
    EXPECT_FALSE(request.Send());
    // One hook for each Send, in order: no URL, "/ok", "/missing", "/cookie". The success and
    // failure hooks stay silent here; they belong to OnNotification.
    EXPECT_EQ(request.m_calls, "notsent;sent;notsent;notsent;");
    // The empty URL sent nothing.
    EXPECT_EQ(server->Requests().size(), 3u);
}

TEST(WebServiceRequest, NotificationsJudgeTheLastTransfer)
{
    auto server = StartTestServer();
    CommandRecorder target;
    RecordingRequest request;
    request.SendAsync();
    // With no URL set, SendAsync starts no transfer and there is no data to fetch.
    EXPECT_EQ(request.GetData(), nullptr);

    for (const char* path : {"/ok", "/missing"})
    {
        request.SetUrl(orlend_ustring(server->Url(path)), &target);
        request.SendAsync();
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        while (target.m_commands.empty() && Clock::now() < end)
        {
            internet::RunPostedInterfaceCalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The success command comes even for the 404 of "/missing": it says only that the transfer
        // finished. Status and reply are judged later, in OnNotification.
        EXPECT_EQ(target.m_commands, std::vector<int>{1});
        target.m_commands.clear();
        // The success name makes the request judge its last transfer, giving "success;" after
        // "/ok" and "failure;" after "/missing". A name that is neither of the two set in the
        // constructor adds nothing.
        request.OnNotification("ok", nullptr);
        request.OnNotification("other", nullptr);
    }
    // The failure name reports a failure directly, which is the third entry expected below.
    request.OnNotification("failed", nullptr);
    EXPECT_EQ(request.m_calls, "success;failure;failure;");
}

} // namespace webdata_tests
