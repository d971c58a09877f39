// The first scene: a tap plays the two opening cues once, and `LoadMainLevel` (bound to the splash's
// control) closes the curtain and loads the menu.
#pragma once

#include <tuple>

#include "flow/scene_change.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Animator;
}

namespace ps {

class SplashScreen : public eng::Component {
  public:
    eng::Ref<eng::GameObject> loadingScreen;
    bool canGenerateSound = true;
    static constexpr auto fields =
        std::tuple{eng::Field{"loadingScreen", &SplashScreen::loadingScreen},
                   eng::Field{"canGenerateSound", &SplashScreen::canGenerateSound}};

    void Start() override;
    void Update() override;
    void LoadMainLevel();
    static constexpr auto operations =
        std::tuple{eng::Operation{"LoadMainLevel", &SplashScreen::LoadMainLevel}};

  private:
    SceneChange change_;
};

}  // namespace ps
