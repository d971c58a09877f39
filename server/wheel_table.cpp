/*
 * Loads the wheel's table from JSON and picks a piece from it. Parsing is strict about types,
 * ranges and the number of pieces, and reports failures as WheelTableError with the place in the
 * file, while absent optional fields keep their defaults. The draw holds no state of its own: the
 * random source, the previous piece and whether points are allowed all come from the caller. A
 * piece is known by its index in the list, so the order in the file matters both to the controlled
 * draw and to the stored spins.
 */
#include "server/wheel_table.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace server {
namespace {

using nlohmann::json;

// Indexed by the value of WheelCategory, so the order must match the enum. The names are also
// stored with each spin, and the SQL that counts points spins compares against 'Money'.
constexpr std::array<const char*, 9> kCategoryNames{"None", "Gold", "Life", "Energy", "Gem1",
                                                    "Gem2", "Gem3", "Gem4", "Money"};
constexpr const char* kComponent = "FortuneWheel.GameController";

[[noreturn]] void Fail(const std::string& name, const std::string& place, const std::string& what) {
    throw WheelTableError(name + ": " + place + ": " + what);
}

// The range is checked on the 64-bit value before narrowing, so 3000000000 is refused instead of
// wrapping to a negative int.
int ReadInt(const json& j, const std::string& name, const std::string& place, long long min, long long max) {
    if (!j.is_number_integer()) Fail(name, place, "expected an integer");
    long long v = j.get<long long>();
    if (v < min || v > max)
        Fail(name, place, "out of range " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(v);
}

// Accepts an index or an exact, case-sensitive name: 8 and "Money" give the same category.
WheelCategory ReadCategory(const json& j, const std::string& name, const std::string& place) {
    if (j.is_number_integer())
        return WheelCategory(ReadInt(j, name, place, 0, int(kCategoryNames.size()) - 1));
    if (!j.is_string()) Fail(name, place, "expected a category name or an index");
    const std::string text = j.get<std::string>();
    for (std::size_t i = 0; i < kCategoryNames.size(); ++i)
        if (text == kCategoryNames[i]) return WheelCategory(i);
    Fail(name, place, "unknown category '" + text + "'");
}

}  // namespace

const char* WheelCategoryName(WheelCategory category) {
    return kCategoryNames.at(std::size_t(category));
}

WheelTable ReadWheelTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw WheelTableError(path + ": cannot read the wheel table");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWheelTable(text, path);
}

WheelTable ParseWheelTable(const std::string& text, const std::string& name) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // Rethrown as the table's own error type, so callers handle syntax and content errors
        // alike.
        throw WheelTableError(name + ": " + e.what());
    }
    const std::string base = std::string("/") + kComponent;
    // The contains test must come before the subscript, which would insert a null member into a
    // non-const object.
    if (!root.is_object() || !root.contains(kComponent) || !root[kComponent].is_object())
        Fail(name, base, "missing (the wheel's fields are under \"" + std::string(kComponent) + "\")");
    const json& wheel = root[kComponent];
    WheelTable table;
    if (wheel.contains("controlResultReward")) {
        if (!wheel["controlResultReward"].is_boolean())
            Fail(name, base + "/controlResultReward", "expected true or false");
        table.controlled = wheel["controlResultReward"].get<bool>();
    }
    const std::string listPlace = base + "/PiecesOfWheel";
    if (!wheel.contains("PiecesOfWheel") || !wheel["PiecesOfWheel"].is_array())
        Fail(name, listPlace, "expected a list of pieces");
    const json& list = wheel["PiecesOfWheel"];
    // A fixed count guarantees that a uniform draw has a non-empty range.
    if (list.size() != kWheelPieceCount)
        Fail(name, listPlace,
             "the wheel has " + std::to_string(kWheelPieceCount) + " pieces, not " +
                 std::to_string(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = listPlace + "/" + std::to_string(i);
        const json& p = list[i];
        if (!p.is_object()) Fail(name, place, "expected an object");
        WheelPiece piece;
        // A missing field keeps its default. A piece without rewardChance has chance 0, so a
        // controlled draw picks it only on a draw of 0.
        if (p.contains("rewardCategory"))
            piece.category = ReadCategory(p["rewardCategory"], name, place + "/rewardCategory");
        if (p.contains("rewardAmount"))
            piece.amount = ReadInt(p["rewardAmount"], name, place + "/rewardAmount", INT32_MIN, INT32_MAX);
        if (p.contains("rewardChance"))
            piece.chance = ReadInt(p["rewardChance"], name, place + "/rewardChance", INT32_MIN, INT32_MAX);
        table.pieces.push_back(piece);
    }
    return table;
}

// Chances are thresholds, not weights: with 10, 50 and 100 in that order, a draw of 5 gives piece
// 0, 30 gives piece 1 and 70 gives piece 2. A piece whose chance is no higher than that of an
// earlier eligible piece is never reached.
int ControlledPick(const WheelTable& table, int draw, int previous, bool points) {
    for (std::size_t i = 0; i < table.pieces.size(); ++i)
        if (table.pieces[i].chance >= draw && (points || !table.IsPoints(int(i)))) return int(i);
    return previous;
}

int DrawPiece(const WheelTable& table, const WheelRandom& random, int previous, bool points) {
    const int count = int(table.pieces.size());
    if (points) return table.controlled ? ControlledPick(table, random(100), previous, true) : random(count);
    // As the game's own draw without the server: the same rules over the pieces that pay no points.
    std::vector<int> allowed;
    for (int i = 0; i < count; ++i)
        if (!table.IsPoints(i)) allowed.push_back(i);
    // Tested before drawing, since the source cannot draw from an empty range.
    if (allowed.empty()) return -1;
    if (table.controlled) {
        const int piece = ControlledPick(table, random(100), previous, false);
        // The fallback to the previous piece may itself be a points piece, so the result is
        // checked again; if it is one, the uniform draw below decides.
        if (!table.IsPoints(piece)) return piece;
    }
    // The draw is a position in the filtered list, not a piece number: with allowed pieces 0, 2
    // and 5, a draw of 1 gives piece 2.
    return allowed[std::size_t(random(int(allowed.size())))];
}

}  // namespace server
