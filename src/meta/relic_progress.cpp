/*
 * Shows the progress of the relic numbered currentActiveRelic from the stored record. Show either
 * fills in the picture, line and bar or switches to the finished state, and it only reads the
 * record. Each of the three controls is optional.
 */
#include "meta/relic_progress.h"

#include <algorithm>

#include "meta/relic_pictures.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

std::string RelicProgress::ProgressLine(int relicNumber, int pieces, int piecesNeeded) {
    return "Relic " + std::to_string(relicNumber) + ": " + std::to_string(pieces) + " / " +
           std::to_string(piecesNeeded) + " pieces";
}

void RelicProgress::Show() {
    const MainGameData* record = StoredProgress(world());
    if (record == nullptr) return;
    const int number = record->currentActiveRelic;
    const DataBase* relic = RelicNumbered(world(), number);
    // The main path stops below the daily relics: past its last relic there is nothing left to build.
    if (relic == nullptr || number >= RelicLevelDatabase::DailyChallengeStartingRelicNum(world())) {
        if (progressText) progressText->text = "Every relic is complete";
        if (progressFill) progressFill->fillAmount = 1;
        if (relicImage) relicImage->gameObject()->SetActive(false);
        return;
    }
    // At least 1, so the division for the bar cannot be by zero. With 5 levels and a progress of 2
    // the line ends in "2 / 5 pieces" and the bar stands at 0.4; a progress of 7 is held to 5.
    const int needed = std::max(1, relic->NumberOfLevels);
    const int pieces = std::clamp(record->currentRelicProgress, 0, needed);
    if (progressText) progressText->text = ProgressLine(number, pieces, needed);
    if (progressFill) progressFill->fillAmount = float(pieces) / float(needed);
    if (relicImage) {
        // The finished state hides this object, so it must be switched on again here.
        relicImage->gameObject()->SetActive(true);
        relicImage->sprite = RelicSprite(*relic, number);
    }
}

}  // namespace ps
