// A banner over every scene while the player's store has writes it could not save (a full disk, a locked
// file): the player learns that progress is not being kept instead of finding out at the next start.
// GameApp places it from the template "Services/SaveWarning"; it survives scene loads.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Text;
}

namespace ps {

class SaveWarning : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> banner;  // shown while writes are unsaved
    eng::Ref<eng::ui::Text> message;
    static constexpr auto fields =
        std::tuple{eng::Field{"banner", &SaveWarning::banner}, eng::Field{"message", &SaveWarning::message}};

    void Update() override;
};

}  // namespace ps
