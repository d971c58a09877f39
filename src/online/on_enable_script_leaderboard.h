// A relay on a panel: scene-configured actions when it is shown (after a delay), when it is hidden and
// when its animation finishes, for example the leaderboard's GetTopPlayers when its panel opens.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/ui_event.h"

namespace ps {

class OnEnableScriptLeaderboard : public eng::Component {
  public:
    float DelayTime = 0;
    eng::ui::UiEvent<> InvokeFunc;
    eng::ui::UiEvent<> InvokeDisFunc;
    eng::ui::UiEvent<> OnAnimCompleteEvent;
    static constexpr auto fields =
        std::tuple{eng::Field{"DelayTime", &OnEnableScriptLeaderboard::DelayTime},
                   eng::Field{"InvokeFunc", &OnEnableScriptLeaderboard::InvokeFunc},
                   eng::Field{"InvokeDisFunc", &OnEnableScriptLeaderboard::InvokeDisFunc},
                   eng::Field{"OnAnimCompleteEvent", &OnEnableScriptLeaderboard::OnAnimCompleteEvent}};

    void OnCompleteScene() { OnAnimCompleteEvent.Invoke(); }
    // After 0.5 s the object's body turns dynamic and its animator runs.
    void RigidBodyOn() { Invoke("BodyOn", 0.5f); }
    void BodyOn();
    // Turns this relay off; the object stays.
    void DestroyObject() { SetEnabled(false); }
    void RunShown() { InvokeFunc.Invoke(); }
    static constexpr auto operations =
        std::tuple{eng::Operation{"OnCompleteScene", &OnEnableScriptLeaderboard::OnCompleteScene},
                   eng::Operation{"RigidBodyOn", &OnEnableScriptLeaderboard::RigidBodyOn},
                   eng::Operation{"BodyOn", &OnEnableScriptLeaderboard::BodyOn},
                   eng::Operation{"DestroyObject", &OnEnableScriptLeaderboard::DestroyObject},
                   eng::Operation{"RunShown", &OnEnableScriptLeaderboard::RunShown}};

    void OnEnable() override { Invoke("RunShown", DelayTime); }
    void OnDisable() override;
};

}  // namespace ps
