/*
 * Answers wheel draws and claims in-process: Draw files a piece under a new spin id, and Claim
 * pays a filed points spin into the balance once, either at once or when Deliver runs.
 */
#include "fakes.h"

namespace ps::test {

// The fake reads the game's table by the server's own rules.
FakeWheelServer::FakeWheelServer()
    : table_(wheel::ReadTable(std::string(PENTASHOT_SOURCE_CONTENT_DIR) + "/Daily/LuckyWheel.json")) {}

void FakeWheelServer::Draw(std::function<void(WheelDraw)> done) {
    ++draws;
    if (drawsFail) return done({});
    if (drawsRefused) return done({WheelDraw::Status::Refused, -1, ""});
    int piece = 0;
    if (!nextPieces.empty()) {
        piece = nextPieces.front();
        nextPieces.pop_front();
    } else {
        piece = wheel::ControlledPick(table_.pieces, int(random_() % 100), 0, true);
    }
    std::string id = "spin-" + std::to_string(nextId_++);
    open_[id] = piece;
    done({WheelDraw::Status::Drawn, piece, id});
}

void FakeWheelServer::Claim(const std::string& spinId, std::function<void(WheelClaim)> done) {
    // Copies the id and the callback, since a deferred answer runs after Claim has returned.
    auto answer = [this, spinId, done] {
        ++claims;
        if (claimFailures > 0) {
            --claimFailures;
            return done({});
        }
        // Granting erases the id from open_, so a repeated claim must be met here: it hears
        // Granted again and adds no points.
        if (granted.count(spinId)) return done({WheelClaim::Status::Granted, balance});
        auto it = open_.find(spinId);
        if (it == open_.end() || !table_.IsPoints(it->second) || grants >= moneySpinCap)
            return done({WheelClaim::Status::Refused, balance});
        const int amount = int(table_.pieces[std::size_t(it->second)].amount);
        open_.erase(it);
        granted[spinId] = amount;
        balance += amount;
        ++grants;
        done({WheelClaim::Status::Granted, balance});
    };
    if (deferClaims)
        deferred_.push_back(answer);
    else
        answer();
}

void FakeWheelServer::Deliver() {
    // Moved out before the calls, so a claim made from a callback waits for the next Deliver.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& f : pending)
        f();
}

}  // namespace ps::test
