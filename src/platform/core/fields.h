// Data-bound fields and named operations. A component declares each editor-set field once,
//   static constexpr auto fields = std::tuple{eng::Field{"coinsAdder", &GoldBlock::coinsAdder}, ...};
// and that one table serves loading, saving, template copies (reference remapping) and inspectors.
// Operations callable by name (button handlers, animation events, Invoke) are declared the same way:
//   static constexpr auto operations = std::tuple{eng::Operation{"LoadEndPanels",
//   &GameManager::LoadEndPanels}};
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {

using Json = nlohmann::json;

// One row of a `fields` table: the JSON key and the member it fills. The row keeps the bare name
// pointer, so the name must outlive the table, as a string literal does.
template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};
// Spelled out for compilers without aggregate deduction (clang 14).
template <class C, class M>
Field(const char*, M C::*) -> Field<C, M>;

// One row of an `operations` table. F is whatever callable type the initialiser gives, usually a
// pointer to member function, so rows of one table can have different types and the table has to
// be a tuple.
template <class F>
struct Operation {
    const char* name;
    F function;
};
template <class F>
Operation(const char*, F) -> Operation<F>;

// A subclass's table starts with its base's and adds its own, so no field is listed (or defaulted) twice:
//   static constexpr auto fields = eng::InheritFields<Selectable>(eng::Field{"onClick", &Button::onClick});
template <class Base, class... Own>
constexpr auto InheritFields(Own... own) {
    // Base rows come first, so base fields are also read, written and remapped first. A base row
    // keeps its `M Base::*` pointer, which applies to a derived object without conversion by the
    // caller.
    return std::tuple_cat(Base::fields, std::tuple<Own...>{own...});
}
template <class Base, class... Own>
constexpr auto InheritOperations(Own... own) {
    return std::tuple_cat(Base::operations, std::tuple<Own...>{own...});
}

namespace detail {
// Compares text, because comparing the pointers of two string literals says nothing reliable about
// their contents. The loop stops at the first difference or at the end of `a`, so neither string
// is overrun: "size" against "sizes" stops with 0 against 's' and gives false.
constexpr bool SameName(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
// No two entries of a table share a name (a subclass listing a base's field again is caught here).
template <class Table>
constexpr bool NamesAreUnique(const Table& table) {
    return std::apply(
        [](const auto&... entry) {
            // The closing nullptr ends both loops and also keeps the array from having zero length
            // when the table is empty, which would not be valid C++.
            const char* names[] = {entry.name..., nullptr};
            for (std::size_t i = 0; names[i] != nullptr; ++i)
                for (std::size_t k = i + 1; names[k] != nullptr; ++k)
                    if (SameName(names[i], names[k])) return false;
            return true;
        },
        table);
}
}  // namespace detail

// Resolves references while a content file is read.
class Content;

class LoadContext {
  public:
    virtual ~LoadContext() = default;
    const std::string& file() const { return file_; }
    // The JSON pointer of the value being read, for error messages.
    const std::string& where() const { return where_; }
    // Being [[noreturn]], this lets readers treat the code after a failed check as the valid case,
    // with no else branch or dummy return.
    [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file_, where_, message); }
    // Sources without types (XML) give every scalar as text; the readers then parse it.
    bool scalarsAsText() const { return scalarsAsText_; }

    // Object references are resolved once the whole file exists.
    virtual void Defer(std::function<void()> fixup) = 0;
    virtual GameObject* FindByPath(const std::string& path) = 0;
    virtual GameObject* Template(const std::string& resourcePath) = 0;
    // The content being read, whose libraries (pictures, animations) the names in it refer to; null for
    // plain records.
    virtual Content* content() { return nullptr; }

    // Extends the current place by one step for the life of a block. With where "/components/1", a
    // Scope for "size" makes it "/components/1/size"; the destructor puts the saved text back, on
    // a throw as well. Scopes must end in reverse order of creation, which block nesting ensures.
    struct Scope {
        Scope(LoadContext& c, const std::string& part) : ctx(c), saved(c.where_) { c.where_ += "/" + part; }
        ~Scope() { ctx.where_ = saved; }
        LoadContext& ctx;
        std::string saved;
    };

  protected:
    // Shared state for derived loaders to set. Readers see it through the const accessors, and
    // Scope is what moves `where_` while values are read.
    std::string file_;
    std::string where_;
    bool scalarsAsText_ = false;
};

