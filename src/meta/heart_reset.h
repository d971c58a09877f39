// HeartReset: the heart figure and its refill. Below five hearts a refill of hours:minutes:seconds runs on
// the shared network clock and sets the count back to five when it ends; at five or more no refill runs,
// and hearts bought above five are never cut back.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps {

class HeartReset : public eng::Behaviour {
  public:
    static constexpr std::string_view kHeartTimeKey = "HeartTime";
    static constexpr int kHeartMaximum = 5;

    eng::Ref<eng::ui::Text> heartText;
    eng::Ref<eng::ui::Text> resetText;
    float connectingWaitTime = 5;
    int hours = 0;
    int minutes = 30;
    int seconds = 0;
    std::string lastCheckedStringTime;
    float timer = 0;  // the clock's time of day in seconds, as last read
    float waitTime = 0;
    static constexpr auto fields =
        std::tuple{eng::Field{"heartText", &HeartReset::heartText},
                   eng::Field{"resetText", &HeartReset::resetText},
                   eng::Field{"connectingWaitTime", &HeartReset::connectingWaitTime},
                   eng::Field{"hours", &HeartReset::hours},
                   eng::Field{"minutes", &HeartReset::minutes},
                   eng::Field{"seconds", &HeartReset::seconds}};

    void Start() override;
    void Update() override;
    void StartingTime();
    static constexpr auto operations = std::tuple{eng::Operation{"StartingTime", &HeartReset::StartingTime}};

    long long refillSeconds() const { return (long long)hours * 3600 + minutes * 60 + seconds; }
    std::optional<long long> Remaining() const;

  private:
    void SetReset(const std::string& text);
};

}  // namespace ps
