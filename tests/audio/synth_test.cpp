#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio_test_support.h"
#include "platform/audio/synth.h"
#include "platform/core/content_error.h"

namespace {

using audio_test::Peak;
using audio_test::ZeroCrossings;
using eng::Clip;
using nlohmann::json;

// The last three arguments only tell an error message where the description came from; they do not
// shape the sound.
Clip Make(const json& description) {
    return eng::Synthesize(eng::ParseClip(description, "test.json", "/clip", "cue \"Test\""));
}

// Returns the samples from one time up to but not including the other, in seconds, so neighbouring
// slices share no sample. Rounding matters: a product such as 0.3 * 44100 may fall just under
// 13230, and cutting it off would shift the slice by one. The end must not lie past the clip.
std::vector<float> Slice(const Clip& clip, double from, double to) {
    auto a = clip.samples.begin() + std::lround(from * clip.sampleRate);
    auto b = clip.samples.begin() + std::lround(to * clip.sampleRate);
    return {a, b};
}

struct SynthCase {
    const char* label;
    const char* description;
    // Written out apart from the JSON, so the expected length does not come from the parser under
    // test.
    double seconds;
};
void PrintTo(const SynthCase& c, std::ostream* os) {
    *os << c.label;
}

class SynthLength : public ::testing::TestWithParam<SynthCase> {};

TEST_P(SynthLength, HasTheDurationAndSounds) {
    Clip clip = Make(json::parse(GetParam().description));
    EXPECT_EQ(clip.sampleRate, 44100);
    // The clip's duration alone sets the length. In the "layers" case the second part starts at
    // 0.4 s and asks for 0.5 s, yet the clip stays at 0.5 s, or 22050 samples.
    EXPECT_EQ(clip.samples.size(), std::size_t(std::lround(GetParam().seconds * 44100)));
    EXPECT_GT(Peak(clip.samples), 0.1f);
    // The "layers" case has a gain of 3, so this limit holds only if loud sums are brought down.
    EXPECT_LE(Peak(clip.samples), 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, SynthLength,
    ::testing::Values(SynthCase{"sine", R"({"duration": 0.2, "wave": "sine", "freq": 440})", 0.2},
                      SynthCase{"square", R"({"duration": 0.05, "wave": "square", "freq": 1000})", 0.05},
                      SynthCase{"triangle", R"({"duration": 1, "wave": "triangle", "freq": 55})", 1},
                      SynthCase{"saw", R"({"duration": 0.3, "wave": "saw", "freq": 220, "to": 110})", 0.3},
                      SynthCase{"noise", R"({"duration": 0.1, "wave": "noise"})", 0.1},
                      SynthCase{"held_noise",
                                R"({"duration": 0.1, "wave": "noise", "freq": 500, "to": 5000})", 0.1},
                      SynthCase{"layers",
                                R"({"duration": 0.5, "gain": 3, "parts": [{"wave": "sine", "freq": 300},
                                    {"wave": "square", "freq": 600, "start": 0.4, "length": 0.5}]})",
                                0.5}),
    audio_test::ByLabel{});

TEST(Synth, ToneHasItsFrequencyAndSweepsMoveIt) {
    // 441 Hz for 1 s: 882 sign changes.
    Clip steady = Make(json::parse(R"({"duration": 1, "wave": "sine", "freq": 441, "adsr": [0, 0, 1, 0]})"));
    // A sine changes sign twice a period, and the tolerance of 2 allows for the crossings at the
    // two ends.
    EXPECT_NEAR(ZeroCrossings(steady.samples), 882, 2);

    // Sign changes are twice the integral of the frequency: 200 Hz rising to 800 Hz over 1 s.
    struct Window {
        const char* sweep;
        double from, to, expected;
    };
    // For the linear sweep f = 200 + 600 t, so the first 0.1 s holds 20 + 3 = 23 periods and 46
    // sign changes. For the exponential one f = 200 * 4^t, which gives 21.45 periods and 42.9. The
    // middle window separates the two best, 80 against 100.
    for (Window w : {Window{"exp", 0.0, 0.1, 42.9}, Window{"exp", 0.9, 1.0, 149.4},
                     Window{"exp", 0.45, 0.55, 80.0}, Window{"linear", 0.0, 0.1, 46},
                     Window{"linear", 0.9, 1.0, 154}, Window{"linear", 0.45, 0.55, 100}}) {
        SCOPED_TRACE(std::string(w.sweep) + " " + std::to_string(w.from));
        Clip up =
            Make(json{{"duration", 1}, {"wave", "sine"}, {"freq", 200}, {"to", 800}, {"sweep", w.sweep}});
        // The tolerance stays below 3.1, the smallest gap between the two curves (46 and 42.9), so
        // one sweep cannot pass for the other.
        EXPECT_NEAR(ZeroCrossings(Slice(up, w.from, w.to)), w.expected, 2.5);
    }
}
TEST(Synth, EnvelopeShapesTheLevel) {
    // A square of level 1 shows the envelope directly: attack 0.1, decay 0.1 to 0.5, release 0.2.
    Clip clip =
        Make(json::parse(R"({"duration": 1, "wave": "square", "freq": 100, "adsr": [0.1, 0.1, 0.5, 0.2]})"));
    // The square flips between plus and minus the envelope, so the absolute value gives the level
    // at any moment.
    auto level = [&](double t) { return std::abs(clip.samples[std::size_t(t * 44100)]); };
    EXPECT_NEAR(level(0.05), 0.5, 0.01);   // halfway up the attack
    EXPECT_NEAR(level(0.1), 1.0, 0.01);    // top
    EXPECT_NEAR(level(0.15), 0.75, 0.01);  // halfway down the decay
    EXPECT_NEAR(level(0.5), 0.5, 0.01);    // sustain
    // The release fills the last 0.2 s, from 0.8 to 1.0, and falls from the sustain level, not
    // from 1: halfway down from 0.5 is 0.25.
    EXPECT_NEAR(level(0.9), 0.25, 0.01);   // halfway through the release
    EXPECT_LT(level(0.9999), 0.01);

    // A part shorter than its stages keeps their proportions and still ends silent.
    Clip shortPart = Make(json::parse(
        R"({"duration": 0.5, "parts": [{"wave": "square", "freq": 100, "length": 0.1, "adsr": [0.2, 0, 1, 0.2]}]})"));
    // Attack and release ask for 0.4 s together but the part has 0.1 s, so each shrinks to 0.05 s
    // and 0.025 s is halfway up. An attack that was merely cut short would only have reached 0.125
    // here.
    EXPECT_NEAR(std::abs(shortPart.samples[std::size_t(0.025 * 44100)]), 0.5, 0.01);
    EXPECT_EQ(Peak(Slice(shortPart, 0.1, 0.5)), 0.f);
}

