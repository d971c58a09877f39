/*
 * Converts a list of number and level pairs to XML text and back, and moves it between relicDB and
 * one file on disk. Awake claims the world's slot but reads nothing, so relicDB keeps its values
 * until LoadData runs. Parsing fills a separate database, which replaces relicDB only once the
 * whole text is accepted; a bad entry therefore leaves the earlier list untouched.
 */
#include "meta/pentamino_creature_level_xml_manager.h"

#include <charconv>
#include <sstream>

#include <pugixml.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace ps {

namespace {
// The whole text must be one int: "12" gives 12, while "12a", " 12", an empty or absent element
// and a number too large for int all give nullopt.
std::optional<int> Number(pugi::xml_node node) {
    std::string text = node.text().get();
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}
}  // namespace

std::string RelicDatabaseXml(const RelicDatabase& database) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node list = doc.append_child("RelicDatabase").append_child("list");
    for (const RelicLevelData& entry : database.list) {
        pugi::xml_node e = list.append_child("RelicLevelData");
        e.append_child("relicNum").text().set(entry.relicNum);
        e.append_child("relicLevel").text().set(entry.relicLevel);
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

std::optional<RelicDatabase> ParseRelicDatabaseXml(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    if (auto parsed = doc.load_buffer(text.data(), text.size()); !parsed) {
        error = std::string("not well-formed XML at byte ") + std::to_string(parsed.offset);
        return std::nullopt;
    }
    // Looking up a child on an absent node yields another null node in pugixml, so a root without
    // a list parses as an empty database rather than an error.
    pugi::xml_node root = doc.child("RelicDatabase");
    if (!root) {
        error = "no <RelicDatabase> element";
        return std::nullopt;
    }
    RelicDatabase database;
    // Counts from 0 for the error text, so a bad third entry is reported as RelicLevelData[2].
    int index = 0;
    for (pugi::xml_node e : root.child("list").children("RelicLevelData")) {
        auto num = Number(e.child("relicNum")), level = Number(e.child("relicLevel"));
        if (!num || !level) {
            error =
                "/RelicDatabase/list/RelicLevelData[" + std::to_string(index) + "]: expected whole numbers";
            return std::nullopt;
        }
        database.list.push_back({*num, *level});
        ++index;
    }
    return database;
}

void PentaminoCreatureLevelXMLManager::Awake() {
    eng::ClaimLongLived(this, world().Slot<PentaminoCreatureLevelXMLManager>());
}

std::filesystem::path PentaminoCreatureLevelXMLManager::FilePath() {
    return eng::Paths::streamingAssets() / "Relic_Database.xml";
}

void PentaminoCreatureLevelXMLManager::SaveData() {
    if (!eng::Files::WriteText(FilePath(), RelicDatabaseXml(relicDB)))
        eng::Debug::LogError("PentaminoCreatureLevelXMLManager: cannot write " + FilePath().string());
}

void PentaminoCreatureLevelXMLManager::LoadData() {
    std::optional<std::string> text = eng::Files::ReadText(FilePath());
    // With no text to parse, the list in memory stays and nothing is logged.
    if (!text) return;
    std::string error;
    if (auto database = ParseRelicDatabaseXml(*text, error))
        relicDB = std::move(*database);
    else
        eng::Debug::LogError("PentaminoCreatureLevelXMLManager: " + FilePath().string() + ": " + error);
}

}  // namespace ps
