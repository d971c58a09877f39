#include "bot/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "field/block_script.h"
#include "field/bricks_left.h"
#include "field/pickups.h"
#include "field/special_bricks.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/power_ups.h"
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
constexpr float kDriftPerContact = 0.6f;
// What the field's other objects are worth on a path, against 2 for a colour hit and 3 for a break.
constexpr float kPiggyHit = 0.4f, kPiggyBreak = 2.f, kMultiplierHit = 0.4f;
constexpr float kExtraMarble = 1.5f, kRock = 0.3f, kDoublerPass = 1.f;

// The hit a bomb block promises: one off each colour brick beside it.
float BombBlockValue(const eng::World& world, const BombBlock& bomb) {
    float value = 0;
    float tile = bomb.TileSize();
    eng::Vec2 at = bomb.transform().position().xy();
    for (BlockScript* brick : world.FindObjectsOfType<BlockScript>()) {
        if (brick->remainingHits <= 0) continue;
        eng::Vec2 d = brick->transform().position().xy() - at;
        bool beside = (std::abs(d.x) < 0.1f && std::abs(std::abs(d.y) - tile) < 0.1f) ||
                      (std::abs(d.y) < 0.1f && std::abs(std::abs(d.x) - tile) < 0.1f);
        if (beside) value += brick->remainingHits == 1 ? 3.f : 2.f;
    }
    return value;
}

// Pickups and rocks the marble flies through along one straight stretch of its path.
float ThroughValue(eng::Vec2 from, eng::Vec2 to, int pickupMask) {
    eng::Vec2 d = to - from;
    float length = d.magnitude();
    if (length <= 0) return 0;
    float value = 0;
    for (const eng::RaycastHit2D& hit :
         eng::Physics2D::RaycastAll(from, d * (1.f / length), length, pickupMask)) {
        eng::GameObject* o = hit.collider ? hit.collider->gameObject() : nullptr;
        if (o == nullptr) continue;
        if (o->GetComponent<ExtraMarbleScript>() != nullptr && !o->GetComponent<ExtraMarbleScript>()->taken)
            value += kExtraMarble;
        if (o->GetComponent<BreakableBlock>() != nullptr) value += kRock;
        // Passed upwards, a bomb doubler sends the shot again.
        if (auto* doubler = o->GetComponent<BombDoubler>();
            doubler != nullptr && !doubler->doubling && d.y >= 0)
            value += kDoublerPass;
    }
    return value;
}

// The marble's path from `start` along `dir`: its circle swept against the preview's layers, reflected at
// every contact as the x-ray preview reflects, until it reaches the floor or runs out of bounces. Returns
// what it touched, in order.
// `touched` and `points` are cleared first, so that a caller tracing many paths keeps their storage.
void SweepPath(eng::Vec2 start, eng::Vec2 dir, int mask, std::vector<eng::GameObject*>& touched,
               std::vector<eng::Vec2>& points, int contacts, float length) {
    touched.clear();
    points.clear();
    eng::Vec2 p = start;
    points.push_back(start);
    float left = length;
    for (int bounce = 0; bounce < contacts && left > 0; ++bounce) {
        eng::RaycastHit2D hit = eng::Physics2D::CircleCast(p, kMarbleRadius, dir, left, mask);
        if (!hit || hit.collider == nullptr) break;
        eng::GameObject* o = hit.collider->gameObject();
        touched.push_back(o);
        points.push_back(hit.centroid);
        if (o->GetComponent<GoldCheckManager>() != nullptr) break;
        left -= hit.distance;
        eng::Vec2 n = hit.normal.normalized();
        dir = eng::Vec2::Reflect(dir, n).normalized();
        // Start the next sweep just off the surface, or it would meet the same shape at once.
        p = hit.centroid + n * 0.01f;
    }
}

// How many hits of a path are counted on `o` so far. A path meets at most kMaxBounces objects, so a
// short list searched in order costs less than a tree built afresh for every traced angle.
int& HitsOn(std::vector<std::pair<const eng::GameObject*, int>>& counted, const eng::GameObject* o) {
    for (auto& [object, hits] : counted)
        if (object == o) return hits;
    return counted.emplace_back(o, 0).second;
}

