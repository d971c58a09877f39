/*
 * Sends a finished score to the server and then confirms it by a second request. The path is a
 * chain: CheckHighScore calls the server function, and only an accepted reply starts
 * PostScoreToLeaderboard, which sends no score but reads the statistics. Both stop silently
 * without a session, while ShowTopPlayers just asks the world's panel and looks at no session.
 */
#include "online/online_leaderboard.h"

#include <string>

#include <nlohmann/json.hpp>

#include "online/backend_client.h"
#include "online/leaderboard_manager.h"
#include "online/online_login.h"
#include "online/response_data.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ps {

using nlohmann::json;

void OnlineLeaderboard::ShowTopPlayers() {
    if (LeaderboardManager* board = LeaderboardManager::instance(owner_.world())) board->GetTopPlayers();
}

void OnlineLeaderboard::CheckHighScore(int score) {
    BackendClient* session = login_.session();
    if (!session) return;
    // The key is made anew for each call, so two calls with equal scores are two separate
    // requests.
    session->CallFunction(
        "UpdateHighScore", json{{"amount", score}}, BackendClient::NewIdempotencyKey(),
        [this, owner = eng::Ref<eng::Component>(&owner_), score](const BackendReply& reply) {
            // The reply may come after the component is gone; the guard comes before any use of
            // `this`.
            if (!owner) return;
            auto response = ResponseData::Parse(reply.body);
            if (!reply.ok() || !response || !response->success) return;
            eng::Debug::Log("The game server took the high score " + std::to_string(score));
            PostScoreToLeaderboard(score);
        });
}

// The server writes "PlayerScore" itself inside "UpdateHighScore" and refuses writes from clients, so
// posting is reading the statistic back and checking that it holds the score.
void OnlineLeaderboard::PostScoreToLeaderboard(int score) {
    BackendClient* session = login_.session();
    if (!session) return;
    // The callback holds just the score and touches no member, so it needs no owner guard.
    session->Get("/v1/statistics", [score](const BackendReply& reply) {
        json body = json::parse(reply.body, nullptr, false);
        // -1 stays when the reply fails or has no "PlayerScore" entry, so a score of 0 or more is
        // then reported as failed.
        long long value = -1;
        if (reply.ok() && body.is_object() && body["statistics"].is_array())
            for (const auto& s : body["statistics"])
                if (s.value("StatisticName", "") == "PlayerScore") value = s.value("Value", -1LL);
        // Not an equality test, because the statistic holds the player's best: with 1200 stored, a
        // score of 900 passes and 1300 fails.
        if (value >= score)
            eng::Debug::Log("Score posted to leaderboard: PlayerScore");
        else
            eng::Debug::LogError(
                "Failed to post score to leaderboard: " +
                (reply.report.empty() ? "the statistic holds " + std::to_string(value) : reply.report));
    });
}

}  // namespace ps
