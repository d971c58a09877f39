/*
 * Binds the online parts to one long-lived component and routes calls between them. Awake hooks it
 * into the world's runs, so level starts draw tickets and finished runs become claims; Start
 * begins the login, and OnLoggedIn then brings balances, name, leaderboard, claims and tickets up
 * to date. The component is itself the balances and panel set that the parts work on, so a change
 * made by one part is seen by the others. AttachPanels brings a newly loaded scene's panels up to
 * the current state.
 */
#include "online/playfab_game_controller.h"

#include <algorithm>
#include <utility>

#include "online/online_claims.h"
#include "online/online_leaderboard.h"
#include "online/online_login.h"
#include "online/online_outbox.h"
#include "online/online_panels.h"
#include "online/online_points.h"
#include "online/online_tickets.h"
#include "online/online_withdrawal.h"
#include "proof/run_session.h"

namespace ps {

// The controller is passed as c in several roles: as owning component, as balances and as panel
// set. The parts keep references to it and to each other, so they must not outlive it.
struct PlayfabGameController::Parts {
    explicit Parts(PlayfabGameController& c)
        : login(c),
          profile(c, login, c),
          points(c, login, c),
          tickets(c, login),
          claims(c, login, points),
          withdrawal(c, login, c, points, c),
          leaderboard(c, login),
          panels(c) {}

