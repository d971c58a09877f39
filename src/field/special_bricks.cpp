/*
 * Handles marble contacts for four kinds of brick and turns them into damage, coins or counters.
 * Awake finds the child animator and label and starts an idle pose; the physics callbacks then
 * filter out anything that is not a marble, take the hit, and on the breaking one close the brick
 * to further contacts before effects and removal. Coins and the rock count go to the PlayState of
 * the world, while the bomb block instead acts on neighbouring BlockScript objects found by
 * raycasts. Animators, labels and effects are optional here: a brick without them still takes hits
 * and breaks.
 */
#include "field/special_bricks.h"

#include <array>
#include <cstdio>

#include "field/block_script.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "rules/colours.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {
namespace {

// Just past the block's own edge at 0.5 tiles, so a probe starts outside the block that casts it.
constexpr float kProbeOrigin = 0.5625f;  // tiles from the centre
// A probe ends at 0.5625 + 0.5 = 1.0625 tiles from the centre. A neighbour one tile wide covers
// 0.5 to 1.5 and is met; past an empty cell the next brick only begins at 1.5.
constexpr float kShortProbe = 0.5f;      // tiles
// The removal delays keep the object in the world after its last hit, so that its breaking
// animation can be seen.
constexpr float kRockRemoval = 0.3f;
constexpr float kMultiplierRemoval = 0.45f;
constexpr float kEffectLife = 1.5f;

void SetIdleVariant(eng::Animator* anim) {
    int n = eng::Random::Range(0, 2);
    if (anim != nullptr) anim->SetTrigger("Idle" + std::to_string(n));
}

void Spawn(eng::World& world, const eng::Ref<eng::GameObject>& fx, eng::Vec3 at) {
    if (eng::GameObject* t = fx.get())
        world.Destroy(world.Instantiate(*t, at, eng::Quat::identity()), kEffectLife);
}

// Disables the contact shape but keeps the object, which matters where removal is delayed. Either
// kind of collider may be absent.
void SwitchOffShape(eng::GameObject& object) {
    if (auto* box = object.GetComponent<eng::BoxCollider2D>()) box->SetEnabled(false);
    if (auto* circle = object.GetComponent<eng::CircleCollider2D>()) circle->SetEnabled(false);
}

std::string VectorText(eng::Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return text;
}

}  // namespace

bool IsMarble(const eng::GameObject* object) {
    return object != nullptr && object->GetComponent<VelocityGrenade>() != nullptr;
}

// --- bomb block

void BombBlock::Awake() {
    anim = GetComponentInChildren<eng::Animator>(true);
    SetIdleVariant(anim.get());
}

// Scale times box width: a scale of 0.5 with a box 1.2 wide gives 0.6 units, so probes start
// 0.3375 units from the centre. Without a box the scale alone counts, and a width of zero or less
// falls back to 1 so the rays keep a length.
float BombBlock::TileSize() const {
    float width = transform().lossyScale().x;
    if (auto* box = GetComponent<eng::BoxCollider2D>()) width *= box->size.x;
    return width > 0 ? width : 1.f;
}

void BombBlock::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (burst || !IsMarble(collision.gameObject)) return;
    Burst();
}

void BombBlock::Burst() {
    // Set before anything else, since OnCollisionEnter2D tests it to ignore a second marble.
    burst = true;
    SwitchOffShape(*gameObject());
    eng::Vec3 at = transform().position();
    Spawn(world(), bombExplosionFX, at);
    float tile = TileSize();
    const std::array<eng::Vec2, 4> directions{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
    for (eng::Vec2 d : directions) {
        eng::Vec2 origin = at.xy() + d * (kProbeOrigin * tile);
        // Both rays must hit. With the default distance of 1.2 the short one decides; a distance
        // below 0.5 would make this one the tighter limit.
        if (!eng::Physics2D::Raycast(origin, d, distance * tile)) continue;
        if (eng::RaycastHit2D near = eng::Physics2D::Raycast(origin, d, kShortProbe * tile))
            DecreaseBlockPoints(near);
    }
    world().Destroy(gameObject());
}

void BombBlock::DecreaseBlockPoints(const eng::RaycastHit2D& hit2D) {
    if (hit2D.collider == nullptr) return;
    eng::GameObject* hit = hit2D.collider->gameObject();
    // A brick already due for removal takes no further hit, and the block never damages itself.
    if (hit == nullptr || hit == gameObject() || hit->pendingRemoval()) return;
    auto* brick = hit->GetComponent<BlockScript>();
    if (brick == nullptr) return;
    // The hit comes first, so that the label and the removal test below both see the new
    // remainingHits.
    brick->HittingBlock();
    brick->UpdateText();
    if (brick->remainingHits <= 0) world().Destroy(hit);
    eng::Debug::Log(hit->name + " " + VectorText(hit->transform().position()));
}

// --- breakable rock

void BreakableBlock::Awake() {
    anim = GetComponentInChildren<eng::Animator>(true);
    SetIdleVariant(anim.get());
}

void BreakableBlock::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::GameObject* o = other.gameObject();
    // Goes by the marble's tag, unlike the other bricks here, which look for the marble component
    // through IsMarble.
    if (broken || o == nullptr || !IsMarbleTag(o->tag)) return;
    broken = true;
    SwitchOffShape(*gameObject());
    PlayState::Of(world())._brokenBreakableRocksCount += 1;
    if (eng::Animator* a = anim.get()) a->SetTrigger("isBroken");
    Spawn(world(), deathFX, transform().position());
    world().Destroy(gameObject(), kRockRemoval);
}

