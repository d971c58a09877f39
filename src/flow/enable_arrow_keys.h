// At the end of a map panel's slide: the arrows work again, but for the one that would leave the map.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Button;
}

namespace ps {

class LevelSwiping;

class EnableArrowKeys : public eng::Component {
  public:
    eng::Ref<eng::ui::Button> leftArrowKey;
    eng::Ref<eng::ui::Button> rightArrowKey;
    static constexpr auto fields = std::tuple{eng::Field{"leftArrowKey", &EnableArrowKeys::leftArrowKey},
                                              eng::Field{"rightArrowKey", &EnableArrowKeys::rightArrowKey}};

    void Start() override;
    void EnableArrowKeyGO();
    static constexpr auto operations =
        std::tuple{eng::Operation{"EnableArrowKeyGO", &EnableArrowKeys::EnableArrowKeyGO}};

  private:
    eng::Ref<LevelSwiping> map_;
};

}  // namespace ps
