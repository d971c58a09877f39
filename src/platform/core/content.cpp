/*
 * Turns JSON content into trees of GameObjects and back. Content first reads the project table;
 * template and scene files are then read on demand by a Loader made for each file, which builds
 * objects and components recursively and queues path references until the whole file is built.
 * Finished templates and scenes are cached in the Content, and placing a template clones the
 * cached tree, then remaps its inner references. TreeSaver walks the other way and must write what
 * the Loader can read, so a change to one entry key or path rule concerns both.
 */
#include "platform/core/content.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/log.h"

namespace eng {

namespace {
// Number 3 has no built-in name, so LayerName(3) gives "3" unless project.json names it.
const std::map<std::string, int, std::less<>> kBuiltinLayers = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
const char* const kBuiltinTags[] = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                    "MainCamera", "Player",  "GameController"};

// Tidies "." and ".." segments in the text of the path only. The disk is not consulted, so a
// missing file can still be named in an error.
std::string Relative(const std::filesystem::path& p) {
    return p.lexically_normal().string();
}

// Counts levels including the object itself: a lone object gives 1, a parent with one child gives
// 2.
int TreeDepth(const GameObject& o) {
    int deepest = 0;
    for (const Transform* child : o.transform().children())
        deepest = std::max(deepest, TreeDepth(*child->gameObject()));
    return 1 + deepest;
}
}  // namespace

// --- copying

std::unique_ptr<GameObject> CloneTree(const GameObject& original, RemapTable& table) {
    auto copy = std::make_unique<GameObject>(original.name);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.SetLocalPosition(original.transform_.localPosition());
    copy->transform_.SetLocalRotation(original.transform_.localRotation());
    copy->transform_.SetLocalScale(original.transform_.localScale());
    // References are not touched while copying, because they may point to an object whose copy
    // does not exist yet. The table records each pair for RemapReferences to use afterwards.
    table[&original] = copy.get();
    for (const auto& c : original.components_) {
        // A component waiting for removal gets no copy and no table entry.
        if (c->pendingRemoval_) continue;
        // The type's own clone function makes the copy. Its type and owner are set here, and the
        // owner must be the new object, not the original's.
        auto cc = c->type_->clone(*c);
        cc->type_ = c->type_;
        cc->owner_ = copy.get();
        table[c.get()] = cc.get();
        copy->components_.push_back(std::move(cc));
    }
    for (const Transform* child : original.transform_.children()) {
        copy->AddDetachedChild(CloneTree(*child->gameObject(), table));
    }
    return copy;
}

// Call this only once CloneTree has returned for the whole tree; with a half-filled table,
// references to parts not yet copied would find no entry.
void RemapReferences(GameObject& copy, const RemapTable& table) {
    for (auto& c : copy.components())
        c->typeInfo().remap(*c, table);
    for (Transform* child : copy.transform().children())
        RemapReferences(*child->gameObject(), table);
}

// --- colour values

void FieldIO<Color>::Read(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        // Fail does not return, so parsed holds a value when it is dereferenced below.
        auto parsed = Color::FromHex(j.get_ref<const std::string&>());
        if (!parsed) ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        c = *parsed;
        return;
    }
    // Starting from ones means a colour given as three numbers keeps alpha 1.
    float f[4]{1, 1, 1, 1};
    detail::ReadFloats<4>(j, f, ctx, 3);
    c = {f[0], f[1], f[2], f[3]};
}

// --- references

void ReadObjectReference(const Json& j, LoadContext& ctx, std::function<void(GameObject*)> assign) {
    // Null and template references are assigned at once, since they do not depend on the rest of
    // the file. A path may name an object further down, so its lookup is deferred.
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        GameObject* t = ctx.Template(j["template"].get<std::string>());
        assign(t);
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a reference: a path, {\"template\": path} or null");
    std::string path = j.get<std::string>();
    // The place is saved now because the loader will have moved on when the fixup runs. For the
    // same reason the fixup throws ContentError with this copy instead of calling Fail.
    std::string where = ctx.where();
    // The fixup keeps a reference to ctx, so it has to run while the loader is alive; ReadObjects
    // and ReadTemplate run the queue before they return.
    ctx.Defer([&ctx, path, where, assign = std::move(assign)] {
        GameObject* target = ctx.FindByPath(path);
        if (target == nullptr) throw ContentError(ctx.file(), where, "no object at path '" + path + "'");
        assign(target);
    });
}

