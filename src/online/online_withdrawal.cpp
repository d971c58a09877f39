/*
 * Runs one withdrawal at a time, from the player's tap to the server's reply. Withdraw checks the
 * session, the payout login and the balance, then sends the request under key_; OnResult takes
 * over the figures in the reply, decides whether the key stays, and shows the outcome.
 * withdrawing_ and locked_ together decide whether the button can be pressed.
 */
#include "online/online_withdrawal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "online/online_login.h"
#include "online/online_points.h"
#include "online/payout_login.h"
#include "online/response_data.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ps {
namespace {

using nlohmann::json;

// Compared whole with the reply's data text, so it must match the server's wording exactly.
constexpr const char* kPayoutLogin = "please login with ZEBEDEE";

}  // namespace

void OnlineWithdrawal::ShowNotice(const std::string& text) {
    SetLabel(panels_.ErrorMsg, text);
    ShowPanel(panels_.NoticeMsg, true);
}

void OnlineWithdrawal::RefreshControl() {
    // The two flags are kept apart, so lifting the lock during a request does not switch the
    // button on, nor does a reply while the lock holds.
    if (panels_.WithdrawButton) panels_.WithdrawButton->interactable = !withdrawing_ && !locked_;
}

void OnlineWithdrawal::SetWithdrawing(bool inFlight) {
    withdrawing_ = inFlight;
    RefreshControl();
}

void OnlineWithdrawal::SetLocked(bool locked) {
    locked_ = locked;
    RefreshControl();
}

void OnlineWithdrawal::StartPayoutLogin() {
    if (PayoutLogin* payoutLogin = owner_.world().FindObjectOfType<PayoutLogin>())
        payoutLogin->StartLogin();
    else
        eng::Debug::LogWarning("There is no payout login in this scene");
}

void OnlineWithdrawal::Withdraw() {
    BackendClient* session = login_.session();
    if (withdrawing_ || locked_ || !session) return;
    PayoutLogin* payoutLogin = owner_.world().FindObjectOfType<PayoutLogin>();
    // This tap only starts the payout login; the player has to tap again to withdraw once it is
    // done.
    if (!payoutLogin || !payoutLogin->loggedIn()) {
        StartPayoutLogin();
        return;
    }
    // A kept key lets the tap through even at a zero balance, because the earlier withdrawal still
    // needs its answer.
    if (balances_.Totalsats < 1 && key_.empty()) {
        ShowNotice("NOT ENOUGH BALANCE!");
        return;
    }
    // What the player expects; the server's answer replaces it.
    int amount = std::min(balances_.Totalsats,
                          std::max(0, balances_.satsRedeemedValue - balances_.totalSatoshiRedeemed));
    // With 500 sats, a limit of 1000 and 800 already redeemed, the amount is min(500, 200) = 200.
    // Once the limit is used up it is 0, never negative.
    balances_.satoshiToDetuct = amount;
    eng::Debug::Log("Withdrawing " + std::to_string(amount) + " sats");
    if (key_.empty()) key_ = BackendClient::NewIdempotencyKey();
    SetWithdrawing(true);
    session->CallFunction("withdraw", json{{"amount", amount}}, key_,
                          [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                              if (owner) OnResult(reply);
                          });
}

void OnlineWithdrawal::OnResult(const BackendReply& reply) {
    SetWithdrawing(false);
    auto response = ResponseData::Parse(reply.body);
    if (reply.networkFailure() || !response) {
        // The key is kept: the next tap asks about this same withdrawal.
        if (reply.busy()) ShowNotice(kServerBusy);
        eng::Debug::LogWarning("The game server did not answer the withdrawal. Error: " + reply.report);
        return;
    }
    json body = json::parse(reply.body, nullptr, false);
    std::string status = body.value("status", "");
    // Any status but "pending", a missing one included, ends this withdrawal, and the next tap
    // makes a new key.
    if (status != "pending") key_.clear();
    points_.ApplyBalances(reply.body);
    if (body.contains("limit") && body["limit"].is_number_integer())
        balances_.satsRedeemedValue = body["limit"];
    if (body.contains("resetsAt") && body["resetsAt"].is_number_integer())
        balances_.withdrawResetsAt = body["resetsAt"];
    if (response->data == kPayoutLogin) {
        StartPayoutLogin();
    } else if (response->success && response->type == "withdraw") {
        balances_.satoshiToDetuct = body.value("amount", 0);
        PaymentSuccessful();
        // Must follow PaymentSuccessful: its ShowBar call has just copied satsRedeemed into
        // totalSatoshiRedeemed, which is compared here.
        if (balances_.totalSatoshiRedeemed >= balances_.satsRedeemedValue) ++balances_.limitReached;
    }
    ShowNotice(response->data);
    points_.GetPoint();
}

void OnlineWithdrawal::ShowBar() {
    // The bar follows the server's count of today's withdrawals, not a sum kept here.
    balances_.totalSatoshiRedeemed = balances_.satsRedeemed;
    // A limit of 0 leaves the slider alone, as the division would have no meaning; the text is
    // still written. 300 of 1000 sets the slider to 0.3.
    if (panels_.FillSlider && balances_.satsRedeemedValue > 0)
        panels_.FillSlider->SetValueWithoutNotify(static_cast<float>(balances_.totalSatoshiRedeemed) /
                                                  static_cast<float>(balances_.satsRedeemedValue));
    SetLabel(panels_.FillText, std::to_string(balances_.totalSatoshiRedeemed) + "/" +
                                   std::to_string(balances_.satsRedeemedValue));
}

void OnlineWithdrawal::PaymentSuccessful() {
    ShowNotice("WITHDRAW SUCCESSFUL!");
    ShowBar();
    points_.GetsatRedeemed();
}

}  // namespace ps
