/*
 * Mirrors the graphics while the button is held, by comparing the pointer's world x with the
 * player's. Without a player among the parents, Update does nothing.
 */
#include "play/player_direction.h"

#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "play/player_stats.h"
#include "rules/play_state.h"

namespace ps {

void PlayerDirection::Awake() {
    player = GetComponentInParent<PlayerStats>();
}

void PlayerDirection::Update() {
    const PlayState& play = PlayState::Of(world());
    bool aiming = play.marbleState == MarbleState::aim || play.canHammer;
    if (!aiming || !eng::Input::GetMouseButton(0) || !player) return;
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return;
    float x = camera->ScreenToWorldPoint(eng::Input::mousePosition()).x;
    // Replaces the whole local scale; a pointer exactly at the player's x gives the unmirrored
    // one.
    transform().SetLocalScale(x < player->transform().position().x ? eng::Vec3{-1, 1, 1}
                                                                   : eng::Vec3{1, 1, 1});
}

}  // namespace ps
