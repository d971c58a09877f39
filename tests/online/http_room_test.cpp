// The net room against a loopback server of the test's own: answers, time-outs, retries with back-off,
// joined requests, and routines that wait for a request.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/http_room.h"
#include "server_harness.h"

namespace eng::net {
namespace {

using namespace std::chrono_literals;

// Starts an HTTP server on a free loopback port for each test and drives the room against it. The
// handlers misbehave in a set way: one is slow, two refuse their first calls, one counts. The test
// thread sends a request and then has to poll the room until the operation is done, as nothing
// moves between polls; the result is read after that. The counters decide what a handler answers
// next, so a test that needs the refusals again sets them back to zero.
class HttpRoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hi", "text/plain");
        });
        // The 1.5 s pause outlasts the 0.2 s time-out of the test that asks for this path.
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        server_.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            ++counted_;
            std::this_thread::sleep_for(100ms);
            res.set_content(std::to_string(counted_.load()), "text/plain");
        });
        server_.Post("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
            // Calls 1 and 2 get 503 and call 3 succeeds. The reply echoes body and key, which
            // shows whether a retry still carried both.
            if (++flaky_ <= 2) {
                res.status = 503;
                return;
            }
            res.set_content(req.body + " " + req.get_header_value("X-Key"), "text/plain");
        });
        server_.Post("/busy", [this](const httplib::Request& req, httplib::Response& res) {
            // The first call is refused with the wait the request named in X-Wait, so each test
            // chooses its own Retry-After.
            if (++busy_ == 1) {
                res.status = 429;
                res.set_header("Retry-After", req.get_header_value("X-Wait"));
                return;
            }
            res.set_content("taken", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server_.set_keep_alive_timeout(1);  // the room keeps connections open; a stop waits for them
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Polls like the frame loop until the operation ends (or a real-time limit).
    bool PollUntilDone(const HttpOperation& op, std::chrono::milliseconds limit = 10s) {
        // The limit keeps an operation that never ends from hanging the run; the caller gets false
        // and can fail the test.
        auto end = std::chrono::steady_clock::now() + limit;
        while (!op.isDone() && std::chrono::steady_clock::now() < end) {
            room_.Poll();
            std::this_thread::sleep_for(1ms);
        }
        return op.isDone();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the server's threads raise them while the test thread reads and resets them.
    std::atomic<int> counted_{0}, flaky_{0}, busy_{0};
    HttpRoom room_;
};

TEST_F(HttpRoomTest, AnAnswerArrivesThroughPollingWithItsCallback) {
    int calls = 0;
    HttpOperation op = room_.Send({.url = Url("/hello")}, [&](const HttpResult& r) {
        ++calls;
        EXPECT_EQ(r.body, "hi");
    });
    EXPECT_FALSE(op.isDone());  // nothing happens between polls
    ASSERT_TRUE(PollUntilDone(op));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(op.result().ok());
    EXPECT_EQ(op.result().attempts, 1);
    EXPECT_EQ(room_.inFlight(), 0u);

    HttpOperation missing = room_.Send({.url = Url("/missing")});
    ASSERT_TRUE(PollUntilDone(missing));
    EXPECT_TRUE(missing.result().transportOk);
    EXPECT_EQ(missing.result().status, 404);
    EXPECT_EQ(missing.result().attempts, 1);  // a 4xx is an answer, not worth a retry
}

TEST_F(HttpRoomTest, ATimeOutFailsAfterItsRetries) {
    auto start = std::chrono::steady_clock::now();
    // Two tries of 0.2 s and one pause of 0.1 s take about 0.5 s, well inside the 1.4 s checked
    // below, which is itself shorter than the handler's pause.
    HttpOperation op =
        room_.Send({.url = Url("/slow"), .timeoutSeconds = 0.2f, .retries = 1, .backoffSeconds = 0.1f});
    ASSERT_TRUE(PollUntilDone(op));
    EXPECT_FALSE(op.result().transportOk);
    EXPECT_FALSE(op.result().error.empty());
    EXPECT_EQ(op.result().attempts, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms);  // never waited for the slow answer
}

TEST_F(HttpRoomTest, ServerErrorsAreRetriedWithBackOffKeepingTheRequest) {
    auto start = std::chrono::steady_clock::now();
    HttpOperation op = room_.Send({.method = "POST",
                                   .url = Url("/flaky"),
                                   .headers = {{"X-Key", "k1"}},
                                   .body = "grant",
                                   .retries = 3,
                                   .backoffSeconds = 0.1f});
    ASSERT_TRUE(PollUntilDone(op));
    EXPECT_TRUE(op.result().ok());
    EXPECT_EQ(op.result().body, "grant k1");
    EXPECT_EQ(op.result().attempts, 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);  // 0.1 s then 0.2 s

    flaky_ = 0;
    // With the counter back at zero and one retry, both tries meet a 503. Once the retries run
    // out, the last answer's status stays in the result.
    HttpOperation giveUp =
        room_.Send({.method = "POST", .url = Url("/flaky"), .retries = 1, .backoffSeconds = 0.01f});
    ASSERT_TRUE(PollUntilDone(giveUp));
    EXPECT_EQ(giveUp.result().status, 503);
    EXPECT_EQ(giveUp.result().attempts, 2);
}

TEST_F(HttpRoomTest, ARetryWaitsForTheServersRetryAfterAndALongerWaitIsTheCallersToKeep) {
    auto start = std::chrono::steady_clock::now();
    // The server's 1 s has to win over the 0.01 s back-off. No retry count is given, so this also
    // relies on the room's default allowing one.
    HttpOperation op = room_.Send(
        {.method = "POST", .url = Url("/busy"), .headers = {{"X-Wait", "1"}}, .backoffSeconds = 0.01f});
    ASSERT_TRUE(PollUntilDone(op));
    EXPECT_TRUE(op.result().ok());
    EXPECT_EQ(op.result().attempts, 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s) << "the back-off alone would be 10 ms";

    busy_ = 0;
    start = std::chrono::steady_clock::now();
    // A 30 s wait is not sat through: the operation ends after one try and passes the 30 s on, so
    // the caller can decide when to ask again.
    HttpOperation longWait =
        room_.Send({.method = "POST", .url = Url("/busy"), .headers = {{"X-Wait", "30"}}});
    ASSERT_TRUE(PollUntilDone(longWait));
    EXPECT_EQ(longWait.result().status, 429);
    EXPECT_EQ(longWait.result().attempts, 1);
    EXPECT_FLOAT_EQ(longWait.result().retryAfterSeconds, 30);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(HttpRoomTest, CallersOfTheSameResourceJoinOneRequest) {
    int callbacks = 0;
    // No poll comes between the two sends, so the first is still in flight when the second is made
    // and b is the same operation. Both callbacks run although the server counts one request.
    HttpOperation a = room_.Send({.url = Url("/count")}, [&](const HttpResult&) { ++callbacks; });
    HttpOperation b = room_.Send({.url = Url("/count")}, [&](const HttpResult&) { ++callbacks; });
    EXPECT_TRUE(a == b);
    ASSERT_TRUE(PollUntilDone(a));
    EXPECT_EQ(counted_.load(), 1);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(b.result().body, "1");
    // Once it has ended, the next caller gets a new request.
    HttpOperation c = room_.Send({.url = Url("/count")});
    ASSERT_TRUE(PollUntilDone(c));
    EXPECT_EQ(c.result().body, "2");
    // Changes join only when they name their resource.
    HttpOperation p1 = room_.Send({.method = "POST", .url = Url("/flaky"), .retries = 0});
    HttpOperation p2 = room_.Send({.method = "POST", .url = Url("/flaky"), .retries = 0});
    EXPECT_FALSE(p1 == p2);
    // Both are polled to their end so that neither is still open when the server stops; their
    // answers are not checked, as the test is about their being separate.
    PollUntilDone(p1);
    PollUntilDone(p2);
}

TEST_F(HttpRoomTest, NothingListeningIsATransportFailure) {
    int port = servertest::FreePort();  // bound and closed: nothing listens there
    // Without retries the first failed connection ends the operation. transportOk tells this apart
    // from an error status the server did send, such as the 404 in the first test, where it is
    // true.
    HttpOperation op = room_.Send({.url = "http://127.0.0.1:" + std::to_string(port) + "/", .retries = 0});
    ASSERT_TRUE(PollUntilDone(op));
    EXPECT_FALSE(op.result().transportOk);
}

}  // namespace
}  // namespace eng::net
