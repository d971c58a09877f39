#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/content_error.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {
namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr const char* kDefaultGroups[] = {"Music", "SFX"};

struct LoadedCue {
    CueSettings settings;
    std::shared_ptr<const Clip> clip;
};

struct CueTable {
    std::vector<std::string> groups;
    std::vector<LoadedCue> cues;
};

class CueReader {
  public:
    explicit CueReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        throw ContentError(file_, where, message);
    }

    CueTable Read(const Json& root) const {
        if (!root.is_object()) Fail("", "expects an object with \"version\" and \"cues\"");
        for (const auto& [key, value] : root.items()) {
            if (key != "version" && key != "groups" && key != "cues")
                Fail("/" + key, "unknown key \"" + key + "\"");
        }
        auto version = root.find("version");
        if (version == root.end() || !version->is_number_integer() || *version != kFormatVersion) {
            Fail("/version", "needs \"version\": " + std::to_string(kFormatVersion));
        }
        CueTable table;
        table.groups.assign(std::begin(kDefaultGroups), std::end(kDefaultGroups));
        if (auto groups = root.find("groups"); groups != root.end()) {
            if (!groups->is_array()) Fail("/groups", "expects a list of group names");
            for (std::size_t i = 0; i < groups->size(); ++i) {
                const Json& g = (*groups)[i];
                if (!g.is_string() || g.get_ref<const std::string&>().empty()) {
                    Fail("/groups/" + std::to_string(i), "a group name is a non-empty string");
                }
                if (std::find(table.groups.begin(), table.groups.end(), g) == table.groups.end()) {
                    table.groups.push_back(g);
                }
            }
        }
        auto cues = root.find("cues");
        if (cues == root.end() || !cues->is_array()) Fail("/cues", "needs \"cues\", a list of cues");
        for (std::size_t i = 0; i < cues->size(); ++i) {
            LoadedCue cue = ReadCue((*cues)[i], "/cues/" + std::to_string(i), table.groups);
            for (const LoadedCue& earlier : table.cues) {
                // Lookups take the first of a name, so a second entry could never play.
                if (earlier.settings.name == cue.settings.name) {
                    Fail("/cues/" + std::to_string(i) + "/name",
                         "cue \"" + cue.settings.name + "\": the name is already taken by an earlier cue");
                }
            }
            table.cues.push_back(std::move(cue));
        }
        return table;
    }

  private:
    LoadedCue ReadCue(const Json& j, const std::string& where, const std::vector<std::string>& groups) const {
        if (!j.is_object()) Fail(where, "a cue expects an object");
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            Fail(where + "/name", "a cue needs a \"name\"");
        }
        LoadedCue cue;
        CueSettings& s = cue.settings;
        s.name = *name;
        const std::string entry = "cue \"" + s.name + "\"";
        for (const auto& [key, value] : j.items()) {
            static constexpr std::string_view kKeys[] = {"name",  "clip",          "volume", "volumeVariance",
                                                         "pitch", "pitchVariance", "loop",   "group"};
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
                Fail(where + "/" + key, entry + ": unknown key \"" + key + "\"");
            }
        }
        auto number = [&](const char* key, float& out, float min, float max) {
            auto it = j.find(key);
            if (it == j.end()) return;
            if (!it->is_number()) Fail(where + "/" + key, entry + ": \"" + key + "\" expects a number");
            float v = it->get<float>();
            if (!(v >= min && v <= max)) {
                Fail(where + "/" + key, entry + ": \"" + key + "\" must be " + std::to_string(min) + " to " +
                                            std::to_string(max));
            }
            out = v;
        };
        number("volume", s.volume, 0, 1);
        number("volumeVariance", s.volumeVariance, 0, 2);
        number("pitch", s.pitch, Mixer::kMinPitch, Mixer::kMaxPitch);
        number("pitchVariance", s.pitchVariance, 0, 1.9f);
        if (auto loop = j.find("loop"); loop != j.end()) {
            if (!loop->is_boolean()) Fail(where + "/loop", entry + ": \"loop\" expects true or false");
            s.loop = *loop;
        }
        if (auto group = j.find("group"); group != j.end()) {
            if (!group->is_string()) Fail(where + "/group", entry + ": \"group\" expects a group name");
            s.group = *group;
            if (std::find(groups.begin(), groups.end(), s.group) == groups.end()) {
                Fail(where + "/group", entry + ": unknown group \"" + s.group + "\"");
            }
        }
        auto clip = j.find("clip");
        if (clip == j.end()) Fail(where, entry + ": needs a \"clip\"");
        cue.clip = std::make_shared<const Clip>(Synthesize(ParseClip(*clip, file_, where + "/clip", entry)));
        return cue;
    }

    std::string file_;
};

}  // namespace

