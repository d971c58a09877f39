// A record is replayed only for the claim it was made for, on the content it was played on; everything
// else about it is refused before the level is played.
#include <gtest/gtest.h>

#include "claim_replayer.h"
#include "record_fixture.h"

namespace verifytest {
namespace {

// Plays nothing: the record's own result is what a replay would give, and each call is counted.
struct CountingPlayer {
    int calls = 0;
    verify::LevelPlayer Player() {
        return [this](const ps::RunRecord& r) {
            ++calls;
            return verify::LevelOutcome{true, "", r.result};
        };
    }
};

TEST(ClaimReplayerTest, AnythingButTheClaimsOwnRecordIsRefusedBeforeItIsPlayed) {
    verify::ReplayOptions options;
    options.contentVersion = kContent;
    options.maxRecordBytes = 4096;
    const ps::RunRecord honest = WonRecord("run-a", 77, 5);
    const std::string bytes = ps::EncodeRunRecord(honest);

    auto other = [&](auto change) {
        ps::RunRecord r = honest;
        change(r);
        return ps::EncodeRunRecord(r);
    };
    struct Case {
        const char* what;
        server::proof::PendingClaim claim;
        const char* reason;
    };
    server::proof::PendingClaim base = ClaimOf(honest, bytes);
    auto with = [&](auto change) {
        server::proof::PendingClaim c = base;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"another run's record",
         with([&](auto& c) { c.record = server::Base64Encode(other([](auto& r) { r.runId = "run-b"; })); }),
         "run_mismatch"},
        {"the record of another seed",
         with([&](auto& c) { c.record = server::Base64Encode(other([](auto& r) { r.seed = 78; })); }),
         "seed_mismatch"},
        {"another level", with([&](auto& c) { c.level = 6; }), "level_mismatch"},
        {"another content version", with([&](auto& c) {
             c.record = server::Base64Encode(other([](auto& r) { r.contentVersion = "older"; }));
         }),
         "content_version"},
        {"a win claimed for a lost run", with([&](auto& c) {
             c.record = server::Base64Encode(other([](auto& r) { r.result = {false, 1, 12}; }));
         }),
         "result_mismatch"},
        {"more coins claimed than recorded", with([&](auto& c) { c.coins = 13; }), "result_mismatch"},
        {"truncated",
         with([&](auto& c) { c.record = server::Base64Encode(bytes.substr(0, bytes.size() / 2)); }),
         "malformed_record"},
        {"garbage", with([&](auto& c) { c.record = server::Base64Encode(std::string(200, '\x7f')); }),
         "malformed_record"},
        {"not base64", with([&](auto& c) { c.record = "%%%%"; }), "malformed_record"},
        {"oversized", with([&](auto& c) { c.record = server::Base64Encode(std::string(5000, 'x')); }),
         "record_too_large"},
        // 1800 frames are 30 s of play: claimed 24 s after its run's issue it is 1 s beyond the 5 s slack.
        {"more frames than the time between the run's issue and its claim",
         with([&](auto& c) { c.issuedAt = c.claimedAt - 24; }), "frames_exceed_time"},
        {"claimed at once", with([&](auto& c) { c.issuedAt = c.claimedAt; }), "frames_exceed_time"},
        {"longer than the limit's frames", with([&](auto& c) {
             c.record = server::Base64Encode(other([](auto& r) { r.frames = 10'000'000; }));
         }),
         "malformed_record"},
    };
    CountingPlayer player;
    auto play = player.Player();
    for (const auto& c : cases) {
        auto replayed = verify::ReplayClaim(c.claim, options, play);
        EXPECT_FALSE(replayed.played) << c.what;
        EXPECT_EQ(replayed.reason, c.reason) << c.what;
    }
    EXPECT_EQ(player.calls, 0);
    auto replayed = verify::ReplayClaim(base, options, play);
    EXPECT_TRUE(replayed.played) << replayed.reason;
    EXPECT_TRUE(replayed.won);
    // Within the slack: 30 s of frames claimed 25 s after the issue.
    auto quick = with([&](auto& c) { c.issuedAt = c.claimedAt - 25; });
    EXPECT_TRUE(verify::ReplayClaim(quick, options, play).played);
    EXPECT_EQ(player.calls, 2);
}

}  // namespace
}  // namespace verifytest
