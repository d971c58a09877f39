// Plays a level to its end through the pointer, as a person would: presses on the start control and on the
// colour wheel, press, drag and release in the aim region. Its choices are deterministic, so a seeded run
// repeats exactly.
//
// Each turn it picks, among the colours with ammunition left and bricks of that colour in the wave, the
// shot whose path promises the most hits on bricks of that colour: the marble's circle is swept with the
// physics queries the preview uses and reflected at every contact, as the x-ray preview reflects, until it
// reaches the floor; each brick counts up to the hits it has left, a break counting extra. With no such
// shot it fires the first colour it still has a use for, or the selected one, straight up. It turns the
// wheel one press at a time, waiting for it to come to rest, until the chosen colour shows.
//
// Special bricks and pickups on a path count for every colour: a bomb block for the bricks beside it, a
// piggy and a coin multiplier for their coins, an extra-marble pickup or a rock flown through. With no
// shot worth anything (every brick left is of a colour out of ammunition, or out of reach) it uses a
// power-up from stock: a rainbow volley, a bomb marble, or the hammer on the brick with most hits left.
//
// That is the expert; a skill profile (bot/bot_profile.h) limits what it sees of a path, how finely and
// how truly it aims, how it picks colours and whether it uses power-ups.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bot/bot_profile.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Engine;
}

namespace ps {

class GameManager;
class TrajectoryScript;
class WheelMarbleSelection;

struct AutoplayResult {
    int level = 0;
    bool won = false;
    int wavesCleared = 0;
    int movesUsed = 0;
    long long frames = 0;
    int coins = 0;
    // Turns lost to an exhausted colour: moves spent on shots with nothing to launch, and the moves still
    // left when the level ended because no volley could hit a brick any more.
    int turnsLost = 0;
    // {"level":N,"result":"won"|"lost","waves_cleared":W,"moves_used":M,"frames":F,"coins":C,
    //  "turns_lost":T}
    std::string Json() const;
};

class Autoplayer : public eng::Behaviour {
  public:
    // Give up (as lost) after this many frames, should a level ever stop making progress.
    long long frameLimit = 200000;
    BotProfile profile;  // set before the first frame
    // Out of moves, it presses "watch video" (once, as the level allows) and, the moves granted, plays on.
    // Off, it ends there as lost, as it always has. Looking on (a replay), it follows the level either way.
    bool watchesMovesVideo = false;

    // The engine whose scripted pointer the player uses; input then arrives at the start of the next frame,
    // exactly like a window's events. Without one it plays without a pointer: it only looks on, as a
    // replay of its recorded run needs (its physics queries bring moved bodies up to date when they run).
    void Drive(eng::Engine& engine) { engine_ = &engine; }

    void Start() override;
    void Update() override;

    bool finished() const { return result_.has_value(); }
    const std::optional<AutoplayResult>& result() const { return result_; }

    // A planned shot: where to drag the pointer (world) and which colour it fires.
    struct Shot {
        int colour = 0;
        eng::Vec2 pointer;
        int score = 0;       // lower is better
        bool useful = true;  // false: no traced path promises anything
    };
    // The best shot now, by the rule above; nullopt when the aimer is missing.
    std::optional<Shot> PlanShot() const;

  private:
    // A shot: press, drag, release, one frame each. A click (wheel, start control): press, release.
    enum class Step { Idle, Pressed, Dragged, Clicked, Settle };
    void Press(eng::Vec2 world);
    void Move(eng::Vec2 world);
    void Release();
    bool PressControlNamed(const char* name);
    bool PressControl(eng::GameObject* control);
    // On the out-of-moves panel: whether the run goes on (a video asked for or on its way, or looking on).
    bool WaitsForMovesVideo(const GameManager& gm) const;
    bool HouseAdCountdownOver() const;
    // With no useful shot: activates a power-up from stock (rainbow, then bomb, then hammer); whether it did.
    bool UsePowerUpWhenStuck();
    // Where the hammer strikes: the colour brick with the most hits left.
    std::optional<eng::Vec2> HammerTarget() const;
    void Finish(bool won);
    // Whether a shot of `colour` now has nothing to launch and still costs its move.
    bool SpendsAMoveOnNothing(int colour) const;
    eng::Vec2 ToScreen(eng::Vec2 world) const;
    // The pointer turned about the aimer by the profile's aim error.
    eng::Vec2 WithAimError(eng::Vec2 pointer);

    eng::Engine* engine_ = nullptr;
    eng::Ref<GameManager> gameManager_;
    eng::Ref<TrajectoryScript> aimer_;
    eng::Ref<WheelMarbleSelection> wheel_;
    Step step_ = Step::Idle;
    Shot shot_;
    std::optional<Shot> planned_;
    int startMoves_ = 0;
    int emptyShotMoves_ = 0;
    long long startFrame_ = 0;
    std::optional<AutoplayResult> result_;
    // What PlanShot traces with, kept between its calls: it traces a path for every angle of every plan.
    struct PlanScratch {
        std::vector<eng::Vec2> points;
        std::vector<eng::GameObject*> obstacles;
        std::vector<std::pair<const eng::GameObject*, int>> hitsOn;
    };
    mutable PlanScratch scratch_;
    // Its own draws for the aim error, seeded once from the game's source; a profile that aims true
    // draws nothing, so its runs stay as they were.
    std::mt19937_64 aimRandom_;
};

}  // namespace ps
