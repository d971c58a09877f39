// The mixer's cost per device block: every cue of the game sounding at once, each at its own pitch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/audio/audio_system.h"

namespace {

void BM_MixEveryCue(benchmark::State& state) {
    const int frames = int(state.range(0));
    eng::AudioSystem audio;
    audio.LoadCues(std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Audio" / "cues.json");
    for (const eng::CueSettings& cue : std::vector(audio.cues())) {
        audio.SetCueLoop(cue.name, true);  // keep every voice busy for the whole run
        audio.Play(cue.name);
    }
    std::vector<float> out(2 * std::size_t(frames));
    for (auto _ : state) {
        audio.Mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = double(audio.cues().size());
    state.SetItemsProcessed(state.iterations() * frames);  // frames per second; real time needs 44100
}
BENCHMARK(BM_MixEveryCue)->Arg(1024);

void BM_SynthesizeCueTable(benchmark::State& state) {
    eng::AudioSystem audio;
    const auto file = std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Audio" / "cues.json";
    for (auto _ : state)
        audio.LoadCues(file);
}
BENCHMARK(BM_SynthesizeCueTable)->Unit(benchmark::kMillisecond);

}  // namespace
