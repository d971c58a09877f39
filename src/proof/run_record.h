// What a level run consumed, from the level's start to its end, so that another machine can play it again
// and see whether it ends as the player said: the run's ticket, the content it was played on, the stored
// state the level read at its start, the clock's phase, and every input event and every rewarded-ad
// outcome the level was told, each with its frame.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/input.h"

namespace ps {

// The world clock as the level found it. A level starts wherever the game's clock happens to be; its
// waits and physics steps fall on the same frames in a replay only if the replay's clock starts there too.
struct ClockPhase {
    double time = 0, unscaledTime = 0, fixedTime = 0, fixedAccumulator = 0;
    float timeScale = 1;
    bool operator==(const ClockPhase&) const = default;
};

// An input event and the frame of the level it arrived in (1 = the level's first frame).
struct RecordedEvent {
    std::uint32_t frame = 0;
    eng::InputEvent event;
    bool operator==(const RecordedEvent&) const = default;
};

// The full-screen ad units a level can ask for (the order of the ads service's formats).
enum class AdUnit : std::uint8_t { Interstitial, Rewarded, RewardedInterstitial };
// What the ads service told the level: its answer to "is one ready?", or an event of a shown ad.
enum class AdNote : std::uint8_t { NotReady, Ready, Displayed, DisplayFailed, Rewarded, Hidden };
constexpr std::uint8_t kAdUnitCount = 3;
constexpr std::uint8_t kAdNoteCount = 6;

// An ad outcome and the frame of the level it reached the level in (frames as for input events).
struct RecordedAd {
    std::uint32_t frame = 0;
    AdUnit unit = AdUnit::Rewarded;
    AdNote outcome = AdNote::NotReady;
    bool operator==(const RecordedAd&) const = default;
};

// What the player's game saw at the end.
struct RunResult {
    bool won = false;
    int wavesCleared = 0;
    int coins = 0;      // earned in this run (the level end's count)
    int movesLeft = 0;  // the moves counter at the end
    bool operator==(const RunResult&) const = default;
};

struct RunRecord {
    std::string runId;  // empty: played without a ticket
    std::uint64_t seed = 0;
    int level = 0;  // as on the level map
    std::string contentVersion;
    std::string buildId;
    // Who played: empty for a person, else the autoplayer's skill profile ("expert" for its default). The
    // autoplayer's physics queries bring moved bodies up to date at moments of its own, so its runs
    // replay only with it looking on again; a record that says so falsely replays as it would anyway.
    std::string autoplayer;
    // The stored integers the level reads at its start (progress, power-up stock, hearts, the guide's
    // flags, settings that change the field), by their store keys, in key order.
    std::vector<std::pair<std::string, std::int32_t>> startingStore;
    ClockPhase clock;
    std::uint32_t frames = 0;  // frames from the level's start to its end
    std::vector<RecordedEvent> events;
    // The ads service's answers and events the level consumed, in the order it consumed them. A replay
    // hands them back at the same frames: the ad itself (a network's, or a house ad that a person closes)
    // is not played again.
    std::vector<RecordedAd> ads;
    RunResult result;
    bool operator==(const RunRecord&) const = default;
};

// What a reader accepts; beyond any of these a record is refused before more work is done.
struct RecordLimits {
    std::uint32_t maxFrames = 60 * 60 * 60;  // an hour of play
    std::uint32_t maxEvents = 200000;
    std::size_t maxBytes = 512 * 1024;  // the encoded record
    std::size_t maxDecompressedBytes = 4 * 1024 * 1024;
    std::size_t maxStringBytes = 256;  // run id, versions, a store key, one text event
    std::uint32_t maxStartingKeys = 512;
    std::uint32_t maxAdOutcomes = 256;
};

// A record that cannot be read, or is beyond the limits: what and where (the byte offset in the
// decompressed payload, or in the record itself for its header).
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Compact: a small header, then zstd over varints and raw floats.
std::string EncodeRunRecord(const RunRecord& record);
// Reads this format and the earlier one (records without ad outcomes, still waiting in outboxes and
// claims). Throws RecordError for anything malformed, truncated, of another format, or beyond `limits`.
RunRecord DecodeRunRecord(std::string_view bytes, const RecordLimits& limits = {});

}  // namespace ps
