// When to ask the server again after it could not take a request: the server's own Retry-After when it
// gives one, else a doubling back-off, so a busy or rate-limited server is not pressed harder.
#pragma once

#include <algorithm>
#include <optional>

namespace ps {

class RetrySchedule {
  public:
    RetrySchedule(double firstSeconds, double maxSeconds) : first_(firstSeconds), max_(maxSeconds) {}

    // Not due until `now + delay`; a later call moves it only nearer.
    void ArmIn(double now, double delay) {
        if (!dueAt_ || now + delay < *dueAt_) dueAt_ = now + delay;
    }
    // Again later: after the server's delay or the next step of the back-off, whichever is longer.
    void Later(double now, double retryAfter = 0) {
        double wait = std::max(retryAfter, next_);
        next_ = std::min(max_, next_ * 2);
        dueAt_ = now + wait;
    }
    // An answer taken: the back-off starts again from its first step; nothing is due.
    void Succeeded() {
        next_ = first_;
        dueAt_.reset();
    }
    // True once when due (then nothing is due until armed again).
    bool TakeDue(double now) {
        if (!dueAt_ || now < *dueAt_) return false;
        dueAt_.reset();
        return true;
    }
    bool armed() const { return dueAt_.has_value(); }
    double nextStep() const { return next_; }
    void SetSteps(double firstSeconds, double maxSeconds) {
        first_ = next_ = firstSeconds;
        max_ = maxSeconds;
    }

  private:
    double first_, max_;
    double next_ = first_;
    std::optional<double> dueAt_;
};

}  // namespace ps
