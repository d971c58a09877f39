// The withdrawal control of PlayfabGameController. The server decides the amount and keeps the day; the
// bar shows only what its reply says. One request at a time: the control is off while one is in flight,
// and a retry after no answer (or a pending payment) goes out with the same idempotency key.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "online/response_data.h"
#include "platform/core/log.h"

namespace ps {
namespace {

using nlohmann::json;

constexpr const char* kPayoutLogin = "please login with ZEBEDEE";

void SetText(eng::Ref<eng::ui::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void PlayfabGameController::ShowNotice(const std::string& text) {
    if (ErrorMsg) ErrorMsg->text = text;
    ShowPanel(NoticeMsg, true);
}

void PlayfabGameController::SetWithdrawing(bool inFlight) {
    withdrawing_ = inFlight;
    if (WithdrawButton) WithdrawButton->interactable = !withdrawing_ && !withdrawLocked_;
}

void PlayfabGameController::SetWithdrawLocked(bool locked) {
    withdrawLocked_ = locked;
    SetWithdrawing(withdrawing_);
}

void PlayfabGameController::WithdrawAll() {
    Withdraw(0);
}

void PlayfabGameController::Withdraw(int) {
    if (withdrawing_ || withdrawLocked_ || !*client_ || !loggedIn_) return;
    PayoutLogin* payoutLogin = world().FindObjectOfType<PayoutLogin>();
    if (!payoutLogin || !payoutLogin->loggedIn()) {
        if (payoutLogin)
            payoutLogin->StartLogin();
        else
            eng::Debug::LogWarning("There is no payout login in this scene");
        return;
    }
    if (Totalsats < 1 && withdrawKey_.empty()) {
        ShowNotice("NOT ENOUGH BALANCE!");
        return;
    }
    // What the player expects; the server's answer replaces it.
    int amount = std::min(Totalsats, std::max(0, satsRedeemedValue - totalSatoshiRedeemed));
    satoshiToDetuct = amount;
    eng::Debug::Log(std::to_string(satoshiToDetuct));
    if (withdrawKey_.empty()) withdrawKey_ = BackendClient::NewIdempotencyKey();
    SetWithdrawing(true);
    (*client_)->CallFunction("withdraw", json{{"amount", amount}}, withdrawKey_,
                             [this, ref = eng::Ref<PlayfabGameController>(this)](const BackendReply& reply) {
                                 if (ref) OnWithdrawResult(reply);
                             });
}

void PlayfabGameController::OnWithdrawResult(const BackendReply& reply) {
    SetWithdrawing(false);
    auto response = ResponseData::Parse(reply.body);
    if (reply.networkFailure() || !response) {
        // The key is kept: the next tap asks about this same withdrawal.
        eng::Debug::LogWarning("Failed to execute cloud script. Error: " + reply.report);
        return;
    }
    json body = json::parse(reply.body, nullptr, false);
    std::string status = body.value("status", "");
    if (status != "pending") withdrawKey_.clear();
    ApplyBalances(reply.body);
    if (body.contains("limit") && body["limit"].is_number_integer()) satsRedeemedValue = body["limit"];
    if (body.contains("resetsAt") && body["resetsAt"].is_number_integer())
        withdrawResetsAt = body["resetsAt"];
    if (response->data == kPayoutLogin) {
        if (PayoutLogin* payoutLogin = world().FindObjectOfType<PayoutLogin>()) payoutLogin->StartLogin();
    } else if (response->success && response->type == "withdraw") {
        satoshiToDetuct = body.value("amount", 0);
        PaymentSuccessful();
        if (totalSatoshiRedeemed >= satsRedeemedValue) ++limitReached;
    }
    ShowNotice(response->data);
    GetPoint();
}

void PlayfabGameController::PaymentSuccessful() {
    ShowNotice("WITHDRAW SUCCESSFUL!");
    // The bar follows the server's count of today's withdrawals, not a sum kept here.
    totalSatoshiRedeemed = satsRedeemed;
    if (FillSlider && satsRedeemedValue > 0)
        FillSlider->SetValueWithoutNotify(static_cast<float>(totalSatoshiRedeemed) /
                                          static_cast<float>(satsRedeemedValue));
    GetsatRedeemed();
    SetText(FillText, std::to_string(totalSatoshiRedeemed) + "/" + std::to_string(satsRedeemedValue));
}

}  // namespace ps
