/*
 * Keeps the named sound cues and plays them through a mixer that the audio output pulls from,
 * possibly on another thread. A cue's index is the same in settings_, in seconds_ and among the
 * mixer's voices, so a name is looked up once and its index used for all three. mutex_ guards the
 * mixer alone; the settings, lengths and random source are used outside it, so every call except
 * Mix and Advance belongs on one thread. Loading a cue file replaces all cues, while AddCue
 * appends one.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/content_error.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {
namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
// Mixer group numbers, by AudioGroup.
constexpr const char* kGroupNames[] = {"Sound", "Music"};

// A cue as read from the file, before its clip is handed to the mixer.
struct LoadedCue {
    CueSettings settings;
    ClipDescription clip;
};

// Warnings do not stop a load; an error throws instead, so a table that is returned is complete.
struct CueTable {
    std::vector<LoadedCue> cues;
    std::vector<std::string> warnings;
};

// Reads a cue file strictly: an unknown key, a wrong type or a value out of range throws. It
// touches nothing outside the table it returns, so a failure halfway leaves no trace.
class CueReader {
  public:
    explicit CueReader(std::string file) : file_(std::move(file)) {}

    // where is the path inside the JSON, such as "/cues/2/volume", and is empty for the root.
    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        throw ContentError(file_, where, message);
    }

    CueTable Read(const Json& root) const {
        if (!root.is_object()) Fail("", "expects an object with \"version\" and \"cues\"");
        for (const auto& [key, value] : root.items()) {
            if (key != "version" && key != "cues" && key != "music") {
                Fail("/" + key,
                     "unknown key \"" + key + "\"" +
                         (key == "groups" ? ": every cue plays in the sound group, music goes under \"music\""
                                          : ""));
            }
        }
        auto version = root.find("version");
        // The type is tested before the value, so 1.0 or "1" is refused as well as a different
        // number.
        if (version == root.end() || !version->is_number_integer() || *version != kFormatVersion) {
            Fail("/version", "needs \"version\": " + std::to_string(kFormatVersion));
        }
        CueTable table;
        auto cues = root.find("cues");
        if (cues == root.end() || !cues->is_array()) Fail("/cues", "needs \"cues\", a list of cues");
        // Sounds are read before music into the same table, so when both use a name, the music cue
        // is the one dropped.
        ReadList(*cues, "/cues", AudioGroup::Sound, table);
        if (auto music = root.find("music"); music != root.end()) {
            if (!music->is_array()) Fail("/music", "expects a list of music cues");
            ReadList(*music, "/music", AudioGroup::Music, table);
        }
        return table;
    }

  private:
    void ReadList(const Json& list, const std::string& where, AudioGroup group, CueTable& table) const {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + "/" + std::to_string(i);
            LoadedCue cue = ReadCue(list[i], at);
            // The group comes from the list a cue stands in; a cue has no key for it.
            cue.settings.group = group;
            bool taken = std::any_of(table.cues.begin(), table.cues.end(), [&](const LoadedCue& earlier) {
                return earlier.settings.name == cue.settings.name;
            });
            // Lookups take the first of a name, as AddCue does; a later one could never play.
            if (taken) {
                // The error is built only for its formatted text, so the warning names file and
                // place the way a thrown error would.
                table.warnings.push_back(
                    ContentError(
                        file_, at + "/name",
                        "cue \"" + cue.settings.name + "\" is named again; the first cue of that name plays")
                        .what());
                continue;
            }
            table.cues.push_back(std::move(cue));
        }
    }

    LoadedCue ReadCue(const Json& j, const std::string& where) const {
        if (!j.is_object()) Fail(where, "a cue expects an object");
        auto name = j.find("name");
        // Checked before the rest because the later messages quote the name.
        if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            Fail(where + "/name", "a cue needs a \"name\"");
        }
        LoadedCue cue;
        CueSettings& s = cue.settings;
        s.name = *name;
        const std::string entry = "cue \"" + s.name + "\"";
        // Without this pass, a misspelt key such as "volum" would quietly leave the default in
        // place.
        for (const auto& [key, value] : j.items()) {
            static constexpr std::string_view kKeys[] = {"name",  "clip",          "volume", "volumeVariance",
                                                         "pitch", "pitchVariance", "loop"};
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
                Fail(where + "/" + key, entry + ": unknown key \"" + key + "\"");
            }
        }
        // Reads an optional number: a missing key leaves the default from CueSettings.
        auto number = [&](const char* key, float& out, float min, float max) {
            auto it = j.find(key);
            if (it == j.end()) return;
            if (!it->is_number()) Fail(where + "/" + key, entry + ": \"" + key + "\" expects a number");
            float v = it->get<float>();
            // Written as a negated range test so that a NaN, which fails both comparisons, is
            // refused too.
            if (!(v >= min && v <= max)) {
                Fail(where + "/" + key, entry + ": \"" + key + "\" must be " + std::to_string(min) + " to " +
                                            std::to_string(max));
            }
            out = v;
        };
        number("volume", s.volume, 0, 1);
        // The variance is the full width of the spread, so the limit of 2 gives factors from 0 to
        // 2 and the volume cannot turn negative.
        number("volumeVariance", s.volumeVariance, 0, 2);
        number("pitch", s.pitch, Mixer::kMinPitch, Mixer::kMaxPitch);
        // The limit of 1.9 keeps the factor between 0.05 and 1.95, so a varied pitch stays above
        // zero.
        number("pitchVariance", s.pitchVariance, 0, 1.9f);
        if (auto loop = j.find("loop"); loop != j.end()) {
            if (!loop->is_boolean()) Fail(where + "/loop", entry + ": \"loop\" expects true or false");
            s.loop = *loop;
        }
        auto clip = j.find("clip");
        // Besides the name, the clip is the one key a cue cannot do without.
        if (clip == j.end()) Fail(where, entry + ": needs a \"clip\"");
        cue.clip = ParseClip(*clip, file_, where + "/clip", entry);
        return cue;
    }

    std::string file_;
};

}  // namespace

// A null output is replaced by the silent one, so output_ can be used below without a test. The
// groups are added in the order of AudioGroup, which lets int(group) serve as the mixer's group
// number.
AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output, Options options)
    : random_(options.seed), output_(output ? std::move(output) : MakeSilentAudio()) {
    for (const char* g : kGroupNames)
        mixer_.AddGroup(g);
    mixer_.SetOutputRate(output_->rate());
    mixer_.SynthesizeOnPlay(output_->playsOnDevice());
    // Comes last: from here on the output may call Mix from its own thread, and the setup above
    // takes no lock.
    output_->Start(*this);
}

AudioSystem::~AudioSystem() {
    // Stop returns once no call into this object is running, so the mixer and the mutex can then
    // be destroyed.
    output_->Stop();
}

void AudioSystem::Mix(float* stereoOut, int frames) {
    std::lock_guard lock(mutex_);
    mixer_.Mix(stereoOut, frames);
}

void AudioSystem::Advance(int frames) {
    std::lock_guard lock(mutex_);
    mixer_.Advance(frames);
}

int AudioSystem::outputRate() const {
    std::lock_guard lock(mutex_);
    return mixer_.outputRate();
}

void AudioSystem::EndFrame() {
    // Unscaled time keeps voices at their real pace when game time is slowed or paused.
    output_->EndFrame(double(Time::unscaledDeltaTime()));
}

// Remembers the message of a failed load in cueFileError_ and passes the exception on. A later
// load that succeeds clears it.
std::vector<std::string> AudioSystem::LoadCues(const std::filesystem::path& cuesJson) {
    try {
        auto warnings = ReadCues(cuesJson);
        cueFileError_.clear();
        return warnings;
    } catch (const ContentError& e) {
        cueFileError_ = e.what();
        throw;
    }
}

// Reads and checks the whole file before touching the mixer, so a refused file leaves the earlier
// cues in place and playable.
std::vector<std::string> AudioSystem::ReadCues(const std::filesystem::path& cuesJson) {
    const std::string file = cuesJson.string();
    std::optional<std::string> text = Files::ReadText(cuesJson);
    if (!text) throw ContentError(file, "", "cannot read the cue file");
    Json root = Content::ParseJson(*text, file);
    CueTable table = CueReader(file).Read(root);

    std::vector<CueSettings> settings;
    std::vector<double> seconds;
    // Done before the clips are moved into the mixer below, since the length is worked out from
    // the clip.
    for (const LoadedCue& cue : table.cues) {
        settings.push_back(cue.settings);
        // The cast makes this a fractional division: a count of one and a half times the sample
        // rate gives 1.5 seconds.
        seconds.push_back(double(ClipSampleCount(cue.clip)) / kClipSampleRate);
    }
    {
        std::lock_guard lock(mutex_);
        // Old voices go first so that the new voice numbers line up with the indices of the new
        // settings. One lock covers the whole exchange, so the output cannot mix from a
        // half-filled table.
        mixer_.RemoveAllVoices();
        for (LoadedCue& cue : table.cues) {
            int voice = mixer_.AddVoice(std::move(cue.clip), int(cue.settings.group));
            mixer_.SetLoop(voice, cue.settings.loop);
            mixer_.SetVolume(voice, cue.settings.volume);
            mixer_.SetPitch(voice, cue.settings.pitch);
        }
    }
    settings_ = std::move(settings);
    seconds_ = std::move(seconds);
    for (const std::string& warning : table.warnings)
        Debug::LogWarning(warning);
    // The warnings are a member of a local, which a plain return would copy, hence the explicit
    // move.
    return std::move(table.warnings);
}

// Appends to the mixer, the lengths and the settings alike, which keeps their indices in step. A
// name already in use is accepted, but lookups go on finding the earlier cue.
void AudioSystem::AddCue(CueSettings settings, Clip clip) {
    auto shared = std::make_shared<const Clip>(std::move(clip));
    {
        std::lock_guard lock(mutex_);
        int voice = mixer_.AddVoice(shared, int(settings.group));
        mixer_.SetLoop(voice, settings.loop);
        mixer_.SetVolume(voice, settings.volume);
        mixer_.SetPitch(voice, settings.pitch);
    }
    seconds_.push_back(shared->seconds());
    // Moved last, as the voice setup above still reads from settings.
    settings_.push_back(std::move(settings));
}

// Returns the index of the first cue with this name, or -1. It needs no lock because the output
// never reads settings_.
int AudioSystem::Find(std::string_view name) const {
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        if (settings_[i].name == name) return int(i);
    }
    return -1;
}

// For calls meant to act on a cue, where a wrong name deserves a warning. The plain queries use
// Find and stay quiet.
int AudioSystem::FindOrWarn(std::string_view name) const {
    int cue = Find(name);
    if (cue < 0) Debug::LogWarning("Sound: " + std::string(name) + " not found!");
    return cue;
}

// The pointer leads into settings_, so it may dangle after AddCue or a new load. It is null for an
// unknown name.
const CueSettings* AudioSystem::FindCue(std::string_view name) const {
    int cue = Find(name);
    return cue < 0 ? nullptr : &settings_[std::size_t(cue)];
}

double AudioSystem::CueSeconds(std::string_view name) const {
    int cue = Find(name);
    // The length was stored when the cue was added; a changed pitch does not alter it.
    return cue < 0 ? 0 : seconds_[std::size_t(cue)];
}

// Scales value by a random factor centred on 1. With value 0.8 and variance 0.5 the factor runs
// from 0.75 to 1.25 and the result from 0.6 to 1.0. A variance of 0 returns early without drawing,
// so such cues do not advance the random sequence.
float AudioSystem::Vary(float value, float variance) {
    if (variance == 0) return value;
    double u = std::uniform_real_distribution<double>(-0.5, 0.5)(random_);
    return value * float(1 + u * variance);
}

void AudioSystem::Play(std::string_view cue) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    const CueSettings& s = settings_[std::size_t(i)];
    // Both values start from the stored settings, not from the voice's last ones, so variation
    // does not build up over repeated plays. Volume is drawn before pitch; swapping them would
    // change what a given seed produces.
    float volume = Vary(s.volume, s.volumeVariance);
    float pitch = Vary(s.pitch, s.pitchVariance);
    std::lock_guard lock(mutex_);
    mixer_.SetVolume(i, volume);
    mixer_.SetPitch(i, pitch);
    mixer_.Play(i);
}

// Sets the voice directly, without variance and without touching settings_, so the next Play goes
// back to the cue's own values.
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
    // An unknown cue counts as not playing, without a warning.
    if (i < 0) return false;
    std::lock_guard lock(mutex_);
    return mixer_.IsPlaying(i);
}

void AudioSystem::SetCueVolume(std::string_view cue, float volume) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    std::lock_guard lock(mutex_);
    mixer_.SetVolume(i, volume);
    // Read back from the mixer, so the setting that Play starts from is the value the mixer really
    // kept. SetCuePitch does the same.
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

// The mixer is not told, because variance is applied only when Play draws its values; a voice
// already sounding stays as it is. Negative variances become 0, which turns variation off.
void AudioSystem::SetCueVariance(std::string_view cue, float volumeVariance, float pitchVariance) {
    int i = FindOrWarn(cue);
    if (i < 0) return;
    settings_[std::size_t(i)].volumeVariance = std::max(0.f, volumeVariance);
    settings_[std::size_t(i)].pitchVariance = std::max(0.f, pitchVariance);
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    std::lock_guard lock(mutex_);
    // Acts on the mixer's group and leaves the cues' own volumes in settings_ alone.
    mixer_.SetGroupVolume(int(group), volume);
}

void AudioSystem::SetGroupMute(AudioGroup group, bool muted) {
    std::lock_guard lock(mutex_);
    mixer_.SetGroupMute(int(group), muted);
}

float AudioSystem::GroupVolume(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return mixer_.GroupVolume(int(group));
}

bool AudioSystem::IsGroupMuted(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return mixer_.IsGroupMuted(int(group));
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
