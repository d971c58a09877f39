#include "game/screen_report.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include "field/block_script.h"
#include "platform/core/fields.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "play/trajectory_preview.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "rules/colours.h"
#include "rules/play_state.h"

namespace ps {
namespace {

constexpr long long kEveryFrames = 10;

// Where to put the pointer for a shot from the aimer at `target`: of the points of the aim region around
// the aimer, the one whose aim (the game's own, AimFor) launches closest to the target's direction.
std::optional<eng::Vec2> PointerToHit(eng::Vec2 aimer, eng::Vec2 target) {
    const eng::Vec2 want = (target - aimer).normalized();
    std::optional<eng::Vec2> best;
    float bestDot = -2;
    for (float radius : {2.f, 4.f, 6.f})
        for (int degrees = 1; degrees < 180; ++degrees) {
            const float r = float(degrees) * 0.017453292f;
            const eng::Vec2 at = aimer + eng::Vec2{std::cos(r), std::sin(r)} * radius;
            if (!InAimRegion(at)) continue;
            const AimPose pose = AimFor({aimer.x, aimer.y, 0}, {at.x, at.y, 0});
            if (!pose.turns) continue;
            const float dot = eng::Vec2::Dot(LaunchDirection(pose.rotation, pose.facing), want);
            if (dot > bestDot) bestDot = dot, best = at;
        }
    return best;
}

std::string PathOf(const eng::GameObject& object) {
    std::string path = object.name;
    for (const eng::Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace

ScreenReport::ScreenReport(eng::World& world, eng::Renderer& renderer, std::filesystem::path file)
    : world_(world), renderer_(renderer), file_(std::move(file)) {}

std::string ScreenReport::Describe() const {
    const eng::Letterbox box = renderer_.letterbox();
    auto point = [&](eng::Vec2 screen) {
        eng::Vec2 w = box.ScreenToWindow(screen);
        return eng::Json::array({int(w.x), int(w.y)});
    };
    eng::Camera* camera = eng::Camera::main();
    auto worldPoint = [&](eng::Vec3 at) {
        return point(camera ? camera->WorldToScreenPoint(at).xy() : at.xy());
    };
    eng::Json report;
    report["frame"] = eng::Time::Of(world_).frameCount;
    report["scene"] = world_.activeSceneIndex();
    report["marbleState"] = int(PlayState::Of(world_).marbleState);
    eng::Json controls = eng::Json::object();
    for (auto* control : world_.FindObjectsOfType<eng::ui::Selectable>()) {
        eng::GameObject& o = *control->gameObject();
        if (!control->isActiveAndEnabled() || !control->interactable) continue;
        eng::ui::GroupState groups = eng::ui::GroupsAbove(o);
        if (!groups.interactable || !groups.blocksRaycasts || groups.alpha <= 0.01f) continue;
        if (auto* rt = o.GetComponent<eng::ui::RectTransform>())
            controls[PathOf(o)] = point(rt->screenRect().center());
    }
    report["controls"] = controls;
    if (auto* wheel = world_.FindObjectOfType<WheelMarbleSelection>())
        report["wheel"] = worldPoint(wheel->transform().position());
    // A length in the world as window pixels (the camera does not rotate: x and y scale alike).
    auto windowLength = [&](float length) {
        if (camera == nullptr) return 0.f;
        const float screen = camera->WorldToScreenPoint({length, 0, 0}).x - camera->WorldToScreenPoint({}).x;
        return std::abs(screen * box.scale);
    };
    auto* aimer = world_.FindObjectOfType<TrajectoryScript>();
    if (aimer != nullptr) {
        report["aimer"] = worldPoint(aimer->transform().position());
        // What the dotted preview lets a player judge: how wide a marble passes by the bricks on its way.
        for (const auto& prefab : aimer->colorGrenadePrefabs)
            if (eng::GameObject* marble = prefab.get())
                if (auto* circle = marble->GetComponent<eng::CircleCollider2D>()) {
                    const float scale = std::abs(marble->transform().localScale().x);
                    report["marbleRadius"] = windowLength(circle->radius * scale);
                    break;
                }
    }
    // Each brick left: where it is, how big, its colour, and where a click shoots at it (when one does).
    eng::Json bricks = eng::Json::array();
    for (auto* brick : world_.FindObjectsOfType<BlockScript>()) {
        if (brick->remainingHits <= 0) continue;
        const eng::Vec3 at = brick->transform().position();
        eng::Json b = {{"at", worldPoint(at)}, {"colour", BrickColourOfTag(brick->gameObject()->tag)}};
        if (auto* collider = brick->GetComponent<eng::BoxCollider2D>()) {
            const eng::Vec3 scale = brick->transform().lossyScale();
            b["size"] =
                eng::Json::array({int(std::lround(windowLength(collider->size.x * std::abs(scale.x)))),
                                  int(std::lround(windowLength(collider->size.y * std::abs(scale.y))))});
        }
        if (aimer != nullptr)
            if (auto aim = PointerToHit(aimer->transform().position().xy(), at.xy()))
                b["aim"] = worldPoint({aim->x, aim->y, 0});
        bricks.push_back(b);
    }
    report["bricks"] = bricks;
    PlayState& play = PlayState::Of(world_);
    report["colour"] = play.colorMarbleNum;
    eng::Json ammunition = eng::Json::array();
    for (int c = 0; c < kBrickColourCount; ++c)
        ammunition.push_back(*play.Ammunition(c));
    report["ammunition"] = ammunition;
    report["moves"] = play.movesNum;
    return report.dump();
}

void ScreenReport::EndFrame() {
    if (++frames_ % kEveryFrames != 0) return;
    // Written aside and moved over the old one, so that a reader never sees half a report.
    std::filesystem::path partial = file_;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << Describe() << "\n";
        if (!out) return;
    }
    std::error_code ignored;
    std::filesystem::rename(partial, file_, ignored);
}

}  // namespace ps
