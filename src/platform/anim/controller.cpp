/*
 * Builds an animator's state machine from JSON and answers name lookups on it. Parameters and
 * states are read first, whatever their order in the file, because the default state and the
 * transitions refer to them by name but are stored as plain indices. Animator uses the same
 * indices for its current state and its parameter slots. An unresolved name is refused here, which
 * lets Animator follow transitions without checking indices.
 */
#include "platform/anim/controller.h"

#include <algorithm>

#include "platform/anim/json_reader.h"
#include "platform/anim/library.h"

namespace eng {

using anim::JsonReader;

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& json, std::string name,
                                                              const std::string& file,
                                                              AnimationLibrary& clips) {
    JsonReader root(json, file);
    root.ExpectObject({"format", "parameters", "defaultState", "states", "transitions"});
    JsonReader format = root["format"];
    if (!format.json().is_number_integer() || format.json() != 1)
        format.Fail("unsupported format (expected 1)");

    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    c->file_ = file;

    if (auto parameters = root.Find("parameters")) {
        parameters->ExpectArray();
        for (std::size_t i = 0; i < parameters->size(); ++i) {
            JsonReader p = parameters->At(i);
            p.ExpectObject({"name", "type", "default"});
            AnimatorParameter parameter;
            parameter.name = p["name"].NonEmptyString();
            std::string type = p["type"].String();
            if (type == "trigger")
                parameter.kind = AnimatorParameter::Kind::Trigger;
            else if (type == "bool")
                parameter.kind = AnimatorParameter::Kind::Bool;
            else
                p["type"].Fail("expected \"trigger\" or \"bool\"");
            if (auto d = p.Find("default")) {
                // Refused because Animator::Rebind starts triggers unset and would ignore a
                // default.
                if (parameter.kind == AnimatorParameter::Kind::Trigger) d->Fail("a trigger has no default");
                parameter.defaultValue = d->Bool();
            }
            // The size before the push is the index the parameter is about to get: 0 for the
            // first, 1 for the second. The name goes into the map here, before the move below can
            // empty it.
            if (!c->parameterIndex_.emplace(parameter.name, int(c->parameters_.size())).second)
                p["name"].Fail("parameter '" + parameter.name + "' is declared twice");
            c->parameters_.push_back(std::move(parameter));
        }
    }

    JsonReader states = root["states"];
    states.ExpectArray();
    // Animator::Rebind enters the default state without checking that one exists.
    if (states.size() == 0) states.Fail("a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        JsonReader s = states.At(i);
        s.ExpectObject({"name", "clip", "speed"});
        AnimatorState state;
        state.name = s["name"].NonEmptyString();
        if (state.name == "*") s["name"].Fail("'*' stands for any state and cannot name one");
        if (auto clip = s.Find("clip")) {
            std::string clipName = clip->NonEmptyString();
            // Tested before loading, so that the error points at this value and includes the
            // clip's path.
            if (!clips.HasClip(clipName))
                clip->Fail("no clip '" + clipName + "' (" + clips.ClipPath(clipName).string() + ")");
            state.clip = clips.Clip(clipName);
        }
        state.speed = s.NumberOr("speed", 1);
        // 0 is allowed and freezes the state's time. Animator::Advance clamps only its own speed,
        // so a negative one here would run time backwards.
        if (state.speed < 0) s["speed"].Fail("a state's speed cannot be negative");
        if (!c->stateIndex_.emplace(state.name, int(c->states_.size())).second)
            s["name"].Fail("state '" + state.name + "' is defined twice");
        c->states_.push_back(std::move(state));
    }

    if (auto d = root.Find("defaultState")) {
        std::string stateName = d->String();
        c->defaultState_ = c->FindState(stateName);
        if (c->defaultState_ < 0) d->Fail("no state '" + stateName + "'");
    }

    if (auto transitions = root.Find("transitions")) {
        transitions->ExpectArray();
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            JsonReader t = transitions->At(i);
            t.ExpectObject({"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
            AnimatorTransition transition;
            std::string from = t["from"].NonEmptyString();
            if (from != "*") {
                transition.from = c->FindState(from);
                if (transition.from < 0) t["from"].Fail("no state '" + from + "'");
            }
            std::string to = t["to"].NonEmptyString();
            transition.to = c->FindState(to);
            if (transition.to < 0) t["to"].Fail("no state '" + to + "'");
            if (auto exit = t.Find("exitTime")) {
                // Counted in passes through the clip: 1 is the end of the first, 2.5 is halfway
                // through the third.
                transition.exitTime = exit->Number();
                if (*transition.exitTime < 0) exit->Fail("the exit time cannot be negative");
            }
            // Advance consults this only for transitions from any state. Left true, a transition
            // that depends on a bool can restart its target each frame while the bool matches;
            // false lets the target play on.
            transition.canTransitionToSelf = t.BoolOr("canTransitionToSelf", true);
            if (auto conditions = t.Find("conditions")) {
                conditions->ExpectArray();
                for (std::size_t k = 0; k < conditions->size(); ++k) {
                    JsonReader cond = conditions->At(k);
                    cond.ExpectObject({"trigger", "bool", "value"});
                    bool isTrigger = cond.Has("trigger");
                    if (isTrigger == cond.Has("bool"))
                        cond.Fail("a condition names either a \"trigger\" or a \"bool\"");
                    JsonReader nameAt = cond[isTrigger ? "trigger" : "bool"];
                    std::string parameterName = nameAt.NonEmptyString();
                    AnimatorCondition condition;
                    condition.parameter = c->FindParameter(parameterName);
                    if (condition.parameter < 0) nameAt.Fail("no parameter '" + parameterName + "'");
                    auto kind = c->parameters_[std::size_t(condition.parameter)].kind;
                    // The kinds must agree because Advance decides what to clear from the
                    // parameter's kind, not from the way the condition was written.
                    if (isTrigger && kind != AnimatorParameter::Kind::Trigger)
                        nameAt.Fail("parameter '" + parameterName + "' is a bool, not a trigger");
                    if (!isTrigger && kind != AnimatorParameter::Kind::Bool)
                        nameAt.Fail("parameter '" + parameterName + "' is a trigger, not a bool");
                    if (isTrigger && cond.Has("value"))
                        cond["value"].Fail("a trigger condition has no value");
                    // A trigger condition ends up true here, since a written value was refused
                    // above. A bool condition with false waits for the bool to be off.
                    condition.value = cond.BoolOr("value", true);
                    transition.conditions.push_back(condition);
                }
            }
            // Without either it would fire every frame and the state could never play.
            if (transition.conditions.empty() && !transition.exitTime)
                t.Fail("a transition needs conditions or an exit time");
            c->transitions_.push_back(std::move(transition));
        }
        // Groups transitions by source and keeps file order within each group. Advance takes the
        // first that passes, so that order is the priority: sources 2, 1, 2 become 1, 2, 2, with
        // the two from state 2 as written.
        std::stable_sort(
            c->transitions_.begin(), c->transitions_.end(),
            [](const AnimatorTransition& a, const AnimatorTransition& b) { return a.from < b.from; });
    }
    return c;
}

// Gives -1 for an unknown name; Parse and Animator test for it before using the result as an
// index.
int AnimatorController::FindState(std::string_view stateName) const {
    auto it = stateIndex_.find(stateName);
    return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    auto it = parameterIndex_.find(parameterName);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// Two passes, so a full name in any state beats a short one: with clips 'Menu/Open' and then
// 'Open', asking for 'Open' gives the second. If several share a last part, the earliest state's
// clip wins.
const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
    for (const AnimatorState& s : states_)
        if (s.clip && s.clip->name == clipName) return s.clip.get();
    // Code may name a clip without the folder it sits in.
    for (const AnimatorState& s : states_) {
        if (!s.clip) continue;
        std::string_view full = s.clip->name;
        // Only the part after the last slash counts: 'UI/Menu/Open' answers to 'Open' but not to
        // 'Menu/Open'.
        auto slash = full.rfind('/');
        if (slash != std::string_view::npos && full.substr(slash + 1) == clipName) return s.clip.get();
    }
    return nullptr;
}

}  // namespace eng
