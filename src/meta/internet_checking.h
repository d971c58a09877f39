// InternetChecking: each time its panel shows, asks the time script whether the network answers, and shows
// the content panel or the no-internet panel. Hidden, it clears the relic collection's shown relics.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "timekeeping/time_manager.h"

namespace ps {

class RelicCreator;

class InternetChecking : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> internetPanel;
    eng::Ref<eng::GameObject> containerPanel;
    eng::Ref<RelicCreator> relic;
    std::string _url = TimeManager::kDefaultUrl;
    static constexpr auto fields = std::tuple{eng::Field{"internetPanel", &InternetChecking::internetPanel},
                                              eng::Field{"containerPanel", &InternetChecking::containerPanel},
                                              eng::Field{"relic", &InternetChecking::relic},
                                              eng::Field{"_url", &InternetChecking::_url}};

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Routine Check();
    void Show(bool online);
};

}  // namespace ps
