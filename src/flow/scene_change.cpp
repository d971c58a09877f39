/*
 * Begin does the immediate part of a scene change, then leaves the wait and the load to Run, a
 * routine started on the owner.
 */
#include "flow/scene_change.h"

#include "flow/scenes.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ps {

bool SceneChange::Begin(eng::Component& owner, eng::Animator* curtain, int buildIndex) {
    // Nothing sets the flag back to false, so one SceneChange object serves a single change.
    if (underWay_) return false;
    underWay_ = true;
    eng::Time::SetTimeScale(1);
    if (curtain != nullptr) {
        curtain->gameObject()->SetActive(true);  // an opened curtain has put itself away
        curtain->SetTrigger("isClose");
    }
    owner.StartCoroutine(Run(owner.world(), buildIndex));
    return true;
}

eng::Routine SceneChange::Run(eng::World& world, int buildIndex) {
    co_await eng::WaitForSecondsRealtime{kCurtainSeconds};
    co_await world.LoadSceneAsync(buildIndex);
}

}  // namespace ps
