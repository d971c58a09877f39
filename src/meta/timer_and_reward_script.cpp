/*
 * Runs the upgrade timer from a stored start time instead of counting frames, so time keeps
 * passing while the object is inactive. TimerInitialize stores the start, Update shows what is
 * left and calls FinishCycle once nothing is left, and CollectRelicReward pays what that cycle
 * owes. A nonzero currentRelicUpgrading marks a running cycle. Each relic's reward key moves from
 * 0 (not yet owed) to 1 (owed) to 2 (paid), which keeps a reward from being paid twice.
 */
#include "meta/timer_and_reward_script.h"

#include "meta/on_container_drop.h"
#include "meta/timed_start.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"

namespace ps {

using eng::PlayerPrefs;

namespace {
std::string Numbered(std::string_view key, int n) {
    return std::string(key) + std::to_string(n);
}
}  // namespace

void TimerAndRewardScript::OnEnable() {
    MainGameData* record = StoredProgress(world());
    // A reward that was owed but not collected survives in PlayerPrefs, so its panel opens again
    // here.
    int owed = PlayerPrefs::GetInt(kCurrentUpgradedRelicKey, 0);
    if (owed > 0 && PlayerPrefs::GetInt(Numbered(kRelicRewardCollectedKey, owed), 0) == 1 && rewardPanel)
        rewardPanel->SetActive(true);
    if (record == nullptr || record->currentRelicUpgrading == 0) {
        SetText("Ready!");
        if (barGraphAnim) barGraphAnim->SetBool("isRelicStarted", false);
        SetFill(1);
    }
    container = world().FindObjectOfType<OnContainerDrop>(true);
    lastCheckedStringTime = PlayerPrefs::GetString(kTimeNowKey);
    TimeManager::Refresh(world());
    if (auto now = TimeManager::Now(world())) timer = float(SecondsOfDay(*now));
    ShowBoosters();
}

// Stores the start only. It does not set currentRelicUpgrading, and Update stays idle while that
// is 0.
void TimerAndRewardScript::TimerInitialize() {
    TimeManager::Refresh(world());
    if (timerText) timerText->gameObject()->SetActive(true);
    std::optional<UtcTime> now = TimeManager::Now(world());
    if (!now) return;  // the slot refuses drops before the clock has a time
    TimedStart::Write(kTimeNowKey, *now);
    lastCheckedStringTime = TimeOfDayText(*now);
    timer = float(SecondsOfDay(*now));
    // A new cycle may be boosted again.
    PlayerPrefs::SetInt(kTimeBoosterUsageCountKey, 0);
}

std::optional<long long> TimerAndRewardScript::Remaining() const {
    std::optional<UtcTime> now = TimeManager::Now(world());
    if (!now) return std::nullopt;
    std::optional<UtcTime> start = TimedStart::Read(kTimeNowKey, *now);
    if (!start) return std::nullopt;
    // A 4-hour cycle is 14400 seconds; started at 10:00 and read at 11:30, it has 14400 - 5400 =
    // 9000 left. The result goes below zero once the cycle is overdue.
    return cycleSeconds() - (*now - *start).count();
}

// Without a clock time or a stored start the answer is false, so nothing finishes on missing data.
// The call also updates timer and, when ready, the text. It compares with lastLogged_ but leaves
// setting it to Update, whose own log line makes the same comparison later in the frame.
bool TimerAndRewardScript::IsRewardReady() {
    NetworkTime& room = NetworkTime::Of(world());
    if (auto now = TimeManager::Now(world())) timer = float(SecondsOfDay(*now));
    std::optional<long long> left = Remaining();
    // The developer log hears of each second once, not of every frame.
    if (left && *left != *lastLogged_) eng::Debug::Log("Seconds left : " + std::to_string(*left));
    // The cycle's start carries its date, so a cycle over midnight is counted whole: a new day finishes
    // nothing early (it would be a free cycle every day).
    room.isNewDay = false;
    // At or below zero, because the end may pass while no frame is running.
    if (left && *left <= 0) {
        SetText("Ready!");
        return true;
    }
    return false;
}

void TimerAndRewardScript::Update() {
    MainGameData* record = StoredProgress(world());
    if (record == nullptr || record->currentRelicUpgrading == 0) return;
    if (!*announced_) eng::Debug::Log("Timer On");
    *announced_ = true;
    if (IsRewardReady()) {
        FinishCycle(record->currentRelicUpgrading);
        return;
    }
    std::optional<long long> left = Remaining();
    if (!left) return;
    SetText(HoursMinutesText(*left));
    // The bar shows the part that has elapsed: with 9000 of 14400 seconds left it is 5400 / 14400
    // = 0.375. The test keeps a cycle of zero length from dividing by zero.
    float fill = cycleSeconds() > 0 ? float(cycleSeconds() - *left) / float(cycleSeconds()) : 1.f;
    SetFill(fill);
    if (*left != *lastLogged_) eng::Debug::Log("timer fillamount = " + std::to_string(fill));
    *lastLogged_ = left;
}

// Books the end of a cycle for relic n, which Update passes in while a record exists. A number
// outside the relic table earns no cycle or reward, yet the slot is still freed and the timer
// stopped, so the same cycle cannot finish again on the next frame.
void TimerAndRewardScript::FinishCycle(int n) {
    MainGameData& record = *StoredProgress(world());
    DataBase* relic = RelicNumbered(world(), n);
    if (relic != nullptr) {
        std::string key = Numbered(RelicLevelDatabase::kRelicUsedsKey, n);
        int cycles = PlayerPrefs::GetInt(key, 0);
        // The chain moves at most one step per call and stops at the relic's own limit: a
        // SuperRare with 2 cycles goes to 3, while a Rare with 2 or a Common with 1 stays there.
        if (cycles <= 0)
            cycles = 1;
        else if (cycles == 1 && relic->relicType != RelicType::Common)
            cycles = 2;
        else if (cycles == 2 && relic->relicType == RelicType::SuperRare)
            cycles = 3;
        PlayerPrefs::SetInt(key, cycles);
        if (cycles == UpgradeCycles(relic->relicType)) relic->isUsed = true;
    } else {
        eng::Debug::LogError("TimerAndRewardScript: relic " + std::to_string(n) +
                             " is not in the relic table");
    }
    OnContainerDrop* slot = container ? container.get() : world().FindObjectOfType<OnContainerDrop>(true);
    if (slot != nullptr) slot->Free();
    if (barGraphAnim) barGraphAnim->SetBool("isRelicStarted", false);
    std::string owedKey = Numbered(kRelicRewardCollectedKey, n);
    // Only the value 0 starts a debt, so later cycles of the same relic find 1 or 2 here and owe
    // nothing more.
    if (relic != nullptr && PlayerPrefs::GetInt(owedKey, 0) == 0) {
        PlayerPrefs::SetInt(owedKey, 1);
        PlayerPrefs::SetInt(kCurrentUpgradedRelicKey, n);
        if (rewardPanel) rewardPanel->SetActive(true);
    }
    // This is what stops Update; it has to be cleared before the save so that the finished cycle
    // is not stored as running.
    record.currentRelicUpgrading = 0;
    // Emptied so that the first second of the next cycle is logged even if its number matches the
    // last one.
    lastLogged_->reset();
    *announced_ = false;
    SaveProgress(world());
    SetFill(1);
    if (slot != nullptr) slot->HideCurrentRelic();
}

void TimerAndRewardScript::BoosterTime() {
    MainGameData* record = StoredProgress(world());
    if (record == nullptr || record->timeBoosterCount < kBoostersPerUse ||
        PlayerPrefs::GetInt(kTimeBoosterUsageCountKey, 0) != 0)
        return;
    // Boosters move a running cycle; with none, or no time to move it by, they stay in the stock.
    std::optional<UtcTime> now = TimeManager::Now(world());
    // The start is read before anything is spent, because the boost works by rewriting it.
    std::optional<UtcTime> start = now ? TimedStart::Read(kTimeNowKey, *now) : std::nullopt;
    if (record->currentRelicUpgrading == 0 || !start) return;
    PlayerPrefs::SetInt(kTimeBoosterUsageCountKey, 1);
    record->timeBoosterCount -= kBoostersPerUse;
    SaveProgress(world());
    ShowBoosters();
    // An earlier start makes Remaining smaller: 10:00 becomes 09:30, which takes 1800 seconds off.
    // With 20 minutes left the result is below zero, and the next Update that has a clock time
    // finishes the cycle.
    UtcTime earlier = *start - std::chrono::seconds(kBoostSeconds);
    TimedStart::Write(kTimeNowKey, earlier);
    lastCheckedStringTime = TimeOfDayText(earlier);
}

void TimerAndRewardScript::CollectRelicReward() {
    int n = PlayerPrefs::GetInt(kCurrentUpgradedRelicKey, 0);
    std::string owedKey = Numbered(kRelicRewardCollectedKey, n);
    MainGameData* record = StoredProgress(world());
    DataBase* relic = RelicNumbered(world(), n);
    // Pays only what is owed: a second tap finds nothing owed.
    if (n > 0 && record != nullptr && relic != nullptr && PlayerPrefs::GetInt(owedKey, 0) == 1) {
        // These amounts are added to the stock already held, and the save below follows once the
        // debt is marked as paid.
        const RelicRewards& reward = relic->relicRewards;
        record->coinCount += reward.coin;
        record->rainbowCount += reward.rainbow;
        record->xRayCount += reward.xRay;
        record->bombCount += reward.bomb;
        record->hammerCount += reward.hammer;
        // Marked 2 rather than 0, since FinishCycle would take 0 as a relic that has not had its
        // reward yet.
        PlayerPrefs::SetInt(owedKey, 2);
        PlayerPrefs::SetInt(kCurrentUpgradedRelicKey, 0);
        PlayerPrefs::SetInt(kTimeBoosterUsageCountKey, 0);
        SaveProgress(world());
    }
    // The panel closes even when nothing was owed.
    if (rewardPanel) rewardPanel->SetActive(false);
}

void TimerAndRewardScript::ShowBoosters() {
    const MainGameData* record = StoredProgress(world());
    // Without a record both labels show 0.
    std::string count = std::to_string(record != nullptr ? record->timeBoosterCount : 0);
    if (timeBosterNumText) timeBosterNumText->text = count;
    if (timeBoosterCountText) timeBoosterCountText->text = count;
}

void TimerAndRewardScript::SetText(const std::string& text) {
    if (timerText) timerText->text = text;
}

void TimerAndRewardScript::SetFill(float fill) {
    if (timerCircle) timerCircle->fillAmount = fill;
}

}  // namespace ps