// --- loading

class Content::Loader : public LoadContext {
  public:
    Loader(Content& content, std::string file) : content_(content) { file_ = std::move(file); }
    Content* content() override { return &content_; }

    void Defer(std::function<void()> fixup) override { fixups_.push_back(std::move(fixup)); }

    // Template paths start below the single root, while scene paths start with a root's name, with
    // an optional leading slash. TreeSaver::ReferenceTo writes these same two forms.
    GameObject* FindByPath(const std::string& path) override {
        if (roots_.empty()) return nullptr;
        if (isTemplate_) {
            if (path == "." || path.empty()) return roots_.front();
            Transform* t = roots_.front()->transform().Find(path);
            return t ? t->gameObject() : nullptr;
        }
        std::string_view p = path;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        auto slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        // Roots may share a name. For "A/B" with two roots named A, a first A without a B gives no
        // match and the search goes on to the second; for plain "A" the first one wins.
        for (GameObject* r : roots_) {
            if (r->name != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(p.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    GameObject* Template(const std::string& resourcePath) override {
        try {
            return &content_.Template(resourcePath);
        } catch (const ContentError& e) {
            // Reports the failure at the place in this file that asked for the template and
            // appends the inner error, so nested templates produce a message that leads from the
            // outer file to the inner one.
            Fail(std::string("template '") + resourcePath + "' cannot be loaded: " + e.what());
        }
    }

    std::vector<std::unique_ptr<GameObject>> ReadObjects(const Json& entries, bool isTemplate) {
        isTemplate_ = isTemplate;
        if (!entries.is_array()) Fail("expected an array of objects");
        std::vector<std::unique_ptr<GameObject>> out;
        // Each root joins roots_ as a plain pointer. It stays valid while out grows, because the
        // vector moves the owning pointers and not the objects.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Scope scope(*this, std::to_string(i));
            out.push_back(ReadObject(entries[i]));
            roots_.push_back(out.back().get());
        }
        // Runs only after the last root is in roots_, so the first object can refer to the last
        // one.
        for (auto& f : fixups_)
            f();
        fixups_.clear();
        return out;
    }

    std::unique_ptr<GameObject> ReadTemplate(const Json& entry) {
        isTemplate_ = true;
        Scope scope(*this, "object");
        auto root = ReadObject(entry);
        // The root has to be registered before the fixups, or FindByPath would find roots_ empty
        // and every path in the template would fail.
        roots_.push_back(root.get());
        for (auto& f : fixups_)
            f();
        fixups_.clear();
        return root;
    }

    std::unique_ptr<GameObject> ReadObject(const Json& j) {
        // Counts this call as one level and takes it back on every exit, exceptions included. A
        // root is at depth 1, so level 64 is accepted and level 65 fails.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        if (depth_ > Content::kMaxObjectDepth)
            Fail("objects nest deeper than " + std::to_string(Content::kMaxObjectDepth) + " levels");
        if (!j.is_object()) Fail("expected an object entry");
        static const std::set<std::string, std::less<>> known = {
            "name",     "tag",   "layer",      "active",   "position",
            "rotation", "scale", "components", "children", "template"};
        // Rejecting unknown keys turns a misspelled property into an error instead of a silently
        // missing value. A new property must be added to the set above as well as read below.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.contains(it.key())) {
                Scope s(*this, it.key());
                Fail("unknown object property '" + it.key() + "'");
            }
        std::unique_ptr<GameObject> object;
        if (auto t = j.find("template"); t != j.end()) {
            Scope s(*this, "template");
            if (!t->is_string()) Fail("expected a resource path");
            GameObject* proto = Template(t->get<std::string>());
            // The template's root takes this entry's own level, hence the minus 1. At depth 60 a
            // template of 5 levels reaches 59 + 5 = 64 and fits, while one of 6 levels reaches 65
            // and fails.
            if (depth_ - 1 + TreeDepth(*proto) > Content::kMaxObjectDepth)
                Fail("placing this template nests objects deeper than " +
                     std::to_string(Content::kMaxObjectDepth) + " levels");
            RemapTable table;
            // Everything below changes this copy, so overrides never reach the cached template or
            // other copies of it.
            object = CloneTree(*proto, table);
            RemapReferences(*object, table);
        } else {
            object = std::make_unique<GameObject>();
        }
        GameObject& o = *object;
        if (auto v = j.find("name"); v != j.end()) {
            Scope s(*this, "name");
            FieldIO<std::string>::Read(*v, o.name, *this);
        }
        if (auto v = j.find("tag"); v != j.end()) {
            Scope s(*this, "tag");
            FieldIO<std::string>::Read(*v, o.tag, *this);
            if (!content_.IsKnownTag(o.tag)) Fail("unknown tag '" + o.tag + "'");
        }
        if (auto v = j.find("layer"); v != j.end()) {
            Scope s(*this, "layer");
            if (v->is_string()) {
                // LayerNamed gives -1 for an unknown name. A number is accepted from 0 to 31 even
                // if no layer is named for it.
                o.layer = content_.LayerNamed(v->get<std::string>());
                if (o.layer < 0) Fail("unknown layer '" + v->get<std::string>() + "'");
            } else if (v->is_number_integer()) {
                o.layer = detail::ReadInteger<int>(*v, *this, 0, 31);
            } else {
                Fail("expected a layer name or a number from 0 to 31");
            }
        }
        if (auto v = j.find("active"); v != j.end()) {
            Scope s(*this, "active");
            FieldIO<bool>::Read(*v, o.activeSelf_, *this);
        }
        if (auto v = j.find("position"); v != j.end()) {
            Scope s(*this, "position");
            // Starts from the position the object already has, which for a placed template is the
            // template's own.
            Vec3 p = o.transform_.localPosition();
            FieldIO<Vec3>::Read(*v, p, *this);
            o.transform_.SetLocalPosition(p);
        }
        if (auto v = j.find("rotation"); v != j.end()) {
            Scope s(*this, "rotation");
            Vec3 euler;
            // A bare number sets only the z angle, so 90 is a quarter turn in the plane. Either
            // form replaces a template's rotation as a whole.
            if (v->is_number())
                FieldIO<float>::Read(*v, euler.z, *this);
            else
                FieldIO<Vec3>::Read(*v, euler, *this);
            o.transform_.SetLocalRotation(Quat::Euler(euler));
        }
        if (auto v = j.find("scale"); v != j.end()) {
            Scope s(*this, "scale");
            Vec3 scale{1, 1, 1};
            FieldIO<Vec3>::Read(*v, scale, *this);
            // With two numbers z is set to 1 whatever the vector reader left there: [2, 3] becomes
            // (2, 3, 1).
            if (v->size() == 2) scale.z = 1;
            o.transform_.SetLocalScale(scale);
        }
        if (auto v = j.find("components"); v != j.end()) {
            Scope s(*this, "components");
            if (!v->is_array()) Fail("expected an array of components");
            for (std::size_t i = 0; i < v->size(); ++i) {
                Scope si(*this, std::to_string(i));
                ReadComponent((*v)[i], o);
            }
        }
        if (auto v = j.find("children"); v != j.end()) {
            Scope s(*this, "children");
            if (!v->is_array()) Fail("expected an array of objects");
            for (std::size_t i = 0; i < v->size(); ++i) {
                Scope si(*this, std::to_string(i));
                // Children listed here are added beside those a template brought along; they are
                // not matched with them by name.
                o.AddDetachedChild(ReadObject((*v)[i]));
            }
        }
        return object;
    }

    void ReadComponent(const Json& j, GameObject& o) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            Fail("expected a component entry with a \"type\"");
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = content_.registry().Find(typeName);
        if (type == nullptr) Fail("unknown component '" + typeName + "'");
        // A template's component of the same type takes the overrides.
        Component* target = nullptr;
        // The loop runs to the end, so if the object holds several components of this type, the
        // last one takes the values.
        for (auto& c : o.components_)
            if (c->type_ == type) target = c.get();
        if (target == nullptr) {
            // A type without a create function can still receive values when the object already
            // has such a component; only making a new one is refused.
            if (type->create == nullptr) Fail("component '" + typeName + "' cannot be made from data");
            auto made = type->create();
            made->type_ = type;
            made->owner_ = &o;
            // The raw pointer stays good after the move below, since only ownership passes to the
            // list.
            target = made.get();
            o.components_.push_back(std::move(made));
        }
        // The enabled flag belongs to the component base, not to the type's own fields, so the key
        // is taken out of a copy before the type's load function sees the entry.
        if (auto e = j.find("enabled"); e != j.end()) {
            Json rest = j;
            rest.erase("enabled");
            Scope s(*this, "enabled");
            if (!e->is_boolean()) Fail("expected true or false");
            target->enabled_ = e->get<bool>();
            type->load(*target, rest, *this);
        } else {
            type->load(*target, j, *this);
        }
    }

  private:
    Content& content_;
    bool isTemplate_ = false;
    int depth_ = 0;
    // Not owned: the objects belong to the vector or pointer that the reading method returns.
    std::vector<GameObject*> roots_;
    std::vector<std::function<void()>> fixups_;
};

namespace {
// The DOM builder that keeps where the parser gave up: nlohmann reports a number overflow as an
// out_of_range exception without any position, so the position comes from the parse_error callback.
class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    // Passing false turns off the base parser's throwing on errors, so failures come back through
    // parse_error.
    explicit PlacedDomParser(Json& into) : json_sax_dom_parser(into, false) {}
    // A template because the library passes different exception types for syntax errors and number
    // overflow. It hides the base version, and returning false stops the parse.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        position_ = position;
        message_ = e.what();
        return false;
    }
    std::size_t position_ = 0;
    std::string message_;
};
}  // namespace

