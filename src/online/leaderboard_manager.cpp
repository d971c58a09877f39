/*
 * Fills the leaderboard labels from two requests made one after the other: the top list first,
 * then, once that has been shown, the player's own row. Both replies go through the same steps:
 * stop if the component is gone, schedule a retry if the server is busy, and check the body before
 * reading it. A retry begins again with the top list, whichever request met the busy server. Both
 * requests need the online controller's session and only log an error without it.
 */
#include "online/leaderboard_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "online/playfab_game_controller.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"

namespace ps {
namespace {

using nlohmann::json;

BackendClient* Client(const eng::World& world) {
    PlayfabGameController* controller = PlayfabGameController::Instance(world);
    return controller ? controller->session() : nullptr;
}

// Entries beyond the scene's labels, and labels left unset, are skipped, so the three columns may
// differ in length.
void Put(std::vector<eng::Ref<eng::ui::Text>>& labels, std::size_t i, const std::string& text) {
    if (i < labels.size() && labels[i]) labels[i]->text = text;
}

// A body that is not JSON parses to a discarded value instead of throwing, and fails the is_object
// test. That test has to come before the lookups, which throw on other types. A missing "entries"
// reads as null and also gives nullopt.
std::optional<json> Entries(const BackendReply& reply) {
    json body = json::parse(reply.body, nullptr, false);
    if (!reply.ok() || !body.is_object() || !body.value("success", false) || !body["entries"].is_array())
        return std::nullopt;
    return body["entries"];
}

}  // namespace

void LeaderboardManager::Awake() {
    world().Slot<LeaderboardManager>() = this;  // the latest copy is the one others reach
}

void LeaderboardManager::OnDestroy() {
    if (instance(world()) == this) world().Slot<LeaderboardManager>() = nullptr;
}

bool LeaderboardManager::AgainLater(const BackendReply& reply) {
    if (!reply.busy()) return false;
    // The longer of the server's wait and the back-off step wins. Without a Retry-After the waits
    // run 1, 2, 4, 8, 16 and then 30 s; with a Retry-After of 5 at step 2 the wait is 5 s.
    float wait = std::max(reply.retryAfterSeconds, retryStep_);
    retryStep_ = std::min(30.f, retryStep_ * 2);
    eng::Debug::LogWarning("The leaderboard is busy; asked again in " +
                           std::to_string(static_cast<int>(wait)) + " s. " + reply.report);
    // A retry scheduled earlier is dropped first, so busy replies do not pile up several.
    CancelInvoke();
    Invoke("GetTopPlayers", wait);
    return true;
}

void LeaderboardManager::GetTopPlayers() {
    BackendClient* client = Client(world());
    if (!client) {
        eng::Debug::LogError("Failed to retrieve leaderboard: not logged in");
        return;
    }
    client->Get("/v1/leaderboard?statistic=PlayerScore&start=0&max=10",
                [this, ref = eng::Ref<LeaderboardManager>(this)](const BackendReply& reply) {
                    // The reply can arrive after the component is destroyed; the reference is
                    // tested before any member is used.
                    if (!ref) return;
                    if (AgainLater(reply)) return;
                    auto entries = Entries(reply);
                    if (!entries) {
                        eng::Debug::LogError("Failed to retrieve leaderboard: " + reply.report);
                        return;
                    }
                    // A list that arrived starts the back-off over at one second.
                    retryStep_ = 1;
                    std::size_t i = 0;
                    for (const auto& e : *entries) {
                        // The server counts positions from 0, so position 0 is shown as "1.".
                        Put(RankTxt, i, std::to_string(e.value("Position", 0LL) + 1) + ".");
                        Put(NameTxt, i, e.value("DisplayName", ""));
                        Put(ScoreTxt, i, std::to_string(e.value("StatValue", 0LL)));
                        ++i;
                    }
                    // The name is taken from the first label, not from the reply, so an empty list
                    // leaves the leader shown before.
                    if (WinnerTxt && !NameTxt.empty() && NameTxt[0]) WinnerTxt->text = NameTxt[0]->text;
                    GetPlayerLeaderboardData();
                });
}

void LeaderboardManager::GetPlayerLeaderboardData() {
    BackendClient* client = Client(world());
    if (!client) {
        eng::Debug::LogError("Failed to retrieve player leaderboard data: not logged in");
        return;
    }
    client->Get("/v1/leaderboard/around?statistic=PlayerScore&max=1",
                [this, ref = eng::Ref<LeaderboardManager>(this)](const BackendReply& reply) {
                    if (!ref) return;
                    if (AgainLater(reply)) return;
                    auto entries = Entries(reply);
                    if (!entries) {
                        eng::Debug::LogError("Failed to retrieve player leaderboard data: " + reply.report);
                        return;
                    }
                    if (entries->empty()) {
                        eng::Debug::Log("Player data not found in the leaderboard");
                        return;
                    }
                    const json& e = (*entries)[0];
                    long long position = e.value("Position", 0LL), score = e.value("StatValue", 0LL);
                    std::string name = e.value("DisplayName", "");
                    // With a score of 0 the player's three labels are not written.
                    if (score > 0) {
                        if (URankTxt) URankTxt->text = std::to_string(position + 1) + ".";
                        if (UNameTxt) UNameTxt->text = name;
                        if (UScoreTxt) UScoreTxt->text = std::to_string(score);
                    }
                    eng::Debug::LogError("Position: " + std::to_string(position) + ", Name: " + name +
                                         ", Score: " + std::to_string(score));
                });
}

}  // namespace ps
