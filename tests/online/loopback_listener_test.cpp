// The one-shot loopback listener on its own: it hands over the first request only, closes after it, and
// can be closed at any moment, even before its thread has started serving.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/net/loopback_listener.h"
#include "server_harness.h"

namespace {

using namespace std::chrono_literals;
using eng::net::LoopbackListener;

TEST(LoopbackListenerTest, TheFirstRequestIsHandedOverAndTheListenerClosesAfterIt) {
    LoopbackListener listener("/back", 10s, "<p>done</p>");
    ASSERT_TRUE(listener.listening());
    EXPECT_EQ(listener.address(), "http://127.0.0.1:" + std::to_string(listener.port()) + "/back");
    EXPECT_EQ(listener.Poll(), LoopbackListener::State::Waiting);
    EXPECT_EQ(servertest::BrowserGet(listener.address() + "?code=a%26b&state=s").body, "<p>done</p>");
    EXPECT_EQ(servertest::BrowserGet(listener.address() + "?code=second").status, 200);  // still open
    EXPECT_EQ(listener.Poll(), LoopbackListener::State::Called);
    EXPECT_EQ(listener.callback().Param("code"), "a&b");
    EXPECT_EQ(listener.callback().Param("state"), "s");
    EXPECT_EQ(servertest::BrowserGet(listener.address()).status, 0);
}

TEST(LoopbackListenerTest, ClosingAtOnceOrAtTheTimeOutNeverWaitsForEver) {
    for (int i = 0; i < 50; ++i) {
        LoopbackListener listener("/back", 10s, "");
        ASSERT_TRUE(listener.listening());
    }
    LoopbackListener late("/back", 0ms, "");
    EXPECT_EQ(late.Poll(), LoopbackListener::State::TimedOut);
    EXPECT_EQ(servertest::BrowserGet(late.address()).status, 0);
}

// A browser may open a connection it sends nothing on (a spare for later) before the real request, and
// may ask the same port for other paths (an icon): neither may hold up or take the login's way back.
TEST(LoopbackListenerTest, ASilentConnectionOrAnotherPathDoesNotStandInTheWay) {
    LoopbackListener listener("/back", 10s, "<p>done</p>");
    ASSERT_TRUE(listener.listening());
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(listener.port()));
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(listener.port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(servertest::BrowserGet(base + "/favicon.ico?code=icon").status, 404);
    EXPECT_EQ(servertest::BrowserGet(base + "/back/more?code=deeper").status, 404);
    EXPECT_EQ(listener.Poll(), LoopbackListener::State::Waiting);
    EXPECT_EQ(servertest::BrowserGet(listener.address() + "?code=x+y%21&empty=&bare").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms) << "the silent connection held the others";
    EXPECT_EQ(listener.Poll(), LoopbackListener::State::Called);
    EXPECT_EQ(listener.callback().Param("code"), "x y!");
    EXPECT_EQ(listener.callback().query.count("empty"), 1u);
    EXPECT_EQ(listener.callback().query.count("bare"), 1u);
    ::close(silent);
}

}  // namespace
