// The level map's six panels: the map slides on its own from panel 0 to the reached level's panel, one
// panel at once and then one every `waitTime` seconds; the arrows (and the arrow keys) move it by hand.
// The wheel moves it too, one panel per notch (down or right: the next panel), when no list under the
// pointer scrolls with it. A turn waits for the wheel to rest `wheelRestSeconds` before the next one, so
// a trackpad's fling turns one panel, not all six.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Button;
}

namespace ps {

inline constexpr int kMapPanels = 6;
// The map panel holding a level, or -1 for a level on no panel (below 1, or a daily level).
int MapPanelOf(int level);
// First and last level of map panel `panel` (0 to 5).
int MapPanelFirstLevel(int panel);
int MapPanelLastLevel(int panel);

class LevelSwiping : public eng::Component {
  public:
    // The panel on screen; the arrows' end-of-slide step reads it. Reset whenever a map starts.
    std::int32_t currentActiveLevelPanelNum = 0;

    eng::Ref<eng::ui::Button> leftArrowKey;
    eng::Ref<eng::ui::Button> rightArrowKey;
    std::vector<eng::Ref<eng::GameObject>> levelPanels;
    std::vector<eng::Color> arrowMaterials;  // the arrows' tint on each panel
    std::int32_t currentActiveLevel = 0;
    float waitTime = 0.9f;
    bool canLoad = true;
    std::int32_t targetCount = 0;
    float wheelRestSeconds = 0.2f;
    static constexpr auto fields = std::tuple{eng::Field{"leftArrowKey", &LevelSwiping::leftArrowKey},
                                              eng::Field{"rightArrowKey", &LevelSwiping::rightArrowKey},
                                              eng::Field{"levelPanels", &LevelSwiping::levelPanels},
                                              eng::Field{"arrowMaterials", &LevelSwiping::arrowMaterials},
                                              eng::Field{"waitTime", &LevelSwiping::waitTime}};

    void Start() override;
    void Update() override;
    void SwipeLeft();
    void SwipeRight();
    void DisableArrowKeysGO();
    static constexpr auto operations =
        std::tuple{eng::Operation{"SwipeLeft", &LevelSwiping::SwipeLeft},
                   eng::Operation{"SwipeRight", &LevelSwiping::SwipeRight},
                   eng::Operation{"DisableArrowKeysGO", &LevelSwiping::DisableArrowKeysGO}};

  private:
    void FollowWheel();
    bool PointerOverMap() const;
    void Fire(int panel, const char* trigger);
    void SetArrowMaterial();
    float waitTimeDefault_ = 0.9f;
    float wheelNotches_ = 0;    // gathered since the gesture began (a trackpad sends fractions)
    float wheelQuiet_ = 1e9f;   // real seconds since the wheel last moved
    bool wheelTurned_ = false;  // this gesture has turned a panel (or scrolled a list)
};

}  // namespace ps
