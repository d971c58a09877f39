// Any bytes given to the layout text reader: it never crashes, never yields a variant from an empty line,
// splits exactly at "\r\n" and " " (joining what it gives back reads to the very same variants), and
// refuses exactly the variants past the size bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ps::LayoutVariant> variants = ps::ParseLayout(text);

    std::string joined;
    for (std::size_t v = 0; v < variants.size(); ++v) {
        const ps::LayoutVariant& rows = variants[v];
        if (rows.empty()) std::abort();
        if (rows.size() == 1 && rows.front().empty()) std::abort();  // an empty line is no variant
        std::string line;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].find(' ') != std::string::npos) std::abort();
            line += (r ? " " : "") + rows[r];
        }
        if (line.find("\r\n") != std::string::npos) std::abort();
        joined += (v ? "\r\n" : "") + line;

        bool fits = rows.size() <= std::size_t(ps::kMaxLayoutHeight) &&
                    rows.front().size() <= std::size_t(ps::kMaxLayoutWidth);
        if (fits == ps::LayoutVariantProblem(rows).has_value()) std::abort();
    }
    if (ps::ParseLayout(joined) != variants) std::abort();
    return 0;
}
