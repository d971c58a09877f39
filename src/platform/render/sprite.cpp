/*
 * A library maps names to assets, and a Sprite is a handle to one of them. Asking for an unknown
 * name creates an undefined asset, and a later Define fills that same object, so handles taken
 * earlier show the new picture. Definitions from JSON give the size at once but are painted on the
 * first call of image(). Lookups through Sprite::Named and FieldIO load the content's Sprites
 * folder first if that has not happened yet.
 */
#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/core/content.h"
#include "platform/core/content_error.h"
#include "platform/core/files.h"
#include "platform/core/world.h"
#include "platform/render/picture.h"

namespace eng {
namespace {
// Gives name() something lasting to refer to when a sprite has no asset.
const std::string kNoName;

// Picture sizes matter without any renderer too (tile sizes, bounds), so the game's pictures are made the
// first time a name is looked up.
SpriteLibrary& WithPictures(SpriteLibrary& library, const std::filesystem::path& contentDir,
                            SharedFiles* shared) {
    std::filesystem::path dir = contentDir / "Sprites";
    if (!library.HasLoaded(dir) && std::filesystem::is_directory(dir)) library.LoadDirectory(dir, shared);
    return library;
}
SpriteLibrary& SharedWithContent() {
    World& world = World::Current();
    return WithPictures(SpriteLibrary::Of(world), Paths::Of(world).content,
                        world.hasContent() ? world.content().sharedFiles() : nullptr);
}
}  // namespace

Sprite Sprite::Named(std::string_view name) {
    return SharedWithContent().Get(name);
}

const std::string& Sprite::name() const {
    return asset_ ? asset_->name : kNoName;
}

Vec2 Sprite::pixelSize() const {
    if (!valid()) return {};
    return {float(asset_->width), float(asset_->height)};
}

// A density of zero or less gives a zero size instead of a division by it. A 64 × 32 picture at 32
// pixels per unit measures 2 × 1.
Vec2 Sprite::size() const {
    if (!valid() || asset_->pixelsPerUnit <= 0) return {};
    return pixelSize() / asset_->pixelsPerUnit;
}

// Always there, so effects and placeholders draw even before any content is read; content may redefine them.
SpriteLibrary::SpriteLibrary() {
    Define(Json{{"name", "Square"}, {"size", {32, 32}}, {"pixelsPerUnit", 32}, {"shape", "rect"}},
           "<built-in>");
    Define(Json{{"name", "Circle"}, {"size", {64, 64}}, {"pixelsPerUnit", 64}, {"shape", "circle"}},
           "<built-in>");
}
SpriteLibrary::~SpriteLibrary() = default;

SpriteLibrary& SpriteLibrary::Of(World& world) {
    return world.ContentRoom<SpriteLibrary>();
}

SpriteLibrary& SpriteLibrary::Of(Content& content) {
    return content.Room<SpriteLibrary>();
}

SpriteLibrary& SpriteLibrary::Shared() {
    return Of(World::Current());
}

// Finds or creates. The map holds pointers, so an asset keeps its address while other names are
// added, which the handles depend on.
SpriteAsset& SpriteLibrary::Entry(std::string_view name) {
    auto it = assets_.find(name);
    if (it == assets_.end()) {
        auto asset = std::make_unique<SpriteAsset>();
        asset->name = std::string(name);
        it = assets_.emplace(std::string(name), std::move(asset)).first;
    }
    return *it->second;
}

// Paints under the lock, so two threads asking at once do not both do the work. If painting
// throws, painted_ stays false and the next call tries again. The returned reference outlives the
// lock and points at image_, which SetImage and SetDescription replace.
const Image& SpriteAsset::image() const {
    std::lock_guard lock(paintLock_);
    if (!painted_) {
        image_ = RasterisePicture(description_, file_).image;
        painted_ = true;
    }
    return image_;
}

bool SpriteAsset::painted() const {
    std::lock_guard lock(paintLock_);
    return painted_;
}

void SpriteAsset::SetImage(Image image) {
    std::lock_guard lock(paintLock_);
    width = image.width;
    height = image.height;
    image_ = std::move(image);
    painted_ = true;
    // A finished image is never painted from a description, so the old one is dropped.
    description_ = nullptr;
}

// Stores the size and the recipe without painting. Clearing painted_ makes the next image() call
// paint the new description even if an older picture was there.
void SpriteAsset::SetDescription(Json description, std::string file, int w, int h) {
    std::lock_guard lock(paintLock_);
    width = w;
    height = h;
    image_ = Image();
    painted_ = false;
    description_ = std::move(description);
    file_ = std::move(file);
}

void SpriteLibrary::Define(std::string_view name, Image image, float pixelsPerUnit,
                           std::array<int, 4> border) {
    SpriteAsset& a = Entry(name);
    a.SetImage(std::move(image));
    a.pixelsPerUnit = pixelsPerUnit;
    a.border = border;
    a.defined = true;
    // Rises with each definition of the name, so a changed number tells that the picture was
    // replaced.
    a.version += 1;
}

void SpriteLibrary::Define(const Json& description, const std::string& file) {
    // Comes before Entry, so a description rejected by an exception neither creates an asset nor
    // changes one.
    Picture p = CheckPicture(description, file);
    SpriteAsset& a = Entry(p.name);
    a.SetDescription(description, file, p.image.width, p.image.height);
    a.pixelsPerUnit = p.pixelsPerUnit;
    a.border = p.border;
    a.defined = true;
    a.version += 1;
}

// Creates an undefined asset for an unknown name, unlike Find, which returns null and adds
// nothing.
Sprite SpriteLibrary::Get(std::string_view name) {
    return Sprite(&Entry(name));
}

const SpriteAsset* SpriteLibrary::Find(std::string_view name) const {
    auto it = assets_.find(name);
    return it != assets_.end() && it->second->defined ? it->second.get() : nullptr;
}

// Names that were asked for but have no definition so far.
std::vector<std::string> SpriteLibrary::Undefined() const {
    std::vector<std::string> out;
    for (const auto& [name, asset] : assets_)
        if (!asset->defined) out.push_back(name);
    return out;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, asset] : assets_)
        if (asset->defined) out.push_back(name);
    return out;
}

