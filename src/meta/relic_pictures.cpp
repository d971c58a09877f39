/*
 * Builds and caches relic sprites in the shared library, and decides from the record's two
 * progress counters which relics are complete.
 */
#include "meta/relic_pictures.h"

#include <algorithm>
#include <string>

namespace ps {

namespace {
eng::Json Rgba(eng::Color c) {
    return eng::Json::array({c.r, c.g, c.b, c.a});
}
}  // namespace

eng::Sprite RelicSprite(const DataBase& relic, int number) {
    std::string name = "Relic" + std::to_string(number);
    eng::SpriteLibrary& library = eng::SpriteLibrary::Shared();
    // The name is the cache key, so the first description seen for a number stays in use.
    if (library.Find(name) == nullptr) {
        std::vector<std::string> mask = relic.relicSprite.cells;
        for (std::string& row : mask)
            std::replace(row.begin(), row.end(), 'o', 'X');
        // A relic without cells still gets a picture, a single block.
        if (mask.empty()) mask = {"X"};
        eng::Json layer = {{"shape", "pentomino"}, {"mask", mask},
                           {"cell", 32},           {"gap", 3},
                           {"radius", 6},          {"color", Rgba(relic.relicSprite.body)},
                           {"outline", 3},         {"outlineColor", Rgba(relic.relicSprite.accent)}};
        library.Define(eng::Json{{"name", name}, {"pixelsPerUnit", 64}, {"layers", {layer}}}, "relic table");
    }
    return library.Get(name);
}

bool RelicUnlocked(const MainGameData& record, int number, int firstDailyRelic) {
    if (number < 1) return false;
    // With a first daily relic of 20 and currentActiveRelic 6, relic 5 is complete and 6 is not.
    if (number < firstDailyRelic) return number < record.currentActiveRelic;
    return number < record.dailyChallenge_CurrentActiveRelic;
}

}  // namespace ps
