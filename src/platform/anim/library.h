// Clips and controllers by name, read once from the animation folder (content/Animations by default):
// "<name>.clip.json" and "<name>.controller.json", where a name may contain folders ("Panels/PopIn").
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/controller.h"

namespace eng {

class Content;
class World;

class AnimationLibrary {
  public:
    // The clips and controllers of a world's content (or of the world, made without content).
    static AnimationLibrary& Of(World& world);
    static AnimationLibrary& Of(Content& content);
    // Those of the world running on this thread: what content files and components use.
    static AnimationLibrary& Shared();

    // An empty folder follows the content folder ("Animations" in it). Changing the folder
    // forgets everything read or defined so far; animators keep what they already hold.
    void SetDirectory(std::filesystem::path dir);
    std::filesystem::path directory() const;
    std::filesystem::path ClipPath(std::string_view name) const;
    std::filesystem::path ControllerPath(std::string_view name) const;

    bool HasClip(std::string_view name);
    bool HasController(std::string_view name);
    // Read on first use. Throws ContentError naming the file and the place of what is wrong, or the
    // missing file.
    std::shared_ptr<const AnimationClip> Clip(std::string_view name);
    std::shared_ptr<const AnimatorController> Controller(std::string_view name);

    // Definitions from JSON in memory (tools, tests); a later Clip() or Controller() of the name returns
    // them.
    std::shared_ptr<const AnimationClip> DefineClip(const std::string& name, const Json& json,
                                                    const std::string& file = "<clip>");
    std::shared_ptr<const AnimatorController> DefineController(const std::string& name, const Json& json,
                                                               const std::string& file = "<controller>");

    // Reads every clip and controller file of the folder (a content check); throws the first error.
    // Returns the names read, clips first.
    std::vector<std::string> LoadAll();
    void Clear();

  private:
    void Sync();
    std::filesystem::path explicitDir_;
    std::filesystem::path defaultDir_;  // of the content (or world) that keeps this library
    std::filesystem::path syncedDir_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

// A reference to a clip or controller of the shared library, written in content as its name (or null).
template <class T>
class AnimationAssetRef {
  public:
    AnimationAssetRef() = default;
    AnimationAssetRef(std::shared_ptr<const T> asset) : asset_(std::move(asset)) {}
    const T* get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<const T>& shared() const { return asset_; }
    std::string name() const { return asset_ ? asset_->name : std::string(); }
    bool operator==(const AnimationAssetRef& o) const { return name() == o.name(); }

  private:
    std::shared_ptr<const T> asset_;
};

using AnimatorControllerRef = AnimationAssetRef<AnimatorController>;
using AnimationClipRef = AnimationAssetRef<AnimationClip>;

// The controller's name: AnimatorController keeps it behind an accessor.
template <>
inline std::string AnimationAssetRef<AnimatorController>::name() const {
    return asset_ ? asset_->name() : std::string();
}

template <>
struct FieldIO<AnimatorControllerRef> {
    static void Read(const Json& j, AnimatorControllerRef& out, LoadContext& ctx);
    static Json Write(const AnimatorControllerRef& v, SaveContext&);
    static void Remap(AnimatorControllerRef&, const RemapTable&) {}
    static bool Equal(const AnimatorControllerRef& a, const AnimatorControllerRef& b) { return a == b; }
};

template <>
struct FieldIO<AnimationClipRef> {
    static void Read(const Json& j, AnimationClipRef& out, LoadContext& ctx);
    static Json Write(const AnimationClipRef& v, SaveContext&);
    static void Remap(AnimationClipRef&, const RemapTable&) {}
    static bool Equal(const AnimationClipRef& a, const AnimationClipRef& b) { return a == b; }
};

}  // namespace eng