bool SpriteLibrary::HasLoaded(const std::filesystem::path& dir) const {
    // Compares spelling without touching the disk: a/./b matches a/b, but a link to the same
    // folder does not.
    auto norm = dir.lexically_normal();
    return std::find(loaded_.begin(), loaded_.end(), norm) != loaded_.end();
}

int SpriteLibrary::LoadDirectory(const std::filesystem::path& dir, SharedFiles* shared) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries, so the error surfaces below as
    // a ContentError.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) throw ContentError(dir.string(), "", "cannot read the sprite folder: " + ec.message());
    // Directory order is unspecified. Sorting makes the outcome repeatable when two files define
    // one name: b.json is read after a.json and wins.
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const auto& f : files)
        count += LoadFile(f, shared);
    // Recorded only after every file was read, so a load that threw is tried again at the next
    // lookup.
    loaded_.push_back(dir.lexically_normal());
    return count;
}

int SpriteLibrary::LoadFile(const std::filesystem::path& file, SharedFiles* shared) {
    // The pointer keeps the parsed JSON alive while j refers to it, whether it came from the
    // shared files or was read here.
    const std::shared_ptr<const Json> read = shared != nullptr
                                                 ? shared->Get<Json>(file, &Content::ReadJsonFile)
                                                 : std::make_shared<const Json>(Content::ReadJsonFile(file));
    const Json& j = *read;
    std::string name = file.string();
    if (!j.is_object()) throw ContentError(name, "", "expected an object");
    auto format = j.find("format");
    if (format == j.end() || !format->is_number_integer() || format->get<int>() != 1)
        throw ContentError(name, "/format", "expected format 1");
    auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_array()) throw ContentError(name, "/sprites", "expected an array");
    for (const Json& d : *sprites)
        Define(d, name);
    return int(sprites->size());
}

void FieldIO<Sprite>::Read(const Json& j, Sprite& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = Sprite();
        return;
    }
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) ctx.Fail("expected a sprite name or null");
    Content* content = ctx.content();
    // A context with content uses that content's own library, so the sprite does not depend on
    // which world is current.
    SpriteLibrary& library = content != nullptr ? WithPictures(SpriteLibrary::Of(*content),
                                                               content->directory(), content->sharedFiles())
                                                : SharedWithContent();
    // A name without a definition is accepted here and shows up in Undefined().
    out = library.Get(j.get<std::string>());
}

Json FieldIO<Sprite>::Write(const Sprite& v, SaveContext&) {
    // Null mirrors Read. An undefined sprite still writes its name, so saving does not lose the
    // reference.
    if (v.isNone()) return nullptr;
    return v.name();
}

}  // namespace eng
