// From a snapshot record to a wave of objects: which template each entry comes back from, the check of a
// whole record against the content, and the building itself, which only starts once the check passed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field/snapshot.h"
#include "platform/core/math.h"

namespace eng {
class Content;
class GameObject;
}  // namespace eng

namespace ps {

inline constexpr std::string_view kCoinTag = "Coin";
inline constexpr std::string_view kCoinTemplate = "Prefabs/Coin1";

// How a loader picks an entry's template. ByTag is the run-time loader's rule: colour bricks from their
// colour's template whatever their saved name, coins from "Prefabs/Coin1", anything else from
// "Prefabs/" + prefabName. ByName, the development loader's rule, always takes "Prefabs/" + prefabName.
enum class TemplateRule { ByTag, ByName };

// The template resource path of an entry, or nullopt with `why` set when its name cannot be one (empty,
// a path that climbs out of the templates folder).
std::optional<std::string> TemplatePathFor(const CubeInfo& cube, TemplateRule rule,
                                           std::string* why = nullptr);

// Where templates and tags come from: the game's content, or a test's stand-in.
class TemplateCatalog {
  public:
    virtual ~TemplateCatalog() = default;
    virtual bool IsKnownTag(std::string_view tag) const = 0;
    // The template at a resource path, loaded if need be; null with `error` set when there is none or it
    // cannot be loaded.
    virtual const eng::GameObject* Find(std::string_view resourcePath, std::string& error) = 0;
};

class ContentCatalog : public TemplateCatalog {
  public:
    explicit ContentCatalog(eng::Content& content) : content_(content) {}
    bool IsKnownTag(std::string_view tag) const override;
    const eng::GameObject* Find(std::string_view resourcePath, std::string& error) override;

  private:
    eng::Content& content_;
};

struct WavePlan {
    struct Item {
        const eng::GameObject* prototype;
        eng::Vec3 position;
        eng::Quat rotation;
        std::string tag;
    };
    std::vector<Item> items;
    int skippedCoins = 0;
};

// Checks every entry of `info` (coins included, even when they are to be skipped) and fills `plan` with
// what to build. Returns the problems; `plan` is empty unless there are none.
std::vector<SnapshotProblem> PlanWave(const BuildingInfo& info, std::string_view file, TemplateRule rule,
                                      bool withCoins, TemplateCatalog& catalog, WavePlan& plan);

// Creates the plan's objects as children of `rootObject`, at their saved world placement and with their
// saved tags; returns them in file order.
std::vector<eng::GameObject*> BuildWave(const WavePlan& plan, eng::GameObject& rootObject);

// The bytes of a snapshot file, or nullopt with `why` set: not there, not a regular file (a FIFO or a device
// would block the reader), longer than kMaxSnapshotBytes, or unreadable. Reads no more than the limit.
std::optional<std::string> ReadSnapshotFile(const std::string& path, std::string& why);

// The outcome of one load, kept by the loaders for whoever asked for the wave.
struct SnapshotLoadResult {
    std::string file;
    bool ok = false;  // the file was valid and its whole wave was built
    int created = 0;
    int skippedCoins = 0;
    std::vector<SnapshotProblem> problems;
};

// Checks and builds a record under `rootObject` (which must be in a world); `file` names it in problems.
// On any problem nothing is created, each problem is logged as an error line prefixed with `who`, and the
// result is not ok.
SnapshotLoadResult BuildSnapshot(const BuildingInfo& info, const std::string& file,
                                 eng::GameObject& rootObject, TemplateRule rule, bool withCoins,
                                 std::string_view who);
// Reads a snapshot file whole, then builds it as BuildSnapshot does.
SnapshotLoadResult LoadSnapshotFile(const std::string& path, eng::GameObject& rootObject, TemplateRule rule,
                                    bool withCoins, std::string_view who);

}  // namespace ps
