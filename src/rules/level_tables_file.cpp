/*
 * Sets a component's fields from JSON, taken either from a file's section named after the
 * component's type or from a value already in memory. Both routes share LoadAllOrNothing and turn
 * content and JSON errors into a returned message, with nullopt meaning success. LoadTablesFile
 * wraps the file route for components that load their own tables, and logs the message instead of
 * returning it.
 */
#include "rules/level_tables_file.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"

namespace ps {
namespace {

// Tables hold plain values only: a reference to an object or template is an error.
class PlainValues : public eng::LoadContext {
  public:
    explicit PlainValues(std::string file) { file_ = std::move(file); }
    // Fixups wait in the queue until RunFixups, which is called once the whole load has gone
    // through.
    void Defer(std::function<void()> fixup) override { fixups_.push_back(std::move(fixup)); }
    eng::GameObject* FindByPath(const std::string&) override { return nullptr; }
    eng::GameObject* Template(const std::string& path) override {
        Fail("plain values cannot refer to the template '" + path + "'");
    }
    void RunFixups() {
        for (auto& f : fixups_)
            f();
        fixups_.clear();
    }

  private:
    std::vector<std::function<void()>> fixups_;
};

// The same values are loaded twice, first as a trial on a clone and then into the component
// itself. An error in the trial leaves by exception before the second load begins. A type without
// a clone function gets the second load only.
void LoadAllOrNothing(eng::Component& component, const eng::Json& values, PlainValues& ctx) {
    const eng::TypeInfo& type = component.typeInfo();
    // Read into a copy first, so that bad data leaves the component as it was.
    if (type.clone != nullptr) {
        std::unique_ptr<eng::Component> scratch = type.clone(component);
        type.load(*scratch, values, ctx);
        // The trial's fixups have to run and be cleared inside this block: scratch is destroyed at
        // its end, and leftovers would run again with the real component's fixups.
        ctx.RunFixups();
    }
    type.load(component, values, ctx);
    ctx.RunFixups();
}

}  // namespace

std::optional<std::string> LoadFieldsFile(eng::Component& component, const std::filesystem::path& file) {
    const eng::TypeInfo& type = component.typeInfo();
    std::string name = file.lexically_normal().string();
    try {
        eng::Json j = eng::Content::ReadJsonFile(file);
        if (!j.is_object()) throw eng::ContentError(name, "", "expected a JSON object");
        auto format = j.find("format");
        // The missing-key test must come first, because the iterator may not be dereferenced at
        // the end. A version written as a fraction, such as 1.0, is refused because it is not an
        // integer.
        if (format == j.end() || !format->is_number_integer() || *format != eng::Content::kFormatVersion)
            throw eng::ContentError(name, "/format", "missing or unsupported format version");
        // Sections under other names are ignored, so one file may hold the values of several
        // types.
        auto section = j.find(type.name);
        if (section == j.end() || !section->is_object())
            throw eng::ContentError(name, "/" + type.name, "missing the " + type.name + " section");
        PlainValues ctx(name);
        eng::LoadContext::Scope scope(ctx, type.name);
        LoadAllOrNothing(component, *section, ctx);
        return std::nullopt;
    } catch (const eng::ContentError& e) {
        // Only content and JSON errors become messages; other exceptions pass on to the caller.
        return std::string(e.what());
    } catch (const eng::Json::exception& e) {
        return name + ": " + e.what();
    }
}

// Here the values are the section itself, so no format version or type name is looked for; source
// serves only to name the origin in error messages.
std::optional<std::string> SetFieldsFromJson(eng::Component& component, const eng::Json& values,
                                             const std::string& source) {
    try {
        if (!values.is_object()) throw eng::ContentError(source, "", "expected a JSON object");
        PlainValues ctx(source);
        LoadAllOrNothing(component, values, ctx);
        return std::nullopt;
    } catch (const eng::ContentError& e) {
        return std::string(e.what());
    } catch (const eng::Json::exception& e) {
        return source + ": " + e.what();
    }
}

void LoadTablesFile(eng::Component& component, const std::string& tablesFile) {
    if (tablesFile.empty()) return;
    // A failed load is logged and not passed on, so the caller's creation step carries on.
    if (auto error = LoadFieldsFile(component, eng::Paths::content() / tablesFile))
        eng::Debug::LogError(std::string(component.typeInfo().name) + ": " + *error);
}

}  // namespace ps
