// A wave of 60 objects of the game's own templates: reading its snapshot file and building it (what the
// frame that asks for a wave waits for), parsing alone, and writing it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>

#include "field/level_loader.h"
#include "field/save_load_system.h"
#include "field/snapshot.h"
#include "game/game_app.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

// Splits the price of a saved wave into its parts. Wave60 makes the same 60 records on each call;
// Scene writes them to savefile1.xml in the folder it gives the game as streamingDir, so its
// loader can build them under `container`. The load and save benchmarks work on a Scene, while the
// parse and text benchmarks need just the records or their XML, so comparing them shows what files
// and live objects add.
ps::BuildingInfo Wave60() {
    static const char* kColours[] = {"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"};
    ps::BuildingInfo info;
    for (int i = 0; i < 60; ++i) {
        // Ten columns by six rows; the integer division picks the row. For i = 47, x = -4.5 + 7 =
        // 2.5 and y = 1 + 4 * 1.05 = 5.2.
        float x = -4.5f + float(i % 10), y = 1.f + float(i / 10) * 1.05f;
        // True for i = 7, 15, ... 55, which makes 7 coins and 53 bricks. The bricks' quaternion is
        // a turn of 45 degrees about z.
        if (i % 8 == 7)
            info.cubeList.push_back({"Coin1", {x, y, 0}, {}, "Coin"});
        else
            info.cubeList.push_back(
                {"RedBlock", {x, y, 0}, {0, 0, 0.38268343f, 0.9238795f}, kColours[i % 4]});
    }
    return info;
}

// The game headless, with every engine room, so that building a wave pays for bodies and animators too.
struct Scene {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pentashot-field-bench-" + std::to_string(::getpid()));
    // Owns the world; the raw pointers below lead into it and are valid until it is reset.
    std::unique_ptr<ps::GameApp> app;
    eng::World* world = nullptr;
    eng::GameObject* container = nullptr;
    ps::LevelLoader* loader = nullptr;

    Scene() {
        std::filesystem::create_directories(folder);
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = folder / "data";
        options.streamingDir = folder;
        app = std::make_unique<ps::GameApp>(options);
        world = &app->engine().world();
        world->SetPrintLevel(eng::LogLevel::Error);
        container = world->CreateObject("Cube Container");
        loader = world->CreateObject("Level Loader")->AddComponent<ps::LevelLoader>();
        eng::Files::WriteText(folder / "savefile1.xml", ps::WriteSnapshotXml(Wave60()));
    }
    // The app closes while its folders still exist. The error_code overload keeps a failed removal
    // from throwing out of a destructor.
    ~Scene() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Takes the first child until none is left, so it relies on DestroyImmediate detaching the
    // object at once; with a deferred destroy the count would not fall and the loop would not end.
    void Clear() {
        while (container->transform().childCount() > 0)
            world->DestroyImmediate(container->transform().GetChild(0)->gameObject());
    }
};

void BM_ReadAndBuildWave60(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        const ps::SnapshotLoadResult& result = scene.loader->Load(*scene.container, 1);
        if (result.created != 60) state.SkipWithError("the wave did not build");
        // Emptying the container is untimed, but needed: without it each load would build on top
        // of the last wave.
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndBuildWave60)->Unit(benchmark::kMicrosecond);

void BM_ParseWave60(benchmark::State& state) {
    std::string text = ps::WriteSnapshotXml(Wave60());
    for (auto _ : state) {
        ps::SnapshotReadResult read = ps::ReadSnapshotXml(text, "savefile1.xml");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseWave60)->Unit(benchmark::kMicrosecond);

// pugixml alone on the same text, with the reader's options: the floor that reading the records stands on.
void BM_PugixmlParseWave60(benchmark::State& state) {
    std::string text = ps::WriteSnapshotXml(Wave60());
    for (auto _ : state) {
        // Made inside the loop, so allocating and freeing the tree is part of the figure.
        // load_buffer parses its own copy, which leaves `text` unchanged for the next pass.
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(
            text.data(), text.size(),
            (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_escapes, pugi::encoding_auto);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_PugixmlParseWave60)->Unit(benchmark::kMicrosecond);

void BM_SaveWave60(benchmark::State& state) {
    Scene scene;
    scene.loader->Load(*scene.container, 1);
    auto* system = scene.world->CreateObject("Save Load")->AddComponent<ps::SaveLoadSystem>();
    std::string path = (scene.folder / "saved.xml").string();
    for (auto _ : state)
        if (!system->Save(*scene.container, path)) state.SkipWithError("the wave was not written");
}
BENCHMARK(BM_SaveWave60)->Unit(benchmark::kMicrosecond);

void BM_WriteWave60Text(benchmark::State& state) {
    ps::BuildingInfo info = Wave60();
    for (auto _ : state)
        benchmark::DoNotOptimize(ps::WriteSnapshotXml(info));
}
BENCHMARK(BM_WriteWave60Text)->Unit(benchmark::kMicrosecond);

}  // namespace
