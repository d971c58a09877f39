/*
 * Sends collisions and trigger entries alike to Touched, which switches the enemy object off and
 * lowers health.
 */
#include "play/player_stats.h"

#include <algorithm>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"

namespace ps {

void PlayerStats::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (collision.gameObject != nullptr) Touched(*collision.gameObject);
}

void PlayerStats::OnTriggerEnter2D(eng::Collider2D& other) {
    if (other.gameObject() != nullptr) Touched(*other.gameObject());
}

void PlayerStats::Touched(eng::GameObject& object) {
    // An object already switched off is ignored, so a second contact costs no more health.
    if (!object.CompareTag("Enemy") || !object.activeSelf()) return;
    object.SetActive(false);
    health = std::max(0, health - damage);
}

}  // namespace ps
