/*
 * Serves clips and controllers by name from one folder, parsing each on its first request and
 * handing the same shared object to later callers. Lookups, definitions and LoadAll first call
 * Sync, which empties both caches when the effective folder has changed, so a cached entry belongs
 * to the folder now in force. A controller is parsed with the library itself as its source of
 * clips. The FieldIO functions at the end turn names in content into references through these
 * lookups, and references back into names.
 */
#include "platform/anim/library.h"

#include <algorithm>

#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/world.h"

namespace eng {

namespace {
constexpr std::string_view kClipSuffix = ".clip.json";
constexpr std::string_view kControllerSuffix = ".controller.json";
}  // namespace

AnimationLibrary& AnimationLibrary::Of(World& world) {
    // A world with content uses the library kept by that content, so worlds over the same content
    // share one cache.
    if (world.hasContent()) return Of(world.content());
    AnimationLibrary& library = world.Room<AnimationLibrary>();
    // Filled in only while empty; directory() falls back to it when no explicit folder is set.
    if (library.defaultDir_.empty()) library.defaultDir_ = Paths::Of(world).content / "Animations";
    return library;
}

AnimationLibrary& AnimationLibrary::Of(Content& content) {
    AnimationLibrary& library = content.Room<AnimationLibrary>();
    if (library.defaultDir_.empty()) library.defaultDir_ = content.directory() / "Animations";
    return library;
}

namespace {
// A load tied to a content reads from that content's library, even when the current world uses
// another.
AnimationLibrary& LibraryOf(LoadContext& ctx) {
    Content* content = ctx.content();
    return content != nullptr ? AnimationLibrary::Of(*content) : AnimationLibrary::Shared();
}
}  // namespace

AnimationLibrary& AnimationLibrary::Shared() {
    return Of(World::Current());
}

void AnimationLibrary::SetDirectory(std::filesystem::path dir) {
    explicitDir_ = std::move(dir);
    // Syncing here drops the old folder's entries at once instead of at the next lookup.
    Sync();
}

std::filesystem::path AnimationLibrary::directory() const {
    return explicitDir_.empty() ? defaultDir_ : explicitDir_;
}

std::filesystem::path AnimationLibrary::ClipPath(std::string_view name) const {
    // The suffix joins the name before the path is built, because "/" would put a separator
    // between them: "Panels/PopIn" must become Panels/PopIn.clip.json, not
    // Panels/PopIn/.clip.json.
    return directory() / (std::string(name) + std::string(kClipSuffix));
}

std::filesystem::path AnimationLibrary::ControllerPath(std::string_view name) const {
    return directory() / (std::string(name) + std::string(kControllerSuffix));
}

void AnimationLibrary::Sync() {
    std::filesystem::path dir = directory();
    // Paths are compared as written, not resolved on disk, so another spelling of the same folder
    // also empties the caches.
    if (dir == syncedDir_) return;
    clips_.clear();
    controllers_.clear();
    syncedDir_ = std::move(dir);
}

// Also forgets definitions made from memory. Callers holding a shared pointer keep their object.
void AnimationLibrary::Clear() {
    clips_.clear();
    controllers_.clear();
}

bool AnimationLibrary::HasClip(std::string_view name) {
    Sync();
    std::error_code ec;
    // The cache comes first so that definitions without a file count. With the error code, a
    // failing file query means false rather than an exception. True does not promise that the file
    // parses.
    return clips_.contains(name) || std::filesystem::is_regular_file(ClipPath(name), ec);
}

bool AnimationLibrary::HasController(std::string_view name) {
    Sync();
    std::error_code ec;
    return controllers_.contains(name) || std::filesystem::is_regular_file(ControllerPath(name), ec);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view name) {
    Sync();
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::filesystem::path path = ClipPath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ContentError(path.lexically_normal().string(), "", "no such clip file");
    auto clip = AnimationClip::Parse(Content::ReadJsonFile(path), std::string(name),
                                     path.lexically_normal().string());
    // Reached only if parsing succeeded, so a broken file is never cached and throws again on the
    // next request. Once cached, later edits to the file go unseen until Clear or a change of
    // folder.
    clips_.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view name) {
    Sync();
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    std::filesystem::path path = ControllerPath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ContentError(path.lexically_normal().string(), "", "no such controller file");
    auto controller = AnimatorController::Parse(Content::ReadJsonFile(path), std::string(name),
                                                path.lexically_normal().string(), *this);
    controllers_.emplace(std::string(name), controller);
    return controller;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::DefineClip(const std::string& name, const Json& json,
                                                                  const std::string& file) {
    // Without this, a folder change still pending would wipe the new definition at the next
    // lookup.
    Sync();
    auto clip = AnimationClip::Parse(json, name, file);
    // Replaces an entry of the same name. Controllers parsed earlier keep the clip they already
    // hold.
    clips_[name] = clip;
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::DefineController(const std::string& name,
                                                                             const Json& json,
                                                                             const std::string& file) {
    Sync();
    auto controller = AnimatorController::Parse(json, name, file, *this);
    controllers_[name] = controller;
    return controller;
}

std::vector<std::string> AnimationLibrary::LoadAll() {
    Sync();
    std::vector<std::string> clipNames, controllerNames;
    std::filesystem::path dir = directory();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        // Forward slashes on every platform make the names match those used in content:
        // "Panels/PopIn.clip.json" gives "Panels/PopIn".
        std::string relative = std::filesystem::relative(entry.path(), dir).generic_string();
        if (relative.ends_with(kClipSuffix))
            clipNames.push_back(relative.substr(0, relative.size() - kClipSuffix.size()));
        else if (relative.ends_with(kControllerSuffix))
            controllerNames.push_back(relative.substr(0, relative.size() - kControllerSuffix.size()));
    }
    // Directory iteration has no fixed order; sorting makes the first error reported the same on
    // each run.
    std::sort(clipNames.begin(), clipNames.end());
    std::sort(controllerNames.begin(), controllerNames.end());
    // Clips go before controllers, so a broken clip is reported for itself first.
    for (const auto& n : clipNames)
        Clip(n);
    for (const auto& n : controllerNames)
        Controller(n);
    clipNames.insert(clipNames.end(), controllerNames.begin(), controllerNames.end());
    return clipNames;
}

void FieldIO<AnimatorControllerRef>::Read(const Json& j, AnimatorControllerRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.Fail("expected the name of an animator controller");
    std::string name = j.get<std::string>();
    AnimationLibrary& library = LibraryOf(ctx);
    // Checked first so that a missing file is reported at the field naming it; errors inside the
    // file come from Controller and name that file.
    if (!library.HasController(name))
        ctx.Fail("no animator controller '" + name + "' (" + library.ControllerPath(name).string() + ")");
    out = library.Controller(name);
}

Json FieldIO<AnimatorControllerRef>::Write(const AnimatorControllerRef& v, SaveContext&) {
    return v ? Json(v.name()) : Json(nullptr);
}

void FieldIO<AnimationClipRef>::Read(const Json& j, AnimationClipRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.Fail("expected the name of an animation clip");
    std::string name = j.get<std::string>();
    AnimationLibrary& library = LibraryOf(ctx);
    // As for controllers, a missing clip is reported at the field that names it.
    if (!library.HasClip(name))
        ctx.Fail("no animation clip '" + name + "' (" + library.ClipPath(name).string() + ")");
    out = library.Clip(name);
}

Json FieldIO<AnimationClipRef>::Write(const AnimationClipRef& v, SaveContext&) {
    return v ? Json(v.name()) : Json(nullptr);
}

}  // namespace eng
