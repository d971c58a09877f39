#include "play/trajectory_preview.h"

#include <cmath>

namespace ps {

// The bounds are strict, so a point on an edge is outside.
bool InAimRegion(eng::Vec2 p) {
    return p.x > -3.3f && p.x < 3.3f && p.y > -3.f && p.y < 5.f;
}

// Distance does not matter: from (0, 0) to (3, 4) at speed 12 gives (7.2, 9.6).
eng::Vec2 GetForceFrom(eng::Vec3 from, eng::Vec3 to) {
    return (to.xy() - from.xy()).normalized() * kMarbleSpeed;
}

AimPose AimFor(eng::Vec3 aimer, eng::Vec3 pointer) {
    // Only the pointer's offset from the aimer matters: the aimer points along it, facing the side the
    // pointer is on, and a pointer level with the aimer or below it leaves the aim as it was.
    eng::Vec2 d = pointer.xy() - aimer.xy();
    AimPose pose;
    pose.facing = d.x >= 0 ? 1.f : -1.f;
    if (d.y > 0) {
        pose.turns = true;
        float degrees = std::atan2(d.y, d.x) * kDegreesPerRadian;
        // Facing left, the aimer's own axis points the other way: a half turn brings it onto the pointer.
        pose.rotation = pose.facing > 0 ? degrees : degrees + 180.f;
    }
    return pose;
}

eng::Vec2 LaunchDirection(float rotationDegrees, float facing) {
    float r = rotationDegrees / kDegreesPerRadian;
    return eng::Vec2{std::cos(r), std::sin(r)} * (facing < 0 ? -1.f : 1.f);
}

PreviewTrace TracePreview(eng::Vec2 start, eng::Vec2 velocity, int numOfPoints, bool isXRay,
                          const PreviewProbeFn& probe) {
    PreviewTrace trace;
    eng::Vec2 s = start, v = velocity;
    float speed = v.magnitude();
    float angle = std::atan2(v.y, v.x) * kDegreesPerRadian;
    if (numOfPoints <= 0) return trace;
    trace.dots.resize(std::size_t(numOfPoints));
    float t = 0.02f;
    // Stands for no cut, though dots from index 100 on are hidden all the same.
    int cut = 100;
    for (int i = 0; i < numOfPoints; ++i) {
        PreviewDot& dot = trace.dots[std::size_t(i)];
        dot.position = {s.x + t * speed * std::cos(angle * 0.017453292f),
                        s.y + t * speed * std::sin(angle * 0.017453292f)};
        dot.shown = true;
        dot.rotation = std::atan2(v.y, v.x) * kDegreesPerRadian;
        dot.last = false;
        PreviewProbe hit = probe ? probe(dot.position) : PreviewProbe{};
        t += 0.02f;
        // The first dot never counts as a hit, which also keeps i - 1 valid below.
        if (i > 0 && hit.hit) {
            if (trace.firstObstacle == nullptr) {
                trace.firstObstacle = hit.object;
                trace.firstObstaclePoint = hit.point;
            }
            if (isXRay) {
                trace.obstacles.push_back(hit.object);
                // The path restarts at the hit point with the reflected velocity, so t goes back
                // to its first step.
                v = eng::Vec2::Reflect(v, hit.normal);
                speed = v.magnitude();
                angle = std::atan2(v.y, v.x) * kDegreesPerRadian;
                s = hit.point;
                t = 0.02f;
            } else {
                PreviewDot& previous = trace.dots[std::size_t(i - 1)];
                dot.position = previous.position;
                previous.last = true;
                cut = i;
            }
        }
        // The loop runs on after a hit so the remaining dots are filled in and hidden.
        if (i >= cut) dot.shown = false;
    }
    trace.cut = cut;
    return trace;
}

}  // namespace ps