bool Shown(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

std::string AutoplayResult::Json() const {
    return "{\"level\":" + std::to_string(level) + ",\"result\":\"" + (won ? "won" : "lost") +
           "\",\"waves_cleared\":" + std::to_string(wavesCleared) +
           ",\"moves_used\":" + std::to_string(movesUsed) + ",\"frames\":" + std::to_string(frames) +
           ",\"coins\":" + std::to_string(coins) + ",\"turns_lost\":" + std::to_string(turnsLost) + "}";
}

void Autoplayer::Start() {
    gameManager_ = world().FindObjectOfType<GameManager>();
    aimer_ = world().FindObjectOfType<TrajectoryScript>();
    wheel_ = world().FindObjectOfType<WheelMarbleSelection>(true);
    LevelData* data = LevelData::Instance(world());
    startMoves_ = data ? data->levelMoves : PlayState::Of(world()).movesNum;
    startFrame_ = eng::Time::frameCount();
    if (profile.aimErrorDegrees > 0) aimRandom_.seed(eng::Random::NextBits());
}

eng::Vec2 Autoplayer::WithAimError(eng::Vec2 pointer) {
    TrajectoryScript* aimer = aimer_.get();
    if (profile.aimErrorDegrees <= 0 || aimer == nullptr) return pointer;
    float error =
        std::normal_distribution<float>(0.f, profile.aimErrorDegrees)(aimRandom_) * eng::mathf::Deg2Rad;
    eng::Vec2 a = aimer->transform().position().xy(), d = pointer - a;
    eng::Vec2 turned = a + eng::Vec2{d.x * std::cos(error) - d.y * std::sin(error),
                                     d.x * std::sin(error) + d.y * std::cos(error)};
    // A slip past the aim region's edge stays on it.
    return InAimRegion(turned) ? turned : pointer;
}

eng::Vec2 Autoplayer::ToScreen(eng::Vec2 world) const {
    eng::Camera* camera = eng::Camera::main();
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

bool Autoplayer::PressControlNamed(const char* name) {
    return PressControl(world().Find(name));
}

bool Autoplayer::PressControl(eng::GameObject* control) {
    if (control == nullptr || !control->activeInHierarchy()) return false;
    auto* rect = control->GetComponent<eng::ui::RectTransform>();
    if (rect == nullptr) return false;
    // Without an engine it only looks on (a replay of its run): it goes through the same steps.
    if (engine_) engine_->PressAt(rect->screenRect().center());
    return true;
}

void Autoplayer::Finish(bool won) {
    AutoplayResult r;
    LevelData* data = LevelData::Instance(world());
    r.level = data ? data->currentSelectedLevel : 0;
    r.won = won;
    GameManager* gm = gameManager_.get();
    r.wavesCleared = gm ? gm->activeWaveCount : 0;
    r.movesUsed = startMoves_ - PlayState::Of(world()).movesNum;
    r.frames = eng::Time::frameCount() - startFrame_;
    r.coins = PlayState::Of(world()).currentLevelCoinNum;
    r.turnsLost = emptyShotMoves_;
    if (gm != nullptr && gm->endedWithoutAUsefulVolley()) r.turnsLost += PlayState::Of(world()).movesNum;
    result_ = r;
    Release();
}

void Autoplayer::Update() {
    if (result_) return;
    GameManager* gm = gameManager_.get();
    if (gm == nullptr) return;
    if (gm->endPanelsLoaded() > 0) return Finish(true);
    if (Shown(gm->loosingGamePanel)) return Finish(false);
    if (Shown(gm->gameOverPanel) && !WaitsForMovesVideo(*gm)) return Finish(false);
    if (eng::Time::frameCount() - startFrame_ > frameLimit) {
        eng::Debug::LogWarning("Autoplayer: gave up after " + std::to_string(frameLimit) + " frames");
        return Finish(false);
    }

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
        // A house ad in the window whose countdown has ended (its reward earned): closed, as a person
        // closes it.
        if (HouseAdCountdownOver() && PressControlNamed("HouseAd(Clone)/Frame/CloseButton")) {
            step_ = Step::Clicked;
            return;
        }
        // The moves granted: their panel's control returns the game to idle.
        if (eng::ui::Button* receive = gm->recieveRewardButton.get();
            receive && PressControl(receive->gameObject())) {
            step_ = Step::Clicked;
            return;
        }
        if (Shown(gm->gameOverPanel) && engine_ != nullptr &&
            gm->movesVideoNum < GameManager::kMovesVideosPerLevel) {
            eng::ui::Button* watch = gm->watchVideoButton.get();
            if (watch == nullptr || !PressControl(watch->gameObject())) return Finish(false);
            step_ = Step::Clicked;
            return;
        }
        // The scene opens on its start panel; its play control returns the game to idle.
        if (PressControlNamed("StartButton")) step_ = Step::Clicked;
        return;
    }
    if (state != MarbleState::idle) {
        // Turning the wheel keeps the plan; anything else means the field has changed.
        if (state != MarbleState::choose) planned_.reset();
        return;
    }
    if (play.canHammer) {
        // Hammer mode: tap the target once; then wait while the character flies, strikes and returns.
        if (play.canTapOnBlock) {
            if (std::optional<eng::Vec2> target = HammerTarget()) {
                Press(*target);
                step_ = Step::Clicked;
            }
        }
        return;
    }
    if (!planned_) planned_ = PlanShot();
    if (!planned_) return;
    if (!planned_->useful && UsePowerUpWhenStuck()) {
        planned_.reset();
        return;
    }
    shot_ = *planned_;
    if (shot_.colour < kBrickColourCount && shot_.colour != play.colorMarbleNum) {
        WheelMarbleSelection* wheel = wheel_.get();
        if (wheel == nullptr || !wheel->gameObject()->activeInHierarchy()) return;
        if (!wheel->canTouchAgain) return;  // the wheel is still turning
        Press(wheel->transform().position().xy());
        step_ = Step::Clicked;
        return;
    }
    if (SpendsAMoveOnNothing(shot_.colour)) ++emptyShotMoves_;
    shot_.pointer = WithAimError(shot_.pointer);
    Press(shot_.pointer);
    step_ = Step::Pressed;
    planned_.reset();
}

bool Autoplayer::HouseAdCountdownOver() const {
    eng::GameObject* countdown = world().Find("HouseAd(Clone)/Frame/Countdown");
    auto* text = countdown != nullptr ? countdown->GetComponent<eng::ui::Text>() : nullptr;
    return text != nullptr && text->text.empty();
}

bool Autoplayer::WaitsForMovesVideo(const GameManager& gm) const {
    if (engine_ == nullptr) return true;  // looking on: the record goes where the player went
    if (!watchesMovesVideo) return false;
    if (gm.movesVideoNum < GameManager::kMovesVideosPerLevel) return true;  // it presses "watch video"
    // Its click still on its way, or the video showing; no video coming ends the run.
    return step_ != Step::Idle || PlayState::Of(world()).isMovesRewardVideo;
}

bool Autoplayer::SpendsAMoveOnNothing(int colour) const {
    TrajectoryScript* aimer = aimer_.get();
    PlayState& play = PlayState::Of(world());
    if (colour < 0 || colour >= kBrickColourCount ||
        (aimer != nullptr && (aimer->canGenerateRainbow || aimer->isBombPowerUp)))
        return false;
    // An empty colour's shot is free while another colour is armed.
    for (int c = 0; c < kBrickColourCount; ++c)
        if (*play.Ammunition(c) > 0) return false;
    return true;
}

std::optional<Autoplayer::Shot> Autoplayer::PlanShot() const {
    TrajectoryScript* aimer = aimer_.get();
    if (aimer == nullptr) return std::nullopt;
    // Nothing moves while it traces: the shapes are brought up to date once, by the first query.
    eng::Physics2D::QueryBatch batch;
    eng::Vec3 a = aimer->transform().position();
    int mask = int(aimer->layer);
    int pickupLayer = world().content().LayerNamed("Pickup");
    int pickupMask = pickupLayer >= 0 ? 1 << pickupLayer : 0;

    PlayState& play = PlayState::Of(world());
    // A loaded rainbow volley counts on bricks of every colour; a loaded bomb breaks the first it meets.
    int loaded = aimer->canGenerateRainbow ? play.colorMarbleNum : -1;
    bool wanted[kBrickColourCount] = {};
    bool anyWanted = false;
    for (BlockScript* brick : world().FindObjectsOfType<BlockScript>()) {
        if (brick->remainingHits <= 0) continue;
        int c = BrickColourOfTag(brick->gameObject()->tag);
        if (c >= 0 && (loaded >= 0 || *play.Ammunition(c) > 0)) wanted[c] = anyWanted = true;
    }

    std::optional<Shot> best, bestSelected;
    auto consider = [&](const Shot& shot) {
        bool better = !best || shot.score < best->score ||
                      (shot.score == best->score && shot.colour == play.colorMarbleNum &&
                       best->colour != play.colorMarbleNum);
        if (better) best = shot;
        if (shot.colour == play.colorMarbleNum && (!bestSelected || shot.score < bestSelected->score))
            bestSelected = shot;
    };
    // What the player is shown of a path: all of it, the x-ray's reflections while one is loaded, or the
    // aim line to its first contact.
    int contacts = kMaxBounces;
    float length = kMaxPathLength;
    if (!profile.seesWholePath) {
        contacts = aimer->isXRay ? kMaxBounces : 1 + profile.guessedBounces;
        if (aimer->isXRay) length = float(aimer->numOfTrajectoryPoints) * 0.02f * kMarbleSpeed;
    }

    // Specials can pay with any colour: trace whenever some colour has a volley.
    bool anyVolley = loaded >= 0;
    for (int c = 0; c < kBrickColourCount; ++c)
        anyVolley = anyVolley || *play.Ammunition(c) > 0;
    if (anyWanted || anyVolley) {
        for (int degrees = 12; degrees <= 168; degrees += profile.angleStepDegrees) {
            float r = float(degrees) * eng::mathf::Deg2Rad;
            eng::Vec2 pointer;
            bool found = false;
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
            std::vector<eng::Vec2>& points = scratch_.points;
            std::vector<eng::GameObject*>& obstacles = scratch_.obstacles;
            SweepPath(a.xy(), dir, mask, obstacles, points, contacts, length);
            // Hits of each colour along the path until it reaches the floor, each brick counted up to the
            // hits it has left; a brick broken on the way counts extra. A real marble drifts from the
            // traced path a little at every contact, so each hit counts less the more contacts precede it.
            // Special bricks and the pickups flown through count for every colour.
            std::vector<std::pair<const eng::GameObject*, int>>& hitsOn = scratch_.hitsOn;
            hitsOn.clear();
            float value[kBrickColourCount] = {};
            float any = 0;  // what a loaded rainbow or bomb would score
            float common = 0;
            int first[kBrickColourCount] = {-1, -1, -1, -1};
            int firstAny = -1;
            float weight = 1;
            for (std::size_t k = 0; k < obstacles.size(); ++k) {
                eng::GameObject* o = obstacles[k];
                if (k > 0) weight *= kDriftPerContact;
                if (o == nullptr) continue;
                if (o->GetComponent<GoldCheckManager>() != nullptr) break;
                if (k + 1 < points.size())
                    common += ThroughValue(points[k], points[k + 1], pickupMask) * weight;
                if (auto* bomb = o->GetComponent<BombBlock>(); bomb != nullptr && !bomb->burst) {
                    if (HitsOn(hitsOn, o)++ == 0) common += BombBlockValue(world(), *bomb) * weight;
                    continue;
                }
                if (auto* piggy = o->GetComponent<GoldBlockScript>(); piggy != nullptr && !piggy->broken) {
                    int& n = HitsOn(hitsOn, o);
                    if (n < piggy->currentHits)
                        common += (++n == piggy->currentHits ? kPiggyBreak : kPiggyHit) * weight;
                    continue;
                }
                if (auto* multi = o->GetComponent<CoinMultiplierBlockScript>(); multi != nullptr) {
                    int& n = HitsOn(hitsOn, o);
                    if (n++ < multi->currentHits) common += kMultiplierHit * weight;
                    continue;
                }
                auto* brick = o->GetComponent<BlockScript>();
                if (brick == nullptr || brick->remainingHits <= 0) continue;
                int c = BrickColourOfTag(o->tag);
                if (c < 0 || !wanted[c]) continue;
                int& n = HitsOn(hitsOn, o);
                if (n >= brick->remainingHits) continue;
                ++n;
                float hit = (n == brick->remainingHits ? 3.f : 2.f) * weight;
                if (loaded == kBombMarbleIndex) {
                    if (firstAny < 0) {
                        any += 3.f * float(brick->remainingHits) * weight;
                        firstAny = int(k);
                    }
                    continue;
                }
                value[c] += hit;
                any += hit;
                if (first[c] < 0) first[c] = int(k);
                if (firstAny < 0) firstAny = int(k);
            }
            if (loaded >= 0) {
                if (any + common > 0) consider({loaded, pointer, -int((any + common) * 100) + firstAny});
                continue;
            }
            for (int c = 0; c < kBrickColourCount; ++c) {
                if (*play.Ammunition(c) <= 0) continue;
                float v = value[c] + common;
                if (v > 0) consider({c, pointer, -int(v * 100) + first[c]});
            }
        }
    }
    if (!profile.turnsWheelForBest && bestSelected) return bestSelected;
    if (best) return best;

    // No traced path reaches a wanted brick: fire straight up the first colour it still has a use for,
    // else one that has a volley at all (an empty colour's shot costs no move while another colour has
    // volleys, so firing it would never end the turn's stalemate), else the selected one.
    int colour = loaded >= 0 ? loaded : play.colorMarbleNum;
    if (loaded < 0 && (colour < 0 || colour >= kBrickColourCount)) colour = 0;
    if (loaded < 0) {
        auto first = [&](auto&& pick) {
            for (int c = 0; c < kBrickColourCount; ++c)
                if (pick(c)) return c;
            return -1;
        };
        int useful = first([&](int c) { return wanted[c]; });
        int armed = first([&](int c) { return *play.Ammunition(c) > 0; });
        colour = useful >= 0 ? useful : armed >= 0 ? armed : colour;
    }
    Shot shot{colour, a.xy() + eng::Vec2{0.01f, 2.5f}, 100000};
    shot.useful = false;
    return shot;
}

bool Autoplayer::UsePowerUpWhenStuck() {
    TrajectoryScript* aimer = aimer_.get();
    PlayState& play = PlayState::Of(world());
    if (!profile.usesPowerUps) return false;
    if (aimer == nullptr || aimer->canGenerateRainbow || aimer->isXRay || play.canHammer) return false;
    if (CountBricksLeft(world()) == 0) return false;
    auto stock = [this](PowerUp p) {
        std::int32_t* s = PowerUpStock(world(), int(p));
        return s != nullptr ? *s : 0;
    };
    const char* button = nullptr;
    if (stock(PowerUp::rainbow) > 0)
        button = "RainbowButton";
    else if (stock(PowerUp::bomb) > 0)
        button = "BombButton";
    else if (stock(PowerUp::hammer) > 0)
        button = "HammerButton";
    if (button == nullptr || !PressControlNamed(button)) return false;
    step_ = Step::Clicked;
    return true;
}

std::optional<eng::Vec2> Autoplayer::HammerTarget() const {
    // The colour brick that would take the most shots.
    const BlockScript* target = nullptr;
    for (BlockScript* brick : world().FindObjectsOfType<BlockScript>())
        if (brick->remainingHits > 0 && (target == nullptr || brick->remainingHits > target->remainingHits))
            target = brick;
    if (target == nullptr) return std::nullopt;
    return target->transform().position().xy();
}

}  // namespace ps
