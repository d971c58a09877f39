// The client's points: a won run's point credited through the server (kept in the outbox while the
// server cannot be reached), the balance and today's withdrawn count as the server answers them, and the
// day check of the withdrawal counter. Replies can overtake each other, so an answer older than one
// already taken changes nothing.
#pragma once

#include <string>

#include "online/backend_client.h"
#include "online/online_balances.h"
#include "online/online_outbox.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;

class OnlinePoints {
  public:
    OnlinePoints(eng::Component& owner, const OnlineLogin& login, OnlineBalances& balances)
        : owner_(owner), login_(login), balances_(balances) {}

    void AddPoint(int amount);
    void GetPoint();
    void GetsatRedeemed();
    void CheckHasDayPassed();
    // Asks the server for the id of the level run that starts now; a won run's point is claimed with it.
    void StartLevelRun();
    // Sends what the outbox kept from earlier runs.
    void DeliverOutbox();

    // The common handler of "getPoints" and "getsatRedeemed" answers.
    void OnPointsResult(const BackendReply& reply);
    // Takes the balances of a reply unless a newer reply was already taken.
    bool ApplyBalances(const std::string& body);

    const std::string& currentRunId() const { return runId_; }
    long long balanceVersion() const { return version_; }

  private:
    void SendGrant(const OutboxEntry& entry);
    // Asks a function whose answer the common points handler reads.
    void AskPoints(const char* function);

    eng::Component& owner_;
    const OnlineLogin& login_;
    OnlineBalances& balances_;
    std::string runId_;
    long long version_ = -1;
};

}  // namespace ps
