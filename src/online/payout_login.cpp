/*
 * Logs the player in to the payout service through the browser. StartLogin opens a loopback
 * listener and sends the browser to the login page; Update polls the listener each frame and
 * passes a callback to OnCallback, which posts the one-time code to the game server. OnLinked
 * stores the account from the reply. loggingIn() stays true from the opened page until the reply,
 * first through listener_ and then through linking_.
 */
#include "online/payout_login.h"

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "online/fire_base_database_controller.h"
#include "online/playfab_game_controller.h"
#include "platform/core/log.h"
#include "platform/desktop/desktop.h"
#include "platform/net/percent_encoding.h"
#include "platform/store/key_value_store.h"

namespace ps {
namespace {

using nlohmann::json;

constexpr const char* kReturnPath = "/payout-login";
constexpr const char* kReturnPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>PentaShot</title></head>"
    "<body><p>Back to the game: you can close this page.</p></body></html>";

}  // namespace

void PayoutLogin::Awake() {
    // The variable holds the service's base address without "/login", which is added here. An
    // empty value counts as unset.
    if (const char* url = std::getenv("PENTASHOT_PAYOUT_URL"); url && *url)
        loginPageUrl = std::string(url) + "/login";
    loggedIn_ = eng::PlayerPrefs::GetInt(kLoggedInKey) == 1;
    gamerTag_ = eng::PlayerPrefs::GetString(kGamerTagKey);
    email_ = eng::PlayerPrefs::GetString(kEmailKey);
    ShowHandle();
}

// Dropping the listener ends a wait that is still open.
void PayoutLogin::OnDestroy() {
    *listener_ = nullptr;
}

void PayoutLogin::ShowHandle() {
    if (HandleText) HandleText->text = loggedIn_ ? gamerTag_ : "";
}

void PayoutLogin::StartLogin() {
    if (loggingIn()) {
        eng::Debug::Log("The payout login is already waiting for the browser");
        return;
    }
    // The session is needed because the game server, not this class, trades the code and links the
    // account.
    PlayfabGameController* online = PlayfabGameController::Instance(world());
    if (!online || !online->session()) {
        eng::Debug::LogWarning("The payout login needs the game server's login first");
        return;
    }
    auto* desktop = world().GetSystem<eng::DesktopRoom>();
    if (!desktop) {
        eng::Debug::LogWarning("The payout login has no desktop to open its page on");
        return;
    }
    // Held in a local until the page has opened: each early return below destroys it, so
    // loggingIn() stays false and the player can try again. The default waitSeconds of 180 gives
    // 180000 ms.
    auto listener = std::make_unique<eng::net::LoopbackListener>(
        kReturnPath, std::chrono::milliseconds(static_cast<long long>(waitSeconds * 1000)), kReturnPage);
    if (!listener->listening()) {
        eng::Debug::LogWarning("The payout login cannot open a port on 127.0.0.1");
        return;
    }
    // A second-hand callback cannot pass for this login without this value.
    state_ = BackendClient::NewIdempotencyKey();
    redirectUri_ = listener->address();
    // A page address that already has a query, such as one ending in "?lang=en", is continued with
    // "&", otherwise with "?". The return address contains ":" and "/", so it is percent-encoded
    // to travel as one parameter.
    std::string page = loginPageUrl + (loginPageUrl.find('?') == std::string::npos ? "?" : "&") +
                       "redirect_uri=" + eng::net::PercentEncode(redirectUri_) +
                       "&state=" + eng::net::PercentEncode(state_);
    if (!desktop->desktop().OpenLink(page)) {
        eng::Debug::LogWarning("The payout login page could not be opened");
        return;
    }
    *listener_ = std::move(listener);
}

void PayoutLogin::Update() {
    if (!*listener_) return;
    auto state = (*listener_)->Poll();
    if (state == eng::net::LoopbackListener::State::Waiting) return;
    // Moved out of the member first, so listener_ is empty whatever the outcome and a timeout
    // leaves the way free for another StartLogin. The local keeps the callback alive while
    // OnCallback reads it.
    auto listener = std::move(*listener_);
    if (state == eng::net::LoopbackListener::State::Called)
        OnCallback(listener->callback());
    else
        eng::Debug::LogWarning("The payout login timed out");
}

void PayoutLogin::OnCallback(const eng::net::LoopbackCallback& callback) {
    // Checked before the code is looked at. A mismatch ends this login, since Update has already
    // given up the listener.
    if (callback.Param("state") != state_) {
        eng::Debug::LogWarning("The payout login was refused: the way back did not carry this login's state");
        return;
    }
    std::string code = callback.Param("code");
    PlayfabGameController* online = PlayfabGameController::Instance(world());
    if (code.empty() || !online || !online->client()) {
        eng::Debug::LogWarning("The payout login came back without a code");
        return;
    }
    // Blocks a second login while the exchange is under way; OnLinked clears it on success and
    // failure alike.
    linking_ = true;
    // Unkeyed, so never repeated: the code is good for one exchange only.
    online->client()->Post("/v1/payout-link", json{{"code", code}, {"redirectUri", redirectUri_}}, "",
                           [ref = eng::Ref<PayoutLogin>(this)](const BackendReply& reply) {
                               if (ref) ref->OnLinked(reply);
                           });
}

void PayoutLogin::OnLinked(const BackendReply& reply) {
    linking_ = false;
    json body = json::parse(reply.body, nullptr, false);
    // is_object has to come first, because value() throws on anything else. A missing handle or
    // e-mail reads as null and fails the string test. Nothing has been changed yet, so an earlier
    // login stays in force after a failure.
    if (!reply.ok() || !body.is_object() || !body.value("success", false) || !body["handle"].is_string() ||
        !body["email"].is_string()) {
        eng::Debug::LogWarning("The payout login failed. Error: " + reply.report);
        return;
    }
    loggedIn_ = true;
    gamerTag_ = body["handle"];
    email_ = body["email"];
    // Written under the keys that Awake reads, so the next start of the game finds the player
    // logged in.
    eng::PlayerPrefs::SetInt(kLoggedInKey, 1);
    eng::PlayerPrefs::SetString(kGamerTagKey, gamerTag_);
    eng::PlayerPrefs::SetString(kEmailKey, email_);
    eng::PlayerPrefs::Save();
    ShowHandle();
    eng::Debug::Log("Logged in to the payout service as " + gamerTag_);
    if (FireBaseDatabaseController* database = FireBaseDatabaseController::instance(world());
        useDatabase && database != nullptr)
        database->PostToDatabase();
}

}  // namespace ps
