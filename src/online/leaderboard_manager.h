// The leaderboard panel: the top ten of "PlayerScore" with rank, name and score, the leader's name, and the
// player's own row (hidden at score 0). Rows the server does not return keep their text. A busy server
// (429, or the leaderboard away for a moment: 503) is asked again after its Retry-After, with back-off.
#pragma once

#include <vector>

#include "online/backend_client.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

#include "platform/ui/graphics.h"

namespace ps {

class LeaderboardManager : public eng::Component {
  public:
    // The world's latest copy, or null.
    static LeaderboardManager* instance(const eng::World& w) { return w.SlotValue<LeaderboardManager>(); }

    eng::Ref<eng::ui::Text> WinnerTxt;
    std::vector<eng::Ref<eng::ui::Text>> RankTxt, NameTxt, ScoreTxt;
    eng::Ref<eng::ui::Text> URankTxt, UNameTxt, UScoreTxt;
    static constexpr auto fields = std::tuple{eng::Field{"WinnerTxt", &LeaderboardManager::WinnerTxt},
                                              eng::Field{"RankTxt", &LeaderboardManager::RankTxt},
                                              eng::Field{"NameTxt", &LeaderboardManager::NameTxt},
                                              eng::Field{"ScoreTxt", &LeaderboardManager::ScoreTxt},
                                              eng::Field{"URankTxt", &LeaderboardManager::URankTxt},
                                              eng::Field{"UNameTxt", &LeaderboardManager::UNameTxt},
                                              eng::Field{"UScoreTxt", &LeaderboardManager::UScoreTxt}};

    void GetTopPlayers();
    void GetPlayerLeaderboardData();
    static constexpr auto operations =
        std::tuple{eng::Operation{"GetTopPlayers", &LeaderboardManager::GetTopPlayers},
                   eng::Operation{"GetPlayerLeaderboardData", &LeaderboardManager::GetPlayerLeaderboardData}};

    void Awake() override;
    void OnDestroy() override;

  private:
    // True when the reply was a busy server's: the list is asked for again later.
    bool AgainLater(const BackendReply& reply);
    float retryStep_ = 1;
};

}  // namespace ps
