// TimerAndRewardScript: the relic in the upgrade slot runs one cycle of hours:minutes:seconds on the
// shared network clock; at its end the relic counts one cycle more (Common 1, Rare 2, SuperRare 3 make it
// used up) and its first cycle owes a reward panel. Time boosters, five at a time and once per reward,
// move the running cycle 30 minutes on. Without a time from the network nothing advances.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps {

class OnContainerDrop;

class TimerAndRewardScript : public eng::Behaviour {
  public:
    static constexpr std::string_view kTimeNowKey = "TimeNow";
    static constexpr std::string_view kRelicRewardCollectedKey = "RelicRewardCollected";
    static constexpr std::string_view kCurrentUpgradedRelicKey = "CurrentUpgradedRelic";
    static constexpr std::string_view kTimeBoosterUsageCountKey = "TimeBoosterUsageCount";
    static constexpr int kBoostersPerUse = 5;
    static constexpr int kBoostSeconds = 1800;

    int hours = 4;
    int minutes = 0;
    int seconds = 0;
    eng::Ref<eng::ui::Text> timerText;
    eng::Ref<eng::ui::Image> timerCircle;
    eng::Ref<eng::Animator> barGraphAnim;
    eng::Ref<eng::ui::Text> timeBosterNumText;
    eng::Ref<eng::ui::Text> timeBoosterCountText;
    eng::Ref<eng::GameObject> rewardPanel;
    eng::Ref<OnContainerDrop> container;
    std::string lastCheckedStringTime;
    float timer = 0;  // the clock's time of day in seconds, as last read
    static constexpr auto fields =
        std::tuple{eng::Field{"hours", &TimerAndRewardScript::hours},
                   eng::Field{"minutes", &TimerAndRewardScript::minutes},
                   eng::Field{"seconds", &TimerAndRewardScript::seconds},
                   eng::Field{"timerText", &TimerAndRewardScript::timerText},
                   eng::Field{"timerCircle", &TimerAndRewardScript::timerCircle},
                   eng::Field{"barGraphAnim", &TimerAndRewardScript::barGraphAnim},
                   eng::Field{"timeBosterNumText", &TimerAndRewardScript::timeBosterNumText},
                   eng::Field{"timeBoosterCountText", &TimerAndRewardScript::timeBoosterCountText},
                   eng::Field{"rewardPanel", &TimerAndRewardScript::rewardPanel}};

    void OnEnable() override;
    void Update() override;

    void TimerInitialize();
    bool IsRewardReady();
    void BoosterTime();
    void CollectRelicReward();
    static constexpr auto operations =
        std::tuple{eng::Operation{"BoosterTime", &TimerAndRewardScript::BoosterTime},
                   eng::Operation{"CollectRelicReward", &TimerAndRewardScript::CollectRelicReward}};

    long long cycleSeconds() const { return (long long)hours * 3600 + minutes * 60 + seconds; }
    // Seconds left of the running cycle, or nullopt without a time or a stored start.
    std::optional<long long> Remaining() const;

  private:
    void FinishCycle(int number);
    void ShowBoosters();
    void SetText(const std::string& text);
    void SetFill(float fill);
    eng::NotCopied<std::optional<long long>> lastLogged_;
    eng::NotCopied<bool> announced_;
};

}  // namespace ps
