// Enums of the user-interface room read from content by name ("MiddleCenter") or by number.
#pragma once

#include <array>
#include <string>

#include "platform/core/fields.h"

namespace eng::ui {

template <class E>
struct EnumNames;  // specialised with `static constexpr std::array names{...}` in declaration order

template <class E>
struct NamedEnumIO {
    static void Read(const Json& j, E& out, LoadContext& ctx) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    out = E(i);
                    return;
                }
            std::string known;
            for (const char* n : names)
                known += (known.empty() ? "" : ", ") + std::string(n);
            ctx.Fail("unknown value '" + s + "' (one of " + known + ")");
        }
        if (j.is_number_integer()) {
            out = E(detail::ReadInteger<int>(j, ctx, 0, int(names.size()) - 1));
            return;
        }
        ctx.Fail("expected a name or an index");
    }
    static Json Write(const E& v, SaveContext&) { return EnumNames<E>::names[std::size_t(v)]; }
    static void Remap(E&, const RemapTable&) {}
    static bool Equal(const E& a, const E& b) { return a == b; }
};

}  // namespace eng::ui
