// Content as data: templates under Resources/, scenes under Scenes/, and the project table
// (scenes by build index, tags, layers) in project.json, all JSON.
//
// An object entry:
//   {"name": "RedBlock", "tag": "RedSquare", "layer": "Default", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees, or one number for z), "scale": [x, y, z],
//    "components": [{"type": "BoxCollider2D", "size": [1, 1]}, ...], "children": [ ... ]}
// An entry with "template": "Prefabs/RedBlock" places a copy of that template; its name, transform and
// "components" entries (matched by type) override the template's.
// Only values that differ from the defaults need to be written.
//
// Objects nest at most kMaxObjectDepth levels (a placed template's own levels count where it is placed),
// and templates place templates at most kMaxTemplateNesting deep; a file past either is a ContentError
// naming the place (reading deeper trees would exhaust the stack).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/shared_files.h"
#include "platform/core/type_info.h"

namespace eng {

struct SceneEntry {
    int buildIndex = 0;
    std::string name;
    std::string file;  // relative to the content folder
};

class Content {
  public:
    static constexpr int kFormatVersion = 1;
    static constexpr int kMaxObjectDepth = 64;
    static constexpr int kMaxTemplateNesting = 32;

    // Reads project.json from the content folder; throws ContentError if it is missing or wrong. With
    // `shared`, its files are read once for every content of this process that shares them (a verifier's
    // replays), each content still making its own objects of them.
    Content(const ComponentRegistry& registry, std::filesystem::path contentDir,
            std::shared_ptr<SharedFiles> shared = nullptr);
    ~Content();

    const ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& directory() const { return dir_; }
    // What the engine's libraries keep for everything made from this content (pictures, animations):
    // one slot per type, emptied after the templates.
    std::shared_ptr<void>& RoomSlot(std::type_index type) { return rooms_[type]; }
    template <class T>
    T& Room() {
        std::shared_ptr<void>& slot = rooms_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    std::filesystem::path resourcesDirectory() const { return dir_ / "Resources"; }

    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    const SceneEntry* Scene(int buildIndex) const;
    bool IsKnownTag(std::string_view tag) const;
    int LayerNamed(std::string_view name) const;  // -1 when unknown
    std::string LayerName(int layer) const;

    // The template object at a resource path, loaded once. Throws ContentError naming the file and place.
    GameObject& Template(std::string_view resourcePath);
    bool TemplateExists(std::string_view resourcePath) const;
    // The resource path of a template root, empty for any other object.
    std::string TemplatePathOf(const GameObject* object) const;
    // Root objects of a scene, loaded once.
    const std::vector<std::unique_ptr<GameObject>>& SceneObjects(int buildIndex);

    // Parses object entries from JSON, for tools and tests. `file` names the source in errors.
    std::vector<std::unique_ptr<GameObject>> ParseObjects(const Json& entries, const std::string& file);
    // Parses one object entry whose references are relative to itself, as in a template file.
    std::unique_ptr<GameObject> ParseTemplate(const Json& entry, const std::string& file);
    // Writes an object tree as an object entry, skipping default values.
    Json SaveObject(const GameObject& root);
    // Writes a scene's root objects as its object entries; references between them are paths from the
    // roots, as a scene file writes them.
    Json SaveObjects(const std::vector<const GameObject*>& roots);

    // Reads and parses a JSON file; errors name the file and the line.
    static Json ReadJsonFile(const std::filesystem::path& path);
    // The same for a file of this content, read once between the contents that share their files.
    std::shared_ptr<const Json> ReadContentJson(const std::filesystem::path& path) const;
    // The files this content shares with others (null when it shares none).
    SharedFiles* sharedFiles() const { return shared_.get(); }
    // Parses JSON text; a syntax error or a number no double holds (1e400) is a ContentError naming
    // `file` and the line.
    static Json ParseJson(const std::string& text, const std::string& file);

  private:
    class Loader;
    std::unordered_map<std::type_index, std::shared_ptr<void>> rooms_;
    const ComponentRegistry& registry_;
    std::filesystem::path dir_;
    std::shared_ptr<SharedFiles> shared_;
    std::vector<SceneEntry> scenes_;
    std::set<std::string, std::less<>> tags_;
    std::map<std::string, int, std::less<>> layers_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
    std::map<const GameObject*, std::string> templatePaths_;
    std::map<int, std::vector<std::unique_ptr<GameObject>>> sceneObjects_;
    std::set<std::string, std::less<>> loading_;
};

// Copies an object tree; `table` receives every original object and component with its copy.
std::unique_ptr<GameObject> CloneTree(const GameObject& original, RemapTable& table);
// Points the copies' references at the copies, for every reference into the copied trees.
void RemapReferences(GameObject& copy, const RemapTable& table);

}  // namespace eng
