// The client's login to the game server, by this machine's label and the account secret kept in the
// player's store. It holds the session every other part sends with; a failed login is not retried in
// this run, and with no server configured the game stays offline, quietly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/backend_client.h"

namespace eng {
class Component;
class World;
}  // namespace eng

namespace ps {

class OnlineLogin {
  public:
    // Runs with the login reply's body, once the session is set.
    using LoggedIn = std::function<void(const std::string& body)>;

    // `owner` is the component whose life the replies are tied to.
    explicit OnlineLogin(eng::Component& owner) : owner_(owner) {}

    // PENTASHOT_SERVER_URL, else the deployment's address (OnlineSettings), else `configured`.
    static std::string ServerAddress(const eng::World& world, const std::string& configured);
    // An empty address means offline.
    void Begin(const std::string& serverUrl, LoggedIn loggedIn);

    // Ends the session on the server too (so a token left behind is worth nothing); `done` runs when the
    // server has answered or given up, at once when there is no session.
    void Logout(std::function<void()> done = {});
    // After a logout, the same label and secret log in again: the same account.
    void LogInAgain();

    BackendClient* client() const { return client_.get(); }
    // The client once logged in, else null: what every call to the server goes through.
    BackendClient* session() const { return loggedIn_ ? client_.get() : nullptr; }
    bool loggingIn() const { return loggingIn_; }
    bool loggedIn() const { return loggedIn_; }
    bool loginFailed() const { return loginFailed_; }
    bool offline() const { return offline_; }
    // The player logged out and has not logged in again.
    bool loggedOut() const { return loggedOut_; }

  private:
    void SendLogin();
    void OnReply(const BackendReply& reply);

    eng::Component& owner_;
    std::unique_ptr<BackendClient> client_;
    LoggedIn onLoggedIn_;
    bool loggingIn_ = false;
    bool loggedIn_ = false;
    bool loginFailed_ = false;
    bool offline_ = false;
    bool loggedOut_ = false;
};

}  // namespace ps
