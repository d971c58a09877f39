// The game's folders and plain file access.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class World;

// The folders of a world (its engine configures them); the statics read those of the world running on
// this thread. A world nobody configured uses the source tree's content and the build's waves.
class Paths {
  public:
    struct Folders {
        std::filesystem::path content;          // templates, scenes, tables
        std::filesystem::path streamingAssets;  // wave snapshot files
        std::filesystem::path persistentData;   // the key-value store and other player files
    };
    static Folders& Of(World& world);
    static void Configure(Folders folders);
    static const std::filesystem::path& content();
    static std::filesystem::path resources() { return content() / "Resources"; }
    static const std::filesystem::path& streamingAssets();
    static const std::filesystem::path& persistentData();

    // $PENTASHOT_DATA_DIR, else $XDG_DATA_HOME/pentashot, else ~/.local/share/pentashot.
    static std::filesystem::path DefaultPersistentData();
    // An installed program (PREFIX/bin) reads PREFIX/share/pentashot/content and .../waves; one run from
    // its build folder reads the source tree's content and the build's waves.
    static std::filesystem::path DefaultContent();
    static std::filesystem::path DefaultStreamingAssets();
};

class Files {
  public:
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    // Writes through a temporary file and a rename, so a crash leaves the old or the new text, never half.
    static bool WriteText(const std::filesystem::path& path, const std::string& text);
};

}  // namespace eng
