// The spot server as cluster clients meet it on loopback: the login, spots as CR LF lines,
// sh/dx and bye; bad input ending that client alone; many clients at once with one stopped,
// which neither holds the others up nor grows the server without bound.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "skim/spot_server.h"
#include "support/line_client.h"

namespace kavolin::test {
namespace {

// Sent without a line end: the server adds CR LF. The tests append a suffix to tell one spot from
// another.
const std::string kSpot = "DX de F6ABC-#:   14083.0  DL1XYZ       RTTY  23 dB  45 BPS  CQ        0834Z";

class SpotServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the tests read back with server.port(). The
    // bounds of 24 clients and 64 queued lines are low enough for a test to go past both.
    void SetUp() override
    {
        SpotServerOptions o;
        o.port = 0;
        o.node_call = "F6ABC";
        o.most_clients = 24;
        o.lines_queued = 64;
        const Outcome started = server.start(o);
        ASSERT_TRUE(started.ok()) << started.reason();
    }
    SpotServer server;
};

TEST_F(SpotServerTest, LogsAClientInAndServesItsSpotsAndCommands)
{
    LineClient c(server.port());
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.read_until("Please enter your call: "));
    ASSERT_TRUE(c.send_text("not a call\r\n"));  // asked again
    // Nothing was cleared since the first prompt, so the two prompts standing side by side show
    // that the refused line brought no other text.
    ASSERT_TRUE(c.read_until("Please enter your call: Please enter your call: "));
    ASSERT_TRUE(c.send_text("dl1xyz\r\n"));
    ASSERT_TRUE(c.read_until("Hello DL1XYZ, this is F6ABC-#"));
    ASSERT_TRUE(c.read_until("DL1XYZ de F6ABC-# >\r\n"));
    c.received().clear();

    server.publish(kSpot);
    ASSERT_TRUE(c.read_until(kSpot + "\r\n"));
    server.publish(kSpot + "2");
    ASSERT_TRUE(c.read_until(kSpot + "2\r\n"));
    // The exact comparison below needs an empty buffer. Left-over text from the spots above would
    // also be in received().
    c.received().clear();

    ASSERT_TRUE(c.send_text("sh/dx 1\n"));  // a bare LF ends a line too
    ASSERT_TRUE(c.read_until(" >\r\n"));
    EXPECT_EQ(c.received(), kSpot + "2\r\nDL1XYZ de F6ABC-# >\r\n");  // the newest only
    // Otherwise the prompt that ended the first answer would satisfy the next read_until at once,
    // before the second answer came.
    c.received().clear();
    ASSERT_TRUE(c.send_text("SH/DX\r\n"));
    ASSERT_TRUE(c.read_until(" >\r\n"));
    // Without a count both spots come back, newest first, and the command is taken in capitals as
    // well as in small letters.
    EXPECT_EQ(c.received(), kSpot + "2\r\n" + kSpot + "\r\nDL1XYZ de F6ABC-# >\r\n");

    ASSERT_TRUE(c.send_text("bye\r\n"));
    EXPECT_TRUE(c.closed_by_server());
    EXPECT_NE(c.received().find("73 de F6ABC-#"), std::string::npos);
}

