/*
 * Keeps a pool of marbles in which being inactive means being free to fire. Start fills it, Update
 * turns the launcher while the button is held and fires on release, and Fire shows a free marble,
 * sets its velocity and blocks further shots until Reloaded runs after `reloadingTime`. The sign
 * of the launcher's x scale decides which way it aims and shoots.
 */
#include "play/grenade_pooler.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "play/trajectory_preview.h"

namespace ps {

void GrenadePooler::Start() {
    pool.clear();
    if (colorGrenadePrefabs.empty()) return;
    for (int i = 0; i < kPoolSize; ++i) {
        int pick = eng::Random::Range(0, int(colorGrenadePrefabs.size()));
        eng::GameObject* prefab = colorGrenadePrefabs[std::size_t(pick)].get();
        // An unset template uses up its turn, so the pool can end up smaller than kPoolSize.
        if (prefab == nullptr) continue;
        eng::GameObject* marble = world().Instantiate(*prefab);
        marble->SetActive(false);
        pool.push_back(marble);
    }
}

void GrenadePooler::Update() {
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return;
    float facing = transform().localScale().x;
    if (eng::Input::GetMouseButton(0)) {
        eng::Vec2 d =
            camera->ScreenToWorldPoint(eng::Input::mousePosition()).xy() - transform().position().xy();
        // Opposite quadrants give the same direction: facing 1, (3, 3) and (-3, -3) both give 45;
        // facing -1, (1, -1) gives -45 and (-1, 1) gives 135 + 180 = 315. Other pointer positions
        // leave the rotation alone.
        if (facing == 1 && ((d.x > 0 && d.y > 0) || (d.x < 0 && d.y < 0)))
            transform().SetEulerAngles({0, 0, std::atan2(std::abs(d.y), std::abs(d.x)) * kDegreesPerRadian});
        else if (facing == -1 && d.y < 0 && d.x > 0)
            transform().SetEulerAngles({0, 0, std::atan2(d.y, std::abs(d.x)) * kDegreesPerRadian});
        else if (facing == -1 && d.y > 0 && d.x < 0)
            transform().SetEulerAngles({0, 0, std::atan2(d.y, d.x) * kDegreesPerRadian + 180});
    }
    if (eng::Input::GetMouseButtonUp(0) && !isReloading) Fire();
}

void GrenadePooler::Fire() {
    eng::GameObject* marble = nullptr;
    for (auto& m : pool)
        if (m && !m->activeSelf()) {
            marble = m.get();
            break;
        }
    // With no free marble there is no shot, and no reload starts either.
    if (marble == nullptr) return;
    eng::Quat rotation = transform().rotation();
    marble->transform().SetPosition(transform().position());
    marble->transform().SetRotation(rotation);
    marble->SetActive(true);
    // The offset is in the marble's own space, so its position and rotation must be set first.
    marble->transform().SetPosition(marble->transform().TransformPoint({0.1f, 0.1f, 1}));
    float speed = transform().localScale().x == -1 ? -grenadeLauchingSpeed : grenadeLauchingSpeed;
    if (auto* body = marble->GetComponent<eng::Rigidbody2D>())
        body->SetVelocity((rotation * eng::Vec3{speed, 0, 0}).xy());
    isReloading = true;
    Invoke("Reloaded", reloadingTime);
}

}  // namespace ps
