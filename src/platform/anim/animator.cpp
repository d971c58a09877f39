/*
 * Steps two kinds of clip player once per frame. For an animator, Advance takes at most one
 * transition, moves time on, poses the object and then fires events; methods that depend on the
 * bound controller first call Ensure, which rebinds if the public field has changed. Animation
 * does the same for a single clip, without states. Rebind, Enter, Play, SetClip and Stop raise a
 * generation counter, and the check passed along with the events compares it to learn that a
 * handler has changed course.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/log.h"

namespace eng {

namespace {
const std::string kNoState;
}  // namespace

// --- Animator

void Animator::OnEnable() {
    // The state is kept only when the flag is set, the bound controller is still the current one
    // and a state has been entered. The last test covers a first enable, when there is nothing to
    // keep yet.
    if (!keepStateOnDisable || rt_->bound != controller.get() || rt_->state < 0) Rebind();
}

void Animator::SetController(AnimatorControllerRef newController) {
    controller = std::move(newController);
    Rebind();
}

// `controller` is a public field that can be assigned without SetController, so the pointer last
// bound is compared before use. The const_cast lets const queries rebind too.
void Animator::Ensure() const {
    if (rt_->bound != controller.get()) const_cast<Animator*>(this)->Rebind();
}

void Animator::Rebind() {
    Runtime& rt = *rt_;
    rt.playback.Reset();
    rt.bound = controller.get();
    rt.state = -1;
    rt.values.clear();
    // Raised before the null check, so removing the controller inside an event handler also
    // invalidates the event pass in progress.
    ++rt.generation;
    if (rt.bound == nullptr) return;
    for (const AnimatorParameter& p : rt.bound->parameters())
        rt.values.push_back(p.kind == AnimatorParameter::Kind::Bool && p.defaultValue ? 1 : 0);
    Enter(rt.bound->defaultState());
}

// Needs a bound controller and a valid state index; neither is checked here. The start point is
// scaled by the clip's length, so 0.25 in a 2 second clip gives 0.5 seconds. Entering the current
// state again restarts it.
void Animator::Enter(int state, float normalizedTime) {
    Runtime& rt = *rt_;
    rt.state = state;
    const AnimationClip* clip = rt.bound->states()[std::size_t(state)].clip.get();
    rt.time = clip ? double(normalizedTime) * clip->length : 0.0;
    rt.fresh = true;
    ++rt.generation;
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (rt_->warned.insert(key).second) Debug::LogWarning(text);
}

// Turns a name into a slot in `values`, or -1 when there is no controller, no such name, or a
// parameter of another kind. Callers turn -1 into a no-op or false.
int Animator::Parameter(std::string_view name, AnimatorParameter::Kind kind) const {
    Ensure();
    const AnimatorController* c = rt_->bound;
    std::string objectName = gameObject() ? gameObject()->name : std::string("?");
    if (c == nullptr) {
        WarnOnce("", "Animator on '" + objectName + "' has no controller");
        return -1;
    }
    int index = c->FindParameter(name);
    if (index < 0 || c->parameters()[std::size_t(index)].kind != kind) {
        const char* what = kind == AnimatorParameter::Kind::Trigger ? "trigger" : "bool";
        WarnOnce(std::string(name), "Animator on '" + objectName + "': controller '" + c->name() +
                                        "' has no " + what + " parameter '" + std::string(name) + "'");
        return -1;
    }
    return index;
}

void Animator::SetTrigger(const std::string& name) {
    int i = Parameter(name, AnimatorParameter::Kind::Trigger);
    if (i >= 0) rt_->values[std::size_t(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    int i = Parameter(name, AnimatorParameter::Kind::Trigger);
    if (i >= 0) rt_->values[std::size_t(i)] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    int i = Parameter(name, AnimatorParameter::Kind::Trigger);
    return i >= 0 && rt_->values[std::size_t(i)] != 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = Parameter(name, AnimatorParameter::Kind::Bool);
    if (i >= 0) rt_->values[std::size_t(i)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    int i = Parameter(name, AnimatorParameter::Kind::Bool);
    return i >= 0 && rt_->values[std::size_t(i)] != 0;
}

void Animator::Play(const std::string& stateName) {
    PlayAt(stateName, 0);
}

// The state changes at once, but the pose waits for the next Advance. A negative start is raised
// to 0, and an unknown state leaves the current one playing.
void Animator::PlayAt(const std::string& stateName, float normalizedTime) {
    Ensure();
    std::string objectName = gameObject() ? gameObject()->name : std::string("?");
    if (rt_->bound == nullptr) {
        WarnOnce("", "Animator on '" + objectName + "' has no controller");
        return;
    }
    int state = rt_->bound->FindState(stateName);
    if (state < 0) {
        WarnOnce("state:" + stateName, "Animator on '" + objectName + "': controller '" + rt_->bound->name() +
                                           "' has no state '" + stateName + "'");
        return;
    }
    Enter(state, std::max(normalizedTime, 0.f));
}

bool Animator::IsInState(std::string_view stateName) const {
    Ensure();
    return rt_->state >= 0 && rt_->bound->states()[std::size_t(rt_->state)].name == stateName;
}

const std::string& Animator::currentStateName() const {
    Ensure();
    return rt_->state >= 0 ? rt_->bound->states()[std::size_t(rt_->state)].name : kNoState;
}

float Animator::currentClipLength() const {
    Ensure();
    if (rt_->state < 0) return 0;
    const AnimationClip* clip = rt_->bound->states()[std::size_t(rt_->state)].clip.get();
    return clip ? clip->length : 0.f;
}

float Animator::normalizedTime() const {
    // Called first because it runs Ensure, which may replace the state tested on the next line.
    float length = currentClipLength();
    if (rt_->state < 0) return 0;
    // Without a length, `fresh` stands in for time: an exit time of 1 fails until the state has
    // been advanced once, then passes.
    if (length <= 0) return rt_->fresh ? 0.f : 1.f;
    return float(rt_->time / length);
}

float Animator::GetClipLength(std::string_view clipName) const {
    Ensure();
    if (rt_->bound != nullptr)
        if (const AnimationClip* clip = rt_->bound->FindClip(clipName)) return clip->length;
    std::string objectName = gameObject() ? gameObject()->name : std::string("?");
    WarnOnce("clip:" + std::string(clipName),
             "Animator on '" + objectName + "': no clip '" + std::string(clipName) + "' in its controller");
    return 0;
}

std::vector<const AnimationClip*> Animator::clips() const {
    std::vector<const AnimationClip*> out;
    if (!controller) return out;
    for (const AnimatorState& s : controller->states())
        if (s.clip && std::find(out.begin(), out.end(), s.clip.get()) == out.end())
            out.push_back(s.clip.get());
    return out;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    const Runtime& rt = *rt_;
    for (const AnimatorCondition& c : t.conditions) {
        bool set = rt.values[std::size_t(c.parameter)] != 0;
        if (set != c.value) return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    Ensure();
    Runtime& rt = *rt_;
    if (rt.bound == nullptr || rt.state < 0) return;
    // Holds the controller, and so the clips, even if an event replaces it.
    std::shared_ptr<const AnimatorController> hold = controller.shared();
    const AnimatorController& c = *rt.bound;

    for (const AnimatorTransition& t : c.transitions()) {
        if (t.from != AnimatorTransition::kAnyState && t.from != rt.state) continue;
        if (t.from == AnimatorTransition::kAnyState && t.to == rt.state && !t.canTransitionToSelf) continue;
        // With a 2 second clip, an exit time of 0.75 is met once `time` reaches 1.5, and stays met
        // in later passes because time is not wrapped.
        if (t.exitTime && normalizedTime() < *t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are cleared only once the whole transition is certain, so one that fails
        // halfway uses none up.
        for (const AnimatorCondition& cond : t.conditions)
            if (c.parameters()[std::size_t(cond.parameter)].kind == AnimatorParameter::Kind::Trigger)
                rt.values[std::size_t(cond.parameter)] = 0;
        Enter(t.to);
        break;
    }

    // Looked up after the loop, since Enter may have changed the state; a state just entered also
    // gets this frame's full step.
    const AnimatorState& state = c.states()[std::size_t(rt.state)];
    double from = rt.time;
    rt.time += double(dt) * double(std::max(speed, 0.f)) * double(state.speed);
    bool includeFrom = rt.fresh;
    // Cleared before events run, so a handler that enters a state can set it again.
    rt.fresh = false;
    const AnimationClip* clip = state.clip.get();
    if (clip == nullptr) return;

    rt.playback.Apply(*clip, *this, rt.time);
    Ref<Component> self(this);
    std::uint64_t generation = rt.generation;
    // A handler can destroy this component, disable it or change its state. `self` is tested first
    // because the other tests read members.
    rt.playback.FireEvents(*clip, *this, from, rt.time, includeFrom, [&] {
        return self.get() != nullptr && isActiveAndEnabled() && rt_->generation == generation;
    });
}

// --- Animation

void Animation::OnEnable() {
    if (playAutomatically)
        Play();
    else
        playing_->value = false;
}

void Animation::SetClip(AnimationClipRef newClip) {
    clip = std::move(newClip);
    playing_->playback.Reset();
    playing_->bound = clip.get();
    playing_->value = false;
    ++playing_->generation;
}

void Animation::Play() {
    Runtime& rt = *playing_;
    if (rt.bound != clip.get()) {
        rt.playback.Reset();
        rt.bound = clip.get();
    }
    rt.value = clip.get() != nullptr;
    rt.time = 0;
    rt.fresh = true;
    ++rt.generation;
}

void Animation::Stop() {
    playing_->value = false;
    ++playing_->generation;
}

void Animation::Advance(float dt) {
    Runtime& rt = *playing_;
    if (!rt.value || !clip) return;
    if (rt.bound != clip.get()) {
        rt.playback.Reset();
        rt.bound = clip.get();
    }
    std::shared_ptr<const AnimationClip> hold = clip.shared();
    double from = rt.time;
    rt.time += double(std::max(dt, 0.f));
    bool includeFrom = rt.fresh;
    rt.fresh = false;
    rt.playback.Apply(*hold, *this, rt.time);
    Ref<Component> self(this);
    std::uint64_t generation = rt.generation;
    rt.playback.FireEvents(*hold, *this, from, rt.time, includeFrom, [&] {
        return self.get() != nullptr && isActiveAndEnabled() && playing_->generation == generation;
    });
    // The generation test protects a Play called from a handler: the end of the old pass must not
    // stop the new one.
    if (self.get() != nullptr && playing_->generation == generation && !hold->loop && rt.time >= hold->length)
        rt.value = false;
}

}  // namespace eng
