// A level played to its end by the autoplayer, as `--level N --autoplay --seed S --record-out FILE` plays
// it, is replayed from its record in a fresh world and ends as the record says; a record changed in any
// way that matters to the run, or claiming what the run did not do, is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "verify/autoplay_record.h"
#include "verify/replay.h"

namespace ps {
namespace {

struct Play {
    int level;
    std::uint64_t seed;
    const char* bot = "";
    bool watchesVideos = false;
};

// The waves of this build, or those of another build of the same sources (the ThreadSanitizer build
// borrows them rather than building the level generator again).
std::filesystem::path Waves() {
    const char* dir = std::getenv("PENTASHOT_WAVES_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                          : std::filesystem::path(PENTASHOT_BUILD_STREAMING_DIR);
}

// One record per play, made once for the whole file (a play takes a fraction of a second).
class ReplayTest : public ::testing::Test {
  protected:
    static const ReplaySetup& Here() {
        static const ReplaySetup setup = ReplaySetup::Of({}, Waves());
        return setup;
    }
    static const RunRecord& Recorded(const Play& play) {
        static std::map<std::string, RunRecord> made;
        const std::string key = std::to_string(play.level) + "/" + std::to_string(play.seed) + "/" +
                                play.bot + (play.watchesVideos ? "/videos" : "");
        auto it = made.find(key);
        if (it == made.end()) it = made.emplace(key, Record(play)).first;
        return it->second;
    }

  private:
    static RunRecord Record(const Play& play) {
        const std::string bytes =
            RecordAutoplayRun({play.level, play.seed, play.bot, Waves(), play.watchesVideos});
        EXPECT_FALSE(bytes.empty()) << "level " << play.level;
        return DecodeRunRecord(bytes);
    }
};

TEST_F(ReplayTest, HonestRunsAcrossTheLevelsVerify) {
    const Play plays[] = {{1, 1},   {12, 2},  {37, 3},  {60, 1},          {88, 2},         {101, 3},
                          {139, 1}, {150, 1}, {175, 2}, {5, 4, "casual"}, {9, 5, "novice"}};
    for (const Play& play : plays) {
        const RunRecord& record = Recorded(play);
        ReplayVerdict v = ReplayRun(record, Here());
        EXPECT_TRUE(v.verified) << "level " << play.level << " seed " << play.seed << ": " << v.reason;
        EXPECT_EQ(v.won, record.result.won) << play.level;
        EXPECT_EQ(v.coins, record.result.coins) << play.level;
        EXPECT_EQ(v.framesRun, record.frames) << play.level;
    }
    // Level 139 with seed 1 is one the autoplayer loses: a lost run verifies as lost.
    EXPECT_FALSE(Recorded({139, 1}).result.won);
}

TEST_F(ReplayTest, RunsReplayedOnSeveralThreadsAtOnceEachVerify) {
    const Play plays[] = {{3, 1}, {44, 2}, {97, 1}, {160, 3}};
    std::vector<const RunRecord*> records;
    for (const Play& play : plays)
        records.push_back(&Recorded(play));
    std::vector<ReplayVerdict> verdicts(records.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < records.size(); ++i)
        threads.emplace_back([&, i] { verdicts[i] = ReplayRun(*records[i], Here()); });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(verdicts[i].verified) << "level " << plays[i].level << ": " << verdicts[i].reason;
}

struct Tampering {
    const char* name;
    void (*change)(RunRecord&);
    const char* reason;  // a part of the refusal's reason; "" when it depends on how the run goes
};

bool IsPointer(const eng::InputEvent& e) {
    return e.kind == eng::InputEvent::Kind::PointerDown || e.kind == eng::InputEvent::Kind::PointerUp ||
           e.kind == eng::InputEvent::Kind::PointerMove;
}

TEST_F(ReplayTest, ATamperedRecordIsRefused) {
    const Tampering cases[] = {
        {"nothing played, a win claimed", [](RunRecord& r) { r.events.clear(); }, "the record claims won"},
        {"random events",
         [](RunRecord& r) {
             std::mt19937 random(9);
             for (RecordedEvent& e : r.events)
                 if (IsPointer(e.event)) e.event.position = {float(random() % 540), float(random() % 960)};
         },
         ""},
        {"positions shifted",
         [](RunRecord& r) {
             for (RecordedEvent& e : r.events)
                 if (IsPointer(e.event)) e.event.position.x += 12;
         },
         ""},
        // A frame taken out with what happened in it. The frame of a shot's release, since a frame where
        // the level only waits holds nothing to lose: there the shifted record is just another honest play.
        {"a frame removed",
         [](RunRecord& r) {
             std::vector<std::uint32_t> releases;
             for (const RecordedEvent& e : r.events)
                 if (e.event.kind == eng::InputEvent::Kind::PointerUp) releases.push_back(e.frame);
             const std::uint32_t cut = releases.at(releases.size() / 2);
             std::erase_if(r.events, [cut](const RecordedEvent& e) { return e.frame == cut; });
             for (RecordedEvent& e : r.events)
                 if (e.frame > cut) --e.frame;
             --r.frames;
         },
         ""},
        {"more coins claimed", [](RunRecord& r) { r.result.coins += 10; }, "the record claims"},
        {"more waves claimed", [](RunRecord& r) { r.result.wavesCleared += 1; }, "the record claims"},
        {"more moves left claimed", [](RunRecord& r) { r.result.movesLeft += 1; }, "moves left; the record"},
        {"a longer run claimed", [](RunRecord& r) { r.frames += 120; }, "the replay was won at frame"},
        {"another level", [](RunRecord& r) { r.level = 13; }, ""},
        {"another content version", [](RunRecord& r) { r.contentVersion[0] ^= 1; }, "played on content"},
        {"another build", [](RunRecord& r) { r.buildId = "0.0+000000000000"; }, "played by build"},
        {"another seed", [](RunRecord& r) { r.seed ^= 1; }, ""},
        {"a key the level does not read",
         [](RunRecord& r) { r.startingStore.emplace_back("zzzFreeMoney", 1); },
         "which a level does not read"},
    };
    const RunRecord& honest = Recorded({12, 2});
    ASSERT_TRUE(honest.result.won);
    ASSERT_TRUE(ReplayRun(honest, Here()).verified);
    for (const Tampering& t : cases) {
        RunRecord r = honest;
        t.change(r);
        ReplayVerdict v = ReplayRun(r, Here());
        EXPECT_FALSE(v.verified) << t.name;
        EXPECT_NE(v.reason.find(t.reason), std::string::npos) << t.name << ": " << v.reason;
    }
}

// Level 117 with seed 2 is one the autoplayer loses by running out of moves; watching the video, it wins.
const Play kWithVideo{117, 2, "", true};

std::size_t IndexOf(const RunRecord& r, AdNote note) {
    for (std::size_t i = 0; i < r.ads.size(); ++i)
        if (r.ads[i].outcome == note) return i;
    ADD_FAILURE() << "no such ad outcome";
    return 0;
}

TEST_F(ReplayTest, ARunWonWithTheMovesVideoVerifies) {
    EXPECT_FALSE(Recorded({kWithVideo.level, kWithVideo.seed}).result.won);
    const RunRecord& record = Recorded(kWithVideo);
    ASSERT_TRUE(record.result.won);
    const std::vector<AdNote> told = {AdNote::Ready, AdNote::Displayed, AdNote::Rewarded, AdNote::Hidden};
    ASSERT_EQ(record.ads.size(), told.size());
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(record.ads[i].outcome, told[i]) << i;
    const ReplayVerdict v = ReplayRun(record, Here());
    EXPECT_TRUE(v.verified) << v.reason;
    EXPECT_EQ(v.framesRun, record.frames);
    // Without its outcomes the level asks for a video the record does not answer.
    RunRecord without = record;
    without.ads.clear();
    EXPECT_NE(ReplayRun(without, Here()).reason.find("no ad outcome left"), std::string::npos);
}

// In a window the house ad waits for its close control: the click that closes it is in the record, and
// the replay's panel takes it again rather than the level under it.
TEST_F(ReplayTest, ARunWhoseAdWasClosedByHandVerifies) {
    AutoplayRun run{kWithVideo.level, kWithVideo.seed, "", Waves(), true};
    run.closesAdsByHand = true;
    const RunRecord record = DecodeRunRecord(RecordAutoplayRun(run));
    ASSERT_TRUE(record.result.won);
    const std::uint32_t shown = record.ads.at(IndexOf(record, AdNote::Displayed)).frame;
    const std::uint32_t closed = record.ads.at(IndexOf(record, AdNote::Hidden)).frame;
    EXPECT_TRUE(std::any_of(record.events.begin(), record.events.end(), [&](const RecordedEvent& e) {
        return e.event.kind == eng::InputEvent::Kind::PointerDown && e.frame > shown && e.frame <= closed;
    }));
    const ReplayVerdict v = ReplayRun(record, Here());
    EXPECT_TRUE(v.verified) << v.reason;
}

TEST_F(ReplayTest, AdOutcomesBeyondWhatTheLevelGivesOrAskedForAreRefused) {
    const Tampering withVideo[] = {
        {"a second reward",
         [](RunRecord& r) {
             RecordedAd again = r.ads[IndexOf(r, AdNote::Rewarded)];
             r.ads.insert(r.ads.begin() + std::ptrdiff_t(IndexOf(r, AdNote::Hidden)), again);
         },
         "2 rewarded ads; a level gives at most 1"},
        {"the reward before the ad showed",
         [](RunRecord& r) {
             std::swap(r.ads[IndexOf(r, AdNote::Displayed)].outcome,
                       r.ads[IndexOf(r, AdNote::Rewarded)].outcome);
         },
         "a reward at frame"},
        {"no ad ready, yet one shown",
         [](RunRecord& r) { r.ads[IndexOf(r, AdNote::Ready)].outcome = AdNote::NotReady; },
         "which the level never asked for"},
        {"the answer a frame early", [](RunRecord& r) { r.ads[IndexOf(r, AdNote::Ready)].frame -= 1; },
         "an ad ready at frame"},
    };
    for (const Tampering& t : withVideo) {
        RunRecord r = Recorded(kWithVideo);
        t.change(r);
        ReplayVerdict v = ReplayRun(r, Here());
        EXPECT_FALSE(v.verified) << t.name;
        EXPECT_NE(v.reason.find(t.reason), std::string::npos) << t.name << ": " << v.reason;
    }
    // A run that never ran out of moves, given a video it never asked for, mid-run and at its last frame.
    const RunRecord& honest = Recorded({12, 2});
    ASSERT_TRUE(honest.ads.empty());
    for (std::uint32_t at : {honest.frames / 2, honest.frames}) {
        RunRecord r = honest;
        r.ads = {{at, AdUnit::Rewarded, AdNote::Ready},
                 {at, AdUnit::Rewarded, AdNote::Displayed},
                 {at, AdUnit::Rewarded, AdNote::Rewarded},
                 {at, AdUnit::Rewarded, AdNote::Hidden}};
        ReplayVerdict v = ReplayRun(r, Here());
        EXPECT_FALSE(v.verified) << at;
        EXPECT_NE(v.reason.find("never asked for"), std::string::npos) << at << ": " << v.reason;
    }
}

TEST_F(ReplayTest, ARunSplicedFromAnotherIsRefused) {
    RunRecord spliced = Recorded({12, 2});
    const RunRecord& other = Recorded({12, 3});
    const std::uint32_t half = spliced.frames / 2;
    std::erase_if(spliced.events, [&](const RecordedEvent& e) { return e.frame > half; });
    for (const RecordedEvent& e : other.events)
        if (e.frame > half && e.frame <= spliced.frames) spliced.events.push_back(e);
    EXPECT_FALSE(ReplayRun(spliced, Here()).verified);
}

TEST_F(ReplayTest, ARecordBeyondTheLimitsOrOfAnotherTicketIsNotReplayed) {
    const RunRecord& honest = Recorded({12, 2});
    ReplayLimits few;
    few.maxFrames = honest.frames - 1;
    EXPECT_NE(ReplayRun(honest, Here(), few).reason.find("over the limit"), std::string::npos);
    ReplayLimits quick;
    quick.maxSeconds = 0;
    EXPECT_NE(ReplayRun(honest, Here(), quick).reason.find("ran out of time"), std::string::npos);
    ReplayLimits issued;
    issued.issued = RunTicket{"run-1", honest.seed ^ 7};
    EXPECT_NE(ReplayRun(honest, Here(), issued).reason.find("not the run that was issued"),
              std::string::npos);
    issued.issued = RunTicket{honest.runId, honest.seed};
    EXPECT_TRUE(ReplayRun(honest, Here(), issued).verified);
}

}  // namespace
}  // namespace ps