// The values an enumeration read from content may take, both ends included. Every enumeration a `fields`
// table reads needs one (or a FieldIO of its own, as the named ones have):
//   template <> struct eng::EnumRange<RelicType> { static constexpr int min = 0, max = 2; };
template <class E>
struct EnumRange;

namespace detail {
// Parses text for a reader whose source has no types; fails with the reader's context.
template <class T>
T ParseScalarText(const std::string& text, LoadContext& ctx) {
    // from_chars ignores the locale and accepts neither leading spaces nor a plus sign. For an
    // unsigned T a minus sign is not accepted either, so "-1" ends as "expected a number".
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the general check so that a well-formed but too large number gets its own
    // message: "300" for an 8-bit unsigned T reports the range 0 to 255.
    if (ec == std::errc::result_out_of_range) {
        if constexpr (std::is_integral_v<T>)
            ctx.Fail("the integer " + text + " is out of range (" +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()) + ")");
        else
            ctx.Fail("the number " + text + " is out of range");
    }
    // The end pointer must reach the end of the text, otherwise a valid prefix would pass: "3.5"
    // read as an int parses 3 and stops at the dot, and "12abc" stops at the 'a'. Both fail here.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        ctx.Fail("expected a number, found \"" + text + "\"");
    return value;
}

// An integer that fits T and lies in [lo, hi]; anything else fails naming the range (never wraps).
template <class T>
T ReadInteger(const Json& j, LoadContext& ctx, T lo = std::numeric_limits<T>::min(),
              T hi = std::numeric_limits<T>::max()) {
    // A number written with a fraction or exponent is stored as floating point, so 3.0 is refused
    // for an integer field just as 3.5 is.
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    // The JSON library keeps unsigned and signed integers apart, so the value is fetched in its
    // stored kind before in_range compares it by value. Fetching 18446744073709551615 as int64
    // would turn it into -1, which would then seem to fit.
    bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                       : std::in_range<T>(j.get<std::int64_t>());
    // The T{} used for a value that does not fit is a placeholder that is not returned, because
    // `!fits` fails below. For int, 3000000000 takes that path and the message prints the original
    // number from `j`.
    T value = fits ? (j.is_number_unsigned() ? T(j.get<std::uint64_t>()) : T(j.get<std::int64_t>())) : T{};
    if (!fits || value < lo || value > hi)
        ctx.Fail("the integer " + j.dump() + " is out of range (" + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
    return value;
}

// A JSON number as a float; a value past the float range fails instead of becoming infinite.
inline float ReadFloat(const Json& j, LoadContext& ctx) {
    // Read as a double first, so that 1e39 is still finite and can be compared with the largest
    // float, about 3.4e38. The negated `<=` also rejects NaN, for which every ordered comparison
    // is false.
    double d = j.get<double>();
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
        ctx.Fail("the number " + j.dump() + " is out of range for a float");
    return float(d);
}
}  // namespace detail

class SaveContext {
  public:
    virtual ~SaveContext() = default;
    // A path for a reference to `object`: inside the file being written, or a template's resource path.
    virtual Json ReferenceTo(const GameObject* object) = 0;
};

// Maps objects of a template to their copies.
using RemapTable = std::unordered_map<const Object*, Object*>;

// How one field type is read, written, remapped and compared. The primary template has no
// definition, so a table holding an unsupported type fails to compile. A new specialization must
// supply Read, Write, Remap and Equal, since the table functions below call them on whatever type
// a field has.
template <class T, class = void>
struct FieldIO;

template <class T, class = void>
struct HasFields : std::false_type {};
// Matches any T in which the name `fields` can be looked up, including one inherited from a base.
// A subclass that declares no table of its own is therefore handled with its base's.
template <class T>
struct HasFields<T, std::void_t<decltype(T::fields)>> : std::true_type {};

