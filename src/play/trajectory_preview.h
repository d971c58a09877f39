// The geometry of aiming, shared by the aiming component and the autoplayer: the aim region, the launch
// direction a pointer position gives, and the dotted preview with its probes.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace eng {
class GameObject;
}

namespace ps {

inline constexpr float kMarbleSpeed = 12.f;
inline constexpr float kDegreesPerRadian = 57.29578f;

// The open rectangle -3.3 < x < 3.3, -3 < y < 5.
bool InAimRegion(eng::Vec2 p);

// 12 times the unit vector from `from` to `to`, in x and y.
eng::Vec2 GetForceFrom(eng::Vec3 from, eng::Vec3 to);

// What a drag to `pointer` does to an aimer at `aimer`: its facing (scale x, 1 or -1, the side the pointer
// is on) and, when the pointer is above the aimer, its z rotation in degrees, which makes
// `LaunchDirection` point from the aimer at the pointer.
struct AimPose {
    float facing = 1;
    bool turns = false;
    float rotation = 0;
};
AimPose AimFor(eng::Vec3 aimer, eng::Vec3 pointer);

// The launch direction (unit) of an aimer with that rotation and facing.
eng::Vec2 LaunchDirection(float rotationDegrees, float facing);

struct PreviewProbe {
    bool hit = false;
    eng::Vec2 point;
    eng::Vec2 normal;
    eng::GameObject* object = nullptr;
};
using PreviewProbeFn = std::function<PreviewProbe(eng::Vec2 position)>;

struct PreviewDot {
    eng::Vec2 position;
    float rotation = 0;  // degrees
    bool shown = true;
    bool last = false;  // the end picture, enlarged
};

struct PreviewTrace {
    std::vector<PreviewDot> dots;
    int cut = 100;
    // The object of the first probe that stopped (or, with x-ray, first bent) the line; null if none.
    eng::GameObject* firstObstacle = nullptr;
    eng::Vec2 firstObstaclePoint;
    // With x-ray, every obstacle the path bent off, in order.
    std::vector<eng::GameObject*> obstacles;
};

// The dotted preview from `start` with velocity `velocity`: dot i lies 0.02 * (i + 1) seconds along the
// path. Without x-ray the line stops with an enlarged dot just before the first obstacle (a hit at the first
// dot is ignored); with x-ray it reflects off obstacles and every dot is shown.
PreviewTrace TracePreview(eng::Vec2 start, eng::Vec2 velocity, int numOfPoints, bool isXRay,
                          const PreviewProbeFn& probe);

}  // namespace ps
