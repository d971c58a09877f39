/*
 * Turns what reaches the floor into progress of the turn. Physics callbacks and the bounds scan in
 * Update both feed Landed, which sorts objects by tag and may remove a marble, set up the player's
 * run or close the turn at once. A run lives in targetPos and canStartMoving: Update fires the
 * direction triggers, while LateUpdate moves player and wheel and closes the turn near the target.
 * Start has to come first, since it finds the game manager, animator and wheel offset used later.
 */
#include "play/gold_check_manager.h"

#include <algorithm>
#include <cmath>

#include "field/bricks_left.h"
#include "field/pickups.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "rules/colours.h"
#include "rules/play_state.h"
#include "rules/turn.h"
#include "sound/cues.h"

namespace ps {
namespace {

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void GoldCheckManager::SetTrigger(const char* name) {
    if (eng::Animator* a = anim.get()) a->SetTrigger(name);
}

void GoldCheckManager::Start() {
    marbleHitCount = 0;
    gameManager = world().FindObjectOfType<GameManager>();
    // The offset is taken once; LateUpdate adds it to the player's new position, so the wheel
    // keeps its place beside the player in x and y.
    if (player && wheel) dir = wheel->transform().position().xy() - player->transform().position().xy();
    if (player && player->transform().childCount() > 2)
        anim = player->transform().GetChild(2)->gameObject()->GetComponent<eng::Animator>();
    canStopMovingAnim = false;
    PlayCue(world(), "Jet Pack");
}

// The move is spent before ps::CloseTurn sees the play state. The prefix is needed because this
// member hides the free function of that name.
void GoldCheckManager::CloseTurn(bool spendsMove) {
    PlayState& play = PlayState::Of(world());
    if (spendsMove) SpendMove(play);
    ps::CloseTurn(play, CountBricksLeft(world()), anim.get());
}

void GoldCheckManager::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (collision.gameObject != nullptr) Landed(*collision.gameObject);
}

void GoldCheckManager::OnTriggerEnter2D(eng::Collider2D& other) {
    if (other.gameObject() != nullptr) Landed(*other.gameObject());
}

void GoldCheckManager::Landed(eng::GameObject& o) {
    // Two physics steps in one frame can bring a marble down twice before its removal.
    if (o.pendingRemoval()) return;
    if (o.CompareTag("Gold")) {
        world().Destroy(&o);
        eng::Debug::Log("Well Played!!!");
        return;
    }
    if (o.CompareTag("Enemy")) {
        o.SetActive(false);
        return;
    }
    PlayState& play = PlayState::Of(world());
    // Clearing the flag before closing keeps a second contact of the player from taking this
    // branch again.
    if (o.CompareTag("Player") && play.isComingFromUp) {
        play.isComingFromUp = false;
        play.canStartHammerAnimatin = true;
        CloseTurn(false);
        return;
    }
    if (!IsMarbleTag(o.tag)) return;

    marbleHitCount += 1;
    play.canGenerate = true;

    GameManager* gm = gameManager.get();
    bool isLast = gm != nullptr && gm->lastMarbleTransform.get() == &o;
    if (isLast || o.CompareTag(kBombTag)) {
        eng::Time::SetTimeScale(1);
        eng::Vec3 p = player ? player->transform().position() : eng::Vec3{};
        // The run is level: only x comes from the marble, and it is held within kRunLimit, so a
        // marble landing at 3.1 sends the player to 2.3.
        targetPos = {std::clamp(o.transform().position().x, -kRunLimit, kRunLimit), p.y, p.z};
        canStopMovingAnim = false;
        canStartMoving = true;
        if (gm != nullptr) gm->lastMarbleTransform = nullptr;
        play.canGenerate = false;
        marbleHitCount = 0;
        Show(fastForwardButton, false);
    } else {
        bool lastChosen = gm != nullptr && gm->lastMarbleTransform;
        // With currentMarbleHitCount at 3 and no last marble chosen, landings 1 and 2 stop here
        // and the third closes the turn. A chosen last marble holds the turn open whatever the
        // count.
        if (marbleHitCount < play.currentMarbleHitCount || lastChosen) {
            world().Destroy(&o);
            play.blockNum = CountBricksLeft(world());
            return;
        }
        // Every expected marble is in and none was chosen as last: the turn ends on the spot.
        eng::Time::SetTimeScale(1);
        canStartMoving = false;
        play.canGenerate = false;
        marbleHitCount = 0;
        CloseTurn(true);
        canStopMovingAnim = true;
        eng::Debug::Log("Hello GOLD");
        Show(fastForwardButton, false);
    }

    // The order matters: with 5 projected and 2 to increase, currentMarbleHitCount becomes 5,
    // projectedMarbleCount 7 and the increase 0. Swapping the first two lines would make the
    // current count 7 already.
    play.currentMarbleHitCount = play.projectedMarbleCount;
    play.projectedMarbleCount += play.marblesToIncrease;
    play.marblesToIncrease = 0;
    world().Destroy(&o);
    play.blockNum = CountBricksLeft(world());
}

void GoldCheckManager::Update() {
    float bottom = transform().position().y - 1.f;
    for (VelocityGrenade* marble : world().FindObjectsOfType<VelocityGrenade>()) {
        eng::Vec3 p = marble->transform().position();
        if (p.y < bottom || p.y > kFieldTop || std::abs(p.x) > kFieldHalfWidth || marble->OutOfPlay())
            Landed(*marble->gameObject());
    }

    if (!canStartMoving || canStopMovingAnim || !player) return;
    float x = player->transform().position().x;
    if (x > targetPos.x)
        SetTrigger("LeftSideStart");
    else if (x < targetPos.x)
        SetTrigger("RightSideStart");
}

// With 2 pending launch, 3 marbles in the world of which 1 is marked for removal, and 1 waiting in
// the launcher, the result is 2 + 2 + 1 = 5. Counting the marked one would hold the turn open.
int GoldCheckManager::ShotMarblesLeft() const {
    int left = PlayState::Of(world()).marblesPendingLaunch;
    for (VelocityGrenade* marble : world().FindObjectsOfType<VelocityGrenade>())
        if (!marble->gameObject()->pendingRemoval()) ++left;
    GameManager* gm = gameManager.get();
    if (gm != nullptr && gm->trajectMarble) left += gm->trajectMarble->MarblesWaitingToLaunch();
    return left;
}

void GoldCheckManager::LateUpdate() {
    GameManager* gm = gameManager.get();
    int marblesLeft = gm != nullptr ? gm->marbleCount : 0;
    if (gm != nullptr && gm->trajectMarble) marblesLeft += gm->trajectMarble->MarblesWaitingToLaunch();
    PlayState& play = PlayState::Of(world());
    MarbleState state = play.marbleState;
    // A shot whose marbles are all gone while none was chosen as last and the floor did not close the turn
    // (a marble removed by something other than the floor) would hold the turn open for ever: it closes on
    // the spot, as the floor closes one whose marbles are all in. Marbles are counted now, since a volley's
    // next marble may have been launched after the level controller counted.
    if (state == MarbleState::wait && !canStartMoving && !play.matchHasEnded && !play.canHammer &&
        !play.isComingFromUp && ShotMarblesLeft() <= 0) {
        eng::Time::SetTimeScale(1);
        play.canGenerate = false;
        marbleHitCount = 0;
        if (gm != nullptr) gm->lastMarbleTransform = nullptr;
        CloseTurn(true);
        canStopMovingAnim = true;
        ResetBombDoublers(world());
        Show(fastForwardButton, false);
        return;
    }
    if (!canStartMoving || !player) return;
    eng::Transform& p = player->transform();
    // This check runs before the frame's step: a player 0.45 away closes the turn, moves on to
    // 0.35 and stays there. While marbles are left, the player runs on to the target and waits.
    if (std::abs(p.position().x - targetPos.x) <= kArrivalDistance && marblesLeft <= 0 &&
        (state == MarbleState::wait || state == MarbleState::UiMode)) {
        canStartMoving = false;
        CloseTurn(true);
        canStopMovingAnim = true;
        ResetBombDoublers(world());
        eng::Debug::Log("Hello GOLD");
    }

    eng::Vec3 at = p.position();
    eng::Vec3 delta = targetPos - at;
    float distance = delta.magnitude();
    // The last step snaps to the target instead of overshooting: from 0.25 away the distances go
    // 0.15, 0.05, 0. The division is reached only with a distance above kRunStep.
    eng::Vec3 next = distance <= kRunStep || distance == 0 ? targetPos : at + delta * (kRunStep / distance);
    next.x = std::clamp(next.x, -kRunLimit, kRunLimit);
    p.SetPosition(next);

    if (wheel) {
        eng::Transform& w = wheel->transform();
        eng::Vec3 wp = w.position();
        w.SetPosition({next.x + dir.x, next.y + dir.y, next.z + wp.z});
    }
}

}  // namespace ps
