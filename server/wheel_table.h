// The server's own copy of the lucky wheel's table, read from the game's content file
// (content/Daily/LuckyWheel.json), and the draw over it. The draw follows the game's wheel rules: uniform
// over the pieces, or, with "controlResultReward", the first piece in wheel order whose rewardChance is at
// least a draw of 0..99 (the previous piece when none is).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The game's prize categories, in the game's order.
enum class WheelCategory { None, Gold, Life, Energy, Gem1, Gem2, Gem3, Gem4, Money };
const char* WheelCategoryName(WheelCategory category);

struct WheelPiece {
    WheelCategory category = WheelCategory::None;
    long long amount = 0;  // 0 or less: no prize
    int chance = 0;        // rewardChance
};

struct WheelTable {
    std::vector<WheelPiece> pieces;
    bool controlled = false;  // controlResultReward
    bool IsPoints(int piece) const { return pieces.at(std::size_t(piece)).category == WheelCategory::Money; }
};

// A table file that cannot be used; the message names the file and the place in it.
class WheelTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kWheelPieceCount = 8;

WheelTable ReadWheelTable(const std::string& path);
// `name` is the file's name in messages.
WheelTable ParseWheelTable(const std::string& text, const std::string& name);

// The controlled pick of one draw of 0..99; points pieces are passed over unless `points` is set.
int ControlledPick(const WheelTable& table, int draw, int previous, bool points);

// Uniform in [0, n).
using WheelRandom = std::function<int(int n)>;

// One spin's piece. Without `points`, the draw never lands on a points piece (past the daily cap).
// `previous` is the account's last piece (0 before any).
int DrawPiece(const WheelTable& table, const WheelRandom& random, int previous, bool points);

}  // namespace server
