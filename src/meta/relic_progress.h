// RelicProgress: the relic the main path is building, as the menu's relic area and the collection show
// it: its picture, the pieces earned in play so far out of those that complete it, and a bar. Shown
// afresh each time its object is shown, so pieces booked by a level run show on the way back.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps {

class RelicProgress : public eng::Behaviour {
  public:
    eng::Ref<eng::ui::Image> relicImage;
    eng::Ref<eng::ui::Text> progressText;
    eng::Ref<eng::ui::Image> progressFill;
    static constexpr auto fields = std::tuple{eng::Field{"relicImage", &RelicProgress::relicImage},
                                              eng::Field{"progressText", &RelicProgress::progressText},
                                              eng::Field{"progressFill", &RelicProgress::progressFill}};

    void OnEnable() override { Show(); }
    void Show();
    static constexpr auto operations = std::tuple{eng::Operation{"Show", &RelicProgress::Show}};

    // "Relic 3: 2 / 5 pieces", or the line once the main path has built every relic.
    static std::string ProgressLine(int relicNumber, int pieces, int piecesNeeded);
};

}  // namespace ps
