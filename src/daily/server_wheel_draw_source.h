// The wheel's draws and points grants from pentashot-server, over the online client's session: the server
// picks every spin's piece ("drawWheel") and grants a points spin once per spin id ("claimWheel"). While
// the online client is not logged in, a draw fails (the wheel then draws a piece without points itself)
// and a claim fails (it waits in the outbox).
#pragma once

#include <functional>

#include "daily/wheel_draw_source.h"

namespace ps {

class BackendClient;

}  // namespace ps

namespace eng {
class World;
}

namespace ps {

class ServerWheelDrawSource : public WheelDrawSource {
  public:
    // Over the session of the world's online client (`PlayfabGameController::Instance`) once it has
    // logged in.
    explicit ServerWheelDrawSource(eng::World& world) : world_(world) {}

    void Draw(std::function<void(WheelDraw)> done) override;
    void Claim(const std::string& spinId, std::function<void(WheelClaim)> done) override;

    // The idempotency key of a spin's claim: every retry of it, also after a restart, is the same change.
    static std::string ClaimKey(const std::string& spinId) { return "wheel-" + spinId; }

  private:
    // The logged-in connection to the server, or null.
    BackendClient* Connection() const;

    eng::World& world_;
};

}  // namespace ps
