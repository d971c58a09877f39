/*
 * Holds the game's session with the server and shows its results on the current scene's panels.
 * Start picks the address, creates the client and logs in; a successful login applies balances,
 * asks for the profile and the day check, and sends stored grants. Replies may arrive after this
 * component is gone, so handlers that use it test a reference first. version_ keeps older balance
 * snapshots from replacing newer ones. Panels change with scenes: AttachPanels brings a new set up
 * to date and opens a panel requested where it was missing.
 */
#include "online/playfab_game_controller.h"

#include <cstdlib>
#include <utility>

#include "online/leaderboard_manager.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/response_data.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {
namespace {

using nlohmann::json;

constexpr const char* kDeviceKey = "OnlineDeviceId";
constexpr const char* kSecretKey = "OnlineAccountSecret";

// This machine's label for the server: made once, then kept in the store.
std::string DeviceLabel() {
    std::string label = eng::PlayerPrefs::GetString(kDeviceKey);
    if (label.empty()) {
        label = "pc-" + BackendClient::NewIdempotencyKey();
        eng::PlayerPrefs::SetString(kDeviceKey, label);
        // Committed at once, so a game closed before the login reply still presents the same label
        // next time.
        eng::PlayerPrefs::Save();
    }
    return label;
}

void SetText(eng::Ref<eng::ui::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void PlayfabGameController::Awake() {
    // A copy that does not get the slot stops here, before it touches a panel.
    if (!eng::ClaimLongLived(this, Instance)) return;
    // EarnSatBool records that the panel has been shown. AttachPanels makes the same test for a
    // panel that arrives with a later scene, so it is not opened again in each one.
    if (!EarnSatBool && EarnSatPanel) {
        ShowPanel(EarnSatPanel, true);
        EarnSatBool = true;
    }
}

void PlayfabGameController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void PlayfabGameController::Start() {
    // The environment variable wins over the engine's settings, and those win over the value
    // already in serverUrl. An empty value at either step is passed over.
    if (const char* url = std::getenv("PENTASHOT_SERVER_URL"); url && *url)
        serverUrl = url;
    else if (const OnlineSettings* settings = OnlineSettings::Find(world());
             settings != nullptr && !settings->serverUrl.empty())
        serverUrl = settings->serverUrl;
    if (serverUrl.empty()) {
        eng::Debug::Log("No game server is configured: the online side stays offline");
        // Tells AttachPanels not to show the loading panel. No client is created on this path, so
        // requests return early and grants go to the outbox.
        offline_ = true;
        return;
    }
    ShowPanel(loding_canva, true);
    auto* room = world().GetSystem<eng::net::HttpRoom>();
    if (!room) {
        eng::Debug::LogWarning("Failed to log in to PlayFab. Error: the engine has no web requests");
        loginFailed_ = true;
        return;
    }
    *client_ = std::make_unique<BackendClient>(*room, serverUrl);
    Login();
}

void PlayfabGameController::Login() {
    // Update shows the connecting text while this is set; OnLogin clears it before checking the
    // reply, so a failure ends it too.
    loggingIn_ = true;
    (*client_)->Login(DeviceLabel(), eng::PlayerPrefs::GetString(kSecretKey),
                      [ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                          if (ref) ref->OnLogin(reply);
                      });
}

void PlayfabGameController::OnLogin(const BackendReply& reply) {
    loggingIn_ = false;
    json body = json::parse(reply.body, nullptr, false);
    if (!reply.ok() || !body.is_object() || !body.value("success", false) || !body["session"].is_string()) {
        eng::Debug::LogWarning("Failed to log in to PlayFab. Error: " + reply.report);
        loginFailed_ = true;
        return;
    }
    // Later logins send this secret with the device label, so it is committed as soon as it
    // arrives. A reply without one leaves the stored secret in place.
    if (body.contains("secret") && body["secret"].is_string()) {
        eng::PlayerPrefs::SetString(kSecretKey, body["secret"].get<std::string>());
        eng::PlayerPrefs::Save();
    }
    (*client_)->SetSession(body["session"]);
    // Must precede the calls below: GetPlayerProfile and CheckHasDayPassed return at once while
    // this is false.
    loggedIn_ = true;
    eng::Debug::Log("Successfully logged in to PlayFab.");
    ApplyBalances(reply.body);
    GetPlayerProfile();
    ShowPanel(loding_canva, false);
    CheckHasDayPassed();
    if (WannaUseLeaderboard) {
        if (LeaderboardManager::instance) LeaderboardManager::instance->GetTopPlayers();
        if (ShowTournamentPanel == 1) ShowPanel(TournamentPanel, true);
    }
    DeliverOutbox();
}

// Returns false and changes nothing when the body has no snapshot or an older one. With version_
// at 7, a snapshot of version 6 is refused, while another of version 7 is applied again.
bool PlayfabGameController::ApplyBalances(const std::string& body) {
    auto snapshot = BalanceSnapshot::Parse(body);
    if (!snapshot || snapshot->version < version_) return false;
    version_ = snapshot->version;
    Totalsats = static_cast<int>(snapshot->pt);
    satsRedeemed = static_cast<int>(snapshot->sr);
    return true;
}

void PlayfabGameController::GetPlayerProfile() {
    if (!*client_ || !loggedIn_) return;
    (*client_)->Get(
        "/v1/account", [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
            if (!ref) return;
            json body = json::parse(reply.body, nullptr, false);
            if (!reply.ok() || !body.is_object() || !body.value("success", false)) {
                // A failed request is treated like a missing name. The flag lets AttachPanels open
                // the name panel later if this scene has none.
                needsName_ = true;
                ShowPanel(UserNamePanel, true);
                eng::Debug::LogError("Failed to get player profile: " + reply.report);
                return;
            }
            // A missing or null displayName becomes an empty name, which asks the player for one.
            std::string name = body["displayName"].is_string() ? body["displayName"].get<std::string>() : "";
            eng::Debug::Log("Player display name: " + name);
            needsName_ = name.empty();
            if (needsName_) ShowPanel(UserNamePanel, true);
        });
}

void PlayfabGameController::SetName() {
    if (UserNameField && !UserNameField->text.empty()) SetPlayerDisplayName(UserNameField->text);
}

void PlayfabGameController::SetPlayerDisplayName(std::string displayName) {
    if (!*client_ || !loggedIn_) {
        SetText(UserNoticeText, kNameOffline);
        return;
    }
    SetText(WaitingText, "Saving your name...");
    (*client_)->Post("/v1/name", json{{"displayName", displayName}}, BackendClient::NewIdempotencyKey(),
                     [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                         if (!ref) return;
                         SetText(WaitingText, "");
                         json body = json::parse(reply.body, nullptr, false);
                         if (reply.ok() && body.is_object() && body.value("success", false)) {
                             eng::Debug::Log("Display name updated successfully");
                             needsName_ = false;
                             ShowPanel(UserNamePanel, false);
                             return;
                         }
                         // Two server errors have their own notice; anything else, including a
                         // body that is not JSON, gets the offline notice.
                         std::string error = body.is_object() ? body.value("error", "") : "";
                         if (error == "name_taken")
                             SetText(UserNoticeText, kNameTaken);
                         else if (error == "invalid_name")
                             SetText(UserNoticeText, kNameInvalid);
                         else
                             SetText(UserNoticeText, kNameOffline);
                         eng::Debug::LogError("Failed to set display name: " + reply.report);
                     });
}

void PlayfabGameController::CheckHasDayPassed() {
    if (!*client_ || !loggedIn_) return;
    (*client_)->CallFunction("hasDayPassed", json::object(), "",
                             [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                                 if (!ref) return;
                                 auto response = ResponseData::Parse(reply.body);
                                 if (!reply.answered || !response) {
                                     eng::Debug::LogError("Cloud Script execution failed: " + reply.report);
                                     return;
                                 }
                                 // Success false with this type is a normal answer meaning the day
                                 // has not passed, so it is only logged and satsRedeemed stays.
                                 if (response->success && response->type == "hasDayPassed") {
                                     eng::Debug::Log("A day has passed!");
                                     satsRedeemed = 0;
                                 } else if (response->type == "hasDayPassed") {
                                     eng::Debug::Log("A day has not passed yet. " + response->data);
                                 }
                             });
}

void PlayfabGameController::StartLevelRun() {
    // Cleared before the login test, so a skipped or failed request cannot leave the previous
    // run's id for the next claim.
    runId_.clear();
    if (!*client_ || !loggedIn_) return;
    (*client_)->CallFunction("startLevel", json::object(), BackendClient::NewIdempotencyKey(),
                             [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                                 if (!ref) return;
                                 auto response = ResponseData::Parse(reply.body);
                                 if (reply.ok() && response && response->success) runId_ = response->data;
                             });
}

void PlayfabGameController::AddPoint(int amount) {
    eng::Debug::Log("ADD");
    // The key is made once, together with the grant, and travels with it into the outbox, so a
    // later delivery repeats the same key.
    OutboxEntry grant{"addPoint", json{{"amount", amount}, {"reason", "levelWin"}, {"runId", runId_}},
                      BackendClient::NewIdempotencyKey()};
    runId_.clear();  // one claim per run
    // Without a login the grant is stored rather than lost; DeliverOutbox sends it after the next
    // successful login.
    if (!*client_ || !loggedIn_) {
        OnlineOutbox::Add(grant);
        return;
    }
    SendGrant(grant);
}

// Uses the client without testing it, so callers must make sure that it exists and is logged in.
void PlayfabGameController::SendGrant(const OutboxEntry& entry) {
    int amount = entry.args.value("amount", 0);
    (*client_)->CallFunction(
        entry.function, entry.args, entry.key,
        [this, ref = eng::Ref<PlayfabGameController>(this), entry, amount](const BackendReply& reply) {
            if (!ref) return;
            // Only a network failure keeps the grant. After any other reply, a refusal included,
            // it is removed from the outbox and not sent again; for a grant that was never stored
            // the removal does nothing.
            if (reply.networkFailure()) {
                // Kept with its key; the next login delivers it.
                OnlineOutbox::Add(entry);
                eng::Debug::LogWarning("Failed to execute cloud script. Error: " + reply.report);
                return;
            }
            OnlineOutbox::Remove(entry.key);
            auto response = ResponseData::Parse(reply.body);
            if (!reply.ok() || !response || !response->success) {
                eng::Debug::LogWarning("Failed to execute cloud script. Error: " + reply.report);
                return;
            }
            eng::Debug::Log("work");
            // Added locally first, so the total moves even if the reply has no usable snapshot. A
            // snapshot then replaces the sum instead of adding to it: 100 plus a grant of 10 gives
            // 110, and a snapshot holding 110 leaves 110. GetPoint reads the balance back
            // afterwards.
            Totalsats += amount;
            ApplyBalances(reply.body);
            GetPoint();
        });
}

// Runs after the client has its session. Entries() returns a separate list, so handlers can add to
// or remove from the store without disturbing this loop.
void PlayfabGameController::DeliverOutbox() {
    for (const auto& entry : OnlineOutbox::Entries())
        SendGrant(entry);
}

// Shared by GetPoint and GetsatRedeemed; the type in the response decides which balance the number
// belongs to.
void PlayfabGameController::OnPointsResult(const BackendReply& reply) {
    auto response = ResponseData::Parse(reply.body);
    if (!reply.ok() || !response) {
        eng::Debug::LogWarning("Failed to execute cloud script. Error: " + reply.report);
        return;
    }
    eng::Debug::Log("Successfully executed cloud script.");
    auto snapshot = BalanceSnapshot::Parse(reply.body);
    // An answer older than one already shown (replies can overtake each other) changes nothing.
    bool newest = !snapshot || snapshot->version >= version_;
    // A reply without a snapshot counts as newest. With version_ at 7, a reply of version 6 is
    // still logged but leaves both balances alone.
    if (response->success && newest) {
        if (snapshot) version_ = snapshot->version;
        // Data that does not read as a number leaves the balances as they are.
        auto value = ReadDecimal(response->data);
        if (value && response->type == "getPoints") Totalsats = *value;
        if (value && response->type == "getsatRedeemed") satsRedeemed = *value;
    }
    eng::Debug::Log("type " + response->type + " Success: " + (response->success ? "True" : "False") +
                    " Data: " + response->data);
}

void PlayfabGameController::GetPoint() {
    if (!*client_ || !loggedIn_) return;
    (*client_)->CallFunction("getPoints", json::object(), "",
                             [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                                 if (ref) OnPointsResult(reply);
                             });
}

void PlayfabGameController::GetsatRedeemed() {
    if (!*client_ || !loggedIn_) return;
    (*client_)->CallFunction("getsatRedeemed", json::object(), "",
                             [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                                 if (ref) OnPointsResult(reply);
                             });
}

// Unlike a grant, a score reached without a login is not queued.
void PlayfabGameController::CheckHighScore(int score) {
    if (!*client_ || !loggedIn_) return;
    (*client_)->CallFunction(
        "UpdateHighScore", json{{"amount", score}}, BackendClient::NewIdempotencyKey(),
        [this, ref = eng::Ref<PlayfabGameController>(this), score](const BackendReply& reply) {
            if (!ref) return;
            auto response = ResponseData::Parse(reply.body);
            // Ends without a log entry; the statistic is read back only after the server has
            // accepted the update.
            if (!reply.ok() || !response || !response->success) return;
            eng::Debug::Log("Updated");
            PostScoreToLeaderboard(score);
        });
}

// The server writes "PlayerScore" itself inside "UpdateHighScore" and refuses writes from clients, so
// posting is reading the statistic back and checking that it holds the score.
void PlayfabGameController::PostScoreToLeaderboard(int score) {
    if (!*client_ || !loggedIn_) return;
    (*client_)->Get("/v1/statistics", [score](const BackendReply& reply) {
        // This handler uses only its own copy of the score, so it needs no reference to the
        // component.
        json body = json::parse(reply.body, nullptr, false);
        // Stands for a statistic that is missing or unreadable, so that a score of 0 is not
        // mistaken for a posted one.
        long long value = -1;
        if (reply.ok() && body.is_object() && body["statistics"].is_array())
            for (const auto& s : body["statistics"])
                if (s.value("StatisticName", "") == "PlayerScore") value = s.value("Value", -1LL);
        // A higher stored value also counts as posted: for a score of 90, a statistic of 120
        // passes and one of 80 is reported.
        if (value >= score)
            eng::Debug::Log("Score posted to leaderboard: PlayerScore");
        else
            eng::Debug::LogError(
                "Failed to post score to leaderboard: " +
                (reply.report.empty() ? "the statistic holds " + std::to_string(value) : reply.report));
    });
}

void PlayfabGameController::ShowPanel(eng::Ref<eng::GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

void PlayfabGameController::OpenOrRequest(eng::Ref<eng::GameObject>& panel, PanelRequest request) {
    if (panel) {
        ShowPanel(panel, true);
        return;
    }
    // The current panel set lacks this panel, so the wish and the asking scene are remembered
    // until AttachPanels runs. No scene is loaded here, and a second request replaces the first.
    requested_ = request;
    returnScene_ = world().activeSceneIndex();
}

void PlayfabGameController::AttachPanels(const OnlinePanels& p) {
    // Comes first because everything below acts on the new references. Parts the new set lacks
    // keep their earlier reference.
    TakePanels(p);
    // What happened before these panels existed.
    ShowPanel(loding_canva, !offline_ && !loggedIn_);
    if (needsName_) ShowPanel(UserNamePanel, true);
    if (!EarnSatBool && EarnSatPanel) {
        ShowPanel(EarnSatPanel, true);
        EarnSatBool = true;
    }
    // A withdrawal may still be in flight from the previous scene, so a new button must take over
    // the current state instead of its own default.
    if (WithdrawButton) WithdrawButton->interactable = !withdrawing_ && !withdrawLocked_;
    // Cleared before the panel is opened, because the call below records a new request if this set
    // lacks the panel too.
    PanelRequest request = std::exchange(requested_, PanelRequest::None);
    // Saved because that same call may overwrite returnScene_. Asked for in scene 2 and attached
    // in scene 5, the way back is 2; asked for and attached in scene 5, it is -1.
    int back = returnScene_;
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
            back = -1;
            break;
    }
    // Only a panel opened for another scene leads back there.
    returnScene_ = request != PanelRequest::None && back != world().activeSceneIndex() ? back : -1;
}

void PlayfabGameController::BackFromPanel() {
    // A negative index means that no other scene asked for the panel, so there is nowhere to
    // return to.
    if (returnScene_ < 0) return;
    // Reset before loading, so a second press of the close control does not load the scene again.
    int scene = std::exchange(returnScene_, -1);
    world().LoadScene(scene);
}

void PlayfabGameController::OpenWithdrawPanel() {
    // Handled apart from the other panels because this one has figures to fill in. When the panel
    // arrives, AttachPanels calls this method again and the rest runs.
    if (!WithdrawPanel) {
        OpenOrRequest(WithdrawPanel, PanelRequest::Withdraw);
        return;
    }
    ShowPanel(WithdrawPanel, true);
    totalSatoshiRedeemed = satsRedeemed;
    // The slider shows a fraction of the goal: 50 redeemed out of 200 sets 0.25. A goal of 0 is
    // skipped to avoid dividing by zero.
    if (FillSlider && satsRedeemedValue > 0)
        FillSlider->SetValueWithoutNotify(static_cast<float>(satsRedeemed) /
                                          static_cast<float>(satsRedeemedValue));
    SetText(FillText, std::to_string(satsRedeemed) + "/" + std::to_string(satsRedeemedValue));
}

void PlayfabGameController::OpenSharePanel() {
    OpenOrRequest(SharePanel, PanelRequest::Share);
}

void PlayfabGameController::OpenLuckyWheelPanel() {
    OpenOrRequest(LuckyWheelPanel, PanelRequest::LuckyWheel);
}

void PlayfabGameController::OpenLeaderboardPanel() {
    OpenOrRequest(LeaderboardPanel, PanelRequest::Leaderboard);
}

void PlayfabGameController::Update() {
    // Rewritten on each update, so code that changes Totalsats need not refresh the label.
    SetText(RedeemSatsTxt, std::to_string(Totalsats) + " sats");
    int scene = world().activeSceneIndex();
    // Comparing with the last index starts a level run on entering the level scene instead of on
    // each update.
    if (scene != lastScene_) {
        lastScene_ = scene;
        if (scene == levelSceneIndex) StartLevelRun();
    }
    if (WaitingText) {
        // Size() reads and parses the stored list, so it is called only when there is a label to
        // show the count.
        std::size_t waiting = OnlineOutbox::Size();
        // The order sets the priority: connecting hides the count, and waiting rewards are
        // reported even after a failed login. The text is cleared only when logged in with nothing
        // waiting.
        if (loggingIn_)
            WaitingText->text = "Connecting to the server...";
        else if (waiting > 0)
            WaitingText->text = "Offline: " + std::to_string(waiting) + " reward(s) waiting to be sent";
        else if (loginFailed_ || offline_)
            WaitingText->text = "Offline";
        else if (loggedIn_)
            WaitingText->text.clear();
    }
}

}  // namespace ps
