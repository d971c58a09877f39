/*
 * Passes the scene's control calls on to the long-lived online client. Start hands this
 * component's panels to that client, and every other operation looks the client up afresh and
 * forwards to it. Nothing is kept here between calls.
 */
#include "online/online_panels.h"

#include "online/playfab_game_controller.h"
#include "platform/core/log.h"

namespace ps {

PlayfabGameController* OnlinePanels::Client() {
    // Looked up through the world on each call and not cached, so no pointer can outlast the
    // client. Without one, the warning is logged and the caller drops the operation.
    PlayfabGameController* client = PlayfabGameController::Instance(world());
    if (client == nullptr) eng::Debug::LogWarning("online panels: there is no online client");
    return client;
}

void OnlinePanels::Start() {
    // The component is itself an OnlinePanelSet, so it passes itself as the set.
    if (PlayfabGameController* client = Client()) client->AttachPanels(*this);
}

void OnlinePanels::SetName() {
    if (PlayfabGameController* client = Client()) client->SetName();
}

void OnlinePanels::OpenWithdrawPanel() {
    if (PlayfabGameController* client = Client()) client->OpenWithdrawPanel();
}

void OnlinePanels::Withdraw(int amount) {
    if (PlayfabGameController* client = Client()) client->Withdraw(amount);
}

void OnlinePanels::WithdrawAll() {
    if (PlayfabGameController* client = Client()) client->WithdrawAll();
}

void OnlinePanels::OpenSharePanel() {
    if (PlayfabGameController* client = Client()) client->OpenSharePanel();
}

void OnlinePanels::OpenLuckyWheelPanel() {
    if (PlayfabGameController* client = Client()) client->OpenLuckyWheelPanel();
}

void OnlinePanels::LogInOrOut() {
    if (PlayfabGameController* client = Client()) client->LogInOrOut();
}

void OnlinePanels::OpenLeaderboardPanel() {
    if (PlayfabGameController* client = Client()) client->OpenLeaderboardPanel();
}

void OnlinePanels::BackFromPanel() {
    if (PlayfabGameController* client = Client()) client->BackFromPanel();
}

}  // namespace ps
