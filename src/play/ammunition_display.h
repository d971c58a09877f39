// Beside the colour wheel: how many volleys each colour has left in this wave, in the colour's own tint;
// a spent colour shows 0, faded, and the selected colour's figure is drawn larger. The player's setting
// "ShowAmmunition" at 0 hides it, for those who prefer the ammunition hidden. When the selected colour is
// spent, `emptyNotice` says so above the wheel before the player wastes a press on it, whatever the setting:
// an empty shot costs a turn's attention, and the figures alone are easy to miss.
#pragma once

#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class TextLabel;
}

namespace ps {

inline constexpr std::string_view kShowAmmunitionKey = "ShowAmmunition";

class AmmunitionDisplay : public eng::Behaviour {
  public:
    std::vector<eng::Ref<eng::TextLabel>> labels;  // by colour
    eng::Ref<eng::GameObject> wheel;               // followed at `offset`
    eng::Vec3 offset;
    eng::Ref<eng::TextLabel> emptyNotice;
    static constexpr auto fields = std::tuple{eng::Field{"labels", &AmmunitionDisplay::labels},
                                              eng::Field{"wheel", &AmmunitionDisplay::wheel},
                                              eng::Field{"offset", &AmmunitionDisplay::offset},
                                              eng::Field{"emptyNotice", &AmmunitionDisplay::emptyNotice}};

    void LateUpdate() override;
};

}  // namespace ps
