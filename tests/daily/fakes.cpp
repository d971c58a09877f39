/*
 * Plays the wheel's game server in memory. Draw picks a piece and remembers it under a new spin
 * id, and Claim later turns that id into points if the piece is a Money one and the cap allows it.
 * Piece numbers are positions in the table the constructor reads, so its order must be kept.
 */
#include "fakes.h"

#include <fstream>

#include "platform/core/content.h"
#include "platform/core/fields.h"

namespace ps::test {

FakeWheelServer::FakeWheelServer() {
    eng::Json j = eng::Content::ReadJsonFile(std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Daily" /
                                             "LuckyWheel.json");
    for (const auto& p : j.at("FortuneWheel.GameController").at("PiecesOfWheel")) {
        PieceFeatures piece;
        const std::string category = p.value("rewardCategory", "None");
        const auto& names = eng::ui::EnumNames<RewardEnum>::names;
        // The position of a name is taken as the enum's value. A category matching no name leaves
        // the piece's default.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (category == names[i]) piece.rewardCategory = RewardEnum(i);
        piece.rewardAmount = p.value("rewardAmount", 0);
        piece.rewardChance = p.value("rewardChance", 0);
        pieces_.push_back(piece);
    }
}

void FakeWheelServer::Draw(std::function<void(WheelDraw)> done) {
    ++draws;
    // An empty result stands for no answer; the draw has been counted by then.
    if (drawsFail) return done({});
    if (drawsRefused) return done({WheelDraw::Status::Refused, -1, ""});
    int piece = 0;
    if (!nextPieces.empty()) {
        piece = nextPieces.front();
        nextPieces.pop_front();
    } else {
        piece = ControlledPick(pieces_, int(random_() % 100), 0);
    }
    std::string id = "spin-" + std::to_string(nextId_++);
    open_[id] = piece;
    done({WheelDraw::Status::Drawn, piece, id});
}

void FakeWheelServer::Claim(const std::string& spinId, std::function<void(WheelClaim)> done) {
    // Runs when the answer is given, not when the claim is made, so a deferred claim meets the cap
    // and failures as they are at Deliver().
    auto answer = [this, spinId, done] {
        ++claims;
        if (claimFailures > 0) {
            --claimFailures;
            return done({});
        }
        // A repeated claim for a granted spin gets Granted again, but the balance doesn't grow.
        if (granted.count(spinId)) return done({WheelClaim::Status::Granted, balance});
        auto it = open_.find(spinId);
        if (it == open_.end() || pieces_[std::size_t(it->second)].rewardCategory != RewardEnum::Money ||
            grants >= moneySpinCap)
            return done({WheelClaim::Status::Refused, balance});
        const int amount = pieces_[std::size_t(it->second)].rewardAmount;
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
    // Moved out first, so a claim made from inside a callback waits for the next Deliver() and
    // doesn't change the list being walked.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& f : pending)
        f();
}

}  // namespace ps::test
