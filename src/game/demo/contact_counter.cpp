/*
 * Counts reported contacts, refreshes the label and sounds a cue for the harder ones.
 */
#include "game/demo/contact_counter.h"

#include "platform/physics/physics2d.h"
#include "sound/cues.h"

namespace ps {

void ContactCounter::Awake() {
    if (!label) label = GetComponent<eng::ui::Text>();
}

void ContactCounter::Count(const eng::Collision2D& collision) {
    ++*count_;
    Show();
    // The limit is inclusive: at the default 0.5, a speed of 0.5 sounds and 0.4 only counts.
    if (collision.relativeVelocity.magnitude() >= soundSpeed) PlayCue(world(), cue);
}

void ContactCounter::Show() {
    if (label) label->text = prefix + std::to_string(*count_);
}

}  // namespace ps
