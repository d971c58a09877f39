/*
 * Runs the numbered brick and the one-hit hurdle from collision callbacks. Awake draws the brick's
 * hit count and picks its animation variant; on contact, an object of the brick's tag or a rainbow
 * one takes one hit, after which the brick either shows its new number or breaks and lingers
 * briefly while its effect plays. A bomb bypasses the count: the start of its contact plays the
 * blast, the end removes the brick.
 */
#include "field/block_script.h"

#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/text_label.h"
#include "rules/colours.h"
#include "rules/level_data.h"
#include "sound/cues.h"

namespace ps {
namespace {
// Shared by a broken brick and its break effect, so both go together; bricks_left.h describes the
// wave-end count with this same 0.45 s.
constexpr float kBreakDelay = 0.45f;
constexpr float kBombFxLife = 1.f;
}  // namespace

void BlockScript::Awake() {
    gameManager = world().FindObjectOfType<FxSpawner>();
    if (transform().childCount() > 0)
        anim = transform().GetChild(0)->gameObject()->GetComponent<eng::Animator>();
    text = gameObject()->GetComponentInChildren<eng::TextLabel>(true);

    int low = 1, high = 1;
    if (LevelData* data = LevelData::Instance(world())) {
        low = data->mainLevelMinBlockNum;
        high = data->mainLevelMaxBlockNum;
    }
    // The upper bound is exclusive, hence the + 1: limits 2 and 4 call Range(2, 5) and give 2, 3
    // or 4. Without level data both limits stay 1, so one hit breaks the brick.
    remainingHits = eng::Random::Range(low, high + 1);
    UpdateText();

    // Drawn once and kept, so a brick that gets 2 uses setIdle2, hitStart2 and hitEnd2 throughout.
    randomState = eng::Random::Range(1, 4);
    Trigger(Variant("setIdle"));
}

void BlockScript::Trigger(const std::string& name) {
    if (eng::Animator* a = anim.get()) a->SetTrigger(name);
}

void BlockScript::Reset(const std::string& name) {
    if (eng::Animator* a = anim.get()) a->ResetTrigger(name);
}

void BlockScript::UpdateText() {
    if (eng::TextLabel* label = text.get()) label->text = std::to_string(remainingHits);
}

void BlockScript::OnCollisionEnter2D(const eng::Collision2D& collision) {
    eng::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    Trigger(Variant("hitStart"));
    bool rainbow = other->CompareTag(kRainbowTag);
    eng::Vec3 at = transform().position();

    if (other->tag == gameObject()->tag || rainbow) {
        if (rainbow) PlayCue(world(), "Rainbow Sound");
        if (eng::GameObject* fx = hitFX.get()) world().Instantiate(*fx, at, eng::Quat::identity());
        HittingBlock();
        if (!rainbow) PlayCue(world(), "Shoot Impact");
        if (remainingHits <= 0) {
            // The object lives on for the break delay, so its box goes off now; otherwise a marble
            // could still hit it and count it down again.
            if (auto* box = GetComponent<eng::BoxCollider2D>()) box->SetEnabled(false);
            if (transform().childCount() > 1) transform().GetChild(1)->gameObject()->SetActive(false);
            Trigger("isDead");
            if (rainbow) {
                if (FxSpawner* gm = gameManager.get())
                    world().Destroy(gm->Spawn(FxId::RainbowBreak, at), kBreakDelay);
                world().Destroy(gameObject(), kBreakDelay);
                PlayCue(world(), "Box Blast");
            } else {
                StartCoroutine(SpawnFX(FxId::BrickBreak, at));
            }
        } else {
            UpdateText();
        }
    }
    if (other->CompareTag(kBombTag)) {
        PlayCue(world(), "Bomb Sound");
        if (FxSpawner* gm = gameManager.get()) world().Destroy(gm->Spawn(FxId::BombBlast, at), kBombFxLife);
    }
    if (other->tag != gameObject()->tag && !rainbow && !other->CompareTag(kBombTag) &&
        other->GetComponent<VelocityGrenade>() != nullptr)
        PlayCue(world(), "Miss Bounce");
}

eng::Routine BlockScript::SpawnFX(FxId fxID, eng::Vec3 blockPos) {
    if (FxSpawner* gm = gameManager.get()) world().Destroy(gm->Spawn(fxID, blockPos), kBreakDelay);
    world().Destroy(gameObject(), kBreakDelay);
    PlayCue(world(), "Box Blast");
    co_await eng::NextFrame{};
}

void BlockScript::OnCollisionExit2D(const eng::Collision2D& collision) {
    Reset(Variant("hitStart"));
    Trigger(Variant("hitEnd"));
    // The bomb takes the brick whatever number is left, without HittingBlock or the break delay.
    if (collision.gameObject != nullptr && collision.gameObject->CompareTag(kBombTag))
        world().Destroy(gameObject());
}

// Keeps no count: the first contact with a matching tag removes the hurdle at once, and any other
// tag only gives the miss sound.
void HurdleBlockScript::OnCollisionEnter2D(const eng::Collision2D& collision) {
    eng::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    if (other->tag == gameObject()->tag) {
        PlayCue(world(), "Sleeping Box");
        world().Destroy(gameObject());
    } else {
        PlayCue(world(), "Miss Bounce");
    }
}

}  // namespace ps
