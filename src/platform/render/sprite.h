// Pictures by name. Every picture is generated from a small description in content/Sprites/*.json and
// rasterised once into pixels; renderers upload those pixels into their own textures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace eng {

class Content;
class SharedFiles;
class World;

// Straight (not premultiplied) RGBA, 8 bits a channel, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}
    std::uint8_t* At(int x, int y) {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// A described picture. Its size is known at once; its pixels are painted the first time something asks for
// them, so a run that draws nothing never paints.
struct SpriteAsset {
    std::string name;
    bool defined = false;  // false for a name that was asked for but never described
    int width = 0, height = 0;
    float pixelsPerUnit = 100;
    // Nine-slice border in pixels: left, bottom, right, top.
    std::array<int, 4> border{};
    // Bumped each time the picture is described again, so renderers upload it anew.
    std::uint32_t version = 0;

    // The pixels, painted now if they were not yet. Worlds on other threads may share the library, hence
    // the lock.
    const Image& image() const;
    bool painted() const;

  private:
    friend class SpriteLibrary;
    void SetImage(Image image);
    void SetDescription(Json description, std::string file, int w, int h);

    mutable std::mutex paintLock_;
    mutable Image image_;
    mutable bool painted_ = false;
    Json description_;  // what to paint, until painted
    std::string file_;
};

// A handle to a picture of the library. Cheap to copy; stays valid for the whole run.
class Sprite {
  public:
    Sprite() = default;
    explicit Sprite(const SpriteAsset* asset) : asset_(asset) {}
    // The shared library's picture of that name (see SpriteLibrary::Get). The first look-up makes the
    // pictures of the content folder's Sprites folder.
    static Sprite Named(std::string_view name);

    bool valid() const { return asset_ != nullptr && asset_->defined; }
    explicit operator bool() const { return valid(); }
    bool isNone() const { return asset_ == nullptr; }
    const std::string& name() const;
    const SpriteAsset* asset() const { return asset_; }
    Vec2 pixelSize() const;
    float pixelsPerUnit() const { return asset_ ? asset_->pixelsPerUnit : 100.f; }
    // World size at scale 1.
    Vec2 size() const;

    bool operator==(const Sprite& o) const { return asset_ == o.asset_; }

  private:
    const SpriteAsset* asset_ = nullptr;
};

class SpriteLibrary {
  public:
    SpriteLibrary();
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The pictures of a world's content (or of the world, made without content).
    static SpriteLibrary& Of(World& world);
    static SpriteLibrary& Of(Content& content);
    // Those of the world running on this thread: what content files and components use.
    static SpriteLibrary& Shared();

    // Describes every picture of every *.json file in `dir`, in file name order. Throws ContentError
    // naming the file and place of a bad description. Returns the number of pictures described.
    // With `shared`, each file is parsed once between the libraries that share it.
    int LoadDirectory(const std::filesystem::path& dir, SharedFiles* shared = nullptr);
    // A file {"format": 1, "sprites": [description, ...]}.
    int LoadFile(const std::filesystem::path& file, SharedFiles* shared = nullptr);
    // One description, checked now and painted when first asked for. `file` names the source in errors.
    void Define(const Json& description, const std::string& file = "<sprite>");
    void Define(std::string_view name, Image image, float pixelsPerUnit = 100,
                std::array<int, 4> border = {});

    // The picture of that name. An unknown name gives a handle that becomes valid once the name is
    // described, so content may be read before the pictures are made.
    Sprite Get(std::string_view name);
    // Null when the name has not been described.
    const SpriteAsset* Find(std::string_view name) const;
    // Names asked for but never described (a content check).
    std::vector<std::string> Undefined() const;
    std::vector<std::string> Names() const;
    // Whether LoadDirectory already read this folder.
    bool HasLoaded(const std::filesystem::path& dir) const;

  private:
    SpriteAsset& Entry(std::string_view name);
    std::map<std::string, std::unique_ptr<SpriteAsset>, std::less<>> assets_;
    std::vector<std::filesystem::path> loaded_;
};

// Sprites are written in content as their name, or null for none.
template <>
struct FieldIO<Sprite> {
    static void Read(const Json& j, Sprite& out, LoadContext& ctx);
    static Json Write(const Sprite& v, SaveContext&);
    static void Remap(Sprite&, const RemapTable&) {}
    static bool Equal(const Sprite& a, const Sprite& b) { return a == b; }
};

}  // namespace eng
