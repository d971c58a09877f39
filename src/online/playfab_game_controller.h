// The one long-lived owner of the online side, under the name the scenes call: it keeps the balances and
// the panels of the scene on screen, and hands each operation to the part that does it (login, display
// name, points, run tickets and claims, withdrawal, leaderboard, panels). Acts only on replies whose
// `success` is true; a claim the network lost waits in the outbox for the next login. It lives from the
// game's first scene; the panels of whichever scene holds them are handed to it by that scene's
// `OnlinePanels`. With no server configured it stays offline, quietly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/backend_client.h"
#include "online/online_balances.h"
#include "online/online_claims.h"
#include "online/online_panel_router.h"
#include "online/online_panel_set.h"
#include "online/online_profile.h"
#include "online/run_tickets.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

class OnlinePanels;
class OnlineTickets;

class PlayfabGameController : public eng::Component, public OnlineBalances, public OnlinePanelSet {
  public:
    // The world's live copy, or null.
    static PlayfabGameController* Instance(const eng::World& w) {
        return w.SlotValue<PlayfabGameController>();
    }

    static constexpr const char* kNameTaken = OnlineProfile::kNameTaken;
    static constexpr const char* kNameInvalid = OnlineProfile::kNameInvalid;
    static constexpr const char* kNameOffline = OnlineProfile::kNameOffline;

    std::string titleId = "pentashot";
    // Empty: the deployment's address (OnlineSettings), or offline. PENTASHOT_SERVER_URL overrides both.
    std::string serverUrl;
    bool WannaUseLeaderboard = false;
    int ShowTournamentPanel = 0;
    bool EarnSatBool = false;  // the earn-sats intro has been shown in this run

    static constexpr auto fields = std::tuple_cat(
        std::tuple{eng::Field{"titleId", &PlayfabGameController::titleId},
                   eng::Field{"serverUrl", &PlayfabGameController::serverUrl},
                   eng::Field{"WannaUseLeaderboard", &PlayfabGameController::WannaUseLeaderboard},
                   eng::Field{"ShowTournamentPanel", &PlayfabGameController::ShowTournamentPanel},
                   eng::Field{"satsRedeemedValue", &PlayfabGameController::satsRedeemedValue}},
        OnlinePanelSet::fields);

    // Out of line: the parts are complete only there. A copy makes its own parts.
    PlayfabGameController();
    PlayfabGameController(const PlayfabGameController& other);
    PlayfabGameController& operator=(const PlayfabGameController&) = delete;
    ~PlayfabGameController() override;

    void GetPoint();
    void GetsatRedeemed();
    void CheckHasDayPassed();
    void SetName();
    void SetPlayerDisplayName(std::string displayName);
    void GetPlayerProfile();
    void CheckHighScore(int score);
    // A won level's score, sent once the server has verified a won run (it takes no score its verified
    // runs do not support).
    void OfferHighScore(int score);
    void PostScoreToLeaderboard(int score);
    // The ticket of a level starting now (from the stock; the server is asked for the next one), or none.
    std::optional<StoredTicket> TakeTicketForLevelStart();
    // A finished run goes to the server as a claim (through the outbox).
    void ClaimRun(const ClaimInput& run);
    // How the claim of the latest level start's run stands, for the level end; none before it ended.
    std::optional<ClaimView> latestClaim() const;
    // Ends the session here and on the server; `done` runs when the server answered or gave up.
    void LogOut(std::function<void()> done = {});
    // The log-out control's operation.
    void LogOutNow() { LogOut(); }
    // The online screen's control: logs out, forgetting the account's figures on screen (never the
    // account secret, so the same account comes back), and once logged out logs in again.
    void LogInOrOut();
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
        std::tuple{eng::Operation{"GetPoint", &PlayfabGameController::GetPoint},
                   eng::Operation{"CheckHasDayPassed", &PlayfabGameController::CheckHasDayPassed},
                   eng::Operation{"SetName", &PlayfabGameController::SetName},
                   eng::Operation{"GetPlayerProfile", &PlayfabGameController::GetPlayerProfile},
                   eng::Operation{"CheckHighScore", &PlayfabGameController::CheckHighScore},
                   eng::Operation{"OpenWithdrawPanel", &PlayfabGameController::OpenWithdrawPanel},
                   eng::Operation{"Withdraw", &PlayfabGameController::Withdraw},
                   eng::Operation{"WithdrawAll", &PlayfabGameController::WithdrawAll},
                   eng::Operation{"OpenSharePanel", &PlayfabGameController::OpenSharePanel},
                   eng::Operation{"OpenLuckyWheelPanel", &PlayfabGameController::OpenLuckyWheelPanel},
                   eng::Operation{"OpenLeaderboardPanel", &PlayfabGameController::OpenLeaderboardPanel},
                   eng::Operation{"LogOut", &PlayfabGameController::LogOutNow},
                   eng::Operation{"LogInOrOut", &PlayfabGameController::LogInOrOut}};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    BackendClient* client() const;
    // The client once logged in, else null.
    BackendClient* session() const;
    bool loggedIn() const;
    bool loginFailed() const;
    // The player logged out and has not logged in again.
    bool loggedOut() const;
    // No server is configured: nothing is sent, claims wait in the outbox.
    bool offline() const;
    using PanelRequest = OnlinePanelRequest;
    // A panel asked for where it is not; the next scene whose panels are attached opens it.
    PanelRequest requestedPanel() const;
    int returnScene() const;
    // The run id of the latest level start, empty when it had no ticket.
    const std::string& currentRunId() const;
    // The parts that tests drive directly.
    OnlineClaims& claims();
    OnlineTickets& tickets();
    bool withdrawing() const;
    // The cash-out lock's say: while it holds, the control stays off whatever a reply does.
    void SetWithdrawLocked(bool locked);
    bool withdrawLocked() const;
    const std::string& withdrawKey() const;
    long long balanceVersion() const;

    // The common handler of "getPoints" and "getsatRedeemed" answers.
    void OnPointsResult(const BackendReply& reply);

  private:
    struct Parts;
    // Made on first use: a copy from a template makes its own, bound to itself.
    Parts& parts() const;
    void OnLoggedIn(const std::string& body);
    void ShowEarnSatOnce();
    void ShowStatus();

    mutable eng::NotCopied<std::unique_ptr<Parts>> parts_;
    int offeredScore_ = 0;
    int runListener_ = 0;
};

}  // namespace ps
