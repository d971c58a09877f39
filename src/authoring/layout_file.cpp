/*
 * Cuts a layout text into lines and each line into rows with the same splitter, and separately
 * tests a finished variant against the size bounds; parsing rejects nothing, so the bounds count
 * only where a caller asks LayoutVariantProblem.
 */
#include "authoring/layout_file.h"

namespace ps {
namespace {
std::vector<std::string_view> Split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = s.find(separator);
        // With no separator left, the whole remainder is pushed before returning, so "a b" gives
        // two parts and an empty text gives one empty part.
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + separator.size());
    }
}
}  // namespace

std::vector<LayoutVariant> ParseLayout(std::string_view text) {
    std::vector<LayoutVariant> variants;
    for (std::string_view line : Split(text, "\r\n")) {
        if (line.empty()) continue;
        LayoutVariant rows;
        for (std::string_view row : Split(line, " "))
            rows.emplace_back(row);
        variants.push_back(std::move(rows));
    }
    return variants;
}

std::optional<std::string> LayoutVariantProblem(const LayoutVariant& rows) {
    if (rows.size() > std::size_t(kMaxLayoutHeight))
        return std::to_string(rows.size()) + " rows, more than the " + std::to_string(kMaxLayoutHeight) +
               " a layout may have";
    // Only the first row's width is tested here.
    if (!rows.empty() && rows.front().size() > std::size_t(kMaxLayoutWidth))
        return "a first row of " + std::to_string(rows.front().size()) + " cells, more than the " +
               std::to_string(kMaxLayoutWidth) + " a layout may have";
    return std::nullopt;
}

}  // namespace ps
