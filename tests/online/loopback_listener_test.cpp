// The one-shot loopback listener on its own: it hands over the first request only, closes after it, and
// can be closed at any moment, even before its thread has started serving.
#include <gtest/gtest.h>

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

}  // namespace
