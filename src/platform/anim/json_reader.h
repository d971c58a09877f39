// Reading animation files: every value knows its file and JSON pointer, so errors can name both.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/content_error.h"
#include "platform/core/fields.h"

namespace eng::anim {

class JsonReader {
  public:
    JsonReader(const Json& json, const std::string& file, std::string where = "")
        : json_(&json), file_(&file), where_(std::move(where)) {}

    const Json& json() const { return *json_; }
    const std::string& file() const { return *file_; }
    const std::string& where() const { return where_; }
    [[noreturn]] void Fail(const std::string& message) const { throw ContentError(*file_, where_, message); }

    // Checks that this is an object whose keys are all among `allowed`.
    void ExpectObject(std::initializer_list<std::string_view> allowed) const;
    void ExpectArray() const;

    bool Has(std::string_view key) const { return json_->is_object() && json_->contains(key); }
    JsonReader operator[](std::string_view key) const;  // the key must be present
    std::optional<JsonReader> Find(std::string_view key) const;
    JsonReader At(std::size_t index) const;
    std::size_t size() const { return json_->size(); }

    float Number() const;
    bool Bool() const;
    std::string String() const;
    std::string NonEmptyString() const;

    float NumberOr(std::string_view key, float fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string StringOr(std::string_view key, std::string fallback) const;

  private:
    const Json* json_;
    const std::string* file_;
    std::string where_;
};

// A load context for single field values written by animation: no object references to resolve.
class ValueContext : public LoadContext {
  public:
    ValueContext(std::string file, std::string where) {
        file_ = std::move(file);
        where_ = std::move(where);
    }
    void Defer(std::function<void()> fixup) override { fixup(); }
    GameObject* FindByPath(const std::string&) override { return nullptr; }
    GameObject* Template(const std::string&) override { return nullptr; }
};

class NullSaveContext : public SaveContext {
  public:
    Json ReferenceTo(const GameObject*) override { return nullptr; }
};

// The message of a ContentError without its file and place.
std::string BareMessage(const ContentError& error);

}  // namespace eng::anim
