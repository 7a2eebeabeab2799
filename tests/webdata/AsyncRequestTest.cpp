/*
 * Sends real requests to a test server on the local machine and watches how their outcome comes
 * back as a command. A request runs on a worker, and its result waits in the interface-thread
 * queue until the test's own thread runs the posted calls. A test therefore sends, pumps until the
 * recording target holds a command, and only then looks at the response; before it waits again it
 * has to clear the recorded commands. The last two tests need no server and check the progress
 * figures and the queue itself.
 */
#include "tests/webdata/HttpTestServer.h"
#include "webdata/CookieJar.h"
#include "webdata/InterfaceThread.h"
#include "webdata/InternetData.h"
#include "webdata/InternetDataDelegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;

namespace webdata_tests
{

namespace
{

using Clock = std::chrono::steady_clock;

// Any two different numbers will do except 0, which stands for no command.
constexpr int kSuccess = 101;
constexpr int kFailure = 102;

// The window of a test: records the commands that reach it and on which thread.
class RecordingTarget : public internet::ICommandTarget
{
public:
    void OnCommand(int commandId) override
    {
        m_commands.push_back(commandId);
        // Once a command has come on another thread the flag stays false, whatever follows. The
        // list has no lock, as commands are expected on the thread that made the target and pumps.
        m_onPumpingThread = m_onPumpingThread && std::this_thread::get_id() == m_thread;
    }

