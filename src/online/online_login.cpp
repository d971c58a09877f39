/*
 * Logs this machine in to the game server and holds the client that other code reaches through
 * session(). Begin picks one of three outcomes: offline, failed for want of web requests, or a
 * client with a login under way. SendLogin and OnReply form one round trip, and LogInAgain reuses
 * it with the same client and the same hook. The flags set here decide what session() hands out,
 * so they change in step with the client's session.
 */
#include "online/online_login.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "online/online_settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace ps {
namespace {

using nlohmann::json;

constexpr const char* kDeviceKey = "OnlineDeviceId";
constexpr const char* kSecretKey = "OnlineAccountSecret";

// This machine's label for the server: made once, then kept in the store.
std::string DeviceLabel() {
    std::string label = eng::PlayerPrefs::GetString(kDeviceKey);
    if (label.empty()) {
        // Saved at once, since a label lost with the process would be replaced by a different one
        // at the next start.
        label = "pc-" + BackendClient::NewIdempotencyKey();
        eng::PlayerPrefs::SetString(kDeviceKey, label);
        eng::PlayerPrefs::Save();
    }
    return label;
}

// The account's secret, made and kept before the first login is sent: a first reply that never arrives
// then costs nothing, since the same label and secret ask again.
std::string AccountSecret() {
    std::string secret = eng::PlayerPrefs::GetString(kSecretKey);
    if (secret.empty()) {
        secret = BackendClient::NewAccountSecret();
        eng::PlayerPrefs::SetString(kSecretKey, secret);
        eng::PlayerPrefs::Save();
    }
    return secret;
}

}  // namespace

std::string OnlineLogin::ServerAddress(const eng::World& world, const std::string& configured) {
    // A variable that is set but empty counts as not set, and the next source is tried.
    if (const char* url = std::getenv("PENTASHOT_SERVER_URL"); url && *url) return url;
    if (const OnlineSettings* settings = OnlineSettings::Find(world);
        settings != nullptr && !settings->serverUrl.empty())
        return settings->serverUrl;
    return configured;
}

void OnlineLogin::Begin(const std::string& serverUrl, LoggedIn loggedIn) {
    if (serverUrl.empty()) {
        eng::Debug::Log("No game server is configured: the online side stays offline");
        offline_ = true;
        return;
    }
    auto* room = owner_.world().GetSystem<eng::net::HttpRoom>();
    if (!room) {
        eng::Debug::LogWarning("Failed to log in to the game server. Error: the engine has no web requests");
        loginFailed_ = true;
        return;
    }
    client_ = std::make_unique<BackendClient>(*room, serverUrl);
    // Kept as a member, not passed with the request, so it runs after each successful login,
    // including one made by LogInAgain.
    onLoggedIn_ = std::move(loggedIn);
    SendLogin();
}

void OnlineLogin::LogInAgain() {
    // Needs a client from Begin, and does nothing while logged in or while a login is in flight,
    // so two logins never overlap through this call.
    if (!client_ || loggedIn_ || loggingIn_) return;
    SendLogin();
}

void OnlineLogin::SendLogin() {
    loggingIn_ = true;
    loginFailed_ = false;
    client_->Login(DeviceLabel(), AccountSecret(),
                   [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                       if (owner) OnReply(reply);
                   });
}

void OnlineLogin::Logout(std::function<void()> done) {
    if (!loggedIn_) {
        if (done) done();
        return;
    }
    // session() returns null from here on, before the server has answered, so no new call starts
    // on a session that is ending.
    loggedIn_ = false;
    loggedOut_ = true;
    // Posted before the client's session is replaced below, so the request is made while the
    // client still holds the session it ends. The callback uses no member and therefore has no
    // owner guard; `done` runs on failure too.
    client_->Post("/v1/logout", json::object(), "", [done = std::move(done)](const BackendReply& reply) {
        if (reply.ok())
            eng::Debug::Log("Logged out of the game server.");
        else
            eng::Debug::LogWarning("The game server did not take the logout. Error: " + reply.report);
        if (done) done();
    });
    client_->SetSession("");
}

void OnlineLogin::OnReply(const BackendReply& reply) {
    loggingIn_ = false;
    // With exceptions off, a body that is not JSON gives a discarded value, which the is_object()
    // test below turns down before any field is read.
    json body = json::parse(reply.body, nullptr, false);
    if (!reply.ok() || !body.is_object() || !body.value("success", false) || !body["session"].is_string()) {
        eng::Debug::LogWarning("Failed to log in to the game server. Error: " + reply.report);
        loginFailed_ = true;
        return;
    }
    // The session and flags are set before the hook runs, so the hook can already send calls
    // through session().
    client_->SetSession(body["session"]);
    loggedIn_ = true;
    loggedOut_ = false;
    eng::Debug::Log("Successfully logged in to the game server.");
    if (onLoggedIn_) onLoggedIn_(reply.body);
}

}  // namespace ps
