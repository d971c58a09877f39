// Command-line options of the game and the tools that run the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class SharedFiles;

// The implementations of the platform services a run can use.
enum class VideoService { Window, Offscreen, Null };
enum class AudioService { Device, Silent };
enum class ClockService { Real, Fixed };

struct EngineOptions {
    bool headless = false;
    long long frames = -1;         // frames to run; -1 runs until quit
    float frameTime = 1.f / 60.f;  // of every frame with the fixed clock; of the first with the real one
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;  // empty: the default persistent data folder
    // The player's store in memory only, never in the data folder: a run that is thrown away after (a
    // replay) pays no file writes for it.
    bool storeInMemory = false;
    // Content and wave files read once between the engines of this process that share this (a verifier's
    // replays); null: this engine reads its own.
    std::shared_ptr<SharedFiles> sharedFiles;
    std::filesystem::path contentDir;    // empty: the content folder of the build
    std::filesystem::path streamingDir;  // empty: the wave files of the build
    int startScene = 0;
    std::filesystem::path screenshot;  // headless: save the last frame as PNG
    // Game flags, passed through to the game's own start-up.
    std::optional<int> level;
    bool autoplay = false;
    std::string botProfile;           // the autoplayer's skill profile by name; empty: its default
    bool botWatchesVideos = false;    // out of moves, the autoplayer watches the video for more
    std::filesystem::path recordOut;  // the record of the last level run goes here
    bool help = false;
    // Unset, each service follows `headless`: offscreen video, silent audio and the fixed frame time, or
    // a window, the sound device and the real clock.
    std::optional<VideoService> video;
    std::optional<AudioService> audio;
    std::optional<ClockService> clock;

    VideoService videoService() const;
    AudioService audioService() const;
    ClockService clockService() const;

    // Parses argv; on a bad flag returns nullopt and sets `error`.
    static std::optional<EngineOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string HelpText(const std::string& program);
};

}  // namespace eng
