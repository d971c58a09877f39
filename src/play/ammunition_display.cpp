/*
 * Copies the play state into the labels afresh in each LateUpdate and keeps no copy of its own, so
 * a change of ammunition, selection or setting needs no notice to this class.
 */
#include "play/ammunition_display.h"

#include <algorithm>
#include <string>

#include "platform/core/world.h"
#include "platform/render/text_label.h"
#include "platform/store/key_value_store.h"
#include "rules/colours.h"
#include "rules/play_state.h"

namespace ps {
namespace {

constexpr float kSpentAlpha = 0.35f;
constexpr float kSelectedScale = 1.35f;

}  // namespace

void AmmunitionDisplay::LateUpdate() {
    bool shown = eng::PlayerPrefs::GetInt(kShowAmmunitionKey, 1) != 0;
    if (eng::GameObject* w = wheel.get()) {
        eng::Vec3 at = w->transform().position();
        // x and y are relative to the wheel, but offset.z is the absolute depth.
        transform().SetPosition({at.x + offset.x, at.y + offset.y, offset.z});
    }
    PlayState& play = PlayState::Of(world());
    // Labels beyond the colour count are left as they are, and a shorter list is fine.
    for (std::size_t c = 0; c < labels.size() && c < std::size_t(kBrickColourCount); ++c) {
        eng::TextLabel* label = labels[c].get();
        if (label == nullptr) continue;
        label->gameObject()->SetActive(shown);
        if (!shown) continue;
        int left = std::max(0, *play.Ammunition(int(c)));
        label->text = std::to_string(left);
        eng::Color tint = kBrickColours[c].drawn;
        if (left == 0) tint.a = kSpentAlpha;
        label->color = tint;
        float scale = play.colorMarbleNum == int(c) ? kSelectedScale : 1.f;
        label->transform().SetLocalScale({scale, scale, 1});
    }
}

}  // namespace ps
