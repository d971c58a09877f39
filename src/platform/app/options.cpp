/*
 * Turns command-line arguments into EngineOptions and settles which platform services a run uses.
 * Parse walks the arguments once from left to right, filling a fresh set of options, and gives up
 * at the first bad one with a message in the caller's error string. A flag given twice keeps its
 * last value. The service getters are asked later, so an explicit choice of service beats what the
 * headless flag implies.
 */
#include "platform/app/options.h"

#include <charconv>

namespace eng {
namespace {
// Accepts the text only if all of it is a number that fits T. For "12x" from_chars stops at the x,
// so end is not the end of the text and the result is false, though out already holds 12; callers
// must drop out on failure. Empty text, leading spaces and a leading plus sign fail as well.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

VideoService EngineOptions::videoService() const {
    // Headless falls back to offscreen rather than null video, so frames can still be rendered and
    // saved as a picture.
    return video.value_or(headless ? VideoService::Offscreen : VideoService::Window);
}
AudioService EngineOptions::audioService() const {
    return audio.value_or(headless ? AudioService::Silent : AudioService::Device);
}
ClockService EngineOptions::clockService() const {
    return clock.value_or(headless ? ClockService::Fixed : ClockService::Real);
}

std::optional<EngineOptions> EngineOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    EngineOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value. It moves the outer loop's index on, so the
        // value is not then read as a flag. Whatever follows is taken, even another flag: "--seed
        // --headless" fails as a bad number, not as a missing value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the line still gives an error
            // rather than help.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bot-watches-videos") {
            o.botWatchesVideos = true;
        } else if (a == "--bot") {
            if (!value(o.botProfile)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // The default of -1, which runs until quit, cannot be typed; 0 is accepted. The comma
            // expression below sets the message and then returns nullopt.
            if (!ParseNumber(v, o.frames) || o.frames < 0)
                return error = "--frames needs a count", std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::uint64_t s = 0;
            // Parsing into an unsigned type refuses a minus sign, so "-1" is an error and does not
            // wrap to a huge seed. A seed of 0 still counts as given, because the option is an
            // optional.
            if (!ParseNumber(v, s)) return error = "--seed needs a whole number", std::nullopt;
            o.seed = s;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.startScene)) return error = "--scene needs a build index", std::nullopt;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            int level = 0;
            // Checked in a local first, so o.level is set only to a number from 1 up.
            if (!ParseNumber(v, level) || level < 1)
                return error = "--level needs a level number from 1", std::nullopt;
            o.level = level;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return std::nullopt;
            o.contentDir = v;
        } else if (a == "--waves") {
            if (!value(v)) return std::nullopt;
            o.streamingDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--record-out") {
            if (!value(v)) return std::nullopt;
            o.recordOut = v;
        } else {
            error = "unknown flag " + a;
            return std::nullopt;
        }
    }
    return o;
}

// Written by hand beside Parse, so a new flag has to be added in both places. The raw string
// prints its line breaks and quotes as typed.
std::string EngineOptions::HelpText(const std::string& program) {
    return "Usage: " + program + R"( [flags]

  --headless          run without a window or sound device, at a fixed frame time
  --frames N          run N frames, then exit
  --seed N            seed the random source (runs repeat exactly)
  --data-dir DIR      keep the player's store and files in DIR
                      (default: $PENTASHOT_DATA_DIR, else $XDG_DATA_HOME/pentashot)
  --scene N           start at scene N of the scene table (default 0)
  --level N           open the level scene on level N
  --autoplay          play the level to its end and print the result as JSON
  --bot PROFILE       the autoplayer's skill profile (content/Levels/BotProfiles.json;
                      default expert)
  --bot-watches-videos  out of moves, the autoplayer watches the video for more
  --screenshot FILE   save the last frame as a PNG picture
  --record-out FILE   write the record of the last level run to FILE (pentashot-replay checks it)
  --content DIR       read content from DIR
  --waves DIR         read wave snapshot files from DIR
  --help              show this text
)";
}

}  // namespace eng
