// Aiming: the shot state machine, the aimer and the dotted trajectory preview; the volley of marbles.
//
// A shot released while no marble exists for it (the colour's ammunition was spent) has nothing to launch
// and nothing would ever reach the landing floor. Such a shot closes its turn on the spot in the shoot
// frame, as the floor closes a turn whose marbles are all in: no "Shoot" cue but the short "Empty Volley",
// time scale back to 1, and either the state returns to idle or, with no brick left, the wave is marked as
// ended. It costs no move while another colour still has a volley (the wheel shows the empty one, see
// play/ammunition_display.h): the player picked an empty colour, nothing was played. Once every colour
// is spent it costs the move, so that such a wave cannot stall: the moves run out instead.
//
// While a volley is being launched, its marbles still waiting for their turn belong to the shot: the level
// controller does not choose the shot's last marble, and the floor does not close the turn, while any of
// them waits. Otherwise a first marble coming straight back off a low brick within the half second
// between launches would have the second chosen as last, the turn closed before the third was launched,
// and the third would land into a turn that never closes.
#pragma once

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "rules/play_state.h"

namespace eng {
class Animator;
}

namespace ps {

class GameManager;

class TrajectoryScript : public eng::Behaviour {
  public:
    // The shot state every part of the play field consults is the play state's `marbleState`.
    static constexpr int kVolleySize = 50;

    // --- editor-set
    eng::Ref<eng::GameObject> gunHolder;
    eng::Ref<eng::GameObject> TrajectoryPointPrefeb;  // template
    eng::Sprite normalTrajectoryPointSprite;
    eng::Sprite lastTrajectoryPointSprite;
    std::int32_t numOfTrajectoryPoints = 40;
    std::uint32_t layer = 0;  // layers whose colliders stop (or, with x-ray, reflect) the preview
    std::vector<eng::Ref<eng::GameObject>> buttonGOs;
    eng::Ref<eng::GameObject> fastForwardButton;
    eng::Ref<eng::GameObject> ballWheel;
    eng::Ref<eng::GameObject> powerShowUp;
    eng::Ref<eng::GameObject> powerupPanel;
    eng::Ref<eng::GameObject> cancelPanel;
    eng::Ref<eng::GameObject> normalHelmet;
    eng::Ref<eng::GameObject> xRayHelmet;
    std::vector<eng::Ref<eng::GameObject>> colorGrenadePrefabs;  // templates by marble index
    float power = 10;
    float projectileGap = 0.5f;
    // Power-ups (play/power_ups.h).
    eng::Sprite rainbomSprite;
    eng::Sprite bombSprite;
    std::vector<eng::Ref<eng::GameObject>> powerUpTitleFX;  // templates: 0 bomb, 1 rainbow, 2 x-ray
    eng::Ref<eng::GameObject> canvasParent;

    static constexpr auto fields =
        std::tuple{eng::Field{"gunHolder", &TrajectoryScript::gunHolder},
                   eng::Field{"TrajectoryPointPrefeb", &TrajectoryScript::TrajectoryPointPrefeb},
                   eng::Field{"normalTrajectoryPointSprite", &TrajectoryScript::normalTrajectoryPointSprite},
                   eng::Field{"lastTrajectoryPointSprite", &TrajectoryScript::lastTrajectoryPointSprite},
                   eng::Field{"numOfTrajectoryPoints", &TrajectoryScript::numOfTrajectoryPoints},
                   eng::Field{"layer", &TrajectoryScript::layer},
                   eng::Field{"buttonGOs", &TrajectoryScript::buttonGOs},
                   eng::Field{"fastForwardButton", &TrajectoryScript::fastForwardButton},
                   eng::Field{"ballWheel", &TrajectoryScript::ballWheel},
                   eng::Field{"powerShowUp", &TrajectoryScript::powerShowUp},
                   eng::Field{"powerupPanel", &TrajectoryScript::powerupPanel},
                   eng::Field{"cancelPanel", &TrajectoryScript::cancelPanel},
                   eng::Field{"normalHelmet", &TrajectoryScript::normalHelmet},
                   eng::Field{"xRayHelmet", &TrajectoryScript::xRayHelmet},
                   eng::Field{"colorGrenadePrefabs", &TrajectoryScript::colorGrenadePrefabs},
                   eng::Field{"power", &TrajectoryScript::power},
                   eng::Field{"projectileGap", &TrajectoryScript::projectileGap},
                   eng::Field{"rainbomSprite", &TrajectoryScript::rainbomSprite},
                   eng::Field{"bombSprite", &TrajectoryScript::bombSprite},
                   eng::Field{"powerUpTitleFX", &TrajectoryScript::powerUpTitleFX},
                   eng::Field{"canvasParent", &TrajectoryScript::canvasParent}};

