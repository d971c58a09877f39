// Where a level run meets the online code, in each world: the online code says which ticket (run id and
// seed, issued by the server) the next level start plays under, and hears of every finished run with its
// encoded record. The level never calls the online code, and the online code never reaches into the level.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "proof/run_record.h"

namespace eng {
class World;
}

namespace ps {

struct RunTicket {
    std::string runId;
    std::uint64_t seed = 0;
};

struct FinishedRun {
    RunRecord record;
    std::string encoded;  // EncodeRunRecord(record)
};

class RunSession {
  public:
    static RunSession& Of(eng::World& world);

    // The ticket of the next level start: used once, by that start. Unset (offline and out of tickets),
    // the level plays under a local seed and its record has no run id.
    void SetNextTicket(std::optional<RunTicket> ticket) { nextTicket_ = std::move(ticket); }
    const std::optional<RunTicket>& nextTicket() const { return nextTicket_; }
    // Asked at a level start when no ticket was set: the online code's stock of unused tickets.
    void SetTicketSource(std::function<std::optional<RunTicket>()> source) {
        ticketSource_ = std::move(source);
    }
    // The seed of levels started without a ticket; unset, each such start draws one from the world's source.
    void SetLocalSeed(std::optional<std::uint64_t> seed) { localSeed_ = seed; }

    // Called at a level start: the ticket it plays under (taken, so the next start needs another one), or
    // a local one with an empty run id.
    RunTicket TakeTicket(eng::World& world);
    // The local ticket alone, for a level that is not claimed (the daily challenge): no ticket is used up.
    RunTicket LocalTicket(eng::World& world);

    // Finished runs go to every listener, in the order they listened; the id is for Unlisten.
    using Listener = std::function<void(const FinishedRun&)>;
    int Listen(Listener listener);
    void Unlisten(int id) { listeners_.erase(id); }
    void Finish(FinishedRun run);
    // The latest finished run of this world (tests, the command line's --record-out).
    const std::optional<FinishedRun>& lastFinished() const { return last_; }

    // This build's content version (content and waves, hashed on first use in a world), or the one set
    // (a verifier hashes its content once for all the worlds it replays in).
    const std::string& contentVersion(eng::World& world);
    void SetContentVersion(std::string version) { contentVersion_ = std::move(version); }
    // Who plays the levels of this world: "" a person, else the autoplayer's profile (written in records).
    const std::string& autoplayer() const { return autoplayer_; }
    void SetAutoplayer(std::string profile) { autoplayer_ = std::move(profile); }
    // Whether level starts record their runs (on unless a replay turns it off).
    bool recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }

    // The level that started at world frame `startFrame` counts its frames from there (1 = its first);
    // while `logsAds`, the ad outcomes it is told are kept for its record, stamped with that frame.
    void BeginLevel(long long startFrame, bool logsAds);
    std::uint32_t LevelFrame(eng::World& world) const;
    void NoteAd(eng::World& world, AdUnit unit, AdNote outcome);
    // The outcomes kept since the level began; the log ends.
    std::vector<RecordedAd> EndAdLog();

  private:
    std::optional<RunTicket> nextTicket_;
    std::function<std::optional<RunTicket>()> ticketSource_;
    std::optional<std::uint64_t> localSeed_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    std::optional<FinishedRun> last_;
    std::optional<std::string> contentVersion_;
    bool recording_ = true;
    std::string autoplayer_;
    long long levelStartFrame_ = 0;
    bool logsAds_ = false;
    std::vector<RecordedAd> adLog_;
};

}  // namespace ps
