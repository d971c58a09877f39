// Shows the engine loop at work: logs its lifecycle and blinks a child with a routine.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace ps {

class LifecycleLogger : public eng::Component {
  public:
    std::string label = "logger";
    float blinkSeconds = 0;  // 0: no routine
    static constexpr auto fields = std::tuple{eng::Field{"label", &LifecycleLogger::label},
                                              eng::Field{"blinkSeconds", &LifecycleLogger::blinkSeconds}};

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    eng::Routine Blink();
};

}  // namespace ps
