// Editor-set tables kept in their own content file rather than inline in a scene, for the long-lived
// objects that carry them (LevelData, the relic table). The file holds the component's fields under its
// type name:
//   {"format": 1, "LevelData": {"levelDB": [...], "subLevelCountDB": [...], "movesDB": {"moves": [...]}}}
// and is read through the component's own field table, so nothing is named twice.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace ps {

// Sets the fields of `component` from the file's section named after its registered type. Returns the
// error (naming the file and the place in it) and leaves the component untouched when the file cannot be
// used.
std::optional<std::string> LoadFieldsFile(eng::Component& component, const std::filesystem::path& file);

// The long-lived table holders' start: their tables from `tablesFile` (relative to the content folder; empty
// keeps the values set on the object), a problem logged as an error under the component's type name.
void LoadTablesFile(eng::Component& component, const std::string& tablesFile);

// Sets plain-valued fields of a component from a JSON object through its type's field table, all or
// nothing; `source` names the data in the error returned.
std::optional<std::string> SetFieldsFromJson(eng::Component& component, const eng::Json& values,
                                             const std::string& source);

}  // namespace ps
