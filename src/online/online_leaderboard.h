// The client's side of the leaderboard: a score goes to the server's high-score function, which keeps
// each player's best in "PlayerScore"; the client then reads the statistic back to tell whether it
// holds the score. After login the world's leaderboard panel asks for its top list.
#pragma once

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;

class OnlineLeaderboard {
  public:
    OnlineLeaderboard(eng::Component& owner, const OnlineLogin& login) : owner_(owner), login_(login) {}

    void CheckHighScore(int score);
    void PostScoreToLeaderboard(int score);
    // The world's leaderboard panel, where there is one, fills its rows.
    void ShowTopPlayers();

  private:
    eng::Component& owner_;
    const OnlineLogin& login_;
};

}  // namespace ps
