// Overlapping reads of one key share a trip, but never hand a caller a result read before it arrived.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/game/ranking/single_flight.h"

namespace server {
namespace {

// A read that holds until opened, counting the reads that began.
struct GatedRead {
    // Goes up before the wait, so a test that sees it reach 1 knows that the first read has begun
    // and cannot return until the gate opens.
    std::atomic<int> begun{0};
    std::promise<void> gate;
    // Must stay below `gate`: members are initialised in the order they are declared, and this one
    // takes its future from the promise.
    std::shared_future<void> opened = gate.get_future().share();

    int operator()() {
        // The number doubles as the answer, so a caller's result tells which read served it: 1 for
        // the held read, 2 for the one after it.
        int mine = ++begun;
        if (mine == 1) opened.wait();
        return mine;
    }
};

// Spins until `count` callers of the key are registered, those waiting on the read in flight
// included. It has no time limit, so a caller that never registers hangs the test instead of
// failing it.
void WaitForCallers(const SingleFlight<int, int>& flights, int key, int count) {
    while (flights.callers(key) < count)
        std::this_thread::yield();
}

TEST(SingleFlightTest, CallersArrivingDuringAReadShareTheNextOneNotTheOneInFlight) {
    SingleFlight<int, int> flights;
    GatedRead read;
    auto call = [&] { return flights.Do(7, [&] { return read(); }); };
    auto first = std::async(std::launch::async, call);
    // The second and third callers may start only once read 1 has begun; earlier arrivals could
    // rightly be served by it and get 1.
    while (read.begun < 1)
        std::this_thread::yield();
    auto second = std::async(std::launch::async, call);
    auto third = std::async(std::launch::async, call);
    // Opening the gate before all three are registered would let a late caller miss read 2 and
    // start a third.
    WaitForCallers(flights, 7, 3);
    read.gate.set_value();

    EXPECT_EQ(first.get(), 1);
    // Read 1 may have seen the store before they came, so they wait for read 2, which both share.
    EXPECT_EQ(second.get(), 2);
    EXPECT_EQ(third.get(), 2);
    EXPECT_EQ(read.begun, 2);
    EXPECT_EQ(flights.callers(7), 0) << "nothing is kept once every caller has its answer";
    EXPECT_EQ(flights.Do(7, [] { return 40; }), 40) << "a later call reads again";
}

TEST(SingleFlightTest, OtherKeysDoNotWaitForAReadInFlight) {
    SingleFlight<int, int> flights;
    GatedRead read;
    auto held = std::async(std::launch::async, [&] { return flights.Do(1, [&] { return read(); }); });
    while (read.begun < 1)
        std::this_thread::yield();
    // Runs on the test's own thread while key 1 is still held, so a wait across keys would show as
    // a hang here.
    EXPECT_EQ(flights.Do(2, [] { return 20; }), 20);
    read.gate.set_value();
    EXPECT_EQ(held.get(), 1);
}

TEST(SingleFlightTest, AFailedReadFailsEveryCallerItServesAndIsNotKept) {
    SingleFlight<int, int> flights;
    std::atomic<int> begun{0};
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The return type is spelled out because a body that only throws would be deduced as void, and
    // `Do` has to yield an int.
    auto failing = [&]() -> int {
        if (++begun == 1) opened.wait();
        throw std::runtime_error("Redis is unreachable");
    };
    auto call = [&] { return flights.Do(3, failing); };
    auto first = std::async(std::launch::async, call);
    while (begun < 1)
        std::this_thread::yield();
    auto second = std::async(std::launch::async, call);
    auto third = std::async(std::launch::async, call);
    WaitForCallers(flights, 3, 3);
    gate.set_value();
    EXPECT_THROW(first.get(), std::runtime_error);
    EXPECT_THROW(second.get(), std::runtime_error);
    EXPECT_THROW(third.get(), std::runtime_error);
    // Three failures came from two reads: the first caller's own, and one shared by the two that
    // arrived during it.
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(flights.Do(3, [] { return 5; }), 5) << "the error is not served to a later call";
}

// The event loop's kind: callers leave callbacks, and rounds run on a thread of their own.
TEST(SharedReadsTest, CallersArrivingDuringARoundAreAnsweredByTheNextReadOnTheSameThread) {
    SharedReads<int, int> reads;
    GatedRead read;
    std::vector<std::thread> launched;
    // Keeps each thread, so the test can count the rounds launched and join them.
    auto launch = [&](std::function<void()> round) { launched.emplace_back(std::move(round)); };
    std::mutex mutex;
    std::vector<int> answers;
    // Pushes are locked, while the checks below read `answers` without the lock, only after
    // joining the thread that ran the round.
    auto answer = [&](const int& value) {
        std::lock_guard lock(mutex);
        answers.push_back(value);
    };
    reads.Do(
        5, answer, [&] { return read(); }, launch);
    while (read.begun < 1)
        std::this_thread::yield();
    reads.Do(
        5, answer, [&] { return read(); }, launch);
    reads.Do(
        5, answer, [&] { return read(); }, launch);
    EXPECT_EQ(launched.size(), 1u) << "the round in progress takes them; no second thread";
    read.gate.set_value();
    // The gate has to be open by now, or this join would never return.
    launched[0].join();
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(read.begun, 2);

    reads.Do(
        5, answer, [] { return 9; }, launch);  // the rounds ended: a later caller starts anew
    // An assertion, not an expectation, since the next line indexes the second thread.
    ASSERT_EQ(launched.size(), 2u);
    launched[1].join();
    EXPECT_EQ(answers.back(), 9);
}

}  // namespace
}  // namespace server
