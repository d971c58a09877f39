// The game server's side of the lucky wheel: it draws each spin's piece from its own copy of the wheel
// table (content/Daily/LuckyWheel.json) and grants a points piece once per spin id, under its daily cap.
// The game's source is ServerWheelDrawSource; the offline source answers every call as failed, so no
// points are ever paid without the server.
#pragma once

#include <functional>
#include <string>

namespace ps {

struct WheelDraw {
    enum class Status { Drawn, Refused, Failed };
    Status status = Status::Failed;
    int piece = -1;
    std::string spinId;  // names the spin in its claim
};

struct WheelClaim {
    enum class Status {
        Granted,  // credited now, or already credited for this spin id (a claim sent twice is one grant)
        Refused,  // never to be credited (over the daily cap, unknown spin id)
        Failed,   // no answer: ask again later
    };
    Status status = Status::Failed;
    int balance = 0;  // the player's point balance after the grant
};

class WheelDrawSource {
  public:
    virtual ~WheelDrawSource() = default;
    // Each `done` runs once, on the main thread, at once or in a later frame.
    virtual void Draw(std::function<void(WheelDraw)> done) = 0;
    virtual void Claim(const std::string& spinId, std::function<void(WheelClaim)> done) = 0;
};

class OfflineWheelDrawSource : public WheelDrawSource {
  public:
    void Draw(std::function<void(WheelDraw)> done) override { done({}); }
    void Claim(const std::string&, std::function<void(WheelClaim)> done) override { done({}); }
};

}  // namespace ps