namespace detail {
// Declared ahead because the two sides are mutually recursive: FieldIO for a record calls these
// functions, and they call FieldIO for the type of each member.
template <class T>
void ReadFields(T& object, const Json& j, LoadContext& ctx, bool rejectUnknown);
template <class T>
Json WriteFields(const T& object, SaveContext& ctx, bool skipDefaults);
template <class T>
void RemapFields(T& object, const RemapTable& table);
template <class T>
bool FieldsEqual(const T& a, const T& b);
}  // namespace detail

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        // Text is parsed only when the source has no types. From a JSON file the string "5" falls
        // through to the check below and fails, so a quoted number is not silently accepted.
        if (j.is_string() && ctx.scalarsAsText()) {
            out = detail::ParseScalarText<T>(j.get<std::string>(), ctx);
            return;
        }
        if (!j.is_number()) ctx.Fail("expected a number");
        // Integers and floats go through range checks because their type can be narrower than what
        // JSON holds. The remaining floating types take the value as the library converts it.
        if constexpr (std::is_integral_v<T>)
            out = detail::ReadInteger<T>(j, ctx);
        else if constexpr (std::is_same_v<T, float>)
            out = detail::ReadFloat(j, ctx);
        else
            out = j.get<T>();
    }
    static Json Write(const T& v, SaveContext&) { return v; }
    // Scalars hold no references. The empty function is still needed because RemapFields calls
    // Remap for every field in a table.
    static void Remap(T&, const RemapTable&) {}
    // Exact comparison, with no tolerance. When defaults are skipped, a float that differs from
    // its default in the last bit is still written.
    static bool Equal(const T& a, const T& b) { return a == b; }
};

template <>
struct FieldIO<bool> {
    static void Read(const Json& j, bool& out, LoadContext& ctx) {
        if (j.is_string() && ctx.scalarsAsText()) {
            const std::string& t = j.get_ref<const std::string&>();
            // Just these two lowercase spellings count; "True", "1" and empty text fail.
            if (t != "true" && t != "false") ctx.Fail("expected true or false, found \"" + t + "\"");
            out = t == "true";
            return;
        }
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
    static Json Write(const bool& v, SaveContext&) { return v; }
    static void Remap(bool&, const RemapTable&) {}
    static bool Equal(bool a, bool b) { return a == b; }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        // Gives a readable message when the range is missing, in place of a template error about
        // an incomplete EnumRange.
        static_assert(
            requires { EnumRange<T>::min; }, "declare eng::EnumRange for this enumeration");
        constexpr int lo = EnumRange<T>::min, hi = EnumRange<T>::max;
        if (j.is_string() && ctx.scalarsAsText()) {
            // Enumerations are stored as numbers in text sources too, so an enumerator's name
            // fails to parse. With the range 0 to 2, "2" is accepted and "3" fails.
            int v = detail::ParseScalarText<int>(j.get<std::string>(), ctx);
            if (v < lo || v > hi)
                ctx.Fail("the value " + std::to_string(v) + " is out of range (" + std::to_string(lo) +
                         " to " + std::to_string(hi) + ")");
            out = static_cast<T>(v);
            return;
        }
        // The range is checked on the int before the cast, so a number outside lo..hi is never
        // turned into an enumerator. Write stores the same integer, which keeps the two directions
        // compatible.
        out = static_cast<T>(detail::ReadInteger<int>(j, ctx, lo, hi));
    }
    static Json Write(const T& v, SaveContext&) { return static_cast<int>(v); }
    static void Remap(T&, const RemapTable&) {}
    static bool Equal(const T& a, const T& b) { return a == b; }
};

template <>
struct FieldIO<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext& ctx) {
        // Needs no branch for untyped sources, because their text already arrives as a JSON
        // string.
        if (!j.is_string()) ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
    static void Remap(std::string&, const RemapTable&) {}
    static bool Equal(const std::string& a, const std::string& b) { return a == b; }
};

namespace detail {
// Fills `out` from an array of `minimum` to N entries. Entries past the end of a shorter array are
// left untouched, so a caller that allows fewer than N must initialise the buffer first.
template <std::size_t N>
void ReadFloats(const Json& j, float* out, LoadContext& ctx, std::size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > N)
        ctx.Fail("expected an array of " + std::to_string(minimum) + " to " + std::to_string(N) + " numbers");
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (j[i].is_string() && ctx.scalarsAsText()) {
            out[i] = ParseScalarText<float>(j[i].get<std::string>(), ctx);
            continue;
        }
        if (!j[i].is_number()) ctx.Fail("expected numbers");
        // Opened after the type check, so a range error names the element while "expected numbers"
        // names the array as a whole.
        LoadContext::Scope scope(ctx, std::to_string(i));
        out[i] = ReadFloat(j[i], ctx);
    }
}
}  // namespace detail