Json Content::ParseJson(const std::string& text, const std::string& file) {
    Json root;
    PlacedDomParser parser(root);
    if (Json::sax_parse(text, &parser) && parser.message_.empty()) return root;
    const std::size_t line =
        1 +
        std::size_t(std::count(text.begin(), text.begin() + std::min(parser.position_, text.size()), '\n'));
    throw ContentError(file, "", "not valid JSON at line " + std::to_string(line) + ": " + parser.message_);
}

Json Content::ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(Relative(path), "", "cannot be read");
    // The whole text is kept in memory because ParseJson needs it to count lines for an error.
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), Relative(path));
}

// Without shared files each call parses the file anew. With them the result may be in use by other
// contents, which is why it is const.
std::shared_ptr<const Json> Content::ReadContentJson(const std::filesystem::path& path) const {
    if (!shared_) return std::make_shared<const Json>(ReadJsonFile(path));
    return shared_->Get<Json>(path, &Content::ReadJsonFile);
}

namespace {
void CheckFormat(const Json& j, const std::string& file) {
    if (!j.is_object()) throw ContentError(file, "", "expected a JSON object");
    auto f = j.find("format");
    // The version must be a JSON integer: "1" in quotes or 1.0 is refused here, before the values
    // are compared.
    if (f == j.end() || !f->is_number_integer())
        throw ContentError(file, "/format", "missing format version");
    if (*f != Content::kFormatVersion)
        throw ContentError(file, "/format", "unsupported format version " + f->dump());
}

// Reads the numbers of project.json, which has no loader of its own, with a loader's range checks.
class ProjectReader : public LoadContext {
  public:
    explicit ProjectReader(std::string file) { file_ = std::move(file); }
    int Int(const Json& j, const std::string& where, int lo, int hi) {
        // No scopes are opened for project.json, so the place is set directly for a failed range
        // check to report.
        where_ = where;
        return detail::ReadInteger<int>(j, *this, lo, hi);
    }
    // Plain numbers hold no references, so the reference functions have nothing to do here.
    void Defer(std::function<void()>) override {}
    GameObject* FindByPath(const std::string&) override { return nullptr; }
    GameObject* Template(const std::string&) override { return nullptr; }
};
}  // namespace

