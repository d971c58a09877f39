/*
 * Reads the designed win-rate curve from JSON and works out the target for a level.
 * LoadWinRateCurve accepts stretches only if they follow one another from level 1 without gaps,
 * and Target depends on that when it answers from the first stretch that holds the level.
 */
#include "win_rate_curve.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ps::author {

std::optional<float> WinRateCurve::Target(int level) const {
    for (const CurveStretch& s : stretches) {
        if (level < s.from || level > s.to) continue;
        // A stretch of one level would divide by zero, so it simply takes start.
        float along = s.to > s.from ? float(level - s.from) / float(s.to - s.from) : 0.f;
        float target = s.start + (s.end - s.start) * along;
        // Take levels 1 to 11 running from 0.9 to 0.7, with every 5, harder 0.1 and easier 0.05.
        // Level 5 lies at 0.82 on the line and drops to 0.72; level 6 lies at 0.80 and rises to
        // 0.85.
        int index = level - s.from + 1;  // 1 for the stretch's first level
        if (s.every > 0 && index % s.every == 0) target -= s.harder;
        // Without index > 1 the first level would count as easier, as 0 % every is 0. The count
        // restarts with each stretch.
        if (s.every > 0 && index > 1 && (index - 1) % s.every == 0) target += s.easier;
        return std::clamp(target, 0.f, 1.f);
    }
    return std::nullopt;
}

WinRateCurve LoadWinRateCurve(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions off, broken JSON comes back as a discarded value, so it is reported through
    // fail like the other problems.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    auto fail = [&](const std::string& where, const std::string& what) {
        throw std::runtime_error(file.string() + ": " + where + ": " + what);
    };
    if (j.is_discarded() || !j.is_object()) fail("/", "not a JSON object");
    WinRateCurve curve;
    if (j.contains("format") && j["format"] != 1) fail("/format", "format 1 is the one this tool reads");
    if (!j.contains("profile") || !j["profile"].is_string()) fail("/profile", "a profile name is needed");
    curve.profile = j["profile"].get<std::string>();
    if (!j.contains("stretches") || !j["stretches"].is_array() || j["stretches"].empty())
        fail("/stretches", "a list of stretches is needed");
    int next = 1;
    for (std::size_t i = 0; i < j["stretches"].size(); ++i) {
        const nlohmann::json& e = j["stretches"][i];
        std::string at = "/stretches/" + std::to_string(i);
        // The fallback also sets the type read: 0 gives an int, 0.f a float.
        auto number = [&](const char* key, bool required, auto fallback) {
            if (!e.contains(key)) {
                if (required) fail(at + "/" + key, "missing");
                return fallback;
            }
            if (!e[key].is_number()) fail(at + "/" + key, "not a number");
            return e[key].get<decltype(fallback)>();
        };
        CurveStretch s;
        s.from = number("from", true, 0);
        s.to = number("to", true, 0);
        s.start = number("start", true, 0.f);
        // Without an end the stretch is flat, so start has to be read first.
        s.end = number("end", false, s.start);
        s.every = number("every", false, 0);
        s.harder = number("harder", false, 0.f);
        s.easier = number("easier", false, 0.f);
        // After a stretch of levels 1 to 20 the next one must start at 21.
        if (s.from != next)
            fail(at + "/from", "starts at " + std::to_string(s.from) + ", expected " + std::to_string(next));
        if (s.to < s.from) fail(at + "/to", "ends before it starts");
        for (auto [value, key] : {std::pair{s.start, "start"}, std::pair{s.end, "end"},
                                  std::pair{s.harder, "harder"}, std::pair{s.easier, "easier"}})
            if (value < 0 || value > 1) fail(at + "/" + key, "must lie in 0 to 1");
        if (s.every < 0) fail(at + "/every", "must not be negative");
        if ((s.harder > 0 || s.easier > 0) && s.every == 0) fail(at + "/every", "a sawtooth needs a period");
        curve.stretches.push_back(s);
        next = s.to + 1;
    }
    return curve;
}

}  // namespace ps::author