// --- coin multiplier block

void CoinMultiplierBlockScript::Awake() {
    anim = GetComponentInChildren<eng::Animator>(true);
    currentHits = hitsToTake;
    // Drawn once and kept, so this block answers with the same "Back" trigger after each contact.
    randomNum = eng::Random::Range(0, 2);
    SetIdleVariant(anim.get());
}

void CoinMultiplierBlockScript::OnCollisionEnter2D(const eng::Collision2D& collision) {
    // The counter doubles as the one-shot guard: at zero the block ignores marbles while its
    // removal is pending. With hitsToTake at 5, five contacts pay five coins and the fifth also
    // breaks it.
    if (currentHits <= 0 || !IsMarble(collision.gameObject)) return;
    currentHits -= 1;
    PlayState& play = PlayState::Of(world());
    play.coinNum += 1;
    play.currentLevelCoinNum += 1;
    Spawn(world(), coinPopFX, transform().position());
    eng::Animator* a = anim.get();
    if (a != nullptr) a->SetTrigger("isHit");
    if (currentHits <= 0) {
        SwitchOffShape(*gameObject());
        if (a != nullptr) a->SetTrigger("isDead");
        world().Destroy(gameObject(), kMultiplierRemoval);
    }
}

void CoinMultiplierBlockScript::OnCollisionExit2D(const eng::Collision2D& collision) {
    if (!IsMarble(collision.gameObject)) return;
    if (eng::Animator* a = anim.get()) {
        // Clears a hit trigger the animator has not used yet, so it cannot fire after the return
        // pose has been requested.
        a->ResetTrigger("isHit");
        a->SetTrigger("Back" + std::to_string(randomNum));
    }
}

// --- gold piggy

void GoldBlockScript::Awake() {
    // The animated face is the second child. With fewer children anim stays null and the piggy
    // runs without animation.
    if (transform().childCount() > 1)
        anim = transform().GetChild(1)->gameObject()->GetComponent<eng::Animator>();
    SetIdleVariant(anim.get());
    textPro = GetComponentInChildren<eng::TextLabel>(true);
    currentHits = hitsToTake;
    ShowCount();
}

void GoldBlockScript::ShowCount() {
    if (eng::TextLabel* label = textPro.get()) label->text = std::to_string(currentHits);
}

void GoldBlockScript::OnCollisionEnter2D(const eng::Collision2D& collision) {
    eng::GameObject* marble = collision.gameObject;
    if (broken || !IsMarble(marble)) return;
    // A bomb marble skips the count and the crack stages and goes straight to the payout.
    if (marble->CompareTag(kBombTag)) {
        Break();
        return;
    }
    currentHits -= 1;
    ShowCount();
    // spriteNum is the number of earlier counted hits. Hits one to four show sprites 0 to 3, the
    // third also turns the overlay on and the fourth advances it; later hits leave the picture
    // alone.
    if (spriteNum <= 3) {
        // A list shorter than four keeps the last face it could show.
        if (spriteNum < int(piggySprites.size()) && transform().childCount() > 1)
            if (auto* face = transform().GetChild(1)->gameObject()->GetComponent<eng::SpriteRenderer>())
                face->sprite = piggySprites[std::size_t(spriteNum)];
        if (eng::GameObject* overlay = hittingGO.get()) {
            if (spriteNum == 2) overlay->SetActive(true);
            if (spriteNum == 3)
                if (auto* a = overlay->GetComponent<eng::Animator>()) a->SetTrigger("HitNext");
        }
    }
    spriteNum += 1;
    // A hitsToTake of 1 or less breaks on the first contact.
    if (currentHits > 0) {
        PlayCue(world(), "Piggy Crack");
        return;
    }
    PlayCue(world(), "Piggy Break");
    Break();
}

// Shared end of both ways to break. The flag is raised first because OnCollisionEnter2D relies on
// it to pay only once.
void GoldBlockScript::Break() {
    broken = true;
    SwitchOffShape(*gameObject());
    Spawn(world(), goldExplosionFX, transform().position());
    PlayState& play = PlayState::Of(world());
    play.coinNum += coinsAdder;
    play.currentLevelCoinNum += coinsAdder;
    world().Destroy(gameObject());
}

}  // namespace ps