// The registry is kept by reference and must outlive the content.
Content::Content(const ComponentRegistry& registry, std::filesystem::path contentDir,
                 std::shared_ptr<SharedFiles> shared)
    : registry_(registry), dir_(std::move(contentDir)), shared_(std::move(shared)) {
    // Built-in names go in first so that project.json can override them: "UI": 7 moves that layer
    // from 5 to 7.
    for (auto& [name, index] : kBuiltinLayers)
        layers_[name] = index;
    for (const char* t : kBuiltinTags)
        tags_.insert(t);
    auto file = dir_ / "project.json";
    const std::shared_ptr<const Json> project = ReadContentJson(file);
    const Json& j = *project;
    std::string name = Relative(file);
    CheckFormat(j, name);
    ProjectReader reader(name);
    if (auto t = j.find("tags"); t != j.end()) {
        if (!t->is_array()) throw ContentError(name, "/tags", "expected an array of names");
        for (std::size_t i = 0; i < t->size(); ++i) {
            if (!(*t)[i].is_string())
                throw ContentError(name, "/tags/" + std::to_string(i), "expected a name");
            tags_.insert((*t)[i].get<std::string>());
        }
    }
    if (auto l = j.find("layers"); l != j.end()) {
        if (!l->is_object()) throw ContentError(name, "/layers", "expected an object of name: number");
        for (auto it = l->begin(); it != l->end(); ++it) {
            if (!it->is_number_integer())
                throw ContentError(name, "/layers/" + it.key(), "expected a number from 0 to 31");
            layers_[it.key()] = reader.Int(*it, "/layers/" + it.key(), 0, 31);
        }
    }
    if (auto s = j.find("scenes"); s != j.end()) {
        if (!s->is_array()) throw ContentError(name, "/scenes", "expected an array");
        for (std::size_t i = 0; i < s->size(); ++i) {
            const Json& e = (*s)[i];
            std::string where = "/scenes/" + std::to_string(i);
            // The contains checks must come before the lookups, because reading a missing key of a
            // const JSON object with [] is undefined. The type of "index" is left to reader.Int,
            // which names the exact place.
            if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e.contains("index") ||
                !e["name"].is_string() || !e["file"].is_string())
                throw ContentError(name, where, "expected {\"index\", \"name\", \"file\"}");
            int index = reader.Int(e["index"], where + "/index", 0, std::numeric_limits<int>::max());
            scenes_.push_back({index, e["name"].get<std::string>(), e["file"].get<std::string>()});
        }
    }
}

