// The online screen's side of the client: its panels, labels and controls. The client itself is long
// lived and made before any of them exist; this component hands them over when its scene starts, and its
// controls' calls go on to the client, so they work in whichever scene holds them.
#pragma once

#include <tuple>

#include "online/online_panel_set.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

class PlayfabGameController;

class OnlinePanels : public eng::Component, public OnlinePanelSet {
  public:
    static constexpr auto fields = OnlinePanelSet::fields;

    void SetName();
    void OpenWithdrawPanel();
    void Withdraw(int amount);
    void WithdrawAll();
    void OpenSharePanel();
    void OpenLuckyWheelPanel();
    void OpenLeaderboardPanel();
    // A close control of a panel: back to the scene that asked for the panel, if another one did.
    void BackFromPanel();
    void LogInOrOut();

    static constexpr auto operations =
        std::tuple{eng::Operation{"SetName", &OnlinePanels::SetName},
                   eng::Operation{"OpenWithdrawPanel", &OnlinePanels::OpenWithdrawPanel},
                   eng::Operation{"Withdraw", &OnlinePanels::Withdraw},
                   eng::Operation{"WithdrawAll", &OnlinePanels::WithdrawAll},
                   eng::Operation{"OpenSharePanel", &OnlinePanels::OpenSharePanel},
                   eng::Operation{"OpenLuckyWheelPanel", &OnlinePanels::OpenLuckyWheelPanel},
                   eng::Operation{"OpenLeaderboardPanel", &OnlinePanels::OpenLeaderboardPanel},
                   eng::Operation{"BackFromPanel", &OnlinePanels::BackFromPanel},
                   eng::Operation{"LogInOrOut", &OnlinePanels::LogInOrOut}};

    // After every Awake of the scene, so the client placed in the same scene already holds its slot.
    void Start() override;

  private:
    PlayfabGameController* Client();
};

}  // namespace ps
