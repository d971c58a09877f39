/*
 * Saves a container's children as an XML snapshot and builds objects back from one, giving colour
 * bricks their development tint. Saving runs from the scene through BuildingInfo and
 * WriteSnapshotXml to the file. Load (from a file) and ReloadInfo (from a record) both note the
 * child count, build, and then tint just the children past that count. Update draws two buttons
 * that run the same save and load on CubeContainer.
 */
#include "field/save_load_system.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"
#include "platform/ui/debug_gui.h"
#include "rules/colours.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"
#include "rules/wave_files.h"

namespace ps {
namespace {
// Falls back to the file name of level 0 when the world has no LevelData.
std::string DebugFileName(const eng::World& world) {
    LevelData* data = LevelData::Instance(world);
    return SnapshotFileName(data != nullptr ? data->level : 0);
}
}  // namespace

std::optional<eng::Color> DevelopmentTint(std::string_view tag) {
    int colour = BrickColourOfTag(tag);
    // A negative index means the tag names no brick colour. It has to be caught before the lookup,
    // where the cast to size_t would make it a huge index.
    if (colour < 0) return std::nullopt;
    return kBrickColours[std::size_t(colour)].developmentTint;
}

// Finds the renderer by its registered type name and sets the colour as JSON field data; a result
// that tests false from SetFieldsFromJson counts as success.
bool TintSprite(eng::GameObject& object, eng::Color c) {
    for (const auto& component : object.components())
        if (component->typeInfo().name == "SpriteRenderer")
            return !SetFieldsFromJson(*component, eng::Json{{"color", {c.r, c.g, c.b, c.a}}}, "tint");
    return false;
}

bool SaveLoadSystem::Save(const eng::GameObject& rootObject, const std::string& filename) {
    if (!eng::Files::WriteText(filename, WriteSnapshotXml(BuildingInfo(rootObject)))) {
        eng::Debug::LogError("SaveLoadSystem: " + filename + ": cannot be written");
        return false;
    }
    eng::Debug::Log("Objects saved into XML file\n");
    return true;
}

namespace {
// The children added from index `before` on are the ones a load just made.
void TintNewChildren(eng::GameObject& rootObject, std::size_t before) {
    const auto& children = rootObject.transform().children();
    for (std::size_t i = before; i < children.size(); ++i) {
        eng::GameObject& object = *children[i]->gameObject();
        if (std::optional<eng::Color> tint = DevelopmentTint(object.tag)) TintSprite(object, *tint);
    }
}
}  // namespace

int BuildingInfo::ReloadInfo(eng::GameObject& rootObject) const {
    // Taken before the build: with 5 children present and 3 created, tinting covers indices 5 to 7
    // and leaves the older ones alone.
    std::size_t before = std::size_t(rootObject.transform().childCount());
    SnapshotLoadResult result =
        BuildSnapshot(*this, "(snapshot record)", rootObject, TemplateRule::ByName, true, "BuildingInfo");
    if (!result.ok) return -1;
    TintNewChildren(rootObject, before);
    return result.created;
}

SnapshotLoadResult SaveLoadSystem::Load(eng::GameObject& rootObject, const std::string& filename) {
    std::size_t before = std::size_t(rootObject.transform().childCount());
    SnapshotLoadResult result =
        LoadSnapshotFile(filename, rootObject, TemplateRule::ByName, true, "SaveLoadSystem");
    if (!result.ok) return result;
    TintNewChildren(rootObject, before);
    eng::Debug::Log("Objects loaded from XML file\n");
    return result;
}

void SaveLoadSystem::Update() {
    using eng::ui::DebugGui;
    if (DebugGui::Button(DebugGui::TopLeft(30, 60, 150, 30), "Save State")) SaveState();
    if (DebugGui::Button(DebugGui::TopLeft(30, 90, 150, 30), "Load State")) LoadState();
}

void SaveLoadSystem::SaveState() {
    if (CubeContainer) Save(*CubeContainer, DebugFileName(world()));
}

void SaveLoadSystem::LoadState() {
    if (CubeContainer) Load(*CubeContainer, DebugFileName(world()));
}

}  // namespace ps