// Members are destroyed in reverse order of declaration, so cached scenes and templates go before
// rooms_. Keep rooms_ declared first.
Content::~Content() = default;

// If two entries have the same build index, the first in project.json is found.
const SceneEntry* Content::Scene(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

bool Content::IsKnownTag(std::string_view tag) const {
    return tags_.contains(tag);
}

int Content::LayerNamed(std::string_view name) const {
    auto it = layers_.find(name);
    return it == layers_.end() ? -1 : it->second;
}

// When several names share a number, the alphabetically first is returned. An unnamed layer comes
// back as its digits, which LayerNamed need not know.
std::string Content::LayerName(int layer) const {
    for (auto& [name, index] : layers_)
        if (index == layer) return name;
    return std::to_string(layer);
}

// Looks only for the file without parsing it, so a true result does not promise that Template will
// succeed. A file system error counts as not found.
bool Content::TemplateExists(std::string_view resourcePath) const {
    if (templates_.contains(resourcePath)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(resourcesDirectory() / (std::string(resourcePath) + ".json"), ec);
}

GameObject& Content::Template(std::string_view resourcePath) {
    if (auto it = templates_.find(resourcePath); it != templates_.end()) return *it->second;
    std::string key(resourcePath);
    auto path = resourcesDirectory() / (key + ".json");
    std::string file = Relative(path);
    // Any ".." in the key is refused, even inside a name such as "a..b".
    if (key.empty() || key.find("..") != std::string::npos)
        throw ContentError(file, "", "not a resource path: '" + key + "'");
    // Holds the keys of templates being read right now. If A places B and B places A, the second
    // request for A stops here; the cache cannot catch it, since A is stored only when finished.
    if (loading_.contains(key)) throw ContentError(file, "", "template contains itself");
    // Checked before inserting: with 31 templates in progress a 32nd may start, with 32 a further
    // one fails.
    if (loading_.size() >= std::size_t(kMaxTemplateNesting))
        throw ContentError(file, "",
                           "templates placing templates nest deeper than " +
                               std::to_string(kMaxTemplateNesting) + " levels");
    loading_.insert(key);
    // Removes the key on failure too; otherwise a later attempt at the same template would be
    // reported as containing itself.
    struct Done {
        Content& c;
        std::string k;
        ~Done() { c.loading_.erase(k); }
    } done{*this, key};
    const std::shared_ptr<const Json> read = ReadContentJson(path);
    const Json& j = *read;
    CheckFormat(j, file);
    if (!j.contains("object")) throw ContentError(file, "/object", "missing the template's object");
    Loader loader(*this, file);
    auto object = loader.ReadTemplate(j["object"]);
    GameObject& root = *object;
    // An entry without its own name takes the last part of the path, "Prefabs/RedBlock" giving
    // "RedBlock". This also replaces a name copied from a template it places.
    if (!j["object"].contains("name")) root.name = std::filesystem::path(key).filename().string();
    // Registered only after a complete load, so a failed template leaves no trace in either map.
    // The address stays valid because templates_ owns the object.
    templatePaths_[&root] = key;
    templates_[key] = std::move(object);
    return root;
}

// Only the roots themselves are registered: a child inside a template, or a placed copy, gives an
// empty string.
std::string Content::TemplatePathOf(const GameObject* object) const {
    auto it = templatePaths_.find(object);
    return it == templatePaths_.end() ? std::string() : it->second;
}

const std::vector<std::unique_ptr<GameObject>>& Content::SceneObjects(int buildIndex) {
    if (auto it = sceneObjects_.find(buildIndex); it != sceneObjects_.end()) return it->second;
    const SceneEntry* entry = Scene(buildIndex);
    if (entry == nullptr)
        throw ContentError(Relative(dir_ / "project.json"), "/scenes",
                           "no scene with build index " + std::to_string(buildIndex));
    auto path = dir_ / entry->file;
    std::string file = Relative(path);
    const std::shared_ptr<const Json> read = ReadContentJson(path);
    const Json& j = *read;
    CheckFormat(j, file);
    if (!j.contains("objects")) throw ContentError(file, "/objects", "missing the scene's objects");
    Loader loader(*this, file);
    // ReadObjects adds only the index to the place, so the "objects" part is opened here.
    LoadContext::Scope scope(loader, "objects");
    auto objects = loader.ReadObjects(j["objects"], false);
    // Stored only on success, so a scene that failed is read again at the next call.
    return sceneObjects_[buildIndex] = std::move(objects);
}

// The result belongs to the caller and is not cached, though templates placed by the entries do
// enter the template cache.
std::vector<std::unique_ptr<GameObject>> Content::ParseObjects(const Json& entries, const std::string& file) {
    Loader loader(*this, file);
    return loader.ReadObjects(entries, false);
}

std::unique_ptr<GameObject> Content::ParseTemplate(const Json& entry, const std::string& file) {
    Loader loader(*this, file);
    return loader.ReadTemplate(entry);
}

// --- saving

namespace {
class TreeSaver : public SaveContext {
  public:
    // `sceneRoots` empty: a template, whose references are relative to its root. Otherwise one root of a
    // scene, whose references are paths from the scene's roots, first segment the root's name.
    TreeSaver(Content& content, const GameObject& root, std::vector<const GameObject*> sceneRoots = {})
        : content_(content), root_(root), sceneRoots_(std::move(sceneRoots)) {}
    Json ReferenceTo(const GameObject* object) override {
        if (object == nullptr) return nullptr;
        // Within the saved objects a reference is a path, even when they are a template themselves (a
        // template's root referring to itself); outside them, only a template can be named.
        for (const GameObject* sceneRoot : sceneRoots_)
            if (object == sceneRoot || object->transform().IsChildOf(&sceneRoot->transform()))
                return PathFrom(*sceneRoot, *object, sceneRoot->name);
        if (sceneRoots_.empty()) {
            // A template root must not be written by its template path: on loading, that path
            // would be requested while the template is still being read, and Template would refuse
            // it as containing itself.
            if (object == &root_) return ".";
            if (object->transform().IsChildOf(&root_.transform())) return PathFrom(root_, *object, "");
        }
        std::string templatePath = content_.TemplatePathOf(object);
        if (!templatePath.empty()) return Json{{"template", templatePath}};
        Debug::LogWarning("Save: reference to '" + object->name + "' outside the saved tree is dropped");
        return nullptr;
    }
    // Climbs from the object and puts each name in front. For C under B under root A, below grows
    // from "C" to "B/C", and a path of "A" makes it "A/B/C". The object must be the root or lie
    // under it, or the climb never meets the root.
    static std::string PathFrom(const GameObject& root, const GameObject& object, std::string path) {
        std::string below;
        for (const Transform* t = &object.transform(); t != &root.transform(); t = t->parent())
            below = t->gameObject()->name + (below.empty() ? "" : "/" + below);
        if (path.empty()) return below;
        return below.empty() ? path : path + "/" + below;
    }
    // Leaves out what a new GameObject has anyway. A placed template is written out in full, with
    // no "template" key, so the saved copy no longer follows its template.
    Json Save(const GameObject& o) {
        Json j = Json::object();
        j["name"] = o.name;
        if (o.tag != "Untagged") j["tag"] = o.tag;
        // A layer without a name in the project is written as its number, which reads back as itself.
        if (o.layer != 0) {
            // Looking the name up again proves that it leads back to this number. For an unnamed
            // layer 3 LayerName gives "3", LayerNamed("3") gives -1, and the number is written.
            if (std::string name = content_.LayerName(o.layer); content_.LayerNamed(name) == o.layer)
                j["layer"] = name;
            else
                j["layer"] = o.layer;
        }
        if (!o.activeSelf()) j["active"] = false;
        const Transform& t = o.transform();
        if (!(t.localPosition() == Vec3{}))
            j["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
        if (!(t.localRotation() == Quat{})) {
            Vec3 e = t.localEulerAngles();
            j["rotation"] = {e.x, e.y, e.z};
        }
        if (!(t.localScale() == Vec3{1, 1, 1}))
            j["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
        if (!o.components().empty()) {
            Json list = Json::array();
            for (auto& c : o.components()) {
                // The saver passes itself along so that reference fields are written through
                // ReferenceTo. "type" and "enabled" are added afterwards because ReadComponent
                // handles them itself.
                Json cj = c->typeInfo().save(*c, *this, true);
                cj["type"] = c->typeInfo().name;
                if (!c->enabled()) cj["enabled"] = false;
                list.push_back(std::move(cj));
            }
            j["components"] = std::move(list);
        }
        if (t.childCount() > 0) {
            Json children = Json::array();
            for (Transform* child : t.children())
                children.push_back(Save(*child->gameObject()));
            j["children"] = std::move(children);
        }
        return j;
    }

  private:
    Content& content_;
    const GameObject& root_;
    std::vector<const GameObject*> sceneRoots_;
};
}  // namespace

Json Content::SaveObject(const GameObject& root) {
    // No scene roots are passed, so references come out relative to this root, as ReadTemplate
    // expects them.
    TreeSaver saver(*this, root);
    return saver.Save(root);
}

Json Content::SaveObjects(const std::vector<const GameObject*>& roots) {
    Json entries = Json::array();
    for (const GameObject* root : roots) {
        // Each saver gets the full list of roots, so an object under one root can refer to an
        // object under another.
        TreeSaver saver(*this, *root, roots);
        entries.push_back(saver.Save(*root));
    }
    return entries;
}

}  // namespace eng
