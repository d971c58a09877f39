// The payout service's login, as a desktop app does it with the browser: the login page opens with a
// return address on a loopback port of this game and a random state; the page sends the browser back
// there with a one-time code, and the game server trades that code with the payout service itself and
// links the account. The logged-in flag, the handle and the e-mail address are kept in the player's
// store; the e-mail address never reaches the log.
#pragma once

#include <memory>
#include <string>

#include "online/backend_client.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/net/loopback_listener.h"
#include "platform/ui/graphics.h"

namespace ps {

class PayoutLogin : public eng::Component {
  public:
    static constexpr const char* kLoggedInKey = "PayoutLoggedIn";
    static constexpr const char* kGamerTagKey = "PayoutGamerTag";
    static constexpr const char* kEmailKey = "PayoutEmail";

    // The payout service's login page; PENTASHOT_PAYOUT_URL (the service's address) overrides it.
    std::string loginPageUrl = "http://127.0.0.1:8788/login";
    float waitSeconds = 180;   // how long the return address listens
    bool useDatabase = false;  // after a login, write the remote record (FireBaseDatabaseController)
    eng::Ref<eng::ui::Text> HandleText;  // shows the handle once logged in

    static constexpr auto fields = std::tuple{eng::Field{"loginPageUrl", &PayoutLogin::loginPageUrl},
                                              eng::Field{"waitSeconds", &PayoutLogin::waitSeconds},
                                              eng::Field{"useDatabase", &PayoutLogin::useDatabase},
                                              eng::Field{"HandleText", &PayoutLogin::HandleText}};

    // Opens the login page in the browser and waits for the way back; one login at a time.
    void StartLogin();
    static constexpr auto operations = std::tuple{eng::Operation{"StartLogin", &PayoutLogin::StartLogin}};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool loggedIn() const { return loggedIn_; }
    bool loggingIn() const { return *listener_ != nullptr || linking_; }
    const std::string& gamerTag() const { return gamerTag_; }
    const std::string& email() const { return email_; }

  private:
    void OnCallback(const eng::net::LoopbackCallback& callback);
    void OnLinked(const BackendReply& reply);
    void ShowHandle();

    eng::NotCopied<std::unique_ptr<eng::net::LoopbackListener>> listener_;
    std::string state_;
    std::string redirectUri_;
    bool linking_ = false;
    bool loggedIn_ = false;
    std::string gamerTag_;
    std::string email_;
};

}  // namespace ps