    // --- run state
    std::vector<eng::Ref<eng::GameObject>> trajectoryPoints;
    bool isXRay = false;
    bool canDisablePowerUps = true;
    bool canStartShootAnim = false;
    eng::Vec2 mousePos{};
    eng::Ref<eng::Animator> anim;
    eng::Ref<GameManager> gameManager;
    std::array<eng::Ref<eng::GameObject>, kVolleySize> balls{};
    eng::Ref<eng::GameObject> powerUpBall;
    bool canGenerateRainbow = false;
    bool isBombPowerUp = false;
    std::int32_t previousMarbleCount = 0;

    void Start() override;
    void Update() override;

    static eng::Vec2 GetForceFrom(eng::Vec3 fromPos, eng::Vec3 toPos);
    void setTrajectoryPoints(eng::Vec3 pStartPosition, eng::Vec3 pVelocity);
    void DestroyTrajectory();
    void CancelPanelAction();

    // Power-ups (play/power_ups.cpp).
    void RainbowMarblePowerUp();
    void XRayVisionPowerUp();
    void BombPowerUp();
    void CanecelButton();
    void PowerUpPanelAction();

    void GrenadeSelectionButton(std::int32_t colorGrenadeID);
    void CreateGrenade(std::int32_t grenadeID);
    void CreatePowerUpMarble(std::int32_t grenadeID);
    void DestroyMarbles();
    void ThrowGrenade(eng::GameObject* ball);
    eng::Routine ThrowBall();
    // Marbles of the volley being launched that are still hidden, waiting for their turn, and those a
    // pickup is still to send for this shot.
    int MarblesWaitingToLaunch() const;

    static constexpr auto operations =
        std::tuple{eng::Operation{"DestroyTrajectory", &TrajectoryScript::DestroyTrajectory},
                   eng::Operation{"CancelPanelAction", &TrajectoryScript::CancelPanelAction},
                   eng::Operation{"GrenadeSelectionButton", &TrajectoryScript::GrenadeSelectionButton},
                   eng::Operation{"RainbowMarblePowerUp", &TrajectoryScript::RainbowMarblePowerUp},
                   eng::Operation{"XRayVisionPowerUp", &TrajectoryScript::XRayVisionPowerUp},
                   eng::Operation{"BombPowerUp", &TrajectoryScript::BombPowerUp},
                   eng::Operation{"CanecelButton", &TrajectoryScript::CanecelButton},
                   eng::Operation{"PowerUpPanelAction", &TrajectoryScript::PowerUpPanelAction}};

    // The level controller's question, once a frame: did aiming start since it last asked? It then
    // makes the volley (GameManager), even when the same tap has already released it to shoot.
    bool TakeVolleyRequest();

  private:
    // The pointer as one step of the shot sees it: one press or release of the frame, or how it is.
    struct PointerNow {
        eng::Vec2 screen;
        bool pressed, held, released, cancelled;
    };
    void StepPointer(const PointerNow& pointer);
    // The aim ends without a shot (the pointer left the aim region, or the press was lost with the
    // window's focus): the preview goes and the unit of ammunition paid at the press comes back.
    void AbandonAim();
    void AimStep();
    void Shoot();
    // Marbles per volley: the projected count, within the volley array.
    int VolleySize() const;
    bool VolleyExists() const;
    void CloseEmptyShot();
    void SetAnimTrigger(const char* name);
    // A rainbow or bomb volley made at a press whose aim was abandoned is loaded again.
    void RestoreLoadedPowerUp();
    std::int32_t loadedMarble_ = 0;    // the power-up marble index of the volley made at the press, or 0
    std::int32_t chargedColour_ = -1;  // the colour whose unit the aim now held has paid, or -1
    bool volleyAsked_ = false;
};

}  // namespace ps
