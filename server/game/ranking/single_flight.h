// Identical reads that overlap share one trip to the store. A caller never gets an answer older than
// its own arrival: it takes the result of a read that started after it came, either one it starts itself
// or one another caller started later. So sharing saves trips without ever serving a stale board, and
// nothing is kept once the last caller has its answer.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace server {

template <typename Key, typename Value>
class SingleFlight {
  public:
    // Runs `read` for `key`, or waits for a read of the same key that began after this call did. A read
    // that throws throws to every caller it serves.
    Value Do(const Key& key, const std::function<Value()>& read) {
        std::unique_lock lock(mutex_);
        Flight& flight = flights_[key];
        ++flight.callers;
        // Any read that has started already may have read the store before this call came.
        const long long needed = flight.started + 1;
        while (flight.finished < needed) {
            if (flight.running) {
                flight.changed.wait(lock);
                continue;
            }
            flight.running = true;
            const long long mine = ++flight.started;
            lock.unlock();
            std::optional<Value> value;
            std::exception_ptr error;
            try {
                value.emplace(read());
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            flight.running = false;
            flight.finished = mine;
            flight.value = std::move(value);
            flight.error = error;
            flight.changed.notify_all();
        }
        std::optional<Value> value = flight.value;
        std::exception_ptr error = flight.error;
        if (--flight.callers == 0) flights_.erase(key);
        lock.unlock();
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }

    // Callers of `key` inside Do now, waiting or reading.
    int callers(const Key& key) const {
        std::lock_guard lock(mutex_);
        auto found = flights_.find(key);
        return found == flights_.end() ? 0 : found->second.callers;
    }

  private:
    struct Flight {
        long long started = 0;   // reads begun
        long long finished = 0;  // the latest read done; its result is below
        bool running = false;
        int callers = 0;
        std::optional<Value> value;
        std::exception_ptr error;
        std::condition_variable changed;
    };

    mutable std::mutex mutex_;
    std::map<Key, Flight> flights_;  // std::map: a flight stays put while others come and go
};

}  // namespace server

namespace server {

// SingleFlight for callers that cannot wait, such as an event loop: each leaves a callback. One round
// at a time runs per key on a thread `launch` gives: it takes every caller waiting as it starts, reads
// once, and calls each of them back with that read; callers that came during a read wait for the next
// round. So again no answer is older than its caller.
template <typename Key, typename Value>
class SharedReads {
  public:
    using Answer = std::function<void(const Value&)>;
    using Launch = std::function<void(std::function<void()> round)>;

    // `read` must not throw (a failure is a Value too); `answer` runs on the round's thread.
    void Do(const Key& key, Answer answer, std::function<Value()> read, const Launch& launch) {
        {
            std::lock_guard lock(mutex_);
            Flight& flight = flights_[key];
            flight.waiting.push_back(std::move(answer));
            if (flight.running) return;
            flight.running = true;
            flight.read = std::move(read);
        }
        launch([this, key] { Rounds(key); });
    }

  private:
    struct Flight {
        bool running = false;
        std::function<Value()> read;
        std::vector<Answer> waiting;
    };

    void Rounds(const Key& key) {
        std::vector<Answer> served;
        for (;;) {
            std::function<Value()> read;
            {
                std::lock_guard lock(mutex_);
                auto found = flights_.find(key);
                if (found->second.waiting.empty()) {
                    flights_.erase(found);
                    return;
                }
                served.swap(found->second.waiting);
                read = found->second.read;
            }
            const Value value = read();
            for (const Answer& answer : served)
                answer(value);
            served.clear();
        }
    }

    std::mutex mutex_;
    std::map<Key, Flight> flights_;
};

}  // namespace server
