// Animation clips: keyframed curves on the objects under an animator, and events that call operations.
//
// A clip file, content/Animations/<name>.clip.json:
//   {"format": 1, "length": 0.5, "loop": false,
//    "curves": [
//      {"path": "", "property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
//      {"path": "Body", "component": "SpriteRenderer", "field": "color",
//       "keys": [{"time": 0, "value": "#ffffff00"}, {"time": 0.5, "value": "#ffffff"}]}],
//    "events": [{"time": 0.5, "operation": "DisablePause"}, {"time": 0.2, "operation": "Add", "argument":
//    3}]}
//
// "path" is relative to the animator's object ("" is the object itself, "Panel/Title" a descendant).
// Transform properties: "position" ([x, y] or [x, y, z], local), "rotation" (z degrees, or Euler [x, y, z]),
// "scale" (one number for x and y, [x, y] or [x, y, z]), "active" (true or false). A vector property
// animates only the axes its keys give. Any declared field of a component is animated through the
// component type's field table: floats, Vec2/Vec3 and colours interpolate linearly; booleans, integers,
// sprites and strings step. "interpolation": "step" makes a numeric curve step too.
// "length" defaults to the time of the last key or event. Events fire once per pass through their time,
// including an event at the very end of a clip that does not loop.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/type_info.h"

namespace eng {

enum class ClipProperty { Position, Rotation, Scale, Active, Field };

// A component field curve's keys in the field's own form, built once per component type.
struct FieldTrack {
    enum class Kind { Linear, Step };
    Kind kind = Kind::Step;
    int dims = 0;                // numbers per key, when linear
    std::vector<float> numbers;  // keys × dims, when linear
    std::vector<Json> values;    // the field's canonical value per key, when stepping
    // Per key, when stepping: a component of the type holding that key's value in the field, copied from
    // each frame rather than read from JSON again.
    std::vector<std::shared_ptr<const Component>> keyed;
    int fieldIndex = -1;   // the field's place in the type's table
    bool isArray = false;  // a linear value is written back as an array
};

struct AnimationCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    std::string component;  // for fields: the registered component type name
    std::string field;
    bool step = false;
    std::vector<float> times;
    // Transform properties: `dims` numbers per key (first axes); "active": 0 or 1.
    int dims = 0;
    std::vector<float> numbers;
    // Component fields: the keys as written, made into the field's own form on first use.
    std::vector<Json> values;
    std::string where;  // JSON pointer of the curve, for errors found when it is bound

    // The track for a component type, built from `values` through that type's field table. Throws
    // ContentError naming the clip file and the key when a value does not fit the field.
    const FieldTrack& TrackFor(const TypeInfo& type, const std::string& file) const;

  private:
    mutable std::map<const TypeInfo*, std::shared_ptr<const FieldTrack>> tracks_;
};

struct AnimationEvent {
    float time = 0;
    std::string operation;
    Json argument;  // null when none
};

struct AnimationClip {
    std::string name;
    std::string file;
    float length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Parses a clip; `file` names the source in errors.
    static std::shared_ptr<AnimationClip> Parse(const Json& json, std::string name, const std::string& file);
};

// Checks every component field curve of a clip against registered types (type known, field declared,
// values readable), so that content checks catch what would otherwise show only when the clip plays.
void ValidateClip(const AnimationClip& clip, const ComponentRegistry& registry);

namespace anim {
// Where `t` falls among sorted key times: keys `a` and `b` and the blend between them.
struct KeySpan {
    std::size_t a = 0, b = 0;
    float blend = 0;
};
KeySpan FindSpan(const std::vector<float>& times, float t);
}  // namespace anim

}  // namespace eng
