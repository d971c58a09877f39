/*
 * Checks how the audio system reads a cue file: the game's own table, default settings, groups,
 * clips made on first play, repeated names and broken files. Tests either load the shipped file or
 * write a small one to a temporary folder, then look at the settings and at the sound itself. No
 * device is opened; Render calls Mix directly, so samples can be compared exactly. Cues measured
 * by an exact peak have their volume variance set to 0, since a random volume would move the
 * result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "audio_test_support.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"

namespace {

using namespace audio_test;
using eng::AudioSystem;

const std::filesystem::path kCues =
    std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Audio" / "cues.json";

// Every cue the game asks for by name.
constexpr const char* kGameCues[] = {
    "Shoot",       "Color Select", "Superpower Select", "Jet Pack",      "Relic Reward", "Victory Sound",
    "Score Card",  "Final Score",  "Shoot Impact",      "Rainbow Sound", "Box Blast",    "Bomb Sound",
    "Miss Bounce", "Sleeping Box", "Piggy Crack",       "Piggy Break",   "Hammer Sound", "Fire Ball",
    "UI Sound 1",  "Curtain Open", "Curtain Close",     "UI Sound 2",    "Empty Volley"};

// The count and the lookups work together: with 23 distinct names, equal sizes and every name
// found, the file can hold neither a missing cue nor an extra one.
TEST(CueTable, HoldsEveryCueOfTheGame) {
    AudioSystem audio;
    audio.LoadCues(kCues);
    EXPECT_EQ(audio.cues().size(), std::size(kGameCues));
    for (const char* name : kGameCues) {
        SCOPED_TRACE(name);
        const eng::CueSettings* cue = audio.FindCue(name);
        // Fatal, because the pointer is used next; it ends the whole test, not only this name's
        // turn.
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->group, eng::AudioGroup::Sound);
        // Only "Jet Pack" is ever stopped, so it alone may loop.
        EXPECT_EQ(cue->loop, std::string(name) == "Jet Pack");
        EXPECT_GT(audio.CueSeconds(name), 0.05);
        EXPECT_LT(audio.CueSeconds(name), 2.0);

        // Silences what the previous name left playing. Jet Pack loops, so without this it would
        // go on sounding and every later cue would pass the peak check, even a silent one.
        audio.StopAll();
        audio.PlayWith(name, 1, 1);
        EXPECT_GT(Peak(Render(audio, 2048)), 0.1f);
    }
}

// Plain leaves out every optional setting and so shows the defaults; Set gives most of them, so a
// default that overrides the file would be seen. No entry names a group: the list it stands in,
// "cues" or "music", decides it.
TEST(CueTable, OmittedSettingsTakeTheDefaultsAndMusicHasItsOwnGroup) {
    TempDir dir;
    auto file = dir.Write("cues.json", R"({"version": 1, "cues": [
        {"name": "Plain", "clip": {"duration": 0.1, "wave": "sine", "freq": 440}},
        {"name": "Set", "volume": 0.5, "volumeVariance": 0, "pitch": 2, "pitchVariance": 0.2, "loop": true,
         "clip": {"duration": 0.1, "wave": "noise"}}],
        "music": [{"name": "Theme", "loop": true, "volumeVariance": 0, "pitchVariance": 0,
                   "clip": {"duration": 0.5, "wave": "square", "freq": 220}}]})");
    AudioSystem audio;
    // LoadCues returns its warnings, so an empty result means that the file was taken without
    // complaint.
    EXPECT_TRUE(audio.LoadCues(file).empty());
    const eng::CueSettings* plain = audio.FindCue("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->volume, 0.75f);
    EXPECT_FLOAT_EQ(plain->volumeVariance, 0.1f);
    EXPECT_FLOAT_EQ(plain->pitch, 1);
    EXPECT_FLOAT_EQ(plain->pitchVariance, 0.1f);
    EXPECT_FALSE(plain->loop);
    EXPECT_EQ(plain->group, eng::AudioGroup::Sound);
    const eng::CueSettings* set = audio.FindCue("Set");
    ASSERT_NE(set, nullptr);
    EXPECT_FLOAT_EQ(set->volume, 0.5f);
    EXPECT_FLOAT_EQ(set->pitch, 2);
    EXPECT_TRUE(set->loop);
    EXPECT_EQ(set->group, eng::AudioGroup::Sound);
    ASSERT_NE(audio.FindCue("Theme"), nullptr);
    EXPECT_EQ(audio.FindCue("Theme")->group, eng::AudioGroup::Music);

    // Each setting mutes its own group: the sound cues together, the music apart.
    audio.Play("Theme");
    // Set loops, so it cannot run out during the renders that follow.
    audio.Play("Set");
    audio.SetGroupMute(eng::AudioGroup::Music, true);
    EXPECT_GT(Peak(Render(audio, 512)), 0.05f) << "the sound cues still play";
    audio.SetGroupMute(eng::AudioGroup::Music, false);
    audio.SetGroupMute(eng::AudioGroup::Sound, true);
    // Theme is audible again by now, so it has to be stopped as well, or the check for complete
    // silence below would hear it.
    audio.StopAll();
    audio.Play("Set");
    audio.Play("Plain");
    // Exactly zero, not merely quiet: a muted cue must add nothing to the mix.
    EXPECT_EQ(Peak(Render(audio, 512)), 0.f);
    audio.Play("Theme");
    // Theme is a full-scale square wave at the default volume of 0.75 with no variance, so its
    // peak is 0.75. Set and Plain were started before it and are still muted; any leak from them
    // would shift that number.
    EXPECT_FLOAT_EQ(Peak(Render(audio, 512)), 0.75f) << "the music still plays";
}

// Clips are synthesized when their cue first plays: the length is known before, and what plays is what
// synthesizing at load would have given, noise included, whichever cue plays first.
TEST(CueTable, ClipsMadeWhenFirstPlayedSoundAsTheyWouldHaveAtLoad) {
    // Both clips contain noise, the part that would differ if its random values depended on when,
    // or in which order, clips are made.
    const char* clips[] = {R"({"duration": 0.05, "wave": "noise"})",
                           R"({"duration": 0.1, "parts": [{"wave": "saw", "freq": 300, "to": 90},
                                                          {"wave": "noise", "start": 0.02, "gain": 0.5}]})"};
    TempDir dir;
    auto file = dir.Write(
        "cues.json", std::string(R"({"version": 1, "cues": [)") +
                         R"({"name": "A", "volumeVariance": 0, "pitchVariance": 0, "clip": )" + clips[0] +
                         "}," + R"({"name": "B", "volumeVariance": 0, "pitchVariance": 0, "clip": )" +
                         clips[1] + "}]}");
    // `lazy` gets its clips from the file and makes them on first play; `eager` is handed samples
    // that are already synthesized, and serves as the reference.
    AudioSystem lazy, eager;
    ASSERT_TRUE(lazy.LoadCues(file).empty());
    for (int i = 0; i < 2; ++i) {
        eng::CueSettings settings = Exact(i == 0 ? "A" : "B");
        // Exact sets the volume to 1, but the file leaves it out and so gets 0.75; the two must
        // match for the samples to be equal.
        settings.volume = 0.75f;
        eager.AddCue(settings, eng::Synthesize(eng::ParseClip(nlohmann::json::parse(clips[i]), "cues.json",
                                                              "/clip", "cue")));
    }
    // Played in the reverse of the file's order, so noise that depended on how many clips were
    // made before it would not match the reference.
    for (const char* cue : {"B", "A"}) {
        SCOPED_TRACE(cue);
        EXPECT_EQ(lazy.CueSeconds(cue), eager.CueSeconds(cue));
        EXPECT_GT(lazy.CueSeconds(cue), 0);
        lazy.Play(cue);
        eager.Play(cue);
        std::vector<float> heard = Render(lazy, 4800);
        // Two silent outputs would also be equal, so the sound has to be there before the
        // comparison means anything.
        EXPECT_GT(Peak(heard), 0.01f);
        // Every sample must be identical, with no tolerance.
        EXPECT_EQ(heard, Render(eager, 4800));
    }
}

// A second cue of a name could never play: the table keeps the first and says so, instead of refusing
// every cue.
TEST(CueTable, ANameGivenTwiceKeepsTheFirstCueAndWarns) {
    // Names are shared by both lists: the third cue repeats Shoot within "cues", and the music
    // entry repeats Box Blast from the other list. Each warning points at the later entry, the one
    // that is dropped.
    TempDir dir;
    auto file = dir.Write("twice.json", R"({"version": 1, "cues": [
        {"name": "Shoot", "volumeVariance": 0, "pitchVariance": 0,
         "clip": {"duration": 0.1, "wave": "square", "freq": 441, "gain": 0.5}},
        {"name": "Box Blast", "clip": {"duration": 0.1, "wave": "noise"}},
        {"name": "Shoot", "clip": {"duration": 0.1, "wave": "noise"}}],
        "music": [{"name": "Box Blast", "clip": {"duration": 0.1, "wave": "sine", "freq": 220}}]})");
    AudioSystem audio;
    eng::LogCapture log;
    std::vector<std::string> warnings = audio.LoadCues(file);
    // Fatal, because the two warnings are read by index below.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(file.string() + ": /cues/2/name: cue \"Shoot\""), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("/music/0/name: cue \"Box Blast\""), std::string::npos) << warnings[1];
    for (const std::string& w : warnings)
        EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, w)) << w;

    EXPECT_EQ(audio.cues().size(), 2u);
    // Still in the Sound group, so the music entry of the same name has not replaced it.
    EXPECT_EQ(audio.FindCue("Box Blast")->group, eng::AudioGroup::Sound);
    audio.Play("Shoot");
    // The first Shoot has gain 0.5 and the default volume 0.75, which gives a peak of 0.375; the
    // second is noise at full gain and would not land on that value.
    EXPECT_FLOAT_EQ(Peak(Render(audio, 256)), 0.5f * 0.75f) << "the first Shoot, a square wave";
}

// One broken cue file. `text` is a std::string because one row is joined from two pieces. `label`
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BadFile {
    const char* label;
    std::string text;
    const char* where;
    const char* words;  // in the message, beside the file's name
};
// Without this, gtest would print a failing parameter as raw bytes; with it, the label is shown.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

class CueTableErrors : public ::testing::TestWithParam<BadFile> {};

// A failed load must change nothing: a cue added beforehand has to survive, still playable, while
// the error is both thrown and kept in cueFileError().
TEST_P(CueTableErrors, NameTheFileAndTheEntryAndKeepTheOldTable) {
    TempDir dir;
    auto file = dir.Write("broken_cues.json", GetParam().text);
    AudioSystem audio;
    // Stands for the old table. A constant 0.5 at volume 1 makes its peak known exactly, so the
    // last check shows that the samples survived along with the name.
    audio.AddCue(Exact("Kept"), ConstantClip(0.5f, 0.1));
    try {
        audio.LoadCues(file);
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        std::string what = e.what();
        EXPECT_EQ(e.file(), file.string());
        EXPECT_NE(what.find("broken_cues.json"), std::string::npos) << what;
        EXPECT_EQ(e.where(), GetParam().where) << what;
        EXPECT_NE(what.find(GetParam().words), std::string::npos) << what;
    }
    EXPECT_TRUE(audio.HasCue("Kept"));
    EXPECT_NE(audio.cueFileError().find("broken_cues.json"), std::string::npos) << "the game fails its run";
    audio.Play("Kept");
    EXPECT_FLOAT_EQ(Peak(Render(audio, 16)), 0.5f);
}

// An opening with one valid cue, left unfinished: the row that uses it adds a second entry and
// closes the list and the object. The error must then be placed at /cues/1, which shows that the
// index is counted and not fixed at 0.
constexpr const char* kTwoCues = R"({"version": 1, "cues": [
    {"name": "Shoot", "clip": {"duration": 0.1, "wave": "sine", "freq": 440}}, )";

INSTANTIATE_TEST_SUITE_P(
    Files, CueTableErrors,
    ::testing::Values(
        BadFile{"not_json", "{\"version\": 1, \"cues\": [", "", "not valid JSON"},
        BadFile{"number_past_a_double",
                "{\"version\": 1,\n \"cues\": [{\"name\": \"Shoot\", \"volume\": 1e400}]}", "",
                "not valid JSON at line 2: [json.exception.out_of_range.406] number overflow"},
        BadFile{"no_version", R"({"cues": []})", "/version", "\"version\": 1"},
        BadFile{"no_cues", R"({"version": 1})", "/cues", "\"cues\""},
        BadFile{"unknown_top_key", R"({"version": 1, "cues": [], "cue": []})", "/cue", "unknown key"},
        BadFile{"nameless", R"({"version": 1, "cues": [{"clip": {"duration": 1, "wave": "noise"}}]})",
                "/cues/0/name", "\"name\""},
        BadFile{"no_clip", R"({"version": 1, "cues": [{"name": "Box Blast"}]})", "/cues/0",
                "cue \"Box Blast\": needs a \"clip\""},
        BadFile{"bad_wave", R"({"version": 1, "cues": [{"name": "Fire Ball", "clip": {"duration": 1,
                "parts": [{"wave": "noise"}, {"wave": "sin", "freq": 3}]}}]})",
                "/cues/0/clip/parts/1/wave", "cue \"Fire Ball\": unknown wave \"sin\""},
        BadFile{"loud_volume",
                (std::string(kTwoCues) + R"({"name": "Jet Pack", "volume": 2, "clip": {"duration": 1,
                "wave": "noise"}}]})"),
                "/cues/1/volume", "cue \"Jet Pack\": \"volume\""},
        BadFile{"per_cue_group", R"({"version": 1, "cues": [{"name": "Shoot", "group": "Voice",
                "clip": {"duration": 1, "wave": "noise"}}]})",
                "/cues/0/group", "cue \"Shoot\": unknown key"},
        BadFile{"groups", R"({"version": 1, "groups": ["Voice"], "cues": []})", "/groups",
                "music goes under \"music\""},
        BadFile{"music_not_list", R"({"version": 1, "cues": [], "music": {}})", "/music", "list"},
        BadFile{"loop_not_bool", R"({"version": 1, "cues": [{"name": "Jet Pack", "loop": 1,
                "clip": {"duration": 1, "wave": "noise"}}]})",
                "/cues/0/loop", "\"loop\""},
        BadFile{"typo_key", R"({"version": 1, "cues": [{"name": "Shoot", "pich": 1,
                "clip": {"duration": 1, "wave": "noise"}}]})",
                "/cues/0/pich", "cue \"Shoot\": unknown key"},
        BadFile{"bad_music_entry", R"({"version": 1, "cues": [], "music": [{"name": "Theme"}]})", "/music/0",
                "cue \"Theme\": needs a \"clip\""}),
    audio_test::ByLabel{});

// A file that cannot be opened raises the same ContentError as a malformed one, with the path as
// it was given.
TEST(CueTable, MissingFileIsNamed) {
    AudioSystem audio;
    try {
        audio.LoadCues("/nonexistent/cues.json");
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        EXPECT_EQ(e.file(), "/nonexistent/cues.json");
    }
}

}  // namespace