    std::vector<int> m_commands;
    bool m_onPumpingThread = true;
    std::thread::id m_thread = std::this_thread::get_id();
};

// Pumps the interface-thread queue until a command arrived or the time is up; the number of
// pumping rounds.
int PumpUntilCommand(RecordingTarget& target, std::chrono::milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    int rounds = 0;
    // A command left from an earlier wait ends the loop at once with 0 rounds. Running out of time
    // is not reported either, so callers check the recorded commands afterwards.
    while (target.m_commands.empty() && Clock::now() < end)
    {
        internet::RunPostedInterfaceCalls();
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return rounds;
}

class AsyncRequestTest : public testing::Test
{
protected:
    // The queue outlives a single test, so calls left by an earlier one are run before this one
    // starts.
    AsyncRequestTest() { internet::RunPostedInterfaceCalls(); }

    // The delegate points at the fixture's target, and a request is handed the delegate's address.
    // The tests declare the delegate before the request, so the request is destroyed first and
    // never outlives it.
    internet::InternetDataDelegate MakeDelegate()
    {
        return internet::InternetDataDelegate(&m_target, kSuccess, "done", kFailure, "failed");
    }

    std::unique_ptr<tarvio::testing::LoopbackHttpServer> m_server = StartTestServer();
    RecordingTarget m_target;
};

} // namespace

// A 404 is still an answer from the server, so it arrives as the success command and the caller
// has to look at the status. The failure command is for requests that got no answer.
TEST_F(AsyncRequestTest, NotFoundIsASuccessWithItsStatus)
{
    internet::InternetDataDelegate delegate = MakeDelegate();
    internet::InternetData data(orlend_ustring(m_server->Url("/missing")));
    ASSERT_TRUE(data.SendAsyncGet(&delegate, 7));
    PumpUntilCommand(m_target, std::chrono::seconds(10));
    EXPECT_EQ(m_target.m_commands, std::vector<int>{kSuccess});
    EXPECT_TRUE(m_target.m_onPumpingThread);
    EXPECT_EQ(data.GetStatusCode(), 404);
    EXPECT_EQ(data.GetResponseText(), "<html>not here</html>");
    EXPECT_EQ(data.GetContext(), 7);

    // A second send discards the first response.
    data.SendAsyncGet(&delegate, 8);
    // Clearing after the send loses nothing, because a command can only arrive while the queue is
    // pumped.
    m_target.m_commands.clear();
    PumpUntilCommand(m_target, std::chrono::seconds(10));
    EXPECT_EQ(m_target.m_commands, std::vector<int>{kSuccess});
    EXPECT_EQ(m_server->Requests().size(), 2u);
}

TEST_F(AsyncRequestTest, RefusedPortIsAFailure)
{
    internet::InternetDataDelegate delegate = MakeDelegate();
    internet::InternetData data(
        orlend_ustring("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"));
    ASSERT_TRUE(data.SendAsyncGet(&delegate, 0));
    PumpUntilCommand(m_target, std::chrono::seconds(10));
    EXPECT_EQ(m_target.m_commands, std::vector<int>{kFailure});
    EXPECT_FALSE(data.GetErrorText().empty());
}

// An empty address or a post without a body is refused by the send itself. A missing target or a
// command of 0 does not stop the request: it runs to its end and simply reports to nobody.
TEST_F(AsyncRequestTest, NothingIsPostedWithoutUrlBodyTargetOrCommand)
{
    internet::InternetDataDelegate delegate = MakeDelegate();
    internet::InternetData empty(u"");
    EXPECT_FALSE(empty.SendAsyncGet(&delegate, 0));
    internet::InternetData post(orlend_ustring(m_server->Url("/upload")));
    EXPECT_FALSE(post.SendAsyncPost(&delegate, 0));

    internet::InternetDataDelegate noTarget(nullptr, kSuccess, "done", kFailure, "failed");
    internet::InternetDataDelegate noCommand(&m_target, 0, "done", 0, "failed");
    internet::InternetData first(orlend_ustring(m_server->Url("/ok")));
    internet::InternetData second(orlend_ustring(m_server->Url("/ok")));
    ASSERT_TRUE(first.SendAsyncGet(&noTarget, 0));
    ASSERT_TRUE(second.SendAsyncGet(&noCommand, 0));
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    // No command will come, so the wait has to watch the requests themselves.
    while ((first.IsRunning() || second.IsRunning()) && Clock::now() < end)
    {
        internet::RunPostedInterfaceCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more round runs whatever was posted after the last one in the loop; only then does an
    // empty list prove that no command was sent.
    internet::RunPostedInterfaceCalls();
    EXPECT_FALSE(first.IsRunning() || second.IsRunning());
    EXPECT_TRUE(m_target.m_commands.empty());
    // Just the two requests to /ok were seen, so the refused post never reached the server.
    EXPECT_EQ(m_server->Requests().size(), 2u);
}

TEST_F(AsyncRequestTest, PumpingGoesOnWhileTheServerHangs)
{
    internet::InternetDataDelegate delegate = MakeDelegate();
    internet::InternetData data(orlend_ustring(m_server->Url("/hang")));
    // Shorter than the 15 seconds allowed for pumping, so the time-out's failure command arrives
    // within the wait.
    data.SetTimeout(2.0f);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(data.SendAsyncGet(&delegate, 0));
    // The send returns at once, and a second one while the first runs is refused.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(data.SendAsyncGet(&delegate, 0));
    const int rounds = PumpUntilCommand(m_target, std::chrono::seconds(15));
    // The interface thread kept pumping during the whole stall (about 2 s of 5 ms rounds).
    EXPECT_GT(rounds, 50);
    EXPECT_EQ(m_target.m_commands, std::vector<int>{kFailure});
}

TEST_F(AsyncRequestTest, DestroyingARunningRequestCancelsIt)
{
    internet::InternetDataDelegate delegate = MakeDelegate();
    auto data = std::make_unique<internet::InternetData>(orlend_ustring(m_server->Url("/hang")));
    ASSERT_TRUE(data->SendAsyncGet(&delegate, 0));
    const Clock::time_point start = Clock::now();
    // Waits until the server has the request, so that the destruction below meets a request that
    // is truly under way and not one still to be sent.
    while (m_server->Requests().empty() && Clock::now() - start < std::chrono::seconds(5))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Clock::time_point before = Clock::now();
    data.reset();
    // Well within the 30-second time-out: the worker notices the cancel within a second.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    // Runs anything the cancelled request may have posted: its target must hear nothing.
    internet::RunPostedInterfaceCalls();
    EXPECT_TRUE(m_target.m_commands.empty());
}

TEST_F(AsyncRequestTest, CookiesMakeTheRoundTrip)
{
    // The jar is shared by the whole process. It is emptied before the test so that only this
    // server's cookie is sent, and again at the end so that later tests do not send it.
    internet::GetCookieJar()->Clear();
    internet::InternetDataDelegate delegate = MakeDelegate();
    internet::InternetData set(orlend_ustring(m_server->Url("/cookie")));
    ASSERT_TRUE(set.SendAsyncGet(&delegate, 0));
    PumpUntilCommand(m_target, std::chrono::seconds(10));
    ASSERT_EQ(m_target.m_commands, std::vector<int>{kSuccess});

    m_target.m_commands.clear();
    internet::InternetData echo(orlend_ustring(m_server->Url("/echo-cookie")));
    echo.SetRequestHeader(u"X-A", u"1");
    ASSERT_TRUE(echo.SendAsyncGet(&delegate, 0));
    PumpUntilCommand(m_target, std::chrono::seconds(10));
    ASSERT_EQ(m_target.m_commands, std::vector<int>{kSuccess});
    EXPECT_EQ(echo.GetResponseText(), "session=s1");
    EXPECT_EQ(m_server->Requests().back().Header("X-A"), "1");
    internet::GetCookieJar()->Clear();
}

// The byte count adds up over calls: 50 of 200 is 25 percent, and another 50 makes 100 bytes. An
// unknown total of 0 gives 0 percent instead of a division by zero. The true flag starts the count
// again, so 10 of 100 is 10 percent.
TEST(InternetDataDelegate, ProgressPercentage)
{
    internet::InternetDataDelegate delegate;
    EXPECT_TRUE(delegate.OnProgress(nullptr, 50, 200, false, 0));
    EXPECT_EQ(delegate.m_percent, 25.0);
    delegate.OnProgress(nullptr, 50, 0, false, 0);
    EXPECT_EQ(delegate.m_bytesReceived, 100);
    EXPECT_EQ(delegate.m_percent, 0.0);
    delegate.OnProgress(nullptr, 10, 100, true, 0);
    EXPECT_EQ(delegate.m_bytesReceived, 10);
    EXPECT_EQ(delegate.m_percent, 10.0);
}

TEST(InterfaceThread, InstalledPosterTakesTheQueue)
{
    std::vector<std::function<void()>> handed;
    int runs = 0;
    internet::PostToInterfaceThread([&runs] { ++runs; });
    // Installing a poster also hands over the call that was already waiting, so both calls end up
    // in the list, the early one included.
    internet::InstallInterfaceThreadPoster([&handed](std::function<void()> call)
                                           { handed.push_back(std::move(call)); });
    internet::PostToInterfaceThread([&runs] { runs += 10; });
    // The poster refers to a local list, so it is taken out before that list goes. The queue then
    // runs 0 calls, which shows that nothing stayed behind; the two handed calls add 1 and 10 to
    // make 11.
    internet::InstallInterfaceThreadPoster({});
    EXPECT_EQ(internet::RunPostedInterfaceCalls(), 0);
    ASSERT_EQ(handed.size(), 2u);
    for (auto& call : handed)
    {
        call();
    }
    EXPECT_EQ(runs, 11);
}

} // namespace webdata_tests
