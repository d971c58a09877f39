/*
 * Turns a clip's JSON into curves and events, and prepares component-field curves for playback.
 * Parsing checks everything that can be judged without knowing component types: shapes, key order,
 * times and length. A field curve keeps its raw key values until it is resolved against a concrete
 * component type, which yields a track of numbers to blend or of whole values to switch between.
 * That track is cached per type, so validating a clip against the registry also builds what later
 * lookups return. Errors carry the file and the path of the offending value.
 */
#include "platform/anim/clip.h"

#include <algorithm>

#include "platform/anim/json_reader.h"

namespace eng {

using anim::JsonReader;

namespace {

void ExpectFormat(const JsonReader& root) {
    // The integer test is separate because the JSON library compares 1.0 and 1 as equal; a format
    // of 1.0 is refused.
    JsonReader format = root["format"];
    if (!format.json().is_number_integer() || format.json() != 1)
        format.Fail("unsupported format (expected 1)");
}

// Reads a transform property's key value into `out`; returns its number of axes.
int ReadTransformValue(const JsonReader& value, ClipProperty property, std::vector<float>& out) {
    // Appends to `out` without separators, so a curve's keys lie end to end and the returned axis
    // count is what tells them apart. Fail is relied on not to return.
    const Json& j = value.json();
    switch (property) {
        case ClipProperty::Active:
            out.push_back(value.Bool() ? 1.f : 0.f);
            return 1;
        case ClipProperty::Rotation:
        case ClipProperty::Scale:
            // A lone number stays one axis: it is not widened to three here, so a curve cannot mix
            // 90 with [0, 0, 90].
            if (j.is_number()) {
                out.push_back(value.Number());
                return 1;
            }
            break;
        default:
            break;
    }
    // A rotation array must have all three angles, while position and scale may leave out z.
    std::size_t minimum = property == ClipProperty::Rotation ? 3 : 2;
    if (!j.is_array() || j.size() < minimum || j.size() > 3) {
        if (property == ClipProperty::Rotation) value.Fail("expected z degrees or Euler degrees [x, y, z]");
        if (property == ClipProperty::Scale) value.Fail("expected a number, [x, y] or [x, y, z]");
        value.Fail("expected [x, y] or [x, y, z]");
    }
    for (std::size_t i = 0; i < j.size(); ++i)
        out.push_back(value.At(i).Number());
    return int(j.size());
}

ClipProperty PropertyNamed(const JsonReader& r) {
    std::string name = r.String();
    if (name == "position") return ClipProperty::Position;
    if (name == "rotation") return ClipProperty::Rotation;
    if (name == "scale") return ClipProperty::Scale;
    if (name == "active") return ClipProperty::Active;
    r.Fail("unknown property '" + name + "' (position, rotation, scale or active)");
}

// Reads one curve and guarantees what later code relies on: at least one key, times that start at
// 0 or later and never decrease, and, for transform properties, the same number of axes in every
// key.
AnimationCurve ReadCurve(const JsonReader& r) {
    r.ExpectObject({"path", "property", "component", "field", "interpolation", "keys"});
    AnimationCurve curve;
    curve.where = r.where();
    if (auto path = r.Find("path")) curve.path = path->String();
    bool hasProperty = r.Has("property");
    // Equal flags mean that both forms were given or neither was, and each case is refused.
    if (hasProperty == (r.Has("component") || r.Has("field")))
        r.Fail("a curve names either a \"property\" or a \"component\" and its \"field\"");
    if (hasProperty) {
        curve.property = PropertyNamed(r["property"]);
    } else {
        curve.property = ClipProperty::Field;
        curve.component = r["component"].NonEmptyString();
        curve.field = r["field"].NonEmptyString();
    }
    if (auto interpolation = r.Find("interpolation")) {
        std::string mode = interpolation->String();
        if (mode != "linear" && mode != "step") interpolation->Fail("expected \"linear\" or \"step\"");
        curve.step = mode == "step";
    }
    // Active is stored as 1 or 0, which has no meaning in between, so it steps even when the curve
    // asks for "linear".
    if (curve.property == ClipProperty::Active) curve.step = true;

    JsonReader keys = r["keys"];
    keys.ExpectArray();
    if (keys.size() == 0) keys.Fail("a curve needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        JsonReader key = keys.At(i);
        key.ExpectObject({"time", "value"});
        JsonReader timeValue = key["time"];
        float time = timeValue.Number();
        if (time < 0) timeValue.Fail("key times cannot be negative");
        // Equal times are allowed and make a jump: FindSpan starts from the later of the two keys
        // once that time is reached.
        if (!curve.times.empty() && time < curve.times.back()) timeValue.Fail("key times must not decrease");
        curve.times.push_back(time);
        JsonReader value = key["value"];
        if (curve.property == ClipProperty::Field) {
            // Kept as written, since the field's type is not known until TrackFor is given the
            // component's TypeInfo.
            curve.values.push_back(value.json());
        } else {
            int dims = ReadTransformValue(value, curve.property, curve.numbers);
            if (i > 0 && dims != curve.dims)
                value.Fail("every key of a curve needs the same number of values");
            curve.dims = dims;
        }
    }
    return curve;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& json, std::string name,
                                                    const std::string& file) {
    JsonReader root(json, file);
    root.ExpectObject({"format", "length", "loop", "curves", "events"});
    ExpectFormat(root);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->file = file;
    clip->loop = root.BoolOr("loop", false);

    // The latest key or event time seen, which becomes the length when the file states none: a
    // last key at 1.5 and an event at 2 give a length of 2.
    float last = 0;
    if (auto curves = root.Find("curves")) {
        curves->ExpectArray();
        for (std::size_t i = 0; i < curves->size(); ++i) {
            clip->curves.push_back(ReadCurve(curves->At(i)));
            // back() is valid because ReadCurve refuses a curve without keys, and it is the
            // curve's largest time because key times never decrease.
            last = std::max(last, clip->curves.back().times.back());
        }
    }
    if (auto events = root.Find("events")) {
        events->ExpectArray();
        for (std::size_t i = 0; i < events->size(); ++i) {
            JsonReader e = events->At(i);
            e.ExpectObject({"time", "operation", "argument"});
            AnimationEvent event;
            event.time = e["time"].Number();
            if (event.time < 0) e["time"].Fail("event times cannot be negative");
            event.operation = e["operation"].NonEmptyString();
            if (auto argument = e.Find("argument")) event.argument = argument->json();
            last = std::max(last, event.time);
            clip->events.push_back(std::move(event));
        }
    }
    clip->length = last;
    // A stated length may run past the last key or event but may not cut any off.
    if (auto length = root.Find("length")) {
        clip->length = length->Number();
        if (clip->length < 0) length->Fail("the length cannot be negative");
        // Name the first key or event that lies past the stated length.
        for (std::size_t c = 0; c < clip->curves.size(); ++c)
            for (std::size_t k = 0; k < clip->curves[c].times.size(); ++k)
                if (clip->curves[c].times[k] > clip->length)
                    root["curves"].At(c)["keys"].At(k)["time"].Fail("key lies past the clip's length");
        for (std::size_t e = 0; e < clip->events.size(); ++e)
            if (clip->events[e].time > clip->length)
                root["events"].At(e)["time"].Fail("event lies past the clip's length");
    }
    // Sorted only after the length check, whose error path uses an event's index in the file. The
    // stable sort keeps events of equal time in the order they were written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// Resolves the raw key values against one component type, once: later calls for the same type
// return the cached track. A failure throws before anything is cached, so a stored track is always
// complete.
const FieldTrack& AnimationCurve::TrackFor(const TypeInfo& type, const std::string& file) const {
    if (auto it = tracks_.find(&type); it != tracks_.end()) return *it->second;
    if (type.create == nullptr || type.save == nullptr)
        throw ContentError(file, where + "/component",
                           "component type '" + component + "' cannot be animated");

    // The field's own reader and writer turn every written form ("#ff000080", [1, 2]) into one.
    std::unique_ptr<Component> scratch = type.create();
    anim::NullSaveContext saver;
    // Saving the untouched scratch component shows which fields the type has, so a wrong name is
    // reported against the curve's field and not against its first key.
    if (!type.save(*scratch, saver, false).contains(field))
        throw ContentError(file, where + "/field",
                           "component type '" + component + "' has no field '" + field + "'");

    auto track = std::make_shared<FieldTrack>();
    std::vector<Json> canonical;
    // Each key is loaded into the scratch component and saved again. Errors are rethrown with the
    // key's own path, so the message points at the value that was refused.
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::string at = where + "/keys/" + std::to_string(k) + "/value";
        try {
            anim::ValueContext ctx(file, at);
            type.load(*scratch, Json{{field, values[k]}}, ctx);
        } catch (const ContentError& e) {
            throw ContentError(file, at, "value for field '" + field + "': " + anim::BareMessage(e));
        } catch (const Json::exception& e) {
            throw ContentError(file, at, "value for field '" + field + "': " + e.what());
        }
        canonical.push_back(type.save(*scratch, saver, false)[field]);
    }

    // Counts the floats in a saved value: 1 for a float, the size for an array made only of
    // floats, and 0 for everything else. Integers, booleans and strings therefore give 0 and are
    // not blended.
    auto linearDims = [](const Json& v) -> int {
        if (v.is_number_float()) return 1;
        if (!v.is_array() || v.empty()) return 0;
        for (const Json& e : v)
            if (!e.is_number_float()) return 0;
        return int(v.size());
    };
    int fieldDims = step ? 0 : linearDims(canonical.front());
    // One key that differs in size or kind turns the whole curve into a step track, because
    // blending needs matching numbers on both sides.
    for (const Json& v : canonical)
        if (linearDims(v) != fieldDims) fieldDims = 0;
    if (fieldDims > 0) {
        track->kind = FieldTrack::Kind::Linear;
        track->dims = fieldDims;
        track->isArray = canonical.front().is_array();
        for (const Json& v : canonical) {
            if (v.is_array())
                for (const Json& e : v)
                    track->numbers.push_back(e.get<float>());
            else
                track->numbers.push_back(v.get<float>());
        }
    } else {
        track->kind = FieldTrack::Kind::Step;
        // A value whose saved form does not read back alone (none known) keeps the JSON way.
        try {
            // Prepares one component per key, holding that key's value. Types without copyField
            // get none, and a single failure clears them all, so `keyed` has either an entry for
            // every key or no entries.
            for (std::size_t k = 0; k < canonical.size() && type.copyField != nullptr; ++k) {
                std::shared_ptr<Component> keyed = type.create();
                anim::ValueContext ctx(file, where + "/keys/" + std::to_string(k) + "/value");
                type.load(*keyed, Json{{field, canonical[k]}}, ctx);
                track->keyed.push_back(std::move(keyed));
            }
        } catch (const std::exception&) {
            track->keyed.clear();
        }
        // Moved last, because the loop above still reads `canonical`.
        track->values = std::move(canonical);
    }
    track->fieldIndex = type.fieldIndex != nullptr ? type.fieldIndex(field) : -1;
    return *tracks_.emplace(&type, std::move(track)).first->second;
}

// Resolves every field curve in advance, so an unknown component, an unknown field or an
// unreadable value throws here instead of at the first TrackFor call during playback. Transform
// curves are skipped because parsing has already checked their values.
void ValidateClip(const AnimationClip& clip, const ComponentRegistry& registry) {
    for (const AnimationCurve& curve : clip.curves) {
        if (curve.property != ClipProperty::Field) continue;
        const TypeInfo* type = registry.Find(curve.component);
        if (type == nullptr)
            throw ContentError(clip.file, curve.where + "/component",
                               "unknown component type '" + curve.component + "'");
        curve.TrackFor(*type, clip.file);
    }
}

namespace anim {

// Finds the keys on either side of `t` and how far it lies between them. With times 0, 2 and 4, t
// = 3 gives keys 1 and 2 and a fraction of 0.5. At or past the last time both indices name the
// last key.
KeySpan FindSpan(const std::vector<float>& times, float t) {
    if (times.size() < 2 || t <= times.front()) return {};
    if (t >= times.back()) return {times.size() - 1, times.size() - 1, 0};
    // The early returns leave `t` strictly between the first and last times, so `upper` is neither
    // begin nor end and `b - 1` cannot wrap. With times 0, 1, 1 and 3, t = 1 gives keys 2 and 3:
    // the later of the equal keys counts.
    auto upper = std::upper_bound(times.begin(), times.end(), t);
    std::size_t b = std::size_t(upper - times.begin());
    std::size_t a = b - 1;
    float span = times[b] - times[a];
    return {a, b, span > 0 ? (t - times[a]) / span : 1.f};
}

}  // namespace anim
}  // namespace eng
