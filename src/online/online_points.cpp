#include "online/online_points.h"

#include <nlohmann/json.hpp>

#include "online/online_login.h"
#include "online/response_data.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ps {

using nlohmann::json;

bool OnlinePoints::ApplyBalances(const std::string& body) {
    auto snapshot = BalanceSnapshot::Parse(body);
    if (!snapshot || snapshot->version < version_) return false;
    version_ = snapshot->version;
    balances_.Totalsats = static_cast<int>(snapshot->pt);
    balances_.satsRedeemed = static_cast<int>(snapshot->sr);
    return true;
}

void OnlinePoints::CheckHasDayPassed() {
    BackendClient* session = login_.session();
    if (!session) return;
    session->CallFunction("hasDayPassed", json::object(), "",
                          [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                              if (!owner) return;
                              auto response = ResponseData::Parse(reply.body);
                              if (!reply.answered || !response) {
                                  eng::Debug::LogError("The game server's day check failed: " + reply.report);
                                  return;
                              }
                              if (response->success && response->type == "hasDayPassed") {
                                  eng::Debug::Log("A day has passed!");
                                  balances_.satsRedeemed = 0;
                              } else if (response->type == "hasDayPassed") {
                                  eng::Debug::Log("A day has not passed yet. " + response->data);
                              }
                          });
}

void OnlinePoints::StartLevelRun() {
    runId_.clear();
    BackendClient* session = login_.session();
    if (!session) return;
    session->CallFunction("startLevel", json::object(), BackendClient::NewIdempotencyKey(),
                          [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                              if (!owner) return;
                              auto response = ResponseData::Parse(reply.body);
                              if (reply.ok() && response && response->success) runId_ = response->data;
                          });
}

void OnlinePoints::AddPoint(int amount) {
    OutboxEntry grant{"addPoint", json{{"amount", amount}, {"reason", "levelWin"}, {"runId", runId_}},
                      BackendClient::NewIdempotencyKey()};
    runId_.clear();  // one claim per run
    if (!login_.session()) {
        OnlineOutbox::Add(grant);
        return;
    }
    SendGrant(grant);
}

void OnlinePoints::SendGrant(const OutboxEntry& entry) {
    int amount = entry.args.value("amount", 0);
    login_.session()->CallFunction(
        entry.function, entry.args, entry.key,
        [this, owner = eng::Ref<eng::Component>(&owner_), entry, amount](const BackendReply& reply) {
            if (!owner) return;
            if (reply.networkFailure()) {
                // Kept with its key; the next login delivers it.
                OnlineOutbox::Add(entry);
                eng::Debug::LogWarning("The game server did not take the grant. Error: " + reply.report);
                return;
            }
            OnlineOutbox::Remove(entry.key);
            auto response = ResponseData::Parse(reply.body);
            if (!reply.ok() || !response || !response->success) {
                eng::Debug::LogWarning("The game server refused the grant. Error: " + reply.report);
                return;
            }
            balances_.Totalsats += amount;
            ApplyBalances(reply.body);
            GetPoint();
        });
}

void OnlinePoints::DeliverOutbox() {
    if (!login_.session()) return;
    for (const auto& entry : OnlineOutbox::Entries())
        SendGrant(entry);
}

void OnlinePoints::OnPointsResult(const BackendReply& reply) {
    auto response = ResponseData::Parse(reply.body);
    if (!reply.ok() || !response) {
        eng::Debug::LogWarning("The game server did not answer with the balance. Error: " + reply.report);
        return;
    }
    eng::Debug::Log("The game server answered with the balance.");
    auto snapshot = BalanceSnapshot::Parse(reply.body);
    bool newest = !snapshot || snapshot->version >= version_;
    if (response->success && newest) {
        if (snapshot) version_ = snapshot->version;
        auto value = ReadDecimal(response->data);
        if (value && response->type == "getPoints") balances_.Totalsats = *value;
        if (value && response->type == "getsatRedeemed") balances_.satsRedeemed = *value;
    }
    eng::Debug::Log("type " + response->type + " Success: " + (response->success ? "True" : "False") +
                    " Data: " + response->data);
}

void OnlinePoints::AskPoints(const char* function) {
    BackendClient* session = login_.session();
    if (!session) return;
    session->CallFunction(function, json::object(), "",
                          [this, owner = eng::Ref<eng::Component>(&owner_)](const BackendReply& reply) {
                              if (owner) OnPointsResult(reply);
                          });
}

void OnlinePoints::GetPoint() {
    AskPoints("getPoints");
}

void OnlinePoints::GetsatRedeemed() {
    AskPoints("getsatRedeemed");
}

}  // namespace ps
