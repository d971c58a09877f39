// Counters and latency histograms of the HTTP routes, written in the Prometheus text format with the
// gauges the game service adds at each scrape.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server {

class RouteMetrics {
  public:
    // `route` must come from a small fixed set (RouteLabel), never straight from a request.
    void Record(const std::string& route, int status, double seconds);
    // The request families, as Prometheus text.
    std::string Text() const;

  private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,  0.5,   1,    2.5};
    struct Histogram {
        std::array<unsigned long long, kBuckets.size()> counts{};  // cumulative at write time only
        unsigned long long total = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, unsigned long long> requests_;
    std::map<std::string, Histogram> latency_;
};

// The label of a request path: its route's pattern, or "other" for a path no route serves.
std::string RouteLabel(const std::string& path);

// One gauge or counter line with its HELP and TYPE.
std::string MetricText(const std::string& name, const std::string& type, const std::string& help,
                       double value);

}  // namespace server
