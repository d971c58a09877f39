// Plain records (types with a `fields` table) to and from JSON and XML text, for tools and stored files.
// XML follows the usual serializer shape: the root element is the record's name, each field an element
// of its name; numbers use the shortest text that reads back to the same value, with a '.' decimal point.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/fields.h"

namespace eng {

namespace detail {
// Records hold no object references; these contexts refuse them.
class RecordLoad : public LoadContext {
  public:
    RecordLoad(std::string file, bool fromText) {
        file_ = std::move(file);
        scalarsAsText_ = fromText;
    }
    void Defer(std::function<void()> fixup) override { fixup(); }
    GameObject* FindByPath(const std::string&) override { return nullptr; }
    GameObject* Template(const std::string& path) override {
        Fail("records cannot refer to templates: " + path);
    }
};
class RecordSave : public SaveContext {
  public:
    Json ReferenceTo(const GameObject*) override { return nullptr; }
};

Json XmlToJson(const std::string& text, const std::string& file, const std::string& rootName);
std::string JsonToXml(const Json& value, const std::string& rootName);
}  // namespace detail

template <class T>
Json RecordToJson(const T& record) {
    detail::RecordSave save;
    return FieldIO<T>::Write(record, save);
}

// Throws ContentError naming `file` and the place of the first bad value.
template <class T>
void RecordFromJson(const Json& j, T& record, const std::string& file) {
    detail::RecordLoad load(file, false);
    FieldIO<T>::Read(j, record, load);
}

template <class T>
std::string RecordToXml(const T& record, const std::string& rootName) {
    return detail::JsonToXml(RecordToJson(record), rootName);
}

// Unknown elements are an error, as unknown fields are in JSON; attributes are ignored.
template <class T>
void RecordFromXml(const std::string& text, T& record, const std::string& file, const std::string& rootName) {
    detail::RecordLoad load(file, true);
    FieldIO<T>::Read(detail::XmlToJson(text, file, rootName), record, load);
}

}  // namespace eng
