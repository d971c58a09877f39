/*
 * Token buckets by key: each allowed request takes one token, and tokens return with time up to
 * the burst; a rate of zero or less turns limiting off.
 */
#include "server/game/http/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

int RateLimiter::RetryAfterSeconds() const {
    if (perSecond_ <= 0) return 0;
    // The time one token takes, in whole seconds: 0.2 per second gives 5, and 4 per second rounds
    // up to 1.
    return static_cast<int>(std::clamp(std::ceil(1.0 / perSecond_), 1.0, 86400.0));
}

bool RateLimiter::Allow(const std::string& key) {
    return Allow(key, std::chrono::steady_clock::now());
}

bool RateLimiter::Allow(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto refill = std::chrono::duration<double>(burst_ / perSecond_);
    if (now - lastSweep_ > refill && buckets_.size() > 1024) {
        // A bucket that has had time to fill again is the same as none.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = now - it->second.last > refill ? buckets_.erase(it) : std::next(it);
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        // At 2 per second and a burst of 10, 3 tokens become 6 after 1.5 s. Refused calls also
        // refill but take nothing.
        b.tokens =
            std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * perSecond_);
        b.last = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace server
