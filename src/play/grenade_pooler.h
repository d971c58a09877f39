// A self-contained launcher outside the shot flow: it turns towards the pointer and fires one marble from
// its own pool of five at each release, then reloads. No scene of the game uses it.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

class GrenadePooler : public eng::Behaviour {
  public:
    static constexpr int kPoolSize = 5;

    std::vector<eng::Ref<eng::GameObject>> colorGrenadePrefabs;  // templates
    float grenadeLauchingSpeed = 30;
    float reloadingTime = 1;
    static constexpr auto fields =
        std::tuple{eng::Field{"colorGrenadePrefabs", &GrenadePooler::colorGrenadePrefabs},
                   eng::Field{"grenadeLauchingSpeed", &GrenadePooler::grenadeLauchingSpeed},
                   eng::Field{"reloadingTime", &GrenadePooler::reloadingTime}};

    std::vector<eng::Ref<eng::GameObject>> pool;
    bool isReloading = false;

    void Start() override;
    void Update() override;
    void Reloaded() { isReloading = false; }
    static constexpr auto operations = std::tuple{eng::Operation{"Reloaded", &GrenadePooler::Reloaded}};

  private:
    void Fire();
};

}  // namespace ps
