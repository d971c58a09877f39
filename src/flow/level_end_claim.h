// The won level's line about its points: the run's claim as the online client knows it (verifying, then
// the points and the new balance, or why the server refused), or that a win played offline without a
// ticket cannot earn points. Nothing is promised that the server has not said.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Text;
}

namespace ps {

class LevelEndClaim : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> claimText;
    static constexpr auto fields = std::tuple{eng::Field{"claimText", &LevelEndClaim::claimText}};

    void OnEnable() override { Show(); }
    void Update() override { Show(); }

  private:
    void Show();
};

}  // namespace ps
