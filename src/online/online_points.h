// The client's points: the balance and today's withdrawn count as the server answers them, and the day
// check of the withdrawal counter (a won run's points come through its claim, OnlineClaims). Replies can
// overtake each other, so an answer older than one already taken changes nothing.
#pragma once

#include <string>

#include "online/backend_client.h"
#include "online/online_balances.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;

class OnlinePoints {
  public:
    OnlinePoints(eng::Component& owner, const OnlineLogin& login, OnlineBalances& balances)
        : owner_(owner), login_(login), balances_(balances) {}

    void GetPoint();
    void GetsatRedeemed();
    void CheckHasDayPassed();
    // The common handler of "getPoints" and "getsatRedeemed" answers.
    void OnPointsResult(const BackendReply& reply);
    // Takes the balances of a reply unless a newer reply was already taken.
    bool ApplyBalances(const std::string& body);

    long long balanceVersion() const { return version_; }

  private:
    // Asks a function whose answer the common points handler reads.
    void AskPoints(const char* function);

    eng::Component& owner_;
    const OnlineLogin& login_;
    OnlineBalances& balances_;
    long long version_ = -1;
};

}  // namespace ps
