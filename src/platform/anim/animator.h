// The animation components: `Animator` runs a controller's state machine, `Animation` plays one clip.
// Both are advanced by the AnimatorSystem after the frame's per-frame step and its routines.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/library.h"
#include "platform/anim/playback.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace eng {

// Each activation (and each enable) starts over in the default state with the parameters' defaults, unless
// `keepStateOnDisable` is set: a trigger set while the object is inactive does not survive its activation.
class Animator : public Component {
  public:
    AnimatorControllerRef controller;
    float speed = 1;
    // Runs on real time, so that panels still animate while the game is paused.
    bool unscaledTime = false;
    bool keepStateOnDisable = false;
    static constexpr auto fields =
        std::tuple{Field{"controller", &Animator::controller}, Field{"speed", &Animator::speed},
                   Field{"unscaledTime", &Animator::unscaledTime},
                   Field{"keepStateOnDisable", &Animator::keepStateOnDisable}};

    // Triggers stay set until a transition consumes them or they are reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to a state now; the next advance plays it from the given point.
    void Play(const std::string& stateName);
    void PlayAt(const std::string& stateName, float normalizedTime);
    void SetController(AnimatorControllerRef newController);

    bool IsInState(std::string_view stateName) const;
    // Empty when there is no controller.
    const std::string& currentStateName() const;
    // Passes through the current state's clip: 0.5 halfway through the first, 2.25 a quarter into the third.
    // A state without a clip, or with a clip of no length, reads 0 until it has been advanced and 1 after.
    float normalizedTime() const;
    // Seconds of the current state's clip (0 without one).
    float currentClipLength() const;
    // The length of a clip that one of the controller's states plays; 0, with a warning, for another name.
    float GetClipLength(std::string_view clipName) const;
    // Every clip the controller's states play, each once.
    std::vector<const AnimationClip*> clips() const;

    // One frame: transitions, then time, pose and events. The AnimatorSystem calls it.
    void Advance(float dt);

    static constexpr auto operations =
        std::tuple{Operation{"SetTrigger", &Animator::SetTrigger},
                   Operation{"ResetTrigger", &Animator::ResetTrigger}, Operation{"Play", &Animator::Play}};

    void OnEnable() override;

  private:
    struct Runtime {
        const AnimatorController* bound = nullptr;
        int state = -1;
        double time = 0;  // seconds into the state's clip, growing past its end
        bool fresh = true;
        std::uint64_t generation = 0;
        std::vector<char> values;  // one per parameter: trigger set, or the bool's value
        anim::ClipPlayback playback;
        std::set<std::string, std::less<>> warned;
    };
    void Rebind();
    void Enter(int state, float normalizedTime = 0);
    void Ensure() const;
    int Parameter(std::string_view name, AnimatorParameter::Kind kind) const;
    void WarnOnce(const std::string& key, const std::string& text) const;
    bool ConditionsHold(const AnimatorTransition& t) const;

    mutable NotCopied<Runtime> rt_;
};

// Plays one clip, from the start whenever its object becomes active when `playAutomatically` is set.
class Animation : public Component {
  public:
    AnimationClipRef clip;
    bool playAutomatically = true;
    bool unscaledTime = false;
    static constexpr auto fields =
        std::tuple{Field{"clip", &Animation::clip}, Field{"playAutomatically", &Animation::playAutomatically},
                   Field{"unscaledTime", &Animation::unscaledTime}};

    void Play();
    void Stop();
    // A clip that does not loop stops playing once its end has been reached and its events fired.
    bool isPlaying() const { return playing_->value; }
    float time() const { return float(playing_->time); }
    // Seconds of the clip (0 without one).
    float length() const { return clip ? clip->length : 0.f; }
    void SetClip(AnimationClipRef newClip);

    void Advance(float dt);

    static constexpr auto operations =
        std::tuple{Operation{"Play", &Animation::Play}, Operation{"Stop", &Animation::Stop}};

    void OnEnable() override;

  private:
    struct Runtime {
        bool value = false;
        double time = 0;
        bool fresh = true;
        std::uint64_t generation = 0;
        const AnimationClip* bound = nullptr;
        anim::ClipPlayback playback;
    };
    NotCopied<Runtime> playing_;
};

}  // namespace eng
