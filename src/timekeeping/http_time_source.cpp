/*
 * Turns a time request into a web request and returns a shared reply at once. The callback fills
 * that reply in later, and the caller polls its done flag.
 */
#include "timekeeping/http_time_source.h"

#include <utility>

#include "platform/net/http_room.h"

namespace ps {

HttpTimeSource::HttpTimeSource(eng::net::HttpRoom& http, TimeAddresses addresses)
    : http_(http), addresses_(std::move(addresses)) {}

std::shared_ptr<TimeReply> HttpTimeSource::Get(TimeEndpoint endpoint, const std::string& url) {
    const std::string& configured =
        endpoint == TimeEndpoint::TimeScript ? addresses_.timeScript : addresses_.publicTime;
    eng::net::HttpRequest request;
    // The configured address wins, and the caller's url is used only when the endpoint has none
    // configured.
    request.url = configured.empty() ? url : configured;
    request.timeoutSeconds = 5;
    auto reply = std::make_shared<TimeReply>();
    // The room delivers on the main thread during its frame step, never inside Send.
    http_.Send(std::move(request), [reply](const eng::net::HttpResult& result) {
        reply->ok = result.ok();
        if (result.ok())
            reply->body = result.body;
        else
            reply->error = result.transportOk ? "HTTP " + std::to_string(result.status) : result.error;
        // Set last, so that whoever sees done also finds the outcome filled in.
        reply->done = true;
    });
    return reply;
}

}  // namespace ps
