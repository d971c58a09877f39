/*
 * Holds what a world's level runs share: where the next ticket comes from, who hears of a finished
 * run, the content version, and the log of ad outcomes. For the log, BeginLevel sets the frame
 * origin and empties it, NoteAd adds to it, and EndAdLog hands it over and stops logging.
 */
#include "proof/run_session.h"

#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "proof/content_version.h"

namespace ps {

RunSession& RunSession::Of(eng::World& world) {
    return world.Room<RunSession>();
}

RunTicket RunSession::TakeTicket(eng::World& world) {
    // A ticket set beforehand is used once and then cleared. The source is asked only without one,
    // and if it has none to give the run gets a local ticket.
    std::optional<RunTicket> ticket = std::exchange(nextTicket_, std::nullopt);
    if (!ticket && ticketSource_) ticket = ticketSource_();
    return ticket ? *ticket : LocalTicket(world);
}

RunTicket RunSession::LocalTicket(eng::World& world) {
    // The empty run id marks a run played without a ticket. A set localSeed_ is given every time,
    // so such runs repeat.
    return {"", localSeed_ ? *localSeed_ : eng::Random::Of(world).NextBits()};
}

int RunSession::Listen(Listener listener) {
    listeners_.emplace(nextListener_, std::move(listener));
    // Returns the id the listener was just stored under, then moves on to the next.
    return nextListener_++;
}

void RunSession::Finish(FinishedRun run) {
    last_ = std::move(run);
    // A listener may listen or unlisten while it hears: go through a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, l] : listeners_)
        ids.push_back(id);
    // Looked up again because an earlier listener may have removed this one; a listener added
    // meanwhile first hears the next run.
    for (int id : ids)
        if (auto it = listeners_.find(id); it != listeners_.end()) it->second(*last_);
}

const std::string& RunSession::contentVersion(eng::World& world) {
    // Hashing reads every content file, so it is done once; later changes on disk go unnoticed.
    if (!contentVersion_) {
        const eng::Paths::Folders& folders = eng::Paths::Of(world);
        contentVersion_ = ContentVersion(folders.content, folders.streamingAssets);
    }
    return *contentVersion_;
}

void RunSession::BeginLevel(long long startFrame, bool logsAds) {
    levelStartFrame_ = startFrame;
    logsAds_ = logsAds;
    adLog_.clear();
}

std::uint32_t RunSession::LevelFrame(eng::World& world) const {
    // With a start frame of 500, frame 501 is level frame 1, so the level's first frame is 1 only
    // if startFrame is the frame before it.
    return std::uint32_t(eng::Time::Of(world).frameCount - levelStartFrame_);
}

void RunSession::NoteAd(eng::World& world, AdUnit unit, AdNote outcome) {
    // Outcomes that arrive while logging is off are dropped.
    if (logsAds_) adLog_.push_back({LevelFrame(world), unit, outcome});
}

std::vector<RecordedAd> RunSession::EndAdLog() {
    logsAds_ = false;
    return std::exchange(adLog_, {});
}

}  // namespace ps
