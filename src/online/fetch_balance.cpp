/*
 * Copies the online client's point balance into the menu label every frame and switches the
 * label's animator with it. The panel controls first ask the client to open its panel, then look
 * at whether the request is still waiting and, if so, load the online scene. The client is looked
 * up anew each time, and without one the balance and the online panels do nothing.
 */
#include "online/fetch_balance.h"

#include "online/playfab_game_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/desktop/desktop.h"

namespace ps {

void fetchBalance::Start() {
    ShowBalance();
}

void fetchBalance::Update() {
    ShowBalance();
}

void fetchBalance::ShowBalance() {
    PlayfabGameController* client = PlayfabGameController::Instance(world());
    if (client == nullptr) return;
    if (MenuSatValueTxt) MenuSatValueTxt->text = std::to_string(client->Totalsats) + " sats";
    // The animator is touched only when its state differs from the wanted one, not on every frame:
    // going from 0 to 5 points enables it once.
    if (eng::Animator* a = anim.get(); a != nullptr && a->enabled() != (client->Totalsats > 0))
        a->SetEnabled(client->Totalsats > 0);
}

// Call it after the client's Open method, since it reads the request that call left behind.
void fetchBalance::FollowRequest(PlayfabGameController* client, int scene) {
    if (client->requestedPanel() != PlayfabGameController::PanelRequest::None) world().LoadScene(scene);
}

void fetchBalance::RedeemPanel() {
    if (PlayfabGameController* client = PlayfabGameController::Instance(world())) {
        client->OpenWithdrawPanel();
        FollowRequest(client, onlineScene);
    }
}

void fetchBalance::SharePanel() {
    if (PlayfabGameController* client = PlayfabGameController::Instance(world())) {
        client->OpenSharePanel();
        FollowRequest(client, onlineScene);
    }
}

void fetchBalance::LeaderboardPanel() {
    if (PlayfabGameController* client = PlayfabGameController::Instance(world())) {
        client->OpenLeaderboardPanel();
        FollowRequest(client, onlineScene);
    }
}

// The wheel is the daily screen itself, shown as it opens, with its own way back.
void fetchBalance::LuckyPanel() {
    PlayfabGameController* client = PlayfabGameController::Instance(world());
    if (client != nullptr && client->LuckyWheelPanel) {
        client->OpenLuckyWheelPanel();
        return;
    }
    // Reached without a client, or with one that has no wheel panel here; no request is left with
    // the client.
    world().LoadScene(wheelScene);
}

void fetchBalance::OpenLink(std::string url) {
    auto* room = world().GetSystem<eng::DesktopRoom>();
    if (room == nullptr) {
        eng::Debug::LogWarning("fetchBalance: this world has no desktop to open " + url);
        return;
    }
    room->desktop().OpenLink(url);
}

}  // namespace ps
