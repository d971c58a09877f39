/*
 * Keeps the shared balances in step with the server's replies. GetPoint and GetsatRedeemed go
 * through AskPoints to OnPointsResult, while ApplyBalances takes both numbers from one reply body.
 * These two paths share version_, which guards against older answers; the day check resets the
 * withdrawn count without touching it.
 */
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
    // An equal version is taken: with version_ at 7, a reply of 6 is refused, while 7 and 8 pass.
    // A body without a snapshot changes nothing and returns false.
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
                              // Tests `answered` and not ok(), so a reply with an error status
                              // still counts as long as its body parses; "not yet" arrives as
                              // success false and is no failure.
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

void OnlinePoints::OnPointsResult(const BackendReply& reply) {
    auto response = ResponseData::Parse(reply.body);
    if (!reply.ok() || !response) {
        eng::Debug::LogWarning("The game server did not answer with the balance. Error: " + reply.report);
        return;
    }
    eng::Debug::Log("The game server answered with the balance.");
    auto snapshot = BalanceSnapshot::Parse(reply.body);
    // A reply without a snapshot has no version to compare, so it is taken and version_ stays.
    // Answers to both questions may carry the same version, and >= lets the second one in.
    bool newest = !snapshot || snapshot->version >= version_;
    if (response->success && newest) {
        if (snapshot) version_ = snapshot->version;
        // Data that cannot be read as a number gives no value, and the balance keeps what it had.
        // The type picks the field, so one handler serves both questions.
        auto value = ReadDecimal(response->data);
        if (value && response->type == "getPoints") balances_.Totalsats = *value;
        if (value && response->type == "getsatRedeemed") balances_.satsRedeemed = *value;
    }
    // Logged for outdated or unsuccessful answers too, even though they left the balances alone.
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
