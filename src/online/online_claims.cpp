/*
 * Takes the claim of a finished run to the game server and follows it until it is judged. Claim
 * puts an entry in the stored outbox and sends it; once the server takes it, OnClaimReply moves
 * the run to a stored pending list, which AskStatus asks about until OnStatusReply finds a
 * verdict. Update has to be called regularly, since it fires the two retry timers, one for
 * deliveries and one for status questions. Deliver does both kinds of work at once, without
 * waiting for the timers. What the player sees is kept apart, in views held in memory by run id.
 */
#include "online/online_claims.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "online/base64.h"
#include "online/online_login.h"
#include "online/online_points.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/store/key_value_store.h"

namespace ps {
namespace {

using nlohmann::json;

// claimStatus takes at most this many run ids at a time.
constexpr std::size_t kStatusBatch = 50;

// Replaces the whole stored list and saves at once; an empty list is stored as "[]".
void WritePending(const std::vector<std::string>& runIds) {
    eng::PlayerPrefs::SetString(OnlineClaims::kPendingKey, json(runIds).dump());
    eng::PlayerPrefs::Save();
}

// A run can be accepted and later answered with "run_used", so an id already listed is not added
// twice.
void AddPending(const std::string& runId) {
    std::vector<std::string> pending = OnlineClaims::Pending();
    if (std::find(pending.begin(), pending.end(), runId) != pending.end()) return;
    pending.push_back(runId);
    WritePending(pending);
}

}  // namespace

// The balance appears only in the line for a paid run: 1 point with a balance of 120 reads
// "Verified: +1 point, balance 120 sats". An unrecorded run that was lost gives an empty line.
std::string ClaimLine(const ClaimView& claim, long long balance) {
    switch (claim.state) {
        case ClaimState::Unrecorded:
            return claim.won ? "Played offline: this win cannot earn points" : "";
        case ClaimState::Waiting:
            return "Your win is claimed when you are online";
        case ClaimState::Busy:
            return kServerBusy;
        case ClaimState::Verifying:
            return "Verifying your win...";
        case ClaimState::Verified:
            if (claim.points <= 0) return "Verified: no points for this run";
            return "Verified: +" + std::to_string(claim.points) + (claim.points == 1 ? " point" : " points") +
                   ", balance " + std::to_string(balance) + " sats";
        case ClaimState::Refused:
            if (claim.reason == "run_expired") return "No points: this run's ticket had expired";
            if (claim.reason == "unknown_run") return "No points: the server does not know this run";
            return "No points: the server refused this run (" + claim.reason + ")";
    }
    return "";
}

OnlineClaims::OnlineClaims(eng::Component& owner, const OnlineLogin& login, OnlinePoints& points)
    : owner_(owner), login_(login), points_(points) {}

// Reads the store on each call, so callers work on a copy and must write changes back with
// WritePending. An absent key counts as an empty list, and entries that are not strings or are
// empty are passed over.
std::vector<std::string> OnlineClaims::Pending() {
    std::vector<std::string> out;
    json list = json::parse(eng::PlayerPrefs::GetString(kPendingKey, "[]"), nullptr, false);
    if (!list.is_array()) {
        eng::Debug::LogError(std::string("OnlineClaims: the store's \"") + kPendingKey +
                             "\" is not a JSON array; those claims are not asked about");
        return out;
    }
    for (const json& id : list)
        if (id.is_string() && !id.get_ref<const std::string&>().empty()) out.push_back(id);
    return out;
}

// Seconds for the retry timers. The steady clock does not jump when the system time is changed; a
// clock that has been set takes its place.
double OnlineClaims::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void OnlineClaims::SetSteps(double first, double max) {
    delivery_.SetSteps(first, max);
    polling_.SetSteps(first, max);
}

// Changes only state and reason, so the won flag and points of an existing view survive. A run
// stored by an earlier session has no view yet and gets one here.
void OnlineClaims::Set(const std::string& runId, ClaimState state, std::string reason) {
    if (runId.empty()) return;
    ClaimView& view = views_[runId];
    view.state = state;
    view.reason = std::move(reason);
}

std::optional<ClaimView> OnlineClaims::latest() const {
    // A run without an id cannot be a key in the views, so it is held apart and comes first until
    // a run with an id is claimed.
    if (unrecorded_) return unrecorded_;
    return Find(latestRunId_);
}

std::optional<ClaimView> OnlineClaims::Find(const std::string& runId) const {
    auto found = views_.find(runId);
    if (found == views_.end()) return std::nullopt;
    return found->second;
}

void OnlineClaims::Claim(const ClaimInput& run) {
    latestRunId_ = run.runId;
    if (run.runId.empty()) {
        unrecorded_ = ClaimView{.state = ClaimState::Unrecorded, .won = run.won};
        return;
    }
    unrecorded_.reset();
    // The run id names the change: a claim made again for the same run is the same change.
    OutboxEntry entry{
        "claimRun",
        json{{"runId", run.runId},
             {"level", run.level},
             {"record", Base64Encode(run.record)},
             {"result", {{"won", run.won}, {"wavesCleared", run.wavesCleared}, {"coins", run.coins}}}},
        "claim-" + run.runId};
    OnlineOutbox::Add(entry);  // stored before it is sent: a crash now keeps it
    // The view is in place before the send, so the reply finds the run's won flag in it.
    views_[run.runId] = ClaimView{.state = ClaimState::Waiting, .won = run.won};
    Send(entry);
}

// Entries already on their way are included here, but Send passes over them.
void OnlineClaims::Deliver() {
    for (const OutboxEntry& entry : OnlineOutbox::Entries())
        Send(entry);
    AskStatus();
}

void OnlineClaims::Update() {
    double now = Now();
    // The timers are separate, so a claim the server has not taken does not hold up questions
    // about those it has.
    if (delivery_.TakeDue(now))
        for (const OutboxEntry& entry : OnlineOutbox::Entries())
            Send(entry);
    if (polling_.TakeDue(now)) AskStatus();
}

void OnlineClaims::Send(const OutboxEntry& entry) {
    BackendClient* session = login_.session();
    // The insert fails for a key that is already in flight, which keeps an entry from being sent
    // twice at once. The session is tested first, so an entry that cannot be sent is not marked as
    // sending and stays in the outbox.
    if (!session || !sending_.insert(entry.key).second) return;
    session->CallFunction(
        entry.function, entry.args, entry.key,
        [this, owner = eng::Ref<eng::Component>(&owner_), entry](const BackendReply& reply) {
            if (!owner) return;
            // The key is released before the reply is handled, so a later retry of this entry can
            // go out.
            sending_.erase(entry.key);
            OnClaimReply(entry, reply);
        });
}

void OnlineClaims::OnClaimReply(const OutboxEntry& entry, const BackendReply& reply) {
    // An entry without a run id gives an empty string here, which Set ignores.
    const std::string runId = entry.args.value("runId", "");
    if (reply.networkFailure() || reply.status == 401) {
        // Kept with its key. A session the server no longer knows waits for the next login.
        Set(runId, reply.busy() ? ClaimState::Busy : ClaimState::Waiting);
        if (reply.status != 401) delivery_.Later(Now(), reply.retryAfterSeconds);
        eng::Debug::LogWarning("The game server did not take the claim of run " + runId +
                               "; it is sent again later. Error: " + reply.report);
        return;
    }
    // Any other answer is final for this entry, whether a success or a refusal such as 400, so it
    // is not sent again.
    OnlineOutbox::Remove(entry.key);
    json body = json::parse(reply.body, nullptr, false);
    std::string error = body.is_object() ? body.value("error", "") : "";
    // A run already claimed: the first claim's fate is what the status tells.
    if ((reply.ok() || error == "run_used") && entry.function == "claimRun") {
        AddPending(runId);
        Set(runId, ClaimState::Verifying);
        points_.ApplyBalances(reply.body);
        // The timer is told of the success before nextStep() is read, so the wait until the first
        // status question reflects it.
        polling_.Succeeded();
        polling_.ArmIn(Now(), polling_.nextStep());
        return;
    }
    if (reply.ok()) return;  // an older kind of change, taken
    // Reached only by refusals; the server's error code is kept as the reason, or "refused" when
    // it gave none.
    Set(runId, ClaimState::Refused, error.empty() ? "refused" : error);
    eng::Debug::LogWarning("The game server refused the claim of run " + runId +
                           ", which is dropped: " + reply.report);
}

void OnlineClaims::AskStatus() {
    BackendClient* session = login_.session();
    std::vector<std::string> pending = Pending();
    // One question is out at a time, and none is sent without a session or without pending runs.
    if (asking_ || !session || pending.empty()) return;
    // With 120 runs pending, the first 50 are asked about; the others move up as judged runs leave
    // the list.
    if (pending.size() > kStatusBatch) pending.resize(kStatusBatch);
    asking_ = true;
    // The empty key means the room does not repeat this request; the polling timer asks again
    // instead.
    session->CallFunction("claimStatus", json{{"runIds", pending}}, "",
                          [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                              if (!owner) return;
                              asking_ = false;
                              OnStatusReply(reply);
                          });
}

void OnlineClaims::OnStatusReply(const BackendReply& reply) {
    json body = json::parse(reply.body, nullptr, false);
    if (!reply.ok() || !body.is_object() || !body.value("success", false) || !body["claims"].is_array()) {
        // The stored list is untouched here, so the same runs are asked about next time.
        polling_.Later(Now(), reply.retryAfterSeconds);
        eng::Debug::LogWarning("The game server did not say how the claims stand. Error: " + reply.report);
        return;
    }
    points_.ApplyBalances(reply.body);
    std::vector<std::string> pending = Pending();
    const std::vector<std::string> asked(
        pending.begin(), pending.begin() + std::ptrdiff_t(std::min(pending.size(), kStatusBatch)));
    std::set<std::string> answered;
    bool judged = false, paid = false, won = false;
    for (const json& claim : body["claims"]) {
        if (!claim.is_object() || !claim["runId"].is_string()) continue;
        const std::string runId = claim["runId"];
        // Noted before the state is read, so a run still being verified counts as answered and
        // stays pending.
        answered.insert(runId);
        const std::string state = claim.value("state", "");
        if (state != "verified" && state != "refused") continue;
        auto found = std::find(pending.begin(), pending.end(), runId);
        // A run that has already left the list, or is named twice in the reply, is not judged
        // again.
        if (found == pending.end()) continue;
        pending.erase(found);
        judged = true;
        if (state == "verified") {
            Set(runId, ClaimState::Verified);
            views_[runId].points = claim.value("points", 0LL);
            paid |= views_[runId].points > 0;
            // A view created here for a run of an earlier session was not filled in by Claim, so
            // points paid also count as a win.
            won |= views_[runId].won || views_[runId].points > 0;
        } else {
            Set(runId, ClaimState::Refused, claim.value("reason", "refused"));
            eng::Debug::LogWarning("The game server refused the claim of run " + runId + ": " +
                                   views_[runId].reason);
        }
    }
    // A run the server leaves out is one it holds no claim of this account for: asking again tells nothing.
    for (const std::string& runId : asked)
        if (!answered.count(runId)) {
            pending.erase(std::find(pending.begin(), pending.end(), runId));
            judged = true;
            Set(runId, ClaimState::Refused, "unknown_run");
            eng::Debug::LogWarning("The game server holds no claim of run " + runId +
                                   "; it is no longer asked about");
        }
    // The shortened list is stored before the win callback runs, so a callback that reads
    // Pending() no longer finds the judged runs.
    if (judged) WritePending(pending);
    if (paid) points_.GetPoint();
    // Called once for a reply, however many wins it verified.
    if (won && verifiedWin_) verifiedWin_();
    // Runs still being verified and those past the first 50 keep the polling going; with none left
    // it is not armed again here.
    if (!pending.empty()) polling_.Later(Now());
}

}  // namespace ps
