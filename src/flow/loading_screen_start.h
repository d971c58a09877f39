// The curtain of a scene: it opens when the scene starts; the scene's exits close it.
#pragma once

#include <tuple>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Animator;
}

namespace ps {

class LoadingScreenStart : public eng::Component {
  public:
    eng::Ref<eng::Animator> anim;  // its own, found at start

    void Start() override;
};

}  // namespace ps