TEST_F(SpotServerTest, BadInputEndsThatClientAlone)
{
    struct Case {
        const char* what;
        std::string input;
    };
    // 200 complete commands handed over in one send, each of them valid: it is their number that
    // ends the client.
    std::string flood;
    for (int i = 0; i < 200; ++i) flood += "sh/dx\r\n";
    const Case cases[] = {
        {"a long line", std::string(10000, 'A')},
        {"binary", std::string("\x01\x02\x80\xfe garbage\r\n", 14)},
        {"a flood of commands", flood},
    };
    // Logged in before the bad clients and kept through all the cases, so it shows that none of
    // them disturbs another connection.
    LineClient bystander(server.port());
    ASSERT_TRUE(bystander.log_in("G4KLM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineClient bad(server.port());
        ASSERT_TRUE(bad.log_in("EA3XX"));
        ASSERT_TRUE(bad.send_text(c.input));
        EXPECT_TRUE(bad.closed_by_server());
        // Each case publishes a spot with its own suffix, so the bystander's read cannot be met by
        // a spot from the case before.
        server.publish(kSpot + c.what);
        EXPECT_TRUE(bystander.read_until(kSpot + c.what + "\r\n"));
    }
    // Telnet's negotiation before the call is no bad input.
    LineClient telnet(server.port());
    ASSERT_TRUE(telnet.read_until("call: "));
    // The six bytes are given with their length and run straight into the call on the same line.
    // The server has to take them out for the greeting to name OH2BH.
    ASSERT_TRUE(telnet.send_text(std::string("\xff\xfd\x03\xff\xfb\x18", 6) + "OH2BH\r\n"));
    EXPECT_TRUE(telnet.read_until("Hello OH2BH"));
}

TEST_F(SpotServerTest, ManyClientsKeepReceivingWhileOneIsStopped)
{
    // One client in a process of its own, logged in and then stopped: it reads nothing.
    const pid_t stopped = idle_client_process(server.port(), "JA1QRP");
    ASSERT_GE(stopped, 0);
    std::vector<std::unique_ptr<LineClient>> clients;
    for (int i = 0; i < 19; ++i) {
        clients.push_back(std::make_unique<LineClient>(server.port()));
        // The calls repeat after ten: clients 0 and 10 both log in as DL0ABC, so two connections
        // may share a call.
        ASSERT_TRUE(clients.back()->log_in("DL" + std::to_string(i % 10) + "ABC"));
    }
    // The other process connects in its own time, so the count is polled until it reaches 19 + 1 =
    // 20. Stopping that process earlier could catch it before it was connected.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (server.clients() < 20 && std::chrono::steady_clock::now() < deadline) usleep(10000);
    ASSERT_EQ(server.clients(), 20u);
    kill(stopped, SIGSTOP);

    // Far more than the stopped client's socket and queue hold, in rounds the others read.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 500; ++i) server.publish(kSpot + " " + std::to_string(round) + "/" + std::to_string(i));
        // Only the last line of a round is awaited. A burst of 500 can outrun a queue of 64 lines,
        // and it is the oldest that are dropped, so the last one still arrives.
        const std::string last = kSpot + " " + std::to_string(round) + "/499\r\n";
        for (auto& c : clients) {
            ASSERT_TRUE(c->read_until(last)) << "round " << round;
            c->received().clear();
        }
    }
    EXPECT_GT(server.dropped(), 0u);  // the stopped one's oldest lines

    // A client beyond the bound is told so and let go.
    std::vector<std::unique_ptr<LineClient>> more;
    // With 20 of the 24 places taken, the stopped client's among them, four of these five get the
    // prompt and one is refused. Clients that have not yet given a call take up places too.
    for (int i = 0; i < 5; ++i) more.push_back(std::make_unique<LineClient>(server.port()));
    int refused = 0;
    for (auto& c : more)
        if (!c->read_until("call: ") && c->received().find("Too many connections") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 1);
    // SIGKILL ends even a stopped process, and waitpid then collects it so that no zombie is left.
    kill(stopped, SIGKILL);
    waitpid(stopped, nullptr, 0);
}

TEST(SpotServerAddress, ReadsHostAndPort)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // A bare port means loopback, and the brackets around an IPv6 address are not part of the
    // host. 70000 is beyond what a uint16_t holds.
    const Case cases[] = {
        {"7300", true, "127.0.0.1", 7300},
        {"0.0.0.0:7373", true, "0.0.0.0", 7373},
        {"[::1]:7300", true, "::1", 7300},
        {"localhost:8000", true, "localhost", 8000},
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"70000", false, "", 0},
        {"host:", false, "", 0},
        {":7300", false, "", 0},
        {"7300x", false, "", 0},
        {"[::1]7300", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string host, problem;
        uint16_t port = 0;
        ASSERT_EQ(parse_serve_address(c.text, host, port, problem), c.ok) << problem;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

TEST(SpotServerStart, NamesTheAddressItCannotListenOn)
{
    SpotServer first;
    SpotServerOptions o;
    o.port = 0;
    ASSERT_TRUE(first.start(o).ok());
    // The first server is still listening, so its port is certainly taken when the second asks for
    // it.
    SpotServer second;
    o.port = first.port();
    const Outcome taken = second.start(o);
    ASSERT_FALSE(taken.ok());
    EXPECT_NE(taken.reason().find("127.0.0.1:" + std::to_string(first.port())), std::string::npos) << taken.reason();
}

}  // namespace
}  // namespace kavolin::test
