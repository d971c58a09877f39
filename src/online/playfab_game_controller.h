// The one long-lived owner of the online side: login to pentashot-server by the device label and the
// account secret kept in the store, the display name, the point balance, the day check of the withdrawal
// counter and the entry points of the online panels. Acts only on replies whose `success` is true; a
// grant the network lost waits in the outbox for the next login. It lives from the game's first scene; the
// panels of whichever scene holds them are handed to it by that scene's `OnlinePanels`. With no server
// configured it stays offline, quietly.
#pragma once

#include <memory>
#include <string>

#include "online/backend_client.h"
#include "online/online_outbox.h"
#include "online/online_panel_set.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

class OnlinePanels;

class PlayfabGameController : public eng::Component, public OnlinePanelSet {
  public:
    static inline eng::Ref<PlayfabGameController> Instance;
    static inline bool EarnSatBool = false;

    // Texts the player sees for the three ways a name change fails.
    static constexpr const char* kNameTaken = "*Name is already exist.";
    static constexpr const char* kNameInvalid = "*Use 3 to 20 letters, digits, spaces, - or _.";
    static constexpr const char* kNameOffline = "*No connection. Try again.";

    std::string titleId = "pentashot";
    // Empty: the deployment's address (OnlineSettings), or offline. PENTASHOT_SERVER_URL overrides both.
    std::string serverUrl;
    bool WannaUseLeaderboard = false;
    int ShowTournamentPanel = 0;
    int Totalsats = 0;
    int satsRedeemed = 0;
    int satsRedeemedValue = 200;
    int totalSatoshiRedeemed = 0;
    int satoshiToDetuct = 0;
    int levelSceneIndex = 2;         // entering it asks the server for a run id
    long long withdrawResetsAt = 0;  // the server's next day, from the last withdrawal reply
    int limitReached = 0;            // times a payment filled the day's limit (starts the lock)

    static constexpr auto fields = std::tuple_cat(
        std::tuple{eng::Field{"titleId", &PlayfabGameController::titleId},
                   eng::Field{"serverUrl", &PlayfabGameController::serverUrl},
                   eng::Field{"WannaUseLeaderboard", &PlayfabGameController::WannaUseLeaderboard},
                   eng::Field{"ShowTournamentPanel", &PlayfabGameController::ShowTournamentPanel},
                   eng::Field{"satsRedeemedValue", &PlayfabGameController::satsRedeemedValue},
                   eng::Field{"levelSceneIndex", &PlayfabGameController::levelSceneIndex}},
        OnlinePanelSet::fields);

    void AddPoint(int amount);
    void GetPoint();
    void GetsatRedeemed();
    void CheckHasDayPassed();
    void SetName();
    void SetPlayerDisplayName(std::string displayName);
    void GetPlayerProfile();
    void CheckHighScore(int score);
    void PostScoreToLeaderboard(int score);
    // Asks the server for the id of the level run that starts now; a won run's point is claimed with it.
    void StartLevelRun();
    void OpenWithdrawPanel();
    // The server decides the amount; the argument is kept for the button's binding and not used.
    void Withdraw(int amount);
    void WithdrawAll();
    void PaymentSuccessful();
    void OpenSharePanel();
    void OpenLuckyWheelPanel();
    void OpenLeaderboardPanel();
    // A scene's panels become the ones shown; a panel asked for from another scene opens now.
    void AttachPanels(const OnlinePanels& panels);
    // After a panel asked for from another scene is closed, that scene loads again.
    void BackFromPanel();

    static constexpr auto operations =
        std::tuple{eng::Operation{"AddPoint", &PlayfabGameController::AddPoint},
                   eng::Operation{"GetPoint", &PlayfabGameController::GetPoint},
                   eng::Operation{"CheckHasDayPassed", &PlayfabGameController::CheckHasDayPassed},
                   eng::Operation{"SetName", &PlayfabGameController::SetName},
                   eng::Operation{"GetPlayerProfile", &PlayfabGameController::GetPlayerProfile},
                   eng::Operation{"CheckHighScore", &PlayfabGameController::CheckHighScore},
                   eng::Operation{"OpenWithdrawPanel", &PlayfabGameController::OpenWithdrawPanel},
                   eng::Operation{"Withdraw", &PlayfabGameController::Withdraw},
                   eng::Operation{"WithdrawAll", &PlayfabGameController::WithdrawAll},
                   eng::Operation{"OpenSharePanel", &PlayfabGameController::OpenSharePanel},
                   eng::Operation{"OpenLuckyWheelPanel", &PlayfabGameController::OpenLuckyWheelPanel},
                   eng::Operation{"OpenLeaderboardPanel", &PlayfabGameController::OpenLeaderboardPanel}};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    BackendClient* client() { return client_->get(); }
    bool loggedIn() const { return loggedIn_; }
    bool loginFailed() const { return loginFailed_; }
    // No server is configured: nothing is sent, grants wait in the outbox.
    bool offline() const { return offline_; }
    enum class PanelRequest { None, Withdraw, Share, LuckyWheel, Leaderboard };
    // A panel asked for where it is not; the next scene whose panels are attached opens it.
    PanelRequest requestedPanel() const { return requested_; }
    int returnScene() const { return returnScene_; }
    const std::string& currentRunId() const { return runId_; }
    bool withdrawing() const { return withdrawing_; }
    // The cash-out lock's say: while it holds, the control stays off whatever a reply does.
    void SetWithdrawLocked(bool locked);
    bool withdrawLocked() const { return withdrawLocked_; }
    const std::string& withdrawKey() const { return withdrawKey_; }
    long long balanceVersion() const { return version_; }

    // The common handler of "getPoints" and "getsatRedeemed" answers.
    void OnPointsResult(const BackendReply& reply);

  private:
    void Login();
    void OnLogin(const BackendReply& reply);
    // Takes the balances of a reply unless a newer reply was already taken.
    bool ApplyBalances(const std::string& body);
    void SendGrant(const OutboxEntry& entry);
    void DeliverOutbox();
    void ShowPanel(eng::Ref<eng::GameObject>& panel, bool shown);
    // Shows the panel when this scene has it; otherwise keeps the request for the scene that has it.
    void OpenOrRequest(eng::Ref<eng::GameObject>& panel, PanelRequest request);
    void OnWithdrawResult(const BackendReply& reply);
    void ShowNotice(const std::string& text);
    void SetWithdrawing(bool inFlight);

    eng::NotCopied<std::unique_ptr<BackendClient>> client_;  // made at Start, never copied
    bool loggingIn_ = false;
    bool loggedIn_ = false;
    bool loginFailed_ = false;
    bool offline_ = false;
    bool needsName_ = false;
    PanelRequest requested_ = PanelRequest::None;
    int returnScene_ = -1;
    long long version_ = -1;
    std::string runId_;
    int lastScene_ = -1;
    bool withdrawing_ = false;
    bool withdrawLocked_ = false;
    std::string withdrawKey_;  // kept until the server gives a final answer, so a retry asks again
};

}  // namespace ps
