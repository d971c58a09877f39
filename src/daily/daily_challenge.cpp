/*
 * Compares the day source's day with the stored one and, on a later day, re-arms the gift and
 * resets the challenge level in the record. Start's request leads through DeferredCheck to
 * DayCheck, which does the comparing. RewardButtonClicked sets the same isRewardCollected flag
 * that DayCheck clears.
 */
#include "daily/daily_challenge.h"

#include "daily/daily_level.h"
#include "daily/daily_services.h"
#include "daily/time_reply.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"

namespace ps {

void DailyChallenge::Start() {
    eng::Ref<DailyChallenge> self = this;
    DailyServices::Of(world()).days->Request([self](std::optional<std::string> reply) {
        std::optional<DayReply> parsed = reply ? ParseTimeReply(*reply) : std::nullopt;
        if (self && parsed) self->StartCoroutine(self->DeferredCheck(parsed->dayNumber));  // no day, no check
    });
}

eng::Routine DailyChallenge::DeferredCheck(int today) {
    // The gift panel's own day check owns "DailyDate" and counts a new day; this one runs after it.
    co_await eng::WaitForEndOfFrame{};
    DayCheck(today);
}

void DailyChallenge::DayCheck(int today) {
    GameData* game = GameData::gameInstance(world());
    if (game == nullptr) return;
    MainGameData& record = game->mainGameDB;
    // With no date stored yet there is nothing to compare: today is stored and the challenge level
    // stays as it is.
    if (!eng::PlayerPrefs::HasKey(kDailyDateKey)) {
        eng::PlayerPrefs::SetInt(kDailyDateKey, today);
        if (record.isRewardCollected > 0 && dailyRewardButton) dailyRewardButton->interactable = false;
        return;
    }
    const int stored = eng::PlayerPrefs::GetInt(kDailyDateKey, 0);
    // When ConnectionEstablishment::GetDate has already stored today, the two numbers match and
    // this branch is skipped; otherwise it sets the level back to 1.
    if (stored < today) {
        eng::Debug::Log("Day has passed");
        if (record.isRewardCollected > 0) {
            record.isRewardCollected = 0;
            if (dailyRewardButton) dailyRewardButton->interactable = true;
        }
        record.dailyChallenge_CurrentLevel = 1;
        game->SaveData();
    } else if (stored > today) {
        eng::Debug::Log("error with date");
    } else {
        eng::Debug::Log("Same Day - configuring now");
        if (record.isRewardCollected > 0 && dailyRewardButton) dailyRewardButton->interactable = false;
    }
}

void DailyChallenge::RewardButtonClicked() {
    if (rewardPanel) rewardPanel->SetActive(true);
    eng::Debug::Log("==> Claim Button Clicked");
    if (GameData* game = GameData::gameInstance(world())) {
        // Marked on opening, before a box is picked, which is why CollectReward goes by the
        // giftArmed_ value taken at the day check.
        game->mainGameDB.isRewardCollected = 1;
        game->SaveData();
    }
    if (dailyRewardButton) dailyRewardButton->interactable = false;
}

}  // namespace ps