template <>
struct FieldIO<Vec2> {
    static void Read(const Json& j, Vec2& v, LoadContext& ctx) {
        float f[2]{};
        detail::ReadFloats<2>(j, f, ctx, 2);
        v = {f[0], f[1]};
    }
    static Json Write(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
    static void Remap(Vec2&, const RemapTable&) {}
    static bool Equal(const Vec2& a, const Vec2& b) { return a == b; }
};

template <>
struct FieldIO<Vec3> {
    static void Read(const Json& j, Vec3& v, LoadContext& ctx) {
        // Zeroed because two entries are enough here: [1, 2] gives (1, 2, 0). A z left out becomes
        // 0; it does not keep the value the vector had before.
        float f[3]{};
        detail::ReadFloats<3>(j, f, ctx, 2);
        v = {f[0], f[1], f[2]};
    }
    static Json Write(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Remap(Vec3&, const RemapTable&) {}
    static bool Equal(const Vec3& a, const Vec3& b) { return a == b; }
};

// Colours read as [r, g, b] or [r, g, b, a] in 0..1, or as "#rrggbb" / "#rrggbbaa".
template <>
struct FieldIO<Color> {
    static void Read(const Json& j, Color& c, LoadContext& ctx);
    static Json Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Remap(Color&, const RemapTable&) {}
    static bool Equal(const Color& a, const Color& b) { return a == b; }
};

template <class T>
struct FieldIO<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        // A source of plain text has no way to mark an element as an array, so an empty one
        // arrives as "". Without this branch it would fail the array check.
        if (ctx.scalarsAsText() && j.is_string() && j.get_ref<const std::string&>().empty()) {
            out.clear();  // an empty list element
            return;
        }
        if (!j.is_array()) ctx.Fail("expected an array");
        // Clearing first makes every element start from its default, so the new list replaces the
        // old one and nothing leaks in from former entries. The full size is set before reading
        // because a Ref element hands out its own address for later assignment, and growing the
        // vector step by step could move it. For the same reason the vector must not be resized
        // while such references are pending.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            FieldIO<T>::Read(j[i], out[i], ctx);
        }
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldIO<T>::Write(e, ctx));
        return out;
    }
    static void Remap(std::vector<T>& v, const RemapTable& t) {
        for (auto& e : v)
            FieldIO<T>::Remap(e, t);
    }
    static bool Equal(const std::vector<T>& a, const std::vector<T>& b) {
        // Checked first, so that indexing `b` by the size of `a` stays in range.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!FieldIO<T>::Equal(a[i], b[i])) return false;
        return true;
    }
};

template <class T, std::size_t N>
struct FieldIO<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        // The length must match exactly; a shorter array is not padded.
        if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N));
        for (std::size_t i = 0; i < N; ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            // Elements are read over their present contents. For an array of records, a key
            // missing from the JSON therefore leaves that member as it was, unlike in a vector,
            // whose elements are reset first.
            FieldIO<T>::Read(j[i], out[i], ctx);
        }
    }
    static Json Write(const std::array<T, N>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldIO<T>::Write(e, ctx));
        return out;
    }
    static void Remap(std::array<T, N>& v, const RemapTable& t) {
        for (auto& e : v)
            FieldIO<T>::Remap(e, t);
    }
    static bool Equal(const std::array<T, N>& a, const std::array<T, N>& b) {
        for (std::size_t i = 0; i < N; ++i)
            if (!FieldIO<T>::Equal(a[i], b[i])) return false;
        return true;
    }
};

// Plain records (anything with a `fields` table) read as JSON objects.
template <class T>
struct FieldIO<T, std::enable_if_t<HasFields<T>::value && !std::is_base_of_v<Object, T>>> {
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        // Unknown keys are rejected, so a misspelt name fails. Absent keys are fine and leave the
        // member unchanged.
        detail::ReadFields(out, j, ctx, true);
    }
    // Writes every field, defaults included. Read keeps the present value of an absent key, and an
    // owner may start its record from values other than the record type's own defaults, so leaving
    // a field out could bring back a different value.
    static Json Write(const T& v, SaveContext& ctx) { return detail::WriteFields(v, ctx, false); }
    static void Remap(T& v, const RemapTable& t) { detail::RemapFields(v, t); }
    static bool Equal(const T& a, const T& b) { return detail::FieldsEqual(a, b); }
};

