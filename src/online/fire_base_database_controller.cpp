/*
 * Publishes this component in the world's slot and sends the payout login's tag and e-mail address
 * to the game server. Both logins must be complete before PostToDatabase; otherwise it logs a
 * warning and sends nothing.
 */
#include "online/fire_base_database_controller.h"

#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "platform/core/log.h"

namespace ps {

// ordered_json keeps insertion order; the plain json type would sort the keys and put Email first.
nlohmann::ordered_json User::ToJson() const {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["GamerTag"] = GamerTag;
    record["Email"] = Email;
    return record;
}

void FireBaseDatabaseController::Start() {
    world().Slot<FireBaseDatabaseController>() = this;
}

void FireBaseDatabaseController::OnDestroy() {
    // A newer copy may have taken the slot since, and must stay registered when this one goes.
    if (instance(world()) == this) world().Slot<FireBaseDatabaseController>() = nullptr;
}

void FireBaseDatabaseController::PostToDatabase() {
    PayoutLogin* login = world().FindObjectOfType<PayoutLogin>();
    PlayfabGameController* online = PlayfabGameController::Instance(world());
    if (!login || !login->loggedIn() || !online || !online->session()) {
        eng::Debug::LogWarning("The remote record needs the payout login and the game server's login");
        return;
    }
    User user{login->gamerTag(), login->email()};
    online->session()->Put("/v1/remote-record", user.ToJson().dump(), [](const BackendReply&) {});
}

}  // namespace ps
