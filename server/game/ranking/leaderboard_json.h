// A leaderboard reply's body, written straight into one string: the most asked reply of the server, where
// building a JSON tree first cost more than the rank query. The same bytes as nlohmann's dump (members in
// name order, strings escaped as it does for valid UTF-8).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/game/ranking/rank_index.h"

namespace server {

// {"entries":[{"DisplayName","PlayerId","Position","StatValue"}...],"statistic":...,"success":true}
std::string LeaderboardJson(const std::vector<RankedEntry>& entries, std::string_view statistic,
                            const std::function<std::string_view(long long account)>& nameOf);

// Appends `text` as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace server
