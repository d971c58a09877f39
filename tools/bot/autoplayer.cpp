/*
 * Plays a level unattended by sending pointer input to the engine. Start finds the scene's objects
 * and notes the starting moves and frame. Update then advances a small state machine by one step
 * per call: it checks whether the level has ended, finishes a gesture under way, and otherwise
 * asks PlanShot for a shot, turns the wheel to its colour and drags to aim. The plan is kept while
 * the wheel turns and dropped once the shot is pressed. Finish stores the result, after which
 * Update does nothing more.
 */
#include "bot/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "field/block_script.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/trajectory_preview.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "rules/colours.h"
#include "rules/level_data.h"
#include "rules/play_state.h"

namespace ps {
namespace {

constexpr int kMaxBounces = 40;
constexpr float kMaxPathLength = 120;  // ten seconds of flight
constexpr float kMarbleRadius = 0.125f;
// The first contact counts in full, the second 0.6 and the third 0.36.
constexpr float kDriftPerContact = 0.6f;

// The marble's path from `start` along `dir`: its circle swept against the preview's layers, reflected at
// every contact as the x-ray preview reflects, until it reaches the floor or runs out of bounces. Returns
// what it touched, in order.
std::vector<eng::GameObject*> SweepPath(eng::Vec2 start, eng::Vec2 dir, int mask) {
    std::vector<eng::GameObject*> touched;
    eng::Vec2 p = start;
    float left = kMaxPathLength;
    for (int bounce = 0; bounce < kMaxBounces && left > 0; ++bounce) {
        eng::RaycastHit2D hit = eng::Physics2D::CircleCast(p, kMarbleRadius, dir, left, mask);
        if (!hit || hit.collider == nullptr) break;
        eng::GameObject* o = hit.collider->gameObject();
        touched.push_back(o);
        // The floor is added to the list before the sweep ends, so PlanShot meets it as the last
        // entry and stops there too.
        if (o->GetComponent<GoldCheckManager>() != nullptr) break;
        // The length limit covers the whole path, not a single sweep, so each bounce leaves less
        // for the next.
        left -= hit.distance;
        eng::Vec2 n = hit.normal.normalized();
        dir = eng::Vec2::Reflect(dir, n).normalized();
        // Start the next sweep just off the surface, or it would meet the same shape at once.
        p = hit.centroid + n * 0.01f;
    }
    return touched;
}

bool Shown(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

std::string AutoplayResult::Json() const {
    // Numbers and the fixed words won and lost are the only values, so nothing needs escaping.
    return "{\"level\":" + std::to_string(level) + ",\"result\":\"" + (won ? "won" : "lost") +
           "\",\"waves_cleared\":" + std::to_string(wavesCleared) +
           ",\"moves_used\":" + std::to_string(movesUsed) + ",\"frames\":" + std::to_string(frames) +
           ",\"coins\":" + std::to_string(coins) + "}";
}

void Autoplayer::Start() {
    gameManager_ = world().FindObjectOfType<GameManager>();
    aimer_ = world().FindObjectOfType<TrajectoryScript>();
    wheel_ = world().FindObjectOfType<WheelMarbleSelection>(true);
    LevelData* data = LevelData::Instance.get();
    // Finish subtracts the moves left from this figure: 30 at the start and 12 left gives 18 used.
    startMoves_ = data ? data->levelMoves : PlayState::Of(world()).movesNum;
    startFrame_ = eng::Time::frameCount();
}

eng::Vec2 Autoplayer::ToScreen(eng::Vec2 world) const {
    eng::Camera* camera = eng::Camera::main();
    // Without a camera the world point is passed on unchanged.
    return camera ? camera->WorldToScreenPoint({world.x, world.y, 0}).xy() : world;
}

void Autoplayer::Press(eng::Vec2 world) {
    if (engine_) engine_->PressAt(ToScreen(world));
}

void Autoplayer::Move(eng::Vec2 world) {
    if (engine_) engine_->MoveTo(ToScreen(world));
}

void Autoplayer::Release() {
    if (engine_) engine_->Release();
}

// Returns true only if a press was sent. On false, Update stays in its step and tries again on its
// next call.
bool Autoplayer::PressControlNamed(const char* name) {
    eng::GameObject* control = world().Find(name);
    if (control == nullptr || engine_ == nullptr) return false;
    auto* rect = control->GetComponent<eng::ui::RectTransform>();
    if (rect == nullptr) return false;
    engine_->PressAt(rect->screenRect().center());
    return true;
}

void Autoplayer::Finish(bool won) {
    AutoplayResult r;
    LevelData* data = LevelData::Instance.get();
    r.level = data ? data->currentSelectedLevel : 0;
    r.won = won;
    GameManager* gm = gameManager_.get();
    r.wavesCleared = gm ? gm->activeWaveCount : 0;
    r.movesUsed = startMoves_ - PlayState::Of(world()).movesNum;
    r.frames = eng::Time::frameCount() - startFrame_;
    r.coins = PlayState::Of(world()).currentLevelCoinNum;
    result_ = r;
    // The level can end in the middle of a drag, so the pointer is let go here rather than left
    // held down.
    Release();
}

void Autoplayer::Update() {
    if (result_) return;
    GameManager* gm = gameManager_.get();
    if (gm == nullptr) return;
    // A win is tested before a loss, and both before the frame limit, so a level that ends on the
    // last allowed frame still reports its real result.
    if (gm->endPanelsLoaded() > 0) return Finish(true);
    if (Shown(gm->gameOverPanel) || Shown(gm->loosingGamePanel)) return Finish(false);
    if (eng::Time::frameCount() - startFrame_ > frameLimit) {
        eng::Debug::LogWarning("Autoplayer: gave up after " + std::to_string(frameLimit) + " frames");
        return Finish(false);
    }

    // Each call sends at most one pointer event, so the game sees press, drag and release in
    // separate frames. A shot pressed in frame 1 is dragged in 2 and released in 3, frame 4
    // settles, and frame 5 may plan again.
    switch (step_) {
        case Step::Pressed:
            Move(shot_.pointer);
            step_ = Step::Dragged;
            return;
        case Step::Dragged:
        case Step::Clicked:
            Release();
            step_ = Step::Settle;
            return;
        case Step::Settle:
            step_ = Step::Idle;
            return;
        case Step::Idle:
            break;
    }

    PlayState& play = PlayState::Of(world());
    MarbleState state = play.marbleState;
    if (state == MarbleState::UiMode) {
        // The scene opens on its start panel; its play control returns the game to idle.
        if (PressControlNamed("StartButton")) step_ = Step::Clicked;
        return;
    }
    if (state != MarbleState::idle) {
        // Turning the wheel keeps the plan; anything else means the field has changed.
        if (state != MarbleState::choose) planned_.reset();
        return;
    }
    if (!planned_) planned_ = PlanShot();
    if (!planned_) return;
    // The shot is copied because planned_ is cleared on the press, while the drag one frame later
    // still needs the pointer.
    shot_ = *planned_;
    // One click may not bring up the right colour. The plan is kept and the colour compared again
    // after each click, until the wheel shows the one wanted.
    if (shot_.colour != play.colorMarbleNum) {
        WheelMarbleSelection* wheel = wheel_.get();
        if (wheel == nullptr || !wheel->gameObject()->activeInHierarchy()) return;
        if (!wheel->canTouchAgain) return;  // the wheel is still turning
        Press(wheel->transform().position().xy());
        step_ = Step::Clicked;
        return;
    }
    Press(shot_.pointer);
    step_ = Step::Pressed;
    planned_.reset();
}

std::optional<Autoplayer::Shot> Autoplayer::PlanShot() const {
    TrajectoryScript* aimer = aimer_.get();
    if (aimer == nullptr) return std::nullopt;
    eng::Vec3 a = aimer->transform().position();
    int mask = int(aimer->layer);

    PlayState& play = PlayState::Of(world());
    // A colour is wanted when a brick of it still has hits left and there is ammunition for it.
    // Other colours earn no score.
    bool wanted[kBrickColourCount] = {};
    bool anyWanted = false;
    for (BlockScript* brick : world().FindObjectsOfType<BlockScript>()) {
        if (brick->remainingHits <= 0) continue;
        int c = BrickColourOfTag(brick->gameObject()->tag);
        if (c >= 0 && *play.Ammunition(c) > 0) wanted[c] = anyWanted = true;
    }

    std::optional<Shot> best;
    auto consider = [&](const Shot& shot) {
        // The lowest score wins. On a tie the colour already selected is preferred, which saves
        // turning the wheel; otherwise the earlier angle stays.
        bool better = !best || shot.score < best->score ||
                      (shot.score == best->score && shot.colour == play.colorMarbleNum &&
                       best->colour != play.colorMarbleNum);
        if (better) best = shot;
    };

    if (anyWanted) {
        for (int degrees = 12; degrees <= 168; ++degrees) {
            float r = float(degrees) * eng::mathf::Deg2Rad;
            eng::Vec2 pointer;
            bool found = false;
            // The longest drag is tried first, and shorter ones only where the pointer would fall
            // outside the aim region. An angle with no valid distance is skipped.
            for (float radius : {2.5f, 1.8f, 1.2f}) {
                pointer = a.xy() + eng::Vec2{std::cos(r), std::sin(r)} * radius;
                if (InAimRegion(pointer)) {
                    found = true;
                    break;
                }
            }
            if (!found) continue;
            AimPose pose = AimFor(a, {pointer.x, pointer.y, 0});
            if (!pose.turns) continue;
            eng::Vec2 dir = LaunchDirection(pose.rotation, pose.facing);
            std::vector<eng::GameObject*> obstacles = SweepPath(a.xy(), dir, mask);
            // Hits of each colour along the path until it reaches the floor, each brick counted up to the
            // hits it has left; a brick broken on the way counts extra. A real marble drifts from the
            // traced path a little at every contact, so each hit counts less the more contacts precede it.
            std::map<const BlockScript*, int> hitsOn;
            float value[kBrickColourCount] = {};
            // The list needs one -1 per brick colour. An entry left out would start at 0 and pass
            // for a hit at the first contact.
            int first[kBrickColourCount] = {-1, -1, -1, -1};
            float weight = 1;
            for (std::size_t k = 0; k < obstacles.size(); ++k) {
                eng::GameObject* o = obstacles[k];
                // The weight falls before the checks below, so walls and unwanted bricks make
                // later hits count less too.
                if (k > 0) weight *= kDriftPerContact;
                if (o == nullptr) continue;
                if (o->GetComponent<GoldCheckManager>() != nullptr) break;
                auto* brick = o->GetComponent<BlockScript>();
                if (brick == nullptr || brick->remainingHits <= 0) continue;
                int c = BrickColourOfTag(o->tag);
                if (c < 0 || !wanted[c]) continue;
                int& n = hitsOn[brick];
                // The sweep meets the field as it stands, so a brick can turn up more often than
                // it has hits left. Contacts beyond that number add nothing.
                if (n >= brick->remainingHits) continue;
                ++n;
                value[c] += (n == brick->remainingHits ? 3.f : 2.f) * weight;
                if (first[c] < 0) first[c] = int(k);
            }
            // Each colour the path reaches becomes its own candidate with the same pointer. A
            // one-hit brick struck first scores -300; struck second it scores about -179, that is
            // -180 plus 1 for its position.
            for (int c = 0; c < kBrickColourCount; ++c)
                if (value[c] > 0) consider({c, pointer, -int(value[c] * 100) + first[c]});
        }
    }
    if (best) return best;

    // No traced path reaches a wanted brick: fire the selected colour straight up.
    int colour = play.colorMarbleNum;
    // A selected colour out of range becomes 0, but the first wanted colour, if there is one,
    // replaces it either way.
    if (colour < 0 || colour >= kBrickColourCount) colour = 0;
    for (int c = 0; c < kBrickColourCount; ++c)
        if (wanted[c]) {
            colour = c;
            break;
        }
    return Shot{colour, a.xy() + eng::Vec2{0.01f, 2.5f}, 100000};
}

}  // namespace ps
