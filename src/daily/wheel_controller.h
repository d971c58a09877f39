// The lucky wheel: eight pieces built from its table, a spin eased over 5 to 7 turns from where the last
// one stopped into the piece drawn, the prize popup, and the pay-out: coins into the stored progress,
// points through the server (the server draws a points spin, and grants it once per spin id).
#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "daily/wheel_table.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps::FortuneWheel {

class GameController : public eng::Behaviour {
  public:
    std::vector<PieceFeatures> PiecesOfWheel;
    std::vector<float> sectorsAngles{kDefaultSectorAngles.begin(), kDefaultSectorAngles.end()};
    eng::Ref<eng::GameObject> wheelParent;
    eng::Ref<eng::GameObject> piecePrefab;
    std::vector<std::string> CustomBackgrounds;
    bool useCustomBackgrounds = false;
    std::vector<CategoryIcons> categoryIcons;
    bool controlResultReward = false;
    int turnCost = 0;
    eng::Ref<eng::ui::Text> turnCostText;
    eng::Ref<eng::ui::Button> turnButton;
    eng::Ref<eng::ui::Image> rewardImageHeader;
    eng::Ref<eng::ui::Text> rewardTextHeader;
    eng::Ref<eng::GameObject> popupPanel;
    eng::Ref<eng::ui::Image> rewardImagePopup;
    eng::Ref<eng::ui::Text> rewardTextPopup;
    eng::Ref<eng::ParticleSystem> confetiEffect;
    eng::Ref<eng::GameObject> WheelPanel;
    eng::Ref<eng::ui::Text> pointsText;  // the server's point balance
    float maxLerpRotationTime = 5;
    // The table's content file (relative to the content folder); empty keeps the pieces set on the object.
    std::string tablesFile = "Daily/LuckyWheel.json";

    float startAngle = 0, finalAngle = 0;
    float currentLerpRotationTime = 0;
    int randomChange = 0;
    int rewardIndex = 0;
    int selectedRewardIndex = 0;
    bool isStarted = false;
    int rewardMultiplier = 1;

    static constexpr auto fields =
        std::tuple{eng::Field{"PiecesOfWheel", &GameController::PiecesOfWheel},
                   eng::Field{"sectorsAngles", &GameController::sectorsAngles},
                   eng::Field{"wheelParent", &GameController::wheelParent},
                   eng::Field{"piecePrefab", &GameController::piecePrefab},
                   eng::Field{"CustomBackgrounds", &GameController::CustomBackgrounds},
                   eng::Field{"useCustomBackgrounds", &GameController::useCustomBackgrounds},
                   eng::Field{"categoryIcons", &GameController::categoryIcons},
                   eng::Field{"controlResultReward", &GameController::controlResultReward},
                   eng::Field{"turnCost", &GameController::turnCost},
                   eng::Field{"turnCostText", &GameController::turnCostText},
                   eng::Field{"turnButton", &GameController::turnButton},
                   eng::Field{"rewardImageHeader", &GameController::rewardImageHeader},
                   eng::Field{"rewardTextHeader", &GameController::rewardTextHeader},
                   eng::Field{"popupPanel", &GameController::popupPanel},
                   eng::Field{"rewardImagePopup", &GameController::rewardImagePopup},
                   eng::Field{"rewardTextPopup", &GameController::rewardTextPopup},
                   eng::Field{"confetiEffect", &GameController::confetiEffect},
                   eng::Field{"WheelPanel", &GameController::WheelPanel},
                   eng::Field{"pointsText", &GameController::pointsText},
                   eng::Field{"maxLerpRotationTime", &GameController::maxLerpRotationTime},
                   eng::Field{"tablesFile", &GameController::tablesFile}};

    void Awake() override;
    void Start() override;
    void Update() override;

    void TurnWheel();
    void ClaimReward();
    void CallRewardedAd();
    void DoubleReward();
    void ClosePanel();
    void ClaimTurnCost();
    int GetRewardIndex();

    static constexpr auto operations =
        std::tuple{eng::Operation{"TurnWheel", &GameController::TurnWheel},
                   eng::Operation{"ClaimReward", &GameController::ClaimReward},
                   eng::Operation{"CallRewardedAd", &GameController::CallRewardedAd},
                   eng::Operation{"DoubleReward", &GameController::DoubleReward},
                   eng::Operation{"ClosePanel", &GameController::ClosePanel},
                   eng::Operation{"ClaimTurnCost", &GameController::ClaimTurnCost}};

    // Shows a piece's prize in the header (the pointer does, as pins pass it).
    void ShowInHeader(int piece);
    // The angle the wheel object stands at, degrees about the view axis.
    float wheelAngle() const;
    // The spin id of the prize on show, empty for a spin the server did not draw.
    const std::string& spinId() const { return spinId_; }
    bool popupPending() const { return claimable_; }
    // Sends every points grant still waiting in the outbox.
    void FlushOutbox();

  private:
    void BuildWheel();
    void OnDraw(int piece, std::string spinId, int turns);
    int LocalDraw();
    eng::Routine Turning();
    void AwardByAngle();
    eng::Routine Popup();
    void SetWheelAngle(float degrees);
    void SpinControl(bool on);

    std::string spinId_;
    bool awaitingDraw_ = false;
    bool claimable_ = false;  // a popup's prize waits for its one claim
    bool adShowing_ = false;
    int claimSerial_ = 0;  // which popup an ad's outcome belongs to
    std::set<std::string> inFlight_;
    float retryIn_ = -1;  // seconds until the outbox is sent again; below 0 when nothing waits
    float retryDelay_ = 2;
};

}  // namespace ps::FortuneWheel
