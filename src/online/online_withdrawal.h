// The withdrawal control of the online client. The server decides the amount and keeps the day; the bar
// shows only what its reply says. One request at a time: the control is off while one is in flight or
// while the cash-out lock holds, and a retry after no answer (or a pending payment) goes out with the
// same idempotency key.
#pragma once

#include <string>

#include "online/backend_client.h"
#include "online/online_balances.h"
#include "online/online_panel_set.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;
class OnlinePoints;

class OnlineWithdrawal {
  public:
    OnlineWithdrawal(eng::Component& owner, const OnlineLogin& login, OnlineBalances& balances,
                     OnlinePoints& points, OnlinePanelSet& panels)
        : owner_(owner), login_(login), balances_(balances), points_(points), panels_(panels) {}

    // The bar of an opened withdrawal panel: today's withdrawals against the day's limit.
    void ShowBar();
    void Withdraw();
    void PaymentSuccessful();

    void SetLocked(bool locked);
    // Puts the control's state on the control the panels hold now.
    void RefreshControl();
    bool withdrawing() const { return withdrawing_; }
    bool locked() const { return locked_; }
    const std::string& key() const { return key_; }

  private:
    void OnResult(const BackendReply& reply);
    void ShowNotice(const std::string& text);
    void SetWithdrawing(bool inFlight);
    // Starts the payout service's login where this scene has one.
    void StartPayoutLogin();

    eng::Component& owner_;
    const OnlineLogin& login_;
    OnlineBalances& balances_;
    OnlinePoints& points_;
    OnlinePanelSet& panels_;
    bool withdrawing_ = false;
    bool locked_ = false;
    std::string key_;  // kept until the server gives a final answer, so a retry asks again
};

}  // namespace ps
