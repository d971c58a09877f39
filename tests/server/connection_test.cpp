// The listener at the socket: slow and idle connections, time limits, pipelining. Raw TCP on loopback
// against the real executable, so the server's descriptors are its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/game/http/rate_limiter.h"
#include "server_harness.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until `count` answers' worth of "HTTP/1.1 " arrived, the peer closed, or `limit` passed.
std::string ReadAnswers(int fd, int count, std::chrono::milliseconds limit) {
    std::string got;
    auto end = Clock::now() + limit;
    auto answers = [&] {
        int n = 0;
        for (std::size_t at = got.find("HTTP/1.1 "); at != std::string::npos;
             at = got.find("HTTP/1.1 ", at + 1))
            ++n;
        return n;
    };
    while (answers() < count && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// True when the server closed the connection within `limit`.
bool ClosedWithin(int fd, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[256];
        if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
}

class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            "--data-dir", dir_.path().string(), "--read-timeout", "2", "--threads", "8"});
    }
    testsupport::TempDir dir_{"pentashot-server"};
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(ConnectionTest, PipelinedRequestsAreAllAnsweredInOrder) {
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n";
    five += "GET /no-such HTTP/1.1\r\nHost: t\r\n\r\n";
    SendAll(fd, five);
    std::string got = ReadAnswers(fd, 6, std::chrono::seconds(5));
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        at = got.find("HTTP/1.1 200", at);
        ASSERT_NE(at, std::string::npos) << "answer " << i << " of:\n" << got;
        ++at;
    }
    EXPECT_NE(got.find("HTTP/1.1 404", at), std::string::npos) << got;
    close(fd);
}

// A HEAD answer carries GET's headers and no body: the pipelined answer after it starts right after them.
TEST_F(ConnectionTest, AHeadRequestIsAnsweredWithHeadersOnly) {
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    SendAll(fd, "HEAD /v1/health HTTP/1.1\r\nHost: t\r\n\r\nGET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
    std::string got = ReadAnswers(fd, 2, std::chrono::seconds(5));
    ASSERT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << got;
    std::size_t headersEnd = got.find("\r\n\r\n");
    ASSERT_NE(headersEnd, std::string::npos) << got;
    std::string headers = got.substr(0, headersEnd);
    EXPECT_NE(headers.find("Content-Length: "), std::string::npos) << headers;
    EXPECT_EQ(headers.find("Content-Length: 0\r"), std::string::npos) << "the length GET would send";
    EXPECT_EQ(got.find("HTTP/1.1 200", headersEnd), headersEnd + 4) << got;
    close(fd);
}

TEST_F(ConnectionTest, ARequestDribbledTooSlowlyIsCutOffAtItsTimeLimit) {
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    // A byte every 300 ms keeps a per-read timeout alive forever; the request's own limit is 2 s.
    std::string request =
        "GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    auto started = Clock::now();
    bool closed = false;
    for (char c : request) {
        SendAll(fd, std::string(1, c));
        if (ClosedWithin(fd, std::chrono::milliseconds(300))) {
            closed = true;
            break;
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
    close(fd);
}

// A thousand connections dribbling headers hold no worker: health and leaderboard reads keep answering.
TEST_F(ConnectionTest, AThousandSlowConnectionsStarveNothing) {
    std::vector<int> slow;
    for (int i = 0; i < 1000; ++i) {
        int fd = Connect(server_->port());
        ASSERT_GE(fd, 0) << "connection " << i;
        SendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: t\r\n");
        slow.push_back(fd);
    }
    ApiClient api(server_->port());
    Player p = LoginNew(api, "beside-the-slow-ones");
    for (int round = 0; round < 10; ++round) {
        for (int fd : slow)
            SendAll(fd, "X");  // one more header byte each
        auto started = Clock::now();
        EXPECT_EQ(api.Get("/v1/health").status, 200);
        EXPECT_EQ(api.Get("/v1/leaderboard", p.session).status, 200);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(1)) << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : slow)
        close(fd);
}

// Over its burst, an address is refused with 429 until its bucket refills; an account likewise, on
// whatever address it comes from.
TEST(RateLimitTest, AddressesAndAccountsAreHeldToTheirRate) {
    testsupport::TempDir dir("pentashot-server");
    ServerProcess server({"--data-dir", dir.path().string(), "--address-rate", "5", "--address-burst", "8"});
    ApiClient api(server.port());
    std::vector<int> statuses;
    for (int i = 0; i < 12; ++i) {
        Response r = api.Get("/v1/health");
        statuses.push_back(r.status);
        // A refusal says when to ask again (a token every 0.2 s: one second, rounded up); an answer does not.
        EXPECT_EQ(r.retryAfter, r.status == 429 ? "1" : "") << i;
    }
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 8);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));  // two tokens back
    EXPECT_EQ(api.Get("/v1/health").status, 200);

    server::RateLimiter accounts(2, 3);
    auto t = Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(accounts.Allow("7", t));
    EXPECT_FALSE(accounts.Allow("7", t));
    EXPECT_TRUE(accounts.Allow("8", t));  // another account's bucket
    EXPECT_TRUE(accounts.Allow("7", t + std::chrono::milliseconds(500)));
    EXPECT_FALSE(accounts.Allow("7", t + std::chrono::milliseconds(500)));
    EXPECT_EQ(accounts.RetryAfterSeconds(), 1);
    EXPECT_EQ(server::RateLimiter(5.0 / 3600, 5).RetryAfterSeconds(), 720);  // five an hour
    EXPECT_EQ(server::RateLimiter(0, 1).RetryAfterSeconds(), 0);             // no limit
}

}  // namespace
}  // namespace servertest
