// The online screen's side of the client: its panels, labels and controls. The client itself is long
// lived and made before any of them exist; this component hands them over when its scene starts, and its
// controls' calls go on to the client, so they work in whichever scene holds them.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

class PlayfabGameController;

class OnlinePanels : public eng::Component {
  public:
    eng::Ref<eng::ui::InputField> UserNameField;
    eng::Ref<eng::ui::Text> UserNoticeText;
    eng::Ref<eng::ui::Text> ErrorMsg;
    eng::Ref<eng::GameObject> NoticeMsg;
    eng::Ref<eng::ui::Slider> FillSlider;
    eng::Ref<eng::ui::Text> FillText;
    eng::Ref<eng::ui::Text> RedeemSatsTxt;
    eng::Ref<eng::ui::Text> WaitingText;
    eng::Ref<eng::GameObject> loding_canva;
    eng::Ref<eng::GameObject> WithdrawPanel;
    eng::Ref<eng::GameObject> UserNamePanel;
    eng::Ref<eng::GameObject> TournamentPanel;
    eng::Ref<eng::GameObject> SharePanel;
    eng::Ref<eng::GameObject> LuckyWheelPanel;
    eng::Ref<eng::GameObject> LeaderboardPanel;
    eng::Ref<eng::GameObject> EarnSatPanel;
    eng::Ref<eng::ui::Button> WithdrawButton;

    static constexpr auto fields = std::tuple{eng::Field{"UserNameField", &OnlinePanels::UserNameField},
                                              eng::Field{"UserNoticeText", &OnlinePanels::UserNoticeText},
                                              eng::Field{"ErrorMsg", &OnlinePanels::ErrorMsg},
                                              eng::Field{"NoticeMsg", &OnlinePanels::NoticeMsg},
                                              eng::Field{"FillSlider", &OnlinePanels::FillSlider},
                                              eng::Field{"FillText", &OnlinePanels::FillText},
                                              eng::Field{"RedeemSatsTxt", &OnlinePanels::RedeemSatsTxt},
                                              eng::Field{"WaitingText", &OnlinePanels::WaitingText},
                                              eng::Field{"loding_canva", &OnlinePanels::loding_canva},
                                              eng::Field{"WithdrawPanel", &OnlinePanels::WithdrawPanel},
                                              eng::Field{"UserNamePanel", &OnlinePanels::UserNamePanel},
                                              eng::Field{"TournamentPanel", &OnlinePanels::TournamentPanel},
                                              eng::Field{"SharePanel", &OnlinePanels::SharePanel},
                                              eng::Field{"LuckyWheelPanel", &OnlinePanels::LuckyWheelPanel},
                                              eng::Field{"LeaderboardPanel", &OnlinePanels::LeaderboardPanel},
                                              eng::Field{"EarnSatPanel", &OnlinePanels::EarnSatPanel},
                                              eng::Field{"WithdrawButton", &OnlinePanels::WithdrawButton}};

    void SetName();
    void OpenWithdrawPanel();
    void Withdraw(int amount);
    void WithdrawAll();
    void OpenSharePanel();
    void OpenLuckyWheelPanel();
    void OpenLeaderboardPanel();
    // A close control of a panel: back to the scene that asked for the panel, if another one did.
    void BackFromPanel();

    static constexpr auto operations =
        std::tuple{eng::Operation{"SetName", &OnlinePanels::SetName},
                   eng::Operation{"OpenWithdrawPanel", &OnlinePanels::OpenWithdrawPanel},
                   eng::Operation{"Withdraw", &OnlinePanels::Withdraw},
                   eng::Operation{"WithdrawAll", &OnlinePanels::WithdrawAll},
                   eng::Operation{"OpenSharePanel", &OnlinePanels::OpenSharePanel},
                   eng::Operation{"OpenLuckyWheelPanel", &OnlinePanels::OpenLuckyWheelPanel},
                   eng::Operation{"OpenLeaderboardPanel", &OnlinePanels::OpenLeaderboardPanel},
                   eng::Operation{"BackFromPanel", &OnlinePanels::BackFromPanel}};

    // After every Awake of the scene, so the client placed in the same scene already holds its slot.
    void Start() override;

  private:
    PlayfabGameController* Client();
};

}  // namespace ps
