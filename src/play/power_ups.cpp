/*
 * Spends, loads, cancels and refunds the four power-ups through one table of stock and used
 * counters. Each button method hands ActivatePowerUp a callback with its own steps, which runs
 * only once the state and the stock allow it. A rainbow or bomb lends its marble index to
 * PlayState::colorMarbleNum while previousMarbleCount keeps the player's colour, so cancelling can
 * put that colour back. The flags canGenerateRainbow, isBombPowerUp, isXRay and canHammer say what
 * is loaded, and cancelling refunds by them before clearing them.
 */
#include "play/power_ups.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "progress/game_data.h"
#include "rules/colours.h"

namespace ps {
namespace {

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

void ShowLoadedMarble(TrajectoryScript& aimer, const eng::Sprite& sprite, float scale) {
    Show(aimer.ballWheel, false);
    if (eng::GameObject* shown = aimer.powerShowUp.get()) {
        if (auto* picture = shown->GetComponent<eng::SpriteRenderer>()) picture->sprite = sprite;
        shown->transform().SetLocalScale({scale, scale, 1});
        shown->SetActive(true);
    }
}

}  // namespace

// Returns the address inside the progress record, so callers change the stored count in place.
std::int32_t* PowerUpStock(const eng::World& world, int number) {
    GameData* data = GameData::gameInstance(world);
    if (data == nullptr || number < 0 || number >= kPowerUpCount) return nullptr;
    return &(data->mainGameDB.*kPowerUps[std::size_t(number)].stock);
}

bool ActivatePowerUp(PowerUp number, TrajectoryScript& aimer, GameManager& gm, eng::GameObject* titleFX,
                     eng::GameObject* canvasParent, const std::function<void()>& ownSteps) {
    PlayState& play = PlayState::Of(aimer.world());
    // A second press while a title effect is running finds UiMode here and leaves without spending
    // anything.
    if (play.marbleState != MarbleState::idle) return false;
    int n = int(number);
    std::int32_t* stock = PowerUpStock(aimer.world(), n);
    if (stock == nullptr || *stock <= 0) {
        play.marbleState = MarbleState::UiMode;
        gm.ActivateBuyPowerUpPanel(n);
        return false;
    }
    if (eng::Animator* a = aimer.anim.get()) a->SetTrigger("canPowerActivate");
    ownSteps();
    play.marbleState = MarbleState::UiMode;
    aimer.DestroyTrajectory();
    aimer.PowerUpPanelAction();
    if (titleFX != nullptr) {
        eng::Transform* parent = canvasParent != nullptr ? &canvasParent->transform() : nullptr;
        eng::GameObject* title = aimer.world().Instantiate(*titleFX, parent);
        title->transform().SetLocalPosition({0, 0, 0});
        title->transform().SetLocalScale({1, 1, 1});
    } else {
        play.marbleState = MarbleState::idle;
    }
    // The used counter goes up as the stock goes down, and RefundPowerUp reverses both: stock 3
    // and used 0 become 2 and 1, then 3 and 0 again. The stock was above zero at the check and the
    // own steps leave it alone, so it cannot go negative here.
    play.*kPowerUps[std::size_t(n)].used += 1;
    *stock -= 1;
    gm.ShowPowerCount(n);
    return true;
}

void RefundPowerUp(PowerUp number, GameManager& gm) {
    int n = int(number);
    PlayState::Of(gm.world()).*kPowerUps[std::size_t(n)].used -= 1;
    if (std::int32_t* stock = PowerUpStock(gm.world(), n)) *stock += 1;
    gm.ShowPowerCount(n);
}

// --- the aimer's power-ups

void TrajectoryScript::RainbowMarblePowerUp() {
    // canGenerateRainbow is set for a loaded bomb as well, so the two exclude each other.
    // Otherwise the second would save the first one's marble index in previousMarbleCount and the
    // player's colour would be lost.
    if (gameManager == nullptr || canGenerateRainbow) return;
    eng::GameObject* title = powerUpTitleFX.size() > 1 ? powerUpTitleFX[1].get() : nullptr;
    ActivatePowerUp(PowerUp::rainbow, *this, *gameManager, title, canvasParent.get(), [this] {
        ShowLoadedMarble(*this, rainbomSprite, 0.5f);
        canGenerateRainbow = true;
        PlayState& play = PlayState::Of(world());
        previousMarbleCount = play.colorMarbleNum;
        play.colorMarbleNum = kRainbowMarbleIndex;
    });
}

void TrajectoryScript::BombPowerUp() {
    if (gameManager == nullptr || canGenerateRainbow) return;
    eng::GameObject* title = powerUpTitleFX.size() > 0 ? powerUpTitleFX[0].get() : nullptr;
    ActivatePowerUp(PowerUp::bomb, *this, *gameManager, title, canvasParent.get(), [this] {
        ShowLoadedMarble(*this, bombSprite, 0.1f);
        canGenerateRainbow = true;
        isBombPowerUp = true;
        PlayState& play = PlayState::Of(world());
        previousMarbleCount = play.colorMarbleNum;
        play.colorMarbleNum = kBombMarbleIndex;
    });
}

void TrajectoryScript::XRayVisionPowerUp() {
    // Only a second x-ray is refused here; a loaded rainbow or bomb does not stop it.
    if (gameManager == nullptr || isXRay) return;
    eng::GameObject* title = powerUpTitleFX.size() > 2 ? powerUpTitleFX[2].get() : nullptr;
    ActivatePowerUp(PowerUp::xRay, *this, *gameManager, title, canvasParent.get(), [this] {
        Show(normalHelmet, false);
        Show(xRayHelmet, true);
        isXRay = true;
    });
}

void TrajectoryScript::PowerUpPanelAction() {
    Show(powerupPanel, false);
    Show(cancelPanel, true);
}

void TrajectoryScript::CanecelButton() {
    PlayState& play = PlayState::Of(world());
    // HammerPowerUp sets both flags together, so canHammer without canTapOnBlock means the block
    // has been chosen.
    if (play.canHammer && !play.canTapOnBlock) {
        eng::Debug::Log("The hammer has its target: no cancel");
        return;
    }
    if (GameManager* gm = gameManager.get()) {
        // The refunds read the flags, so they must come before the flags are cleared below.
        if (canGenerateRainbow) RefundPowerUp(isBombPowerUp ? PowerUp::bomb : PowerUp::rainbow, *gm);
        if (isXRay) RefundPowerUp(PowerUp::xRay, *gm);
        if (play.canHammer) RefundPowerUp(PowerUp::hammer, *gm);
    }
    if (isXRay) {
        Show(normalHelmet, true);
        Show(xRayHelmet, false);
    }
    if (canGenerateRainbow) play.colorMarbleNum = previousMarbleCount;
    canGenerateRainbow = isBombPowerUp = isXRay = false;
    // Forgetting the loaded marble keeps a later abandoned aim from reloading what was just
    // refunded.
    loadedMarble_ = 0;
    play.canHammer = false;
    play.canTapOnBlock = false;
    CancelPanelAction();
}

// Reloads the rainbow or bomb that GrenadeSelectionButton took for an aim that never fired; 0
// means none was taken. No stock changes, since the activation already paid, and
// previousMarbleCount is left alone so that cancelling can still restore the colour.
void TrajectoryScript::RestoreLoadedPowerUp() {
    if (loadedMarble_ == 0) return;
    PlayState& play = PlayState::Of(world());
    canGenerateRainbow = true;
    isBombPowerUp = loadedMarble_ == kBombMarbleIndex;
    play.colorMarbleNum = loadedMarble_;
    if (isBombPowerUp)
        ShowLoadedMarble(*this, bombSprite, 0.1f);
    else
        ShowLoadedMarble(*this, rainbomSprite, 0.5f);
    PowerUpPanelAction();
    loadedMarble_ = 0;
}

// --- the level controller's hammer

void GameManager::HammerPowerUp() {
    TrajectoryScript* aimer = trajectMarble.get();
    if (aimer == nullptr || play().canHammer) return;
    ActivatePowerUp(PowerUp::hammer, *aimer, *this, hammerPowerUpTitleFX.get(), canvasParent.get(), [this] {
        play().canHammer = true;
        play().canTapOnBlock = true;
    });
}

}  // namespace ps
