#include "daily/connection_establishment.h"

#include "daily/box_prizes.h"
#include "daily/daily_level.h"
#include "daily/daily_services.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/level_tables.h"

namespace ps {

namespace {

void SetShown(const eng::Ref<eng::GameObject>& object, bool shown) {
    // An unset reference is skipped, so a scene may leave out parts of the panel.
    if (object) object->SetActive(shown);
}

void SetInteractable(const eng::Ref<eng::ui::Button>& button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

void ConnectionEstablishment::Start() {
    DailyServices::Of(world()).isNewDay = false;
    previousRewardIconGO = {};
    previousButtonGO = {};
    previousSprite = {};
    // Whether today's gift was taken is known only once the day is: until the reply the gift stays shut.
    SetInteractable(dailyRewardButton, false);
    eng::Debug::Log("connecting to php");
    eng::Ref<ConnectionEstablishment> self = this;
    DailyServices::Of(world()).days->Request([self](std::optional<std::string> reply) {
        if (self) self->OnReply(reply);
    });
}

void ConnectionEstablishment::OnReply(const std::optional<std::string>& reply) {
    std::optional<DayReply> parsed = reply ? ParseTimeReply(*reply) : std::nullopt;
    if (!parsed) {
        // A reply that is not a time counts as none: nothing is written from it.
        eng::Debug::Log(reply ? "Error malformed time reply" : "Error INTERNET ISSUE");
        SetShown(heartPanel, false);
        if (dailyRewardButton) dailyRewardButton->gameObject()->SetActive(false);
        if (dailyChallengeButton) dailyChallengeButton->gameObject()->SetActive(false);
        return;
    }
    eng::Debug::Log("got the php information");
    _timeData = *reply;
    _currentDate = parsed->date;
    _currentTime = parsed->time;
    eng::Debug::Log("The date is : " + _currentDate);
    eng::Debug::Log("The time is : " + _currentTime);
    SetShown(heartPanel, true);
    if (OnLevelArea(world())) {
        if (dailyRewardButton) dailyRewardButton->gameObject()->SetActive(true);
        if (dailyChallengeButton) dailyChallengeButton->gameObject()->SetActive(true);
    }
    // The day check shuts it again when today's gift is already taken.
    SetInteractable(dailyRewardButton, true);
    GetDate();
    GameData* game = GameData::gameInstance(world());
    giftArmed_ = game != nullptr && game->mainGameDB.isRewardCollected == 0;
}

int ConnectionEstablishment::GetCurrentDateNow() const {
    // The parser wants a date and a time, so midnight is appended to the date alone. A date that
    // does not parse gives 0, the same value GetDate reads as no stored day.
    auto parsed = ParseTimeReply(_currentDate + "/00:00:00");
    return parsed ? parsed->dayNumber : 0;
}

void ConnectionEstablishment::GetDate() {
    GameData* game = GameData::gameInstance(world());
    if (game == nullptr) {
        eng::Debug::LogError("ConnectionEstablishment: there is no GameData in the scene");
        return;
    }
    MainGameData& record = game->mainGameDB;
    const int today = GetCurrentDateNow();
    const int stored = eng::PlayerPrefs::GetInt(kDailyDateKey, 0);
    if (stored == 0) {
        eng::PlayerPrefs::SetInt(kDailyDateKey, today);
        if (record.isRewardCollected > 0) SetInteractable(dailyRewardButton, false);
        BindChallengeButton();  // the first run plays today's challenge too
        return;
    }
    eng::Debug::Log("_old == " + std::to_string(stored));
    eng::Debug::Log("_new == " + std::to_string(today));
    if (stored < today) {
        // However many days have passed, the challenge moves on by one.
        DailyServices& services = DailyServices::Of(world());
        services.isNewDay = true;
        if (services.newDayFound) services.newDayFound();
        eng::PlayerPrefs::SetInt(kDailyDateKey, today);
        eng::Debug::Log("Day has passed daily rewardddddddddd");
        if (record.isRewardCollected > 0) {
            record.isRewardCollected = 0;
            SetInteractable(dailyRewardButton, true);
        }
        eng::PlayerPrefs::SetInt(GameData::kDailyReachedLevelKey, DailyChallengeLevel() + 1);
        record.isDailyChallengeCompleted = 0;
        BindChallengeButton();
        record.dailyChallenge_CurrentLevel += 4;
        game->SaveData();
    } else if (stored > today) {
        // The server's clock went back: nothing is re-armed or advanced; a taken gift stays taken.
        eng::Debug::Log("error with date");
        if (record.isRewardCollected > 0) SetInteractable(dailyRewardButton, false);
        BindChallengeButton();
    } else {
        eng::Debug::Log("Same Day - configuring now");
        if (record.isRewardCollected > 0) SetInteractable(dailyRewardButton, false);
        BindChallengeButton();
    }
}

void ConnectionEstablishment::BindChallengeButton() {
    // AddListener adds to what is there, so a second binding would open the level twice on one
    // press.
    if (!dailyChallengeButton || *challengeBound_) return;
    *challengeBound_ = true;
    // The opener holds the world and not this component, so it does not depend on the component
    // still being there.
    eng::World* w = &world();
    // The level is read when the button is pressed, so a later day check's advance counts. The button's
    // own calls from content (its sound, the menu's daily flag) stay.
    dailyChallengeButton->onClick.AddListener(
        [w] { DailyServices::Of(*w).OpenLevel(*w, DailyChallengeLevel()); });
}

void ConnectionEstablishment::RewardButtonClicked() {
    secondGiftUsed = false;
    firstPickPaid_ = false;
    if (dailyRewardButton)
        if (auto* animator = dailyRewardButton->GetComponent<eng::Animator>())
            animator->SetTrigger("OnClick");
}

void ConnectionEstablishment::RandomReward() {
    // Kept as long as rewardButtons so that both share an index; a box without a button still gets
    // a number.
    dealt_.assign(rewardButtons.size(), -1);
    picked_ = false;
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) {
        // Drawn separately for each box, so two boxes may hide the same prize.
        const int prize = eng::Random::Range(0, kBoxPrizeCount);
        dealt_[i] = prize;
        if (!rewardButtons[i]) continue;
        auto* button = rewardButtons[i]->GetComponent<eng::ui::Button>();
        if (button == nullptr) continue;
        eng::Ref<ConnectionEstablishment> self = this;
        // Replacing matters here: a listener left from an earlier deal would still pay that deal's
        // prize. Index and prize are captured by value, so the tap does not read dealt_ again.
        button->onClick.Replace([self, i, prize] {
            if (self) self->CollectReward(i, prize);
        });
    }
}

void ConnectionEstablishment::RemoveRandomReward() {
    for (const auto& box : rewardButtons)
        if (box)
            if (auto* button = box->GetComponent<eng::ui::Button>()) button->onClick.Clear();
}

void ConnectionEstablishment::CollectReward(std::size_t box, int prize) {
    // A deal pays one prize, however many boxes are tapped before the panel moves on.
    GameData* game = GameData::gameInstance(world());
    if (picked_ || game == nullptr || box >= rewardButtons.size() || !rewardButtons[box]) return;
    // The stored flag as the day check found it decides, not the button: a panel opened before the day
    // is known (or a deal bound by content) must not pay a gift taken today. Opening the panel marks the
    // gift taken at once, so the flag is read at the day check. The second pick pays only after this
    // opening's first.
    const bool mayPay = secondGiftUsed ? firstPickPaid_ : giftArmed_;
    if (!mayPay) {
        eng::Debug::Log("ConnectionEstablishment: today's gift is already taken");
        return;
    }
    picked_ = true;
    if (!secondGiftUsed) {
        firstPickPaid_ = true;
        giftArmed_ = false;
    }
    RemoveRandomReward();
    eng::GameObject* boxObject = rewardButtons[box].get();
    previousButtonGO = boxObject;
    if (auto* image = boxObject->GetComponent<eng::ui::Image>()) {
        previousSprite = image->sprite;
        image->sprite = openedBoxImage;
    }
    if (rewardImageGO && parentGO) {
        eng::GameObject* badge = world().Instantiate(*rewardImageGO, &parentGO->transform());
        if (badge != nullptr) {
            badge->transform().SetPosition(boxObject->transform().position());
            badge->transform().SetLocalScale({1, 1, 1});
            if (badge->transform().childCount() > 2 && prize < int(rewardIcons.size()))
                if (auto* icon = badge->transform().GetChild(2)->gameObject()->GetComponent<eng::ui::Image>())
                    icon->sprite = rewardIcons[std::size_t(prize)];
            previousRewardIconGO = badge;
        }
    }
    MainGameData& record = game->mainGameDB;
    GrantBoxPrize(record, prize);
    record.isRewardCollected = 1;
    SetInteractable(dailyRewardButton, false);
    // The prize and the flag go into the same frame's commit.
    game->SaveData();
}

void ConnectionEstablishment::ClaimTheReward() {
    // DisableRewardPanel closes the panel only while this is raised.
    DailyServices::Of(world()).doneCollectingReward = true;
    // After the first deal the player is offered the ad; after the second, only the way back.
    SetShown(secondGiftUsed ? claim_BackButton : secondGiftButton, true);
}

void ConnectionEstablishment::SecondGiftClicked() {
    // One second deal per opening, and one ad at a time.
    if (secondGiftUsed || adShowing_) return;
    DailyServices& services = DailyServices::Of(world());
    // Raised before Show because the callback pays only if it finds the flag still up.
    services.isRewardedVideos = true;
    adShowing_ = true;
    eng::Ref<ConnectionEstablishment> self = this;
    eng::World* w = &world();
    services.ads->Show([self, w](AdOutcome outcome) {
        DailyServices& s = DailyServices::Of(*w);
        // Only the ad's reward event pays; a failed or cut-short ad leaves nothing raised to pay later.
        const bool pays = outcome == AdOutcome::Rewarded && s.isRewardedVideos;
        // Lowered before the test of self, so the shared flag does not stay up when this component
        // is gone by the time the ad ends.
        s.isRewardedVideos = false;
        if (!self) return;
        self->adShowing_ = false;
        if (pays) self->ResetReward();
    });
}

void ConnectionEstablishment::ResetReward() {
    // Keeps DisableRewardPanel from closing the panel until the second prize has been claimed.
    DailyServices::Of(world()).doneCollectingReward = false;
    secondGiftUsed = true;
    SetShown(blackPanel, false);
    SetShown(secondGiftButton, false);
    SetShown(claimButton, true);
    SetShown(claimPanel, false);
    // Puts the closed picture back on the box opened in the first deal; without a pick there is
    // nothing to restore.
    if (previousButtonGO)
        if (auto* image = previousButtonGO->GetComponent<eng::ui::Image>()) image->sprite = previousSprite;
    if (previousRewardIconGO) world().Destroy(previousRewardIconGO.get());
    previousRewardIconGO = {};
    RemoveRandomReward();
    // Dealing again also clears picked_, which is what lets the second deal pay.
    RandomReward();
}

void ConnectionEstablishment::DisableRewardPanel() {
    if (DailyServices::Of(world()).doneCollectingReward) RewardBackButton();
}

void ConnectionEstablishment::RewardBackButton() {
    // Brings back the listed objects before hiding the parent, which also hides the prize badges
    // created under it. Unlike DisableRewardPanel, this does not ask whether the prize was
    // claimed.
    for (const auto& object : goToEnable)
        SetShown(object, true);
    SetShown(parentGO, false);
}

}  // namespace ps
