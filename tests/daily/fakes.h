// In-process stand-ins for the daily features' services: a time script whose reply the test sets, an ad
// that the test ends with an outcome, and a game server that draws wheel spins from the same table file
// the game reads and grants each points spin once, under a daily cap.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "daily/day_source.h"
#include "daily/rewarded_ads.h"
#include "daily/wheel_draw_source.h"
#include "daily/wheel_table.h"
#include "wheel_rules/draw.h"

namespace ps {
inline void PrintTo(AdOutcome outcome, std::ostream* os) {
    *os << (outcome == AdOutcome::Rewarded ? "Rewarded"
            : outcome == AdOutcome::NoFill ? "NoFill"
                                           : "ClosedEarly");
}
}  // namespace ps

namespace ps::test {

class FakeDaySource : public DaySource {
  public:
    std::optional<std::string> reply;  // nullopt: the request fails
    int requests = 0;
    bool hold = false;  // keep the answer until Deliver, as a slow server does
    void Request(Done done) override {
        ++requests;
        if (hold)
            held_.push_back(std::move(done));
        else
            done(reply);
    }
    void Deliver() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& done : held)
            done(reply);
    }

  private:
    std::vector<Done> held_;
};

class FakeAds : public RewardedAds {
  public:
    // Ends the ad on show with this outcome; unset leaves it on screen until End().
    std::optional<AdOutcome> endAtOnce;
    int shown = 0;
    void Show(Done done) override {
        ++shown;
        if (endAtOnce) {
            done(*endAtOnce);
            return;
        }
        pending_.push_back(std::move(done));
    }
    bool onScreen() const { return !pending_.empty(); }
    void End(AdOutcome outcome) {
        if (pending_.empty()) return;
        Done done = std::move(pending_.front());
        pending_.pop_front();
        done(outcome);
    }

  private:
    std::deque<Done> pending_;
};

class FakeWheelServer : public WheelDrawSource {
  public:
    // Reads its own copy of the wheel table (content/Daily/LuckyWheel.json).
    FakeWheelServer();

    std::deque<int> nextPieces;  // forced draws, in order; empty draws at random by rewardChance
    bool drawsFail = false;
    bool drawsRefused = false;
    int claimFailures = 0;     // the next n claims get no answer
    int moneySpinCap = 3;      // points grants per day
    bool deferClaims = false;  // answer claims only on Deliver()

    int balance = 0;
    int draws = 0, claims = 0, grants = 0;
    std::map<std::string, int> granted;  // spin id -> points

    void Draw(std::function<void(WheelDraw)> done) override;
    void Claim(const std::string& spinId, std::function<void(WheelClaim)> done) override;
    void Deliver();

    const wheel::Table& table() const { return table_; }

  private:
    wheel::Table table_;
    std::map<std::string, int> open_;  // spin id -> piece, drawn but not yet granted
    std::mt19937 random_{12345};
    int nextId_ = 1;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace ps::test
