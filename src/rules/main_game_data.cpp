/*
 * Finds a field's stored key by comparing member pointers along the field table; no match gives an
 * empty view.
 */
#include "rules/main_game_data.h"

namespace ps {

std::string_view MainGameData::KeyOf(int MainGameData::*member) {
    std::string_view key;
    std::apply([&](const auto&... f) { ((f.member == member ? (void)(key = f.name) : (void)0), ...); },
               fields);
    return key;
}

}  // namespace ps
