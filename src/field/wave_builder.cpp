/*
 * Turns a wave snapshot into objects under a container, entirely or not at all. LoadSnapshotFile
 * reads and parses the file, or takes the result from the shared files, and passes it to Build;
 * BuildSnapshot joins at that point with data already parsed. Build lets PlanWave resolve each
 * entry to a template and gather the problems, and calls BuildWave only when there are none. Both
 * public entry points finish in Logged, which reports a failure under the caller's name.
 */
#include "field/wave_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rules/colours.h"

namespace ps {
namespace {

// Sub-folders are allowed; anything that could leave the templates folder is not.
bool IsTemplateName(std::string_view name) {
    // Backslashes are refused outright, so the slash is the only separator the loop has to
    // consider.
    if (name.empty() || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The test includes the end position so that a trailing slash yields an empty last segment:
    // "a/" is refused, as are "/a", "a//b" and "../a", while "a/b" passes.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view segment =
            name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

// Under ByTag a brick colour or coin tag decides the template and prefabName is not even checked.
// Other tags fall through to the name, as does every entry under the other rule. The reason is
// written only on failure, and why may be null.
std::optional<std::string> TemplatePathFor(const CubeInfo& cube, TemplateRule rule, std::string* why) {
    if (rule == TemplateRule::ByTag) {
        int colour = BrickColourOfTag(cube.tag);
        if (colour >= 0) return std::string(kBrickColours[std::size_t(colour)].brickTemplate);
        if (cube.tag == kCoinTag) return std::string(kCoinTemplate);
    }
    if (!IsTemplateName(cube.prefabName)) {
        if (why != nullptr)
            *why = cube.prefabName.empty() ? "no template name"
                                           : "'" + ShownText(cube.prefabName) + "' is not a template name";
        return std::nullopt;
    }
    return "Prefabs/" + cube.prefabName;
}

bool ContentCatalog::IsKnownTag(std::string_view tag) const {
    return content_.IsKnownTag(tag);
}

// Checks existence first so that a missing template and one that fails to load give different
// messages. Only ContentError becomes a message; other exceptions pass through. The returned
// object still belongs to the content, and error is set only when the result is null.
const eng::GameObject* ContentCatalog::Find(std::string_view resourcePath, std::string& error) {
    if (!content_.TemplateExists(resourcePath)) {
        error = "no template '" + ShownText(resourcePath) + "'";
        return nullptr;
    }
    try {
        return &content_.Template(resourcePath);
    } catch (const eng::ContentError& e) {
        error = "template '" + ShownText(resourcePath) + "' cannot be loaded: " + e.what();
        return nullptr;
    }
}

// Goes on after a bad entry, so one run reports the problems of the whole snapshot. Nothing is
// instantiated here; the plan only points at prototypes owned by the catalog's source.
std::vector<SnapshotProblem> PlanWave(const BuildingInfo& info, std::string_view file, TemplateRule rule,
                                      bool withCoins, TemplateCatalog& catalog, WavePlan& plan) {
    std::vector<SnapshotProblem> problems;
    plan = {};
    struct Found {
        const eng::GameObject* prototype;
        std::string error;
    };
    // Holds failures as well as successes. Twenty entries with the same missing template cause one
    // lookup but still get twenty problems, each naming its own entry.
    std::map<std::string, Found, std::less<>> cache;
    auto problem = [&](std::string entry, std::string message) {
        problems.push_back({std::string(file), std::move(entry), std::move(message)});
    };
    for (std::size_t i = 0; i < info.cubeList.size(); ++i) {
        const CubeInfo& cube = info.cubeList[i];
        // Entries are numbered from 1 in messages: cubeList[0] is "CubeInfo 1".
        std::string entry = "CubeInfo " + std::to_string(i + 1);
        // No continue here: an entry with an unknown tag still has its template checked and can
        // report both problems.
        if (!catalog.IsKnownTag(cube.tag))
            problem(entry + "/tag", "unknown tag '" + ShownText(cube.tag) + "'");
        std::string why;
        std::optional<std::string> path = TemplatePathFor(cube, rule, &why);
        if (!path) {
            problem(entry + "/prefabName", why);
            continue;
        }
        auto it = cache.find(*path);
        if (it == cache.end()) {
            Found found{nullptr, {}};
            found.prototype = catalog.Find(*path, found.error);
            it = cache.emplace(*path, std::move(found)).first;
        }
        if (it->second.prototype == nullptr) {
            problem(entry, it->second.error);
            continue;
        }
        // Skipped only after its template was found, so a broken coin template fails the wave even
        // when coins are not wanted. Under the other rule coins are never left out.
        if (rule == TemplateRule::ByTag && cube.tag == kCoinTag && !withCoins) {
            ++plan.skippedCoins;
            continue;
        }
        plan.items.push_back({it->second.prototype, cube.position, cube.rotation, cube.tag});
    }
    // A single problem empties the plan, the skipped count included, so a caller cannot build half
    // a wave.
    if (!problems.empty()) plan = {};
    return problems;
}

// Copies appear in plan order. The prototypes must still be alive, and a root outside any world
// gives an empty list.
std::vector<eng::GameObject*> BuildWave(const WavePlan& plan, eng::GameObject& rootObject) {
    std::vector<eng::GameObject*> created;
    eng::World* world = rootObject.world();
    if (world == nullptr) return created;
    created.reserve(plan.items.size());
    for (const WavePlan::Item& item : plan.items) {
        eng::GameObject* copy =
            world->Instantiate(*item.prototype, item.position, item.rotation, &rootObject.transform());
        // The snapshot's tag replaces whatever tag the template gave the copy.
        copy->tag = item.tag;
        created.push_back(copy);
    }
    return created;
}

// Returns the raw bytes, or nullopt with the reason in why. An empty regular file is a success
// with an empty string.
std::optional<std::string> ReadSnapshotFile(const std::string& path, std::string& why) {
    // Opened without blocking, so that a FIFO does not wait for a writer; the type is taken from the open
    // file itself.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "no such file" : "cannot be opened";
        return std::nullopt;
    }
    // Closes the descriptor on each return below, early ones included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // A directory can be opened for reading too, so the type has to be tested here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    // Refuses an oversized file before any of it is read into memory.
    if (std::uintmax_t(info.st_size) > kMaxSnapshotBytes) {
        why = "is " + std::to_string(info.st_size) + " bytes long, more than the " +
              std::to_string(kMaxSnapshotBytes) + " a snapshot file may have";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read";
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
        // The file may have grown since its size was taken, so the limit is also kept on the bytes
        // received. The string passes it by one buffer at most before the read stops.
        if (bytes.size() > kMaxSnapshotBytes) {
            why =
                "is longer than the " + std::to_string(kMaxSnapshotBytes) + " bytes a snapshot file may have";
            return std::nullopt;
        }
    }
    return bytes;
}

namespace {
// Hands the result through unchanged, and logs nothing when it is ok.
SnapshotLoadResult Logged(SnapshotLoadResult result, std::string_view who) {
    if (!result.ok) {
        for (const SnapshotProblem& p : result.problems)
            eng::Debug::LogError(std::string(who) + ": " + p.Text());
        eng::Debug::LogError(std::string(who) + ": " + result.file + ": no object built");
    }
    return result;
}

SnapshotLoadResult Build(const BuildingInfo& info, const std::string& file, eng::GameObject& rootObject,
                         TemplateRule rule, bool withCoins) {
    SnapshotLoadResult result;
    result.file = file;
    // Tested before the content is touched, since the catalog is made from the container's world.
    if (rootObject.world() == nullptr) {
        result.problems.push_back(
            {file, "", "the container '" + rootObject.name + "' is not in the running scene"});
        return result;
    }
    ContentCatalog catalog(rootObject.world()->content());
    WavePlan plan;
    result.problems = PlanWave(info, file, rule, withCoins, catalog, plan);
    if (result.problems.empty()) {
        result.created = int(BuildWave(plan, rootObject).size());
        result.skippedCoins = plan.skippedCoins;
        result.ok = true;
    }
    return result;
}
}  // namespace

// Here file is only a label for messages; nothing is opened.
SnapshotLoadResult BuildSnapshot(const BuildingInfo& info, const std::string& file,
                                 eng::GameObject& rootObject, TemplateRule rule, bool withCoins,
                                 std::string_view who) {
    return Logged(Build(info, file, rootObject, rule, withCoins), who);
}

namespace {
// A snapshot file as read and checked: a file that cannot be read is one problem of the whole file.
SnapshotReadResult ReadSnapshotPath(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::string why;
    std::optional<std::string> text = ReadSnapshotFile(path, why);
    if (!text) {
        SnapshotReadResult unread;
        // The empty entry field marks a problem of the file rather than of one cube.
        unread.problems.push_back({path, "", why});
        return unread;
    }
    return ReadSnapshotXml(*text, path);
}
}  // namespace

SnapshotLoadResult LoadSnapshotFile(const std::string& path, eng::GameObject& rootObject, TemplateRule rule,
                                    bool withCoins, std::string_view who) {
    // Engines that share their files (a verifier's replays) read each wave once between them.
    eng::World* world = rootObject.world();
    // Without a world, content or shared files the wave is read just for this call. A container
    // without a world is then turned down by Build.
    eng::SharedFiles* shared =
        world != nullptr && world->hasContent() ? world->content().sharedFiles() : nullptr;
    // Held as const because others may be using the same result; a failure below copies the
    // problems out of it.
    const std::shared_ptr<const SnapshotReadResult> read =
        shared != nullptr ? shared->Get<SnapshotReadResult>(path, &ReadSnapshotPath)
                          : std::make_shared<const SnapshotReadResult>(ReadSnapshotPath(path));
    if (!read->ok()) {
        SnapshotLoadResult result;
        result.file = path;
        result.problems = read->problems;
        return Logged(std::move(result), who);
    }
    // Only reading and parsing are shared. Planning and building run on every call, against this
    // container's own world.
    return Logged(Build(read->info, path, rootObject, rule, withCoins), who);
}

}  // namespace ps
