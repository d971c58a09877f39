// pentashot-replay: plays recorded level runs again headless and says, one JSON line per file, whether
// each ends as its record claims. Exit status 0 when every record is verified, 1 when one is not or cannot
// be read, 2 for a bad command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "verify/replay.h"

namespace {

constexpr const char* kHelp = R"(Usage: pentashot-replay [--content DIR] [--waves DIR] RECORD...

Plays each record (written by pentashot --record-out FILE, or sent with a claim) again headless on this
build's content and waves, and prints one JSON line per record: verified, the reason when not, and how
the replay ended (won, waves_cleared, coins, frames).

  --content DIR   the content folder to replay on (default: this build's)
  --waves DIR     the wave files to replay on (default: this build's)
  --help          show this text
)";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::filesystem::path content, waves;
    // All arguments are read before any replay starts, so flags may stand before, between or after
    // the records.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // A folder flag given last has no value to take; it falls through to the next branch and
        // is reported as unknown.
        if ((a == "--content" || a == "--waves") && i + 1 < argc) {
            (a == "--content" ? content : waves) = argv[++i];
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "pentashot-replay: unknown flag %s (see --help)\n", a.c_str());
            return 2;
        } else {
            // Only a double dash marks a flag, so an argument such as "-x" is taken as a file
            // name.
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs("pentashot-replay: no record given (see --help)\n", stderr);
        return 2;
    }
    // Built once for all the files, so the content is hashed once and its cached files are shared.
    const ps::ReplaySetup setup = ps::ReplaySetup::Of(content, waves);
    // Goes from 0 to 1 and never back: a later verified record does not hide an earlier failure.
    int status = 0;
    for (const std::string& file : files) {
        nlohmann::json line{{"file", file}};
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        try {
            // A file that did not open has failed without reaching its end. Throwing here reports
            // it the same way as a record that does not decode.
            if (!in && !in.eof()) throw ps::RecordError("cannot be read");
            ps::ReplayVerdict v = ps::ReplayRun(ps::DecodeRunRecord(bytes), setup);
            line["verified"] = v.verified;
            if (!v.verified) line["reason"] = v.reason;
            line["won"] = v.won;
            line["waves_cleared"] = v.wavesCleared;
            line["coins"] = v.coins;
            line["frames"] = v.framesRun;
            if (!v.verified) status = 1;
        } catch (const ps::RecordError& e) {
            // No replay took place, so the line carries no ending, and the loop goes on to the
            // next file.
            line["verified"] = false;
            line["reason"] = file + ": " + e.what();
            status = 1;
        }
        // Without an indent the JSON stays on one line; line breaks inside strings are escaped.
        std::printf("%s\n", line.dump().c_str());
    }
    return status;
}
