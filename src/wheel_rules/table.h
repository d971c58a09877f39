// The lucky wheel's rules, shared by the game and its server so that the piece the server draws is the
// piece the wheel shows: the prize categories, the table of pieces as content/Daily/LuckyWheel.json holds
// it, and (draw.h) the draw over it. Plain C++ and nlohmann-json only: the server links none of the game.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace wheel {

// The prize categories, in the table's order; a table names them as written in kCategoryNames.
enum class Category { None, Gold, Life, Energy, Gem1, Gem2, Gem3, Gem4, Money };
inline constexpr std::array<const char*, 9> kCategoryNames{"None", "Gold", "Life", "Energy", "Gem1",
                                                           "Gem2", "Gem3", "Gem4", "Money"};
const char* CategoryName(Category category);

inline constexpr int kPieceCount = 8;

struct Piece {
    Category category = Category::None;
    long long amount = 0;  // coins or points; 0 or less is no prize
    int chance = 0;        // rewardChance: the threshold against a draw of 0..99 in the controlled draw
};

struct Table {
    std::vector<Piece> pieces;
    bool controlled = false;  // controlResultReward: draws by rewardChance rather than uniformly
    bool IsPoints(int piece) const { return pieces.at(std::size_t(piece)).category == Category::Money; }
};

// A table file that cannot be used; the message names the file and the place in it.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The rules part of a wheel table file: the "FortuneWheel.GameController" section's "PiecesOfWheel"
// (exactly kPieceCount pieces of rewardCategory, rewardAmount, rewardChance) and "controlResultReward".
// Other members (colours, icons, angles) are the game's to show and are not read here.
Table ReadTable(const std::string& path);
// `name` is the file's name in messages.
Table ParseTable(const std::string& text, const std::string& name);

}  // namespace wheel
