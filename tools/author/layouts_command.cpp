// pentashot-author layouts: fills an outline with pentominoes by exact cover and writes the tilings as a
// layout file (one variant per line, lines joined with CR LF, no line break at the end), or counts them.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "commands.h"
#include "pentomino_tiler.h"
#include "platform/core/files.h"

namespace ps::author {
namespace {

// Accepts a value only when all of it is a number: "12x", an empty string and a leading space
// fail, and so does a minus sign for an unsigned target. The target may already hold 12 after
// "12x", so use it only on true.
bool Number(const std::string& v, auto& into) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
    return ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

// Reads all flags, then counts or tiles. It returns 0 on success, 2 with the usage text for wrong
// arguments, and 1 when the outline or the output file is the trouble.
int RunLayouts(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Outline outline;
    bool haveOutline = false, count = false;
    int variants = 4;
    int threads = 0;
    long long limit = 1000000;
    std::uint64_t seed = 1;
    std::filesystem::path outFile;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // This flag stands alone, so it has to be handled before the step below that takes the
            // next argument as a value.
            if (a == "--count") {
                count = true;
                continue;
            }
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            const std::string& v = args[++i];
            bool ok = true;
            if (a == "--rect") {
                int w = 0, h = 0;
                // "6x10" splits at the x into 6 and 10; without an x the test below fails before
                // either part is read.
                auto x = v.find('x');
                // Each side on its own first: w * h of two large sides overflows.
                ok = x != std::string::npos && Number(v.substr(0, x), w) && Number(v.substr(x + 1), h) &&
                     w > 0 && h > 0 && w <= 60 && h <= 60 && w * h <= 60;
                if (!ok)
                    throw std::invalid_argument("--rect " + v +
                                                ": W and H are whole numbers from 1, at most 60 cells");
                outline = Outline::Rectangle(w, h);
                haveOutline = true;
            } else if (a == "--shape") {
                auto text = eng::Files::ReadText(v);
                if (!text) throw std::runtime_error(v + ": cannot be read");
                outline = ParseOutline(*text, v);
                haveOutline = true;
            } else if (a == "--variants") {
                ok = Number(v, variants) && variants > 0;
            } else if (a == "--threads") {
                ok = Number(v, threads) && threads >= 0;
            } else if (a == "--limit") {
                ok = Number(v, limit) && limit > 0;
            } else if (a == "--seed") {
                ok = Number(v, seed);
            } else if (a == "--out") {
                outFile = v;
            } else {
                ok = false;
            }
            if (!ok) throw std::invalid_argument("bad argument " + a + " " + v);
        }
        if (!haveOutline) throw std::invalid_argument("an outline is needed (--rect or --shape)");
    } catch (const std::invalid_argument& e) {
        // This handler must stay ahead of the general one, which would otherwise catch argument
        // errors too and return 1 without the usage text.
        err << "layouts: " << e.what() << "\n";
        PrintUsage("layouts", err);
        return 2;
    } catch (const std::exception& e) {
        err << "layouts: " << e.what() << "\n";
        return 1;
    }

    int cells = outline.cells();
    // Checked here for both kinds of outline, so that an impossible size gets its own message.
    // There are twelve pentominoes of 5 cells, hence at most 60.
    if (cells == 0 || cells % 5 != 0 || cells > 60) {
        err << "layouts: the outline has " << cells << " cells; a tiling needs a multiple of 5, at most 60\n";
        return 1;
    }
    if (count) {
        long long n = CountTilings(outline, limit, threads);
        // A count that reached the limit may have been cut short, so it is printed with a plus:
        // "1000000+" means at least that many.
        out << n << (n >= limit ? "+" : "") << " tilings\n";
        return 0;
    }
    // Tilings found one after the other share their first pieces: gather a pool and draw from it.
    std::vector<std::string> pool;
    // The search stops after 5000 tilings, or after as many as were asked for if that is more.
    // Returning true from the callback asks for the next one.
    TileOutline(outline, seed, std::max<long long>(variants, 5000),
                [&](const std::vector<std::string>& rows) {
                    pool.push_back(VariantLine(rows));
                    return true;
                });
    // The draw uses the same seed as the search, so repeating a run with the same seed and
    // standard library gives the same variants.
    std::mt19937_64 random(seed);
    std::shuffle(pool.begin(), pool.end(), random);
    // A small outline may have fewer tilings than were asked for; then all of them are taken.
    std::vector<std::string> lines(pool.begin(),
                                   pool.begin() + std::min<std::ptrdiff_t>(variants, pool.size()));
    if (lines.empty()) {
        err << "layouts: the outline cannot be tiled with distinct pentominoes\n";
        return 1;
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    if (outFile.empty()) {
        for (const std::string& l : lines)
            out << l << "\n";
        return 0;
    }
    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write an extra CR
    // before each LF.
    std::ofstream file(outFile, std::ios::binary);
    file << text;
    // A file that did not open is caught here as well, since the stream is then already in its
    // failed state.
    if (!file) {
        err << "layouts: " << outFile.string() << ": cannot be written\n";
        return 1;
    }
    out << "layouts: wrote " << lines.size() << " variants into " << outFile.string() << "\n";
    return 0;
}

}  // namespace ps::author
