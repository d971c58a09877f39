// TopPanel: each time it is shown, the coin and booster figures of the scene ("CoinText", "BoosterText")
// show the record's.
#pragma once

#include "platform/core/world.h"

namespace ps {

class TopPanel : public eng::Behaviour {
  public:
    void OnEnable() override;
};

}  // namespace ps
