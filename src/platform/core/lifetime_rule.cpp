// The one place that applies the rule of lifetimes (lifetime_rule.h).
#include "platform/core/lifetime_rule.h"

#include <string>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"

namespace eng {
namespace {
std::string Quoted(const GameObject& object) {
    return "'" + ObjectPath(object) + "'";
}

// Ends the shared warning about a dying object or component. Requests that word their own warning,
// or are refused silently, have no text here and would get the default.
const char* RefusedWhat(Request request) {
    switch (request) {
        case Request::Activate:
            return "SetActive: it is not activated";
        case Request::Enable:
            return "SetEnabled: its component is not enabled";
        case Request::AddComponent:
            return "AddComponent: the new component never runs";
        case Request::StartRoutine:
            return "StartCoroutine: the routine does not start";
        case Request::Invoke:
            return "Invoke: the call is not made";
        case Request::KeepOnLoad:
            return "DontDestroyOnLoad: it goes all the same";
        default:
            return "refused";
    }
}
}  // namespace

// One of the four is enough. The callback depth covers callbacks that run between frames, when no
// frame, load or teardown is in progress.
bool World::busy() const {
    return inFrame_ || loadingScene_ || tearingDown_ || callbackDepth_ > 0;
}

// Decides and logs but changes nothing; the caller carries out the verdict. `other` counts only
// for Attach and Create, where null stands for the root.
Verdict World::Judge(Request request, const GameObject& subject, const GameObject* other) const {
    switch (request) {
        case Request::Attach:
            // Tested before the new parent, so a dying object cannot be moved to the root either.
            if (subject.removing_) {
                Debug::LogWarning("Transform.SetParent: " + Quoted(subject) +
                                  " is being removed; it stays where it is");
                return Verdict::Refuse;
            }
            // The worlds must be the same, so an object in no world is refused under a parent that
            // is in one.
            if (other != nullptr && (other->removing_ || other->world_ != subject.world_)) {
                Debug::LogWarning(
                    "Transform.SetParent: " + Quoted(subject) + " cannot move under " + Quoted(*other) +
                    (other->removing_ ? ", which is being removed" : ", which is in another world") +
                    "; it stays where it is");
                return Verdict::Refuse;
            }
            return Verdict::Go;
        case Request::Create:
            // The new object is not placed yet: `subject` has only its name.
            if (other != nullptr && (other->removing_ || other->world_ != this)) {
                Debug::LogWarning("'" + subject.name + "' was made under " + Quoted(*other) + ", which " +
                                  (other->removing_ ? "is being removed" : "is not in this world") +
                                  "; it is placed at the root and removed as well");
                return Verdict::Defer;
            }
            return Verdict::Go;
        case Request::Destroy:
            // An object already marked for removal is refused without a warning, since its removal
            // is coming anyway.
            return subject.world_ == this && !subject.pendingRemoval_ ? Verdict::Go : Verdict::Refuse;
        case Request::RemoveAtOnce:
            // Comes before the busy test, so DestroyImmediate on a dying object from its own
            // OnDisable is dropped silently rather than deferred with a warning.
            if (subject.world_ != this || subject.removing_) return Verdict::Refuse;
            if (busy()) {
                // Freed now, it would be freed under the callback that asked, or under the pass that runs it.
                Debug::LogWarning("DestroyImmediate inside a callback: " + Quoted(subject) +
                                  " is removed at the end of the frame instead");
                return Verdict::Defer;
            }
            return Verdict::Go;
        case Request::Activate:
        case Request::Enable:
        case Request::AddComponent:
        case Request::StartRoutine:
        case Request::Invoke:
        case Request::KeepOnLoad:
            // For AddComponent a refusal only keeps the component from being enabled:
            // AttachComponent has already added it to the object and the world by then.
            if (!subject.removing_) return Verdict::Go;
            Debug::LogWarning(Quoted(subject) + " is being removed; " + RefusedWhat(request));
            return Verdict::Refuse;
    }
    // Reached only by a value outside the enum, as each case above returns.
    return Verdict::Refuse;
}

// A component being removed on its own is refused even if its object lives on. Otherwise the
// object's answer holds, so a component of a dying object is refused too. The component must have
// an owner.
Verdict World::Judge(Request request, const Component& subject) const {
    if (!subject.removing_) return Judge(request, *subject.owner_);
    Debug::LogWarning("A " + subject.typeInfo().name + " of " + Quoted(*subject.owner_) +
                      " is being removed; " + RefusedWhat(request));
    return Verdict::Refuse;
}

Verdict World::JudgeSceneLoad(int buildIndex, bool async) const {
    if (tearingDown_) {
        // A load now would free the roots the teardown is removing, and there is no world to load into.
        Debug::LogWarning(std::string(async ? "LoadSceneAsync(" : "LoadScene(") + std::to_string(buildIndex) +
                          ") while the world is being destroyed: refused");
        return Verdict::Refuse;
    }
    // An asynchronous load may be asked for while the world is busy; only teardown, tested above,
    // stops it.
    if (async) return Verdict::Go;
    // The caller has to keep a deferred load and run it later; nothing is logged or stored here.
    return busy() ? Verdict::Defer : Verdict::Go;
}

// The refusal is logged as an error, and the caller must heed the result and not step.
bool World::MayStep() const {
    if (!inFrame_ && callbackDepth_ == 0 && !tearingDown_) return true;
    Debug::LogError("World.Step inside a frame or a callback of the same world is refused");
    return false;
}

}  // namespace eng