AudioSystem::AudioSystem(Options options) : random_(options.seed) {
    for (const char* g : kDefaultGroups)
        mixer_.AddGroup(g);
    if (!options.silent) OpenDevice();
}

AudioSystem::~AudioSystem() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
        return;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver would only run a thread that throws the samples away in real time.
    if (driver != nullptr && std::string_view(driver) == "dummy") {
        Debug::Log("Audio: dummy driver, playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kClipSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        mixer_.SetOutputRate(have.freq);
    }
    SDL_PauseAudioDevice(device_, 0);
}

void AudioSystem::Callback(void* self, std::uint8_t* stream, int length) {
    auto* audio = static_cast<AudioSystem*>(self);
    audio->Mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

void AudioSystem::Mix(float* stereoOut, int frames) {
    std::lock_guard lock(mutex_);
    mixer_.Mix(stereoOut, frames);
}

int AudioSystem::outputRate() const {
    std::lock_guard lock(mutex_);
    return mixer_.outputRate();
}

void AudioSystem::EndFrame() {
    if (deviceOpen()) return;
    double frames = double(Time::unscaledDeltaTime()) * outputRate() + advanceCarry_;
    if (frames < 1) {
        advanceCarry_ = std::max(0.0, frames);
        return;
    }
    int whole = int(frames);
    advanceCarry_ = frames - whole;
    std::lock_guard lock(mutex_);
    mixer_.Advance(whole);
}

void AudioSystem::LoadCues(const std::filesystem::path& cuesJson) {
    const std::string file = cuesJson.string();
    std::optional<std::string> text = Files::ReadText(cuesJson);
    if (!text) throw ContentError(file, "", "cannot read the cue file");
    Json root;
    try {
        root = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        throw ContentError(file, "", std::string("not valid JSON: ") + e.what());
    }
    CueTable table = CueReader(file).Read(root);

    std::vector<CueSettings> settings;
    std::vector<double> seconds;
    for (const LoadedCue& cue : table.cues) {
        settings.push_back(cue.settings);
        seconds.push_back(cue.clip->seconds());
    }
    {
        std::lock_guard lock(mutex_);
        mixer_.RemoveAllVoices();
        for (const std::string& g : table.groups)
            mixer_.AddGroup(g);
        for (LoadedCue& cue : table.cues) {
            int voice = mixer_.AddVoice(cue.clip, mixer_.FindGroup(cue.settings.group));
            mixer_.SetLoop(voice, cue.settings.loop);
            mixer_.SetVolume(voice, cue.settings.volume);
            mixer_.SetPitch(voice, cue.settings.pitch);
        }
    }
    settings_ = std::move(settings);
    seconds_ = std::move(seconds);
}

void AudioSystem::AddCue(CueSettings settings, Clip clip) {
    auto shared = std::make_shared<const Clip>(std::move(clip));
    {
        std::lock_guard lock(mutex_);
        int group = mixer_.AddGroup(settings.group);
        int voice = mixer_.AddVoice(shared, group);
        mixer_.SetLoop(voice, settings.loop);
        mixer_.SetVolume(voice, settings.volume);
        mixer_.SetPitch(voice, settings.pitch);
    }
    seconds_.push_back(shared->seconds());
    settings_.push_back(std::move(settings));
}

int AudioSystem::Find(std::string_view name) const {
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        if (settings_[i].name == name) return int(i);
    }
    return -1;
}

int AudioSystem::FindOrWarn(std::string_view name) const {
    int cue = Find(name);
    if (cue < 0) Debug::LogWarning("Sound: " + std::string(name) + " not found!");
    return cue;
}

