/*
 * Counts answered requests by route and status, collects their latency by route, and writes both
 * as Prometheus text. Record and Text take the same mutex, so a scrape sees no half-recorded
 * request. Label values are written without escaping, which relies on callers passing only what
 * RouteLabel returns.
 */
#include "server/game/http/metrics.h"

#include <cstdio>
#include <set>

namespace server {
namespace {

// Seventeen significant digits let a double be read back exactly, at the price of text such as
// 0.10000000000000001 for 0.1.
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

void RouteMetrics::Record(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    Histogram& h = latency_[route];
    // Counts are kept cumulative: 0.003 s raises the 0.005 bucket and the eight above it. A time
    // over 2.5 s raises none of them and shows only in `total`, which Text writes as the +Inf
    // bucket.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) ++h.counts[i];
    ++h.total;
    h.sum += seconds;
}

std::string RouteMetrics::Text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP pentashot_http_requests_total Requests answered, by route and status.\n";
    out += "# TYPE pentashot_http_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += "pentashot_http_requests_total{route=\"" + key.first + "\",status=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
    out += "# HELP pentashot_http_request_seconds Time from a request's routing to its answer.\n";
    out += "# TYPE pentashot_http_request_seconds histogram\n";
    for (const auto& [route, h] : latency_) {
        std::string labels = "route=\"" + route + "\"";
        for (std::size_t i = 0; i < kBuckets.size(); ++i)
            out += "pentashot_http_request_seconds_bucket{" + labels + ",le=\"" + Number(kBuckets[i]) +
                   "\"} " + std::to_string(h.counts[i]) + "\n";
        out += "pentashot_http_request_seconds_bucket{" + labels + ",le=\"+Inf\"} " +
               std::to_string(h.total) + "\n";
        out += "pentashot_http_request_seconds_sum{" + labels + "} " + Number(h.sum) + "\n";
        out += "pentashot_http_request_seconds_count{" + labels + "} " + std::to_string(h.total) + "\n";
    }
    return out;
}

// Keeps the number of metric series bounded whatever paths clients send. A new route or function
// must be added to these sets, or it is counted under "other".
std::string RouteLabel(const std::string& path) {
    static const std::set<std::string> fixed = {"/timemanager.php",  "/api/ip",
                                                "/v1/health",        "/v1/ready",
                                                "/metrics",          "/v1/login",
                                                "/v1/logout",        "/v1/account",
                                                "/v1/name",          "/v1/statistics",
                                                "/v1/remote-record", "/v1/payout-link",
                                                "/v1/leaderboard",   "/v1/leaderboard/around"};
    if (fixed.count(path)) return path;
    static const std::set<std::string> functions = {
        "addPoint",   "startLevel",     "UpdateHighScore", "withdraw",       "drawWheel",
        "claimWheel", "setsatRedeemed", "getPoints",       "getsatRedeemed", "hasDayPassed",
        "issueRuns",  "claimRun",       "claimStatus"};
    const std::string prefix = "/v1/functions/";
    // rfind from position 0 is a starts-with test. "/v1/functions/claimRun" is kept, while an
    // unlisted name after the prefix becomes "other".
    if (path.rfind(prefix, 0) == 0 && functions.count(path.substr(prefix.size()))) return path;
    return "other";
}

std::string MetricText(const std::string& name, const std::string& type, const std::string& help,
                       double value) {
    return "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
           Number(value) + "\n";
}

}  // namespace server