// References to objects: "Path/To/Object" inside the same file, "." for a template's root,
// {"template": "Prefabs/RedBlock"} for a template, null for none.
// A reference to a component resolves to that component on the referenced object.
void ReadObjectReference(const Json& j, LoadContext& ctx, std::function<void(GameObject*)> assign);
Component* FindComponentOfType(GameObject* object, const TypeInfo& type);

template <class T>
struct FieldIO<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        // Copied now, because the callback may run after the reader has moved on and `ctx.where()`
        // names another place. That is also why the callback throws ContentError itself and does
        // not call Fail.
        std::string where = ctx.where();
        // The callback holds `out` and `ctx` by reference, so the field must stay at its address
        // and the context must stay alive until the reference is resolved.
        ReadObjectReference(j, ctx, [&out, &ctx, where](GameObject* object) {
            (void)ctx;  // used for references to components only
            if (object == nullptr) {
                out = nullptr;
            } else if constexpr (std::is_same_v<T, GameObject>) {
                out = object;
            } else {
                // The JSON names just an object; the component is chosen by the field's own type
                // T. An object lacking one is an error, so a wrong path does not quietly become a
                // null reference.
                T* component = object->GetComponent<T>();
                if (component == nullptr)
                    throw ContentError(ctx.file(), where,
                                       "object '" + object->name + "' has no such component");
                out = component;
            }
        });
    }
    // For a component the owning object is written, which is the form Read expects, since T
    // selects the component again on loading. A null reference is written as JSON null.
    static Json Write(const Ref<T>& v, SaveContext& ctx) {
        T* target = v.get();
        if (target == nullptr) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return ctx.ReferenceTo(target);
        else
            return ctx.ReferenceTo(target->gameObject());
    }
    // Switches to the copy if the target is in the table. A target outside the copied tree is not
    // found and the reference keeps pointing at it, so a copy can share outside objects with its
    // original. The static_cast relies on the table pairing each object with a copy of the same
    // type.
    static void Remap(Ref<T>& v, const RemapTable& table) {
        if (T* target = v.get()) {
            auto it = table.find(target);
            if (it != table.end()) v = static_cast<T*>(it->second);
        }
    }
    // Compares identity, not contents: references to two equal-looking objects differ.
    static bool Equal(const Ref<T>& a, const Ref<T>& b) { return a.get() == b.get(); }
};

namespace detail {

// Reads the keys present in `j` into the members named by T's table; members without a key keep
// their value, which is how defaults and earlier settings survive a partial entry. `j` must be a
// JSON object.
template <class T>
void ReadFields(T& object, const Json& j, LoadContext& ctx, bool rejectUnknown) {
    if constexpr (HasFields<T>::value) {
        static_assert(NamesAreUnique(T::fields), "two fields of this table share a name");
        if (rejectUnknown) {
            // Runs before any member is assigned, so an entry with an unknown key fails with
            // `object` unchanged.
            for (auto it = j.begin(); it != j.end(); ++it) {
                // "type" selects a component's class and is usually not a field. A table that does
                // list a field of that name still has it read below.
                if (it.key() == "type") continue;
                bool known =
                    std::apply([&](const auto&... f) { return ((it.key() == f.name) || ...); }, T::fields);
                if (!known) {
                    // Adds the key to the place, so the message points at the unknown entry itself
                    // and not at the object around it.
                    LoadContext::Scope scope(ctx, it.key());
                    ctx.Fail("unknown field '" + it.key() + "'");
                }
            }
        }
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        auto found = j.find(f.name);
                        // Returns from the lambda for this one field; the fold then goes on with
                        // the next row, in table order.
                        if (found == j.end()) return;
                        LoadContext::Scope scope(ctx, f.name);
                        using M = std::remove_cvref_t<decltype(object.*(f.member))>;
                        FieldIO<M>::Read(*found, object.*(f.member), ctx);
                    }(),
                    ...);
            },
            T::fields);
    } else {
        (void)object;
        // A type without a table accepts no keys apart from "type".
        if (rejectUnknown) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "type") continue;
                LoadContext::Scope scope(ctx, it.key());
                ctx.Fail("unknown field '" + it.key() + "'");
            }
        }
    }
}

