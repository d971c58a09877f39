// Wave snapshot files ("savefile" N ".xml"): the records BuildingInfo and CubeInfo and their XML form.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <BuildingInfo>
//     <cubeList>
//       <CubeInfo>
//         <prefabName>RedBlock</prefabName>
//         <position><x>-1.5</x><y>2</y><z>0</z></position>
//         <rotation><x>0</x><y>0</y><z>0.38268343</z><w>0.9238795</w></rotation>
//         <tag>RedSquare</tag>
//       </CubeInfo>
//     </cubeList>
//   </BuildingInfo>
//
// Floats are written in the shortest text that reads back to the same 32-bit value, with a '.' whatever
// the locale, and INF, -INF and NaN for the special values (the XML Schema float form). The reader ignores
// attributes and elements it does not know, and takes the known ones in any order.
//
// Limits: a file of more than kMaxSnapshotBytes or a list of more than kMaxSnapshotEntries entries is refused
// whole, as is a name or tag longer than kMaxSnapshotName bytes and a position component outside
// ±kMaxSnapshotCoordinate (the play field is a few units across). A rotation whose squared length is
// within kNearUnitRotationTolerance of one (float rounding) is normalised; a zero or any other is refused.
//
// A file is read and checked whole before anything is built from it; every problem names the file and the
// entry ("CubeInfo 3/position/x"), so that a bad file is reported in one pass and never half-built.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {
class GameObject;
}

namespace ps {

inline constexpr std::size_t kMaxSnapshotBytes = 4 << 20;
inline constexpr std::size_t kMaxSnapshotEntries = 10000;
inline constexpr std::size_t kMaxSnapshotName = 200;
inline constexpr float kMaxSnapshotCoordinate = 100;
inline constexpr double kUnitRotationTolerance = 1e-5;
inline constexpr double kNearUnitRotationTolerance = 1e-3;

struct CubeInfo {
    std::string prefabName;  // the template name: the object's name without "(Clone)"
    eng::Vec3 position;      // world position
    eng::Quat rotation;      // world rotation
    std::string tag;

    CubeInfo() = default;
    CubeInfo(std::string name, eng::Vec3 p, eng::Quat q, std::string t)
        : prefabName(std::move(name)), position(p), rotation(q), tag(std::move(t)) {}
    // The entry of one scene object.
    explicit CubeInfo(const eng::GameObject& cube);
    bool operator==(const CubeInfo&) const = default;
};

struct BuildingInfo {
    std::vector<CubeInfo> cubeList;  // in the container's child order

    BuildingInfo() = default;
    // The snapshot of a container: its direct children, in child order; grandchildren come back with
    // their templates.
    explicit BuildingInfo(const eng::GameObject& rootObject);
    // Creates the record's objects under a container as the development loader does (SaveLoadSystem):
    // each from "Prefabs/" + prefabName, colour bricks tinted; all or nothing. Returns how many it made,
    // -1 when the record has a problem (logged).
    int ReloadInfo(eng::GameObject& rootObject) const;
    bool operator==(const BuildingInfo&) const = default;
};

// A name with every "(Clone)" taken out, as the engine names a template's copies "<name>(Clone)".
std::string StripClone(std::string_view name);

// One problem found in a snapshot file.
struct SnapshotProblem {
    std::string file;
    std::string entry;  // "" for the whole file, "line 3" for XML syntax, "CubeInfo 2/tag", ...
    std::string message;
    std::string Text() const;  // "file: entry: message"
    bool operator==(const SnapshotProblem&) const = default;
};

struct SnapshotReadResult {
    BuildingInfo info;
    std::vector<SnapshotProblem> problems;  // empty when the file is usable
    bool ok() const { return problems.empty(); }
};

// Parses a snapshot file's bytes. `file` names it in problems. Values that no wave can use (a float that
// is not finite, a name with control characters or broken UTF-8) are problems too.
SnapshotReadResult ReadSnapshotXml(std::string_view bytes, std::string_view file);
// The file text of a snapshot, UTF-8 with an XML declaration.
std::string WriteSnapshotXml(const BuildingInfo& info);

// Text fit for a log line: control characters and bytes past ASCII as '?', cut after 40 bytes with the
// whole length noted.
std::string ShownText(std::string_view text);

// A rotation of unit length as it is, any other normalised; a zero one becomes the identity.
bool IsUnitRotation(const eng::Quat& q);
bool IsNearUnitRotation(const eng::Quat& q);
eng::Quat NormalisedRotation(const eng::Quat& q);

// Float text in the XML Schema float form, shortest round trip.
std::string FormatFloat(float value);
// Reads the XML Schema float form (surrounding whitespace allowed); nullopt for anything else, including
// values out of the float range.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace ps
