// A marble of the demo: starts with a push and reports its contacts to the scene's counter.
#pragma once

#include "game/demo/contact_counter.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ps {

class DemoMarble : public eng::Component {
  public:
    eng::Vec2 startVelocity;
    eng::Ref<ContactCounter> counter;

    static constexpr auto fields = std::tuple{eng::Field{"startVelocity", &DemoMarble::startVelocity},
                                              eng::Field{"counter", &DemoMarble::counter}};

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

}  // namespace ps