template <class T>
Json WriteFields(const T& object, SaveContext& ctx, bool skipDefaults) {
    Json out = Json::object();
    if constexpr (HasFields<T>::value) {
        // Stays null when defaults are not to be skipped, or when T has no default constructor. In
        // both cases every field is written.
        std::unique_ptr<T> defaults;
        if constexpr (std::is_default_constructible_v<T>)
            if (skipDefaults) defaults = std::make_unique<T>();
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        using M = std::remove_cvref_t<decltype(object.*(f.member))>;
                        // A freshly constructed T supplies the defaults, so they are stated once,
                        // in the member initialisers. With a default of 1, a value of 1 is left
                        // out and 2 is written. Changing an initialiser therefore changes what
                        // files that omit the field mean.
                        if (defaults && FieldIO<M>::Equal(object.*(f.member), (*defaults).*(f.member)))
                            return;
                        out[f.name] = FieldIO<M>::Write(object.*(f.member), ctx);
                    }(),
                    ...);
            },
            T::fields);
    }
    (void)object;
    (void)ctx;
    (void)skipDefaults;
    return out;
}

// Visits every field; lists, arrays and records pass the call on to their elements until it
// reaches a Ref, the one kind of field that changes.
template <class T>
void RemapFields(T& object, const RemapTable& table) {
    if constexpr (HasFields<T>::value) {
        std::apply(
            [&](const auto&... f) {
                ((FieldIO<std::remove_cvref_t<decltype(object.*(f.member))>>::Remap(object.*(f.member),
                                                                                    table)),
                 ...);
            },
            T::fields);
    }
    (void)object;
    (void)table;
}

template <class T>
bool FieldsEqual(const T& a, const T& b) {
    if constexpr (HasFields<T>::value) {
        // The fold stops at the first field that differs, and an empty table compares as equal.
        return std::apply(
            [&](const auto&... f) {
                return (FieldIO<std::remove_cvref_t<decltype(a.*(f.member))>>::Equal(a.*(f.member),
                                                                                     b.*(f.member)) &&
                        ...);
            },
            T::fields);
    } else {
        // Without a table there is nothing to compare, so any two objects count as equal.
        return true;
    }
}

// Where a field stands in its type's table, so that a writer looks the name up once; -1 when undeclared.
template <class T>
int FieldIndex(std::string_view name) {
    int index = -1;
    if constexpr (HasFields<T>::value) {
        int i = 0;
        std::apply([&](const auto&... f) { ((index < 0 && name == f.name ? index = i : 0, ++i), ...); },
                   T::fields);
    }
    return index;
}

// Calls `visit` with the table entry at `index` (none when out of range).
template <class T, class F>
void VisitFieldAt(int index, F&& visit) {
    if constexpr (HasFields<T>::value) {
        int i = 0;
        std::apply([&](const auto&... f) { ((i++ == index ? visit(f) : void()), ...); }, T::fields);
    } else {
        (void)index, (void)visit;
    }
}

// Writes `count` numbers into the field at `index` when it is a float (1), Vec2 (2), Vec3 (3) or Color
// (4): what an animation curve samples each frame, without a trip through JSON. False for any other
// field.
template <class T>
bool WriteFloatFieldAt(T& object, int index, const float* v, int count) {
    bool written = false;
    VisitFieldAt<T>(index, [&](const auto& f) {
        using M = std::remove_cvref_t<decltype(object.*(f.member))>;
        M& m = object.*(f.member);
        if constexpr (std::is_same_v<M, float>) {
            if (count == 1) m = v[0], written = true;
        } else if constexpr (std::is_same_v<M, Vec2>) {
            if (count == 2) m = {v[0], v[1]}, written = true;
        } else if constexpr (std::is_same_v<M, Vec3>) {
            if (count == 3) m = {v[0], v[1], v[2]}, written = true;
        } else if constexpr (std::is_same_v<M, Color>) {
            if (count == 4) m = {v[0], v[1], v[2], v[3]}, written = true;
        }
    });
    return written;
}

// Copies the field at `index` from another object of the type (an animation's stepped key, read once);
// false when the field cannot be copied.
template <class T>
bool CopyFieldAt(T& to, const T& from, int index) {
    bool copied = false;
    VisitFieldAt<T>(index, [&](const auto& f) {
        using M = std::remove_cvref_t<decltype(to.*(f.member))>;
        if constexpr (std::is_copy_assignable_v<M>) {
            to.*(f.member) = from.*(f.member);
            copied = true;
        }
    });
    return copied;
}

}  // namespace detail
}  // namespace eng
