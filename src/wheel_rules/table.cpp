/*
 * Turns a wheel file's text into a Table, or throws a TableError that says where the text went
 * wrong. ReadTable loads the bytes and hands them to ParseTable, which finds the component's
 * section, then reads each piece through ReadPiece and its typed readers. A place string grows on
 * the way down, so a reader deep inside can name its exact spot. The first error ends the read,
 * and no partly filled table is returned.
 */
#include "wheel_rules/table.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace wheel {
namespace {

using nlohmann::json;

constexpr const char* kComponent = "FortuneWheel.GameController";

[[noreturn]] void Fail(const std::string& name, const std::string& place, const std::string& what) {
    throw TableError(name + ": " + place + ": " + what);
}

// The bounds must fit an int, since the result is narrowed to one, and `max` must not be negative,
// since it is also compared as unsigned.
int ReadInt(const json& j, const std::string& name, const std::string& place, long long min, long long max) {
    if (!j.is_number_integer()) Fail(name, place, "expected an integer");
    const std::string range = "out of range " + std::to_string(min) + ".." + std::to_string(max);
    // Read as signed, a number past the signed range would wrap into it.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(max))
        Fail(name, place, range);
    long long v = j.get<long long>();
    if (v < min || v > max) Fail(name, place, range);
    return static_cast<int>(v);
}

Category ReadCategory(const json& j, const std::string& name, const std::string& place) {
    // An index counts in kCategoryNames order, 0 to 8, so 4 is Gem1. The enum and the name array
    // must keep the same order for this cast and the one below.
    if (j.is_number_integer()) return Category(ReadInt(j, name, place, 0, int(kCategoryNames.size()) - 1));
    if (!j.is_string()) Fail(name, place, "expected a category name or an index");
    const std::string text = j.get<std::string>();
    for (std::size_t i = 0; i < kCategoryNames.size(); ++i)
        if (text == kCategoryNames[i]) return Category(i);
    Fail(name, place, "unknown category '" + text + "'");
}

// A missing member keeps Piece's default, but one present as null is an error, because the readers
// accept only their own types.
Piece ReadPiece(const json& p, const std::string& name, const std::string& place) {
    if (!p.is_object()) Fail(name, place, "expected an object");
    Piece piece;
    if (p.contains("rewardCategory"))
        piece.category = ReadCategory(p["rewardCategory"], name, place + "/rewardCategory");
    if (p.contains("rewardAmount"))
        piece.amount = ReadInt(p["rewardAmount"], name, place + "/rewardAmount", INT32_MIN, INT32_MAX);
    // Not limited to 0..99: a chance of 99 or more matches any draw that reaches it, and a
    // negative one matches none.
    if (p.contains("rewardChance"))
        piece.chance = ReadInt(p["rewardChance"], name, place + "/rewardChance", INT32_MIN, INT32_MAX);
    return piece;
}

}  // namespace

const char* CategoryName(Category category) {
    return kCategoryNames.at(std::size_t(category));
}

Table ReadTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TableError(path + ": cannot read the wheel table");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseTable(text, path);
}

Table ParseTable(const std::string& text, const std::string& name) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
        // JSON errors are rethrown as TableError, so callers have one type to catch for bad
        // content.
        throw TableError(name + ": " + e.what());
    }
    const std::string base = std::string("/") + kComponent;
    if (!root.is_object() || !root.contains(kComponent) || !root[kComponent].is_object())
        Fail(name, base, "missing (the wheel's fields are under \"" + std::string(kComponent) + "\")");
    const json& section = root[kComponent];
    Table table;
    // `section` is const, and operator[] on a const json must not be given a missing key, so
    // contains() is asked first here and below.
    if (section.contains("controlResultReward")) {
        if (!section["controlResultReward"].is_boolean())
            Fail(name, base + "/controlResultReward", "expected true or false");
        table.controlled = section["controlResultReward"].get<bool>();
    }
    const std::string listPlace = base + "/PiecesOfWheel";
    if (!section.contains("PiecesOfWheel") || !section["PiecesOfWheel"].is_array())
        Fail(name, listPlace, "expected a list of pieces");
    const json& list = section["PiecesOfWheel"];
    if (list.size() != kPieceCount)
        Fail(name, listPlace,
             "the wheel has " + std::to_string(kPieceCount) + " pieces, not " + std::to_string(list.size()));
    // The index goes into the place, so a bad amount in the fourth piece is reported at
    // "/FortuneWheel.GameController/PiecesOfWheel/3/rewardAmount".
    for (std::size_t i = 0; i < list.size(); ++i)
        table.pieces.push_back(ReadPiece(list[i], name, listPlace + "/" + std::to_string(i)));
    return table;
}

}  // namespace wheel
