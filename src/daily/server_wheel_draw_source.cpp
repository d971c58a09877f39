/*
 * Turns the wheel's two requests into server function calls and folds each reply into a status.
 * Both calls look up the logged-in connection first and, without one, answer at once with a
 * default result, whose status is Failed. A complete success gives Drawn or Granted, a failure
 * that may pass gives Failed, and the rest gives Refused. For a claim the difference matters: the
 * controller sends a failed one again and drops a refused one.
 */
#include "daily/server_wheel_draw_source.h"

#include "online/backend_client.h"
#include "online/playfab_game_controller.h"
#include "online/response_data.h"
#include "platform/core/log.h"

namespace ps {
namespace {

using nlohmann::json;

// Parses without exceptions: malformed text gives a discarded value, which is no object, so it
// becomes {} and the lookups by key that follow are valid.
json ParseBody(const BackendReply& reply) {
    json body = json::parse(reply.body, nullptr, false);
    return body.is_object() ? body : json::object();
}

// An answer that may change on a later try: no answer, the server busy, the session gone (the next login
// brings a new one), or a write that met another server's at the same moment.
bool WorthRetrying(const BackendReply& reply, const json& body) {
    const bool conflict = body.contains("error") && body["error"] == "conflict";
    return reply.networkFailure() || reply.status == 401 || conflict;
}

}  // namespace

BackendClient* ServerWheelDrawSource::Connection() const {
    PlayfabGameController* online = PlayfabGameController::Instance(world_);
    return online != nullptr ? online->session() : nullptr;
}

void ServerWheelDrawSource::Draw(std::function<void(WheelDraw)> done) {
    BackendClient* client = Connection();
    if (client == nullptr) return done({});
    // Each draw gets a new key, so two spins are two separate requests; a claim instead reuses the
    // key made from its spin id.
    client->CallFunction(
        "drawWheel", json::object(), BackendClient::NewIdempotencyKey(), [done](const BackendReply& reply) {
            const json body = ParseBody(reply);
            if (reply.ok() && body.value("success", false) && body.contains("spinId") &&
                body["spinId"].is_string() && body.contains("piece") && body["piece"].is_number_integer())
                return done(
                    {WheelDraw::Status::Drawn, body["piece"].get<int>(), body["spinId"].get<std::string>()});
            // An ok reply that lacks a text spinId or a whole-number piece lands here too, and
            // counts as refused.
            eng::Debug::LogWarning("The server drew no wheel spin: " + reply.report);
            if (WorthRetrying(reply, body)) return done({});
            done({WheelDraw::Status::Refused, -1, ""});
        });
}

void ServerWheelDrawSource::Claim(const std::string& spinId, std::function<void(WheelClaim)> done) {
    BackendClient* client = Connection();
    if (client == nullptr) return done({});
    // The callback holds the world, not this object, so it does not need the source to be alive
    // when the answer comes; the world must be.
    client->CallFunction(
        "claimWheel", json{{"spinId", spinId}}, ClaimKey(spinId),
        [&world = world_, done](const BackendReply& reply) {
            const json body = ParseBody(reply);
            if (reply.ok() && body.value("success", false)) {
                auto balances = BalanceSnapshot::Parse(reply.body);
                const std::string data =
                    body.contains("data") && body["data"].is_string() ? body["data"].get<std::string>() : "";
                // The balance comes from the parsed snapshot, else from the number in the reply's
                // data text, else it is 0.
                const int balance = balances ? static_cast<int>(balances->pt) : ReadDecimal(data).value_or(0);
                // The online client's balance follows the server's.
                if (PlayfabGameController* online = PlayfabGameController::Instance(world))
                    online->GetPoint();
                return done({WheelClaim::Status::Granted, balance});
            }
            if (WorthRetrying(reply, body)) return done({});
            done({WheelClaim::Status::Refused, 0});
        });
}

}  // namespace ps
