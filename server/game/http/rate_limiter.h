// Token buckets by key (a source address, an account): `perSecond` requests a second on average, bursts
// of up to `burst`. Buckets idle long enough to be full again are forgotten.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    // perSecond 0: no limit.
    RateLimiter(double perSecond, double burst);
    // Takes one token of `key`'s bucket; false when it is empty.
    bool Allow(const std::string& key);
    bool Allow(const std::string& key, std::chrono::steady_clock::time_point now);
    // Whole seconds until an empty bucket holds a token again: a refusal's Retry-After.
    int RetryAfterSeconds() const;

  private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::chrono::steady_clock::time_point lastSweep_{};
};

}  // namespace server
