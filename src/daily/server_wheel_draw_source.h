// The wheel's draws and points grants from pentashot-server, over the online client's session: the server
// picks every spin's piece ("drawWheel") and grants a points spin once per spin id ("claimWheel"). While
// the online client is not logged in, a draw fails (the wheel then draws a piece without points itself)
// and a claim fails (it waits in the outbox).
#pragma once

#include <functional>

#include "daily/wheel_draw_source.h"

namespace ps {

class BackendClient;

class ServerWheelDrawSource : public WheelDrawSource {
  public:
    // The logged-in connection to the server, or null.
    using Connection = std::function<BackendClient*()>;
    // By default the online client's (`PlayfabGameController::Instance`) once it has logged in.
    ServerWheelDrawSource();
    explicit ServerWheelDrawSource(Connection connection) : connection_(std::move(connection)) {}

    void Draw(std::function<void(WheelDraw)> done) override;
    void Claim(const std::string& spinId, std::function<void(WheelClaim)> done) override;

    // The idempotency key of a spin's claim: every retry of it, also after a restart, is the same change.
    static std::string ClaimKey(const std::string& spinId) { return "wheel-" + spinId; }

  private:
    Connection connection_;
};

}  // namespace ps