    // Members are built in this order, whatever the initializer list says. login comes first
    // because other parts hold a reference to it, and points comes before claims and withdrawal
    // for the same reason.
    OnlineLogin login;
    OnlineProfile profile;
    OnlinePoints points;
    OnlineTickets tickets;
    OnlineClaims claims;
    OnlineWithdrawal withdrawal;
    OnlineLeaderboard leaderboard;
    OnlinePanelRouter panels;
};

PlayfabGameController::PlayfabGameController() = default;
PlayfabGameController::PlayfabGameController(const PlayfabGameController&) = default;
PlayfabGameController::~PlayfabGameController() = default;

PlayfabGameController::Parts& PlayfabGameController::parts() const {
    // Const getters land here too, hence the const_cast. A part's constructor must not call back
    // into parts(): parts_ is still empty at that moment, and a second set would be started.
    if (!*parts_) {
        auto& self = const_cast<PlayfabGameController&>(*this);
        *parts_ = std::make_unique<Parts>(self);
        (*parts_)->claims.OnVerifiedWin([&self] {
            // The exchange clears the offer as it is sent, so one offer is posted once. After an
            // offer of 300, the first verified win sends 300 and the next sends nothing unless a
            // new score was offered.
            if (self.offeredScore_ > 0) self.CheckHighScore(std::exchange(self.offeredScore_, 0));
        });
    }
    return **parts_;
}

void PlayfabGameController::Awake() {
    // A copy that does not get the world's slot stops here, so it never replaces the live copy's
    // ticket source or claims a run a second time.
    if (!eng::ClaimLongLived(this, world().Slot<PlayfabGameController>())) return;
    ShowEarnSatOnce();
    // Every level start of this world plays under a ticket of the stock, and every finished run is claimed.
    RunSession& runs = RunSession::Of(world());
    // Only the run id and the seed pass on to the run. With no ticket the source returns nothing.
    runs.SetTicketSource([this]() -> std::optional<RunTicket> {
        std::optional<StoredTicket> ticket = TakeTicketForLevelStart();
        if (!ticket) return std::nullopt;
        return RunTicket{ticket->runId, ticket->seed};
    });
    // The returned id is kept because OnDestroy needs it to unlisten.
    runListener_ = runs.Listen([this](const FinishedRun& run) {
        const RunRecord& r = run.record;
        ClaimRun({.runId = r.runId,
                  .level = r.level,
                  .record = run.encoded,
                  .won = r.result.won,
                  .wavesCleared = r.result.wavesCleared,
                  .coins = r.result.coins});
    });
}

void PlayfabGameController::OnDestroy() {
    // A copy that never held the slot must leave the live one's slot and hooks alone. For the
    // holder, the ticket source and the listener both capture this, so they have to be removed
    // before it is gone.
    if (Instance(world()) != this) return;
    world().Slot<PlayfabGameController>() = nullptr;
    RunSession& runs = RunSession::Of(world());
    runs.SetTicketSource({});
    runs.Unlisten(runListener_);
}

void PlayfabGameController::ShowEarnSatOnce() {
    // The flag is set only when a panel was there to show. If the first scene has none,
    // AttachPanels tries again with a later scene's panels.
    if (EarnSatBool || !EarnSatPanel) return;
    ShowPanel(EarnSatPanel, true);
    EarnSatBool = true;
}

void PlayfabGameController::Start() {
    // The resolved address replaces the configured one. If it is still empty, no loading screen is
    // shown.
    serverUrl = OnlineLogin::ServerAddress(world(), serverUrl);
    if (!serverUrl.empty()) ShowPanel(loding_canva, true);
    parts().login.Begin(serverUrl, [this](const std::string& body) { OnLoggedIn(body); });
}

void PlayfabGameController::OnLoggedIn(const std::string& body) {
    // The login reply's own body supplies the first balances, without a separate GetPoint request.
    parts().points.ApplyBalances(body);
    GetPlayerProfile();
    ShowPanel(loding_canva, false);
    CheckHasDayPassed();
    if (WannaUseLeaderboard) {
        parts().leaderboard.ShowTopPlayers();
        if (ShowTournamentPanel == 1) ShowPanel(TournamentPanel, true);
    }
    parts().claims.Deliver();
    parts().tickets.Refill();
}

void PlayfabGameController::AttachPanels(const OnlinePanels& p) {
    // Must come first: the calls below act on the panel members, which until now belong to the
    // previous scene.
    TakePanels(p);
    // What happened before these panels existed.
    ShowPanel(loding_canva, !offline() && !loggedIn() && !loggedOut());
    if (parts().profile.needsName()) ShowPanel(UserNamePanel, true);
    ShowEarnSatOnce();
    // The new scene's button knows nothing of a running withdrawal or a held lock, so the state is
    // applied to it again.
    parts().withdrawal.RefreshControl();
    // The request goes back through the public open methods, now that the panel members are set.
    // For the withdrawal panel this also redraws the bar.
    parts().panels.OpenRequested([this](PanelRequest request) {
        switch (request) {
            case PanelRequest::Withdraw:
                OpenWithdrawPanel();
                break;
            case PanelRequest::Share:
                OpenSharePanel();
                break;
            case PanelRequest::LuckyWheel:
                OpenLuckyWheelPanel();
                break;
            case PanelRequest::Leaderboard:
                OpenLeaderboardPanel();
                break;
            case PanelRequest::None:
                break;
        }
    });
}

void PlayfabGameController::Update() {
    // Redrawn every frame from Totalsats, so code that changes the balance need not touch the
    // label: 120 shows as "120 sats".
    SetLabel(RedeemSatsTxt, std::to_string(Totalsats) + " sats");
    parts().claims.Update();
    ShowStatus();
}

// What online actions are waiting for.
void PlayfabGameController::ShowStatus() {
    const OnlineLogin& login = parts().login;
    SetLabel(LogOutLabel, login.loggedOut() ? "LOG IN" : "LOG OUT");
    // The log-out label is set before this return, so a scene without the waiting text still gets
    // it.
    if (!WaitingText) return;
    // The first matching state below wins, so the order is the priority. With a failed login and 2
    // queued wins the text gives the count rather than plain "Offline".
    std::size_t waiting = OnlineOutbox::Size();
    if (login.loggingIn())
        WaitingText->text = "Connecting to the server...";
    else if (login.loggedOut())
        WaitingText->text = "Logged out";
    else if (login.client() != nullptr && login.client()->busy())
        WaitingText->text = kServerBusy;
    else if (waiting > 0)
        WaitingText->text = "Offline: " + std::to_string(waiting) + " win(s) waiting to be claimed";
    else if (login.loginFailed() || login.offline())
        WaitingText->text = "Offline";
    else if (login.loggedIn())
        WaitingText->text.clear();
}

// --- the operations, each done by its part

void PlayfabGameController::GetPoint() {
    parts().points.GetPoint();
}

void PlayfabGameController::GetsatRedeemed() {
    parts().points.GetsatRedeemed();
}

void PlayfabGameController::CheckHasDayPassed() {
    parts().points.CheckHasDayPassed();
}

std::optional<StoredTicket> PlayfabGameController::TakeTicketForLevelStart() {
    return parts().tickets.TakeForLevelStart();
}

void PlayfabGameController::ClaimRun(const ClaimInput& run) {
    parts().claims.Claim(run);
}

std::optional<ClaimView> PlayfabGameController::latestClaim() const {
    // Until the latest level start's run has ended, an earlier run's claim is not this level's to show.
    if (parts().claims.latestRunId() != parts().tickets.latestRunId()) return std::nullopt;
    return parts().claims.latest();
}

void PlayfabGameController::LogOut(std::function<void()> done) {
    parts().login.Logout(std::move(done));
}

void PlayfabGameController::LogInOrOut() {
    OnlineLogin& login = parts().login;
    if (login.loggedOut()) {
        login.LogInAgain();
        return;
    }
    if (!login.loggedIn()) return;  // offline or still connecting: nothing to end yet
    login.Logout();
    // Clearing the figures is enough, as Update rewrites the balance label on the next frame.
    Totalsats = 0;
    satsRedeemed = 0;
    totalSatoshiRedeemed = 0;
    // These panels belong to the account that just left; the share and lucky wheel panels stay as
    // they are.
    ShowPanel(WithdrawPanel, false);
    ShowPanel(UserNamePanel, false);
    ShowPanel(LeaderboardPanel, false);
}

void PlayfabGameController::OnPointsResult(const BackendReply& reply) {
    parts().points.OnPointsResult(reply);
}

void PlayfabGameController::GetPlayerProfile() {
    parts().profile.GetPlayerProfile();
}

void PlayfabGameController::SetName() {
    parts().profile.SetName();
}

void PlayfabGameController::SetPlayerDisplayName(std::string displayName) {
    parts().profile.SetPlayerDisplayName(displayName);
}

void PlayfabGameController::CheckHighScore(int score) {
    parts().leaderboard.CheckHighScore(score);
}

void PlayfabGameController::OfferHighScore(int score) {
    // Only the best score since the last one sent is kept: offers of 300 and then 250 leave 300.
    offeredScore_ = std::max(offeredScore_, score);
}

void PlayfabGameController::PostScoreToLeaderboard(int score) {
    parts().leaderboard.PostScoreToLeaderboard(score);
}

void PlayfabGameController::OpenWithdrawPanel() {
    // Without the panel in this scene there is no bar to draw yet. The request is noted, and
    // AttachPanels calls this method again when a scene brings its panels.
    if (!WithdrawPanel) {
        parts().panels.OpenOrRequest(WithdrawPanel, PanelRequest::Withdraw);
        return;
    }
    ShowPanel(WithdrawPanel, true);
    parts().withdrawal.ShowBar();
}

void PlayfabGameController::Withdraw(int) {
    parts().withdrawal.Withdraw();
}

void PlayfabGameController::WithdrawAll() {
    parts().withdrawal.Withdraw();
}

void PlayfabGameController::PaymentSuccessful() {
    parts().withdrawal.PaymentSuccessful();
}

void PlayfabGameController::SetWithdrawLocked(bool locked) {
    // The lock is kept in the withdrawal part, not on the button, so it outlasts a change of
    // scene.
    parts().withdrawal.SetLocked(locked);
}

void PlayfabGameController::OpenSharePanel() {
    // Needs no step of its own after opening, unlike the withdrawal panel, so the router handles
    // both cases: the panel is here, or it has to be requested.
    parts().panels.OpenOrRequest(SharePanel, PanelRequest::Share);
}

void PlayfabGameController::OpenLuckyWheelPanel() {
    parts().panels.OpenOrRequest(LuckyWheelPanel, PanelRequest::LuckyWheel);
}

void PlayfabGameController::OpenLeaderboardPanel() {
    parts().panels.OpenOrRequest(LeaderboardPanel, PanelRequest::Leaderboard);
}

void PlayfabGameController::BackFromPanel() {
    parts().panels.BackFromPanel();
}

// --- what the parts know, for the scenes' other components

BackendClient* PlayfabGameController::client() const {
    // Like the getters below, this goes through parts(), so even a const call may be the one that
    // builds the parts.
    return parts().login.client();
}

BackendClient* PlayfabGameController::session() const {
    return parts().login.session();
}

bool PlayfabGameController::loggedIn() const {
    return parts().login.loggedIn();
}

bool PlayfabGameController::loginFailed() const {
    return parts().login.loginFailed();
}

bool PlayfabGameController::loggedOut() const {
    return parts().login.loggedOut();
}

bool PlayfabGameController::offline() const {
    return parts().login.offline();
}

PlayfabGameController::PanelRequest PlayfabGameController::requestedPanel() const {
    return parts().panels.requested();
}

int PlayfabGameController::returnScene() const {
    return parts().panels.returnScene();
}

const std::string& PlayfabGameController::currentRunId() const {
    // A reference to the tickets part's own string, which the next level start overwrites; copy it
    // to keep a run's id.
    return parts().tickets.latestRunId();
}

OnlineClaims& PlayfabGameController::claims() {
    return parts().claims;
}

OnlineTickets& PlayfabGameController::tickets() {
    return parts().tickets;
}

long long PlayfabGameController::balanceVersion() const {
    return parts().points.balanceVersion();
}

bool PlayfabGameController::withdrawing() const {
    return parts().withdrawal.withdrawing();
}

bool PlayfabGameController::withdrawLocked() const {
    return parts().withdrawal.locked();
}

const std::string& PlayfabGameController::withdrawKey() const {
    // Empty unless a withdrawal is in flight, unanswered or pending.
    return parts().withdrawal.key();
}

}  // namespace ps
