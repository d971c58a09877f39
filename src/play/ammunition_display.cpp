#include "play/ammunition_display.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "platform/store/key_value_store.h"
#include "rules/colours.h"
#include "rules/play_state.h"

namespace ps {
namespace {

constexpr float kSpentAlpha = 0.35f;
constexpr float kSelectedScale = 1.35f;
constexpr float kEdgeMargin = 0.25f;     // half a selected figure's width: the figures stay whole on screen
constexpr float kNoticeHeight = 0.9f;    // above the wheel
constexpr float kNoticeOverhang = 0.4f;  // how far the notice's near end reaches past the wheel's centre

// The view's left and right edges in world units.
std::pair<float, float> ViewEdges() {
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return {-1e9f, 1e9f};
    float x = camera->transform().position().x, half = camera->orthographicSize * camera->aspect();
    return {x - half, x + half};
}

}  // namespace

void AmmunitionDisplay::LateUpdate() {
    bool shown = eng::PlayerPrefs::GetInt(kShowAmmunitionKey, 1) != 0;
    auto [left, right] = ViewEdges();
    eng::GameObject* w = wheel.get();
    eng::Vec3 at = w != nullptr ? w->transform().position() : transform().position();
    // The shooter, and the wheel with it, walks to the view's edges: the figures move in rather than off it.
    if (w != nullptr)
        transform().SetPosition({std::min(at.x + offset.x, right - kEdgeMargin), at.y + offset.y, offset.z});
    PlayState& play = PlayState::Of(world());
    if (eng::TextLabel* notice = emptyNotice.get()) {
        // Read away from the nearer edge, so the whole line stays on screen wherever the wheel stands.
        bool rightHalf = at.x > (left + right) / 2;
        notice->alignment = rightHalf ? eng::TextAlignment::MiddleRight : eng::TextAlignment::MiddleLeft;
        float x = rightHalf ? std::min(at.x + kNoticeOverhang, right - kEdgeMargin)
                            : std::max(at.x - kNoticeOverhang, left + kEdgeMargin);
        notice->transform().SetPosition({x, at.y + kNoticeHeight, offset.z});
        int selected = play.colorMarbleNum;
        bool spent = selected >= 0 && selected < kBrickColourCount && *play.Ammunition(selected) <= 0;
        notice->gameObject()->SetActive(spent);
        if (spent)
            notice->text = "No " + std::string(kBrickColours[std::size_t(selected)].name) +
                           " marbles left: turn the wheel";
    }
    for (std::size_t c = 0; c < labels.size() && c < std::size_t(kBrickColourCount); ++c) {
        eng::TextLabel* label = labels[c].get();
        if (label == nullptr) continue;
        label->gameObject()->SetActive(shown);
        if (!shown) continue;
        int volleys = std::max(0, *play.Ammunition(int(c)));
        label->text = std::to_string(volleys);
        eng::Color tint = kBrickColours[c].drawn;
        if (volleys == 0) tint.a = kSpentAlpha;
        label->color = tint;
        float scale = play.colorMarbleNum == int(c) ? kSelectedScale : 1.f;
        label->transform().SetLocalScale({scale, scale, 1});
    }
}

}  // namespace ps