const CueSettings* AudioSystem::FindCue(std::string_view name) const {
    int cue = Find(name);
    return cue < 0 ? nullptr : &settings_[std::size_t(cue)];
}

double AudioSystem::CueSeconds(std::string_view name) const {
    int cue = Find(name);
    return cue < 0 ? 0 : seconds_[std::size_t(cue)];
}

float AudioSystem::Vary(float value, float variance) {
    if (variance == 0) return value;
    double u = std::uniform_real_distribution<double>(-0.5, 0.5)(random_);
    return value * float(1 + u * variance);
}

void AudioSystem::Play(std::string_view cue) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    const CueSettings& s = settings_[std::size_t(i)];
    float volume = Vary(s.volume, s.volumeVariance);
    float pitch = Vary(s.pitch, s.pitchVariance);
    std::lock_guard lock(mutex_);
    mixer_.SetVolume(i, volume);
    mixer_.SetPitch(i, pitch);
    mixer_.Play(i);
}

void AudioSystem::PlayWith(std::string_view cue, float volume, float pitch) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    std::lock_guard lock(mutex_);
    mixer_.SetVolume(i, volume);
    mixer_.SetPitch(i, pitch);
    mixer_.Play(i);
}

void AudioSystem::Stop(std::string_view cue) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    std::lock_guard lock(mutex_);
    mixer_.Stop(i);
}

void AudioSystem::StopAll() {
    std::lock_guard lock(mutex_);
    mixer_.StopAll();
}

bool AudioSystem::IsPlaying(std::string_view cue) const {
    int i = Find(cue);
    if (i < 0) return false;
    std::lock_guard lock(mutex_);
    return mixer_.IsPlaying(i);
}

void AudioSystem::SetCueVolume(std::string_view cue, float volume) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    std::lock_guard lock(mutex_);
    mixer_.SetVolume(i, volume);
    settings_[std::size_t(i)].volume = mixer_.Volume(i);
}

void AudioSystem::SetCuePitch(std::string_view cue, float pitch) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    std::lock_guard lock(mutex_);
    mixer_.SetPitch(i, pitch);
    settings_[std::size_t(i)].pitch = mixer_.Pitch(i);
}

void AudioSystem::SetCueLoop(std::string_view cue, bool loop) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    settings_[std::size_t(i)].loop = loop;
    std::lock_guard lock(mutex_);
    mixer_.SetLoop(i, loop);
}

void AudioSystem::SetCueVariance(std::string_view cue, float volumeVariance, float pitchVariance) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    settings_[std::size_t(i)].volumeVariance = std::max(0.f, volumeVariance);
    settings_[std::size_t(i)].pitchVariance = std::max(0.f, pitchVariance);
}

void AudioSystem::WarnUnknownGroup(std::string_view group) {
    Debug::LogWarning("Audio: unknown group \"" + std::string(group) + "\"");
}

void AudioSystem::SetGroupVolume(std::string_view group, float volume) {
    {
        std::lock_guard lock(mutex_);
        if (int g = mixer_.FindGroup(group); g >= 0) return mixer_.SetGroupVolume(g, volume);
    }
    WarnUnknownGroup(group);
}

void AudioSystem::SetGroupMute(std::string_view group, bool muted) {
    {
        std::lock_guard lock(mutex_);
        if (int g = mixer_.FindGroup(group); g >= 0) return mixer_.SetGroupMute(g, muted);
    }
    WarnUnknownGroup(group);
}

float AudioSystem::GroupVolume(std::string_view group) const {
    std::lock_guard lock(mutex_);
    int g = mixer_.FindGroup(group);
    return g < 0 ? 0.f : mixer_.GroupVolume(g);
}

bool AudioSystem::IsGroupMuted(std::string_view group) const {
    std::lock_guard lock(mutex_);
    int g = mixer_.FindGroup(group);
    return g >= 0 && mixer_.IsGroupMuted(g);
}

bool AudioSystem::HasGroup(std::string_view group) const {
    std::lock_guard lock(mutex_);
    return mixer_.FindGroup(group) >= 0;
}

void AudioSystem::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    mixer_.SetMasterVolume(volume);
}

float AudioSystem::masterVolume() const {
    std::lock_guard lock(mutex_);
    return mixer_.masterVolume();
}

}  // namespace eng
