/*
 * Wraps a JSON value together with its source file and JSON pointer, so a checked read either
 * returns a C++ value or throws a ContentError naming the exact place. Stepping into a key builds
 * a new reader with a longer pointer. The JSON and the file name are held by address, so both must
 * outlive the readers made from them. The reads with a fallback go through Find and then the
 * strict typed read.
 */
#include "platform/anim/json_reader.h"

#include <cmath>
#include <limits>

namespace eng::anim {

namespace {
// JSON pointer escaping: '~' and '/' inside a key.
std::string Escape(std::string_view key) {
    // One pass over the input keeps an inserted '~' from being escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
}  // namespace

void JsonReader::ExpectObject(std::initializer_list<std::string_view> allowed) const {
    if (!json_->is_object()) Fail("expected an object");
    for (auto it = json_->begin(); it != json_->end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || it.key() == a;
        // Steps into the offending key first, so the error's pointer names that key and not the
        // whole object.
        if (!known) (*this)[it.key()].Fail("unknown key '" + it.key() + "'");
    }
}

void JsonReader::ExpectArray() const {
    if (!json_->is_array()) Fail("expected an array");
}

JsonReader JsonReader::operator[](std::string_view key) const {
    if (!json_->is_object()) Fail("expected an object");
    auto it = json_->find(key);
    if (it == json_->end()) Fail("missing '" + std::string(key) + "'");
    return JsonReader(*it, *file_, where_ + "/" + Escape(key));
}

std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
    if (!json_->is_object()) return std::nullopt;
    auto it = json_->find(key);
    if (it == json_->end()) return std::nullopt;
    return JsonReader(*it, *file_, where_ + "/" + Escape(key));
}

// The index is not checked here: the caller must have an array and stay below size().
JsonReader JsonReader::At(std::size_t index) const {
    return JsonReader((*json_)[index], *file_, where_ + "/" + std::to_string(index));
}

float JsonReader::Number() const {
    if (!json_->is_number()) Fail("expected a number");
    // Past the float range the conversion itself would be undefined.
    double v = json_->get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is rejected too; 1e39
    // fails because the float maximum is about 3.4e38.
    if (!(std::abs(v) <= double(std::numeric_limits<float>::max()))) Fail("expected a finite number");
    return float(v);
}

bool JsonReader::Bool() const {
    if (!json_->is_boolean()) Fail("expected true or false");
    return json_->get<bool>();
}

std::string JsonReader::String() const {
    if (!json_->is_string()) Fail("expected a string");
    return json_->get<std::string>();
}

std::string JsonReader::NonEmptyString() const {
    std::string s = String();
    if (s.empty()) Fail("expected a non-empty string");
    return s;
}

// Rebuilds the prefix from the error's own file and place, with an empty place shown as "/". For
// file "a.json" at the root, "a.json: /: expected an object" becomes "expected an object"; text
// without that prefix comes back whole.
std::string BareMessage(const ContentError& error) {
    std::string prefix = error.file() + ": " + (error.where().empty() ? "/" : error.where()) + ": ";
    std::string text = error.what();
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The fallback covers an absent key or a value that is not an object. A key that is present with
// the wrong type, null included, still throws.
float JsonReader::NumberOr(std::string_view key, float fallback) const {
    auto r = Find(key);
    return r ? r->Number() : fallback;
}

bool JsonReader::BoolOr(std::string_view key, bool fallback) const {
    auto r = Find(key);
    return r ? r->Bool() : fallback;
}

std::string JsonReader::StringOr(std::string_view key, std::string fallback) const {
    auto r = Find(key);
    return r ? r->String() : std::move(fallback);
}

}  // namespace eng::anim