TEST(Synth, PartsAreTimedAndLoudSumsAreScaledToFit) {
    Clip clip = Make(json::parse(R"({"duration": 0.4, "parts": [
        {"wave": "square", "freq": 100, "length": 0.1, "adsr": [0, 0, 1, 0]},
        {"wave": "square", "freq": 100, "start": 0.2, "length": 0.1, "gain": 0.5, "adsr": [0, 0, 1, 0]}]})"));
    EXPECT_FLOAT_EQ(Peak(Slice(clip, 0.0, 0.1)), 1.f);
    // Compared with exactly 0, so a part that runs even one sample past its length fails.
    EXPECT_EQ(Peak(Slice(clip, 0.1, 0.2)), 0.f);
    EXPECT_FLOAT_EQ(Peak(Slice(clip, 0.2, 0.3)), 0.5f);
    EXPECT_EQ(Peak(Slice(clip, 0.3, 0.4)), 0.f);

    // Two full-level squares in phase sum to 2 and are scaled back to a peak of 1.
    Clip loud = Make(json::parse(R"({"duration": 0.1, "parts": [{"wave": "square", "freq": 100},
        {"wave": "square", "freq": 100}]})"));
    EXPECT_FLOAT_EQ(Peak(loud.samples), 1.f);
}

TEST(Synth, IsDeterministic) {
    json noise =
        json::parse(R"({"duration": 0.2, "parts": [{"wave": "noise"}, {"wave": "noise", "freq": 900}]})");
    // Both noise parts have to start from the same state on each call. A generator that carried
    // its state from one clip to the next would make the second result differ.
    EXPECT_EQ(Make(noise).samples, Make(noise).samples);
}

struct BadClip {
    const char* label;
    const char* description;
    // The full path: the "/cues/4/clip" passed in by the test, followed by the place inside the
    // description.
    const char* where;
    const char* words;
};
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.label;
}

class SynthErrors : public ::testing::TestWithParam<BadClip> {};

TEST_P(SynthErrors, NameTheFileThePlaceAndTheEntry) {
    try {
        // The description has to be valid JSON, since a parse error from the JSON library is not a
        // ContentError and would escape the handler below.
        eng::ParseClip(json::parse(GetParam().description), "cues.json", "/cues/4/clip", "cue \"Shoot\"");
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        EXPECT_EQ(e.file(), "cues.json");
        EXPECT_EQ(e.where(), GetParam().where);
        std::string what = e.what();
        EXPECT_NE(what.find("cue \"Shoot\""), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().words), std::string::npos) << what;
    }
}

// A missing key is reported at the object that lacks it, a bad value at its own key. A clip with a
// single wave at the top level gets paths without "parts". In "typo_key" the saw lacks its "freq"
// too, but the unknown key has to be the fault reported. The limits show as well: 30000 Hz is
// above half the 44100 Hz rate, and a start equal to the duration is already too late.
INSTANTIATE_TEST_SUITE_P(
    Clips, SynthErrors,
    ::testing::Values(
        BadClip{"no_duration", R"({"wave": "sine", "freq": 1})", "/cues/4/clip", "duration"},
        BadClip{"zero_duration", R"({"duration": 0, "wave": "sine", "freq": 1})", "/cues/4/clip/duration",
                "more than 0"},
        BadClip{"unknown_wave", R"({"duration": 1, "parts": [{"wave": "sqare", "freq": 1}]})",
                "/cues/4/clip/parts/0/wave", "unknown wave \"sqare\""},
        BadClip{"tone_without_freq", R"({"duration": 1, "parts": [{"wave": "sine"}]})",
                "/cues/4/clip/parts/0", "freq"},
        BadClip{"typo_key",
                R"({"duration": 1, "parts": [{"wave": "sine", "freq": 5}, {"wave": "saw", "frq": 5}]})",
                "/cues/4/clip/parts/1/frq", "unknown key"},
        BadClip{"freq_above_nyquist", R"({"duration": 1, "wave": "sine", "freq": 30000})",
                "/cues/4/clip/freq", "outside"},
        BadClip{"start_after_end", R"({"duration": 1, "parts": [{"wave": "noise", "start": 1}]})",
                "/cues/4/clip/parts/0/start", "after the clip ends"},
        BadClip{"bad_adsr", R"({"duration": 1, "wave": "noise", "adsr": [0, 0, 2, 0]})", "/cues/4/clip/adsr",
                "sustain"},
        BadClip{"no_parts_no_wave", R"({"duration": 1})", "/cues/4/clip", "\"parts\""},
        BadClip{"empty_parts", R"({"duration": 1, "parts": []})", "/cues/4/clip/parts", "one or more"}),
    audio_test::ByLabel{});

}  // namespace
