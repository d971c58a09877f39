// Animator controllers: states playing clips, and transitions on named triggers and booleans.
//
// A controller file, content/Animations/<name>.controller.json:
//   {"format": 1,
//    "parameters": [{"name": "isOpen", "type": "trigger"}, {"name": "isPlay", "type": "bool", "default":
//    false}], "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Pulse"}, {"name": "Open", "clip":
//    "PanelPopIn", "speed": 1.5},
//               {"name": "Empty"}],
//    "transitions": [
//      {"from": "Idle", "to": "Open", "conditions": [{"trigger": "isOpen"}]},
//      {"from": "Open", "to": "Idle", "exitTime": 1},
//      {"from": "*", "to": "Empty", "conditions": [{"bool": "isPlay", "value": false}],
//       "canTransitionToSelf": false}]}
//
// Clips are named by their path under Animations/ without ".clip.json". "defaultState" defaults to the
// first state. A transition fires when all its conditions hold and, with an "exitTime", once the state's
// normalized time has reached it (1 = the end of the clip's first pass); "from": "*" is any state. Any-state
// transitions are tried first, then the current state's, each in file order; at most one fires per frame,
// and it consumes the triggers of its conditions. Transitions are immediate (no cross-fade).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/clip.h"

namespace eng {

class AnimationLibrary;

struct AnimatorParameter {
    enum class Kind { Trigger, Bool };
    std::string name;
    Kind kind = Kind::Trigger;
    bool defaultValue = false;
};

struct AnimatorCondition {
    int parameter = -1;
    bool value = true;  // for triggers: set
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null for a state that animates nothing
    float speed = 1;
};

class AnimatorController {
  public:
    // Parses a controller; its clips come from `clips`. `file` names the source in errors.
    static std::shared_ptr<AnimatorController> Parse(const Json& json, std::string name,
                                                     const std::string& file, AnimationLibrary& clips);

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    // Any-state transitions first, then by state, each in file order.
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    int FindState(std::string_view name) const;      // -1 when unknown
    int FindParameter(std::string_view name) const;  // -1 when unknown
    // The clip of that name among the states' clips ("Panels/PopIn", or "PopIn" alone), or null.
    const AnimationClip* FindClip(std::string_view clipName) const;

  private:
    std::string name_, file_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
    std::map<std::string, int, std::less<>> stateIndex_, parameterIndex_;
};

}  // namespace eng
