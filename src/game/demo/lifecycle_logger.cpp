/*
 * Logs each lifecycle call under the component's label and, if asked, runs a routine that blinks a
 * child.
 */
#include "game/demo/lifecycle_logger.h"

#include "platform/core/log.h"

namespace ps {

void LifecycleLogger::Awake() {
    eng::Debug::Log(label + ": Awake");
}
void LifecycleLogger::OnEnable() {
    eng::Debug::Log(label + ": OnEnable");
}
void LifecycleLogger::OnDisable() {
    eng::Debug::Log(label + ": OnDisable");
}
void LifecycleLogger::OnDestroy() {
    eng::Debug::Log(label + ": OnDestroy");
}

void LifecycleLogger::Start() {
    eng::Debug::Log(label + ": Start at frame " + std::to_string(eng::Time::frameCount()));
    if (blinkSeconds > 0) StartCoroutine(Blink());
}

eng::Routine LifecycleLogger::Blink() {
    // Toggles the last child on and off; its logger reports each change.
    for (;;) {
        // The wait comes first, so at 0.5 the child first changes half a second after the start
        // and a full off-and-on cycle takes one second.
        co_await eng::WaitForSeconds{blinkSeconds};
        auto& t = transform();
        // The children are looked up afresh after each wait; once there are none, the routine ends
        // for good.
        if (t.childCount() == 0) co_return;
        eng::GameObject* child = t.GetChild(t.childCount() - 1)->gameObject();
        child->SetActive(!child->activeSelf());
        eng::Debug::Log(label + ": blink at " + std::to_string(eng::Time::time()) + " s");
    }
}

}  // namespace ps
