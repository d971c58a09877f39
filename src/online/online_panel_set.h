// The online panels, labels and controls the client shows: the long-lived client holds the set of the
// scene on screen, which that scene's `OnlinePanels` hands over when it starts.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

struct OnlinePanelSet {
    eng::Ref<eng::ui::InputField> UserNameField;
    eng::Ref<eng::ui::Text> UserNoticeText;
    eng::Ref<eng::ui::Text> ErrorMsg;
    eng::Ref<eng::GameObject> NoticeMsg;
    eng::Ref<eng::ui::Slider> FillSlider;
    eng::Ref<eng::ui::Text> FillText;
    eng::Ref<eng::ui::Text> RedeemSatsTxt;
    eng::Ref<eng::ui::Text> WaitingText;  // what online actions are waiting for
    eng::Ref<eng::GameObject> loding_canva;
    eng::Ref<eng::GameObject> WithdrawPanel;
    eng::Ref<eng::GameObject> UserNamePanel;
    eng::Ref<eng::GameObject> TournamentPanel;
    eng::Ref<eng::GameObject> SharePanel;
    eng::Ref<eng::GameObject> LuckyWheelPanel;
    eng::Ref<eng::GameObject> LeaderboardPanel;
    eng::Ref<eng::GameObject> EarnSatPanel;
    eng::Ref<eng::ui::Button> WithdrawButton;  // not interactable while a withdrawal is in flight
    eng::Ref<eng::ui::Text> LogOutLabel;       // the log-out control's: it logs in again once logged out

    static constexpr auto fields =
        std::tuple{eng::Field{"UserNameField", &OnlinePanelSet::UserNameField},
                   eng::Field{"UserNoticeText", &OnlinePanelSet::UserNoticeText},
                   eng::Field{"ErrorMsg", &OnlinePanelSet::ErrorMsg},
                   eng::Field{"NoticeMsg", &OnlinePanelSet::NoticeMsg},
                   eng::Field{"FillSlider", &OnlinePanelSet::FillSlider},
                   eng::Field{"FillText", &OnlinePanelSet::FillText},
                   eng::Field{"RedeemSatsTxt", &OnlinePanelSet::RedeemSatsTxt},
                   eng::Field{"WaitingText", &OnlinePanelSet::WaitingText},
                   eng::Field{"loding_canva", &OnlinePanelSet::loding_canva},
                   eng::Field{"WithdrawPanel", &OnlinePanelSet::WithdrawPanel},
                   eng::Field{"UserNamePanel", &OnlinePanelSet::UserNamePanel},
                   eng::Field{"TournamentPanel", &OnlinePanelSet::TournamentPanel},
                   eng::Field{"SharePanel", &OnlinePanelSet::SharePanel},
                   eng::Field{"LuckyWheelPanel", &OnlinePanelSet::LuckyWheelPanel},
                   eng::Field{"LeaderboardPanel", &OnlinePanelSet::LeaderboardPanel},
                   eng::Field{"EarnSatPanel", &OnlinePanelSet::EarnSatPanel},
                   eng::Field{"WithdrawButton", &OnlinePanelSet::WithdrawButton},
                   eng::Field{"LogOutLabel", &OnlinePanelSet::LogOutLabel}};

    // Takes every part `other` has, keeping its own where `other` has none.
    void TakePanels(const OnlinePanelSet& other) {
        std::apply(
            [&](const auto&... f) {
                ((other.*(f.member) ? void(this->*(f.member) = other.*(f.member)) : void()), ...);
            },
            fields);
    }
};

// A scene may leave any panel or label out: these do nothing for one it has not given.
inline void ShowPanel(const eng::Ref<eng::GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
inline void SetLabel(const eng::Ref<eng::ui::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace ps
