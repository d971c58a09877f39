/*
 * Builds the record of one level run in memory and hands it, encoded, to the RunSession. Begin
 * fills the optional record_ only when the run is to be recorded, CaptureFrame appends input to
 * it, and Finish empties it; without a record the last two do nothing. Frames are counted from
 * startFrame_, so the record does not depend on how long the game was already running.
 */
#include "play/run_recorder.h"

#include <algorithm>

#include "field/colour_symbol.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "play/ammunition_display.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "proof/content_version.h"
#include "proof/run_session.h"
#include "rules/main_game_data.h"

namespace ps {

// Collects the name of each progress field, four fixed keys and one key ending in the level
// number. Sorting makes the order independent of how the fields are declared.
std::vector<std::string> LevelStartKeys(int level) {
    std::vector<std::string> keys;
    std::apply([&](const auto&... f) { (keys.emplace_back(f.name), ...); }, MainGameData::fields);
    for (std::string_view key :
         {GameData::kFirstSaveKey, GameData::kReachedLevelKey, kShowAmmunitionKey, kColourBlindSymbolsKey})
        keys.emplace_back(key);
    keys.push_back(std::string(GameData::kCalledNpcKeyPrefix) + std::to_string(level));
    std::sort(keys.begin(), keys.end());
    return keys;
}

void RunRecorder::Begin(eng::World& world, int level, bool record) {
    RunSession& session = RunSession::Of(world);
    RunTicket ticket = record ? session.TakeTicket(world) : session.LocalTicket(world);
    // The seed is set for unrecorded runs too, from a local ticket, before the early return below.
    eng::Random::Of(world).InitState(ticket.seed);
    startFrame_ = eng::Time::Of(world).frameCount;
    record_.reset();
    session.BeginLevel(startFrame_, record && session.recording());
    if (!record || !session.recording()) return;

    RunRecord r;
    r.runId = ticket.runId;
    r.seed = ticket.seed;
    r.level = level;
    r.contentVersion = session.contentVersion(world);
    r.buildId = BuildId();
    r.autoplayer = session.autoplayer();
    // The progress the level reads is the record in memory, which may be ahead of the store; until the
    // relic table has loaded it (a level opened as the game starts), the store's, which it will load.
    const RelicLevelDatabase* table = RelicLevelDatabase::relicDBins(world);
    const MainGameData* progress = table != nullptr && table->loaded() ? StoredProgress(world) : nullptr;
    eng::KeyValueStore& store = eng::PlayerPrefs::Of(world);
    // A progress field is taken from memory when its table is loaded, and other keys from the
    // store. A key found in neither is left out, which keeps a missing value distinct from a
    // stored 0.
    for (const std::string& key : LevelStartKeys(level)) {
        std::optional<int> value;
        if (progress != nullptr)
            std::apply(
                [&](const auto&... f) {
                    ((f.name == key ? (void)(value = progress->*f.member) : (void)0), ...);
                },
                MainGameData::fields);
        if (!value && store.HasKey(key)) value = store.GetInt(key, 0);
        if (value) r.startingStore.emplace_back(key, *value);
    }
    const eng::Time::Clock& clock = eng::Time::Of(world);
    r.clock = {clock.time, clock.unscaledTime, clock.fixedTime, world.fixedAccumulator(), clock.timeScale};
    record_ = std::move(r);
}

void RunRecorder::CaptureFrame(eng::World& world) {
    if (!record_) return;
    const auto frame = std::uint32_t(eng::Time::Of(world).frameCount - startFrame_);
    std::vector<RecordedEvent>& events = record_->events;
    // Only neighbouring moves of the same frame merge: move, move, press, move is kept as move,
    // press, move, so the order around the press survives.
    for (const eng::InputEvent& e : eng::Input::Of(world).frameEvents()) {
        // Of moves within a frame only the last counts: a press or release carries its own position.
        if (e.kind == eng::InputEvent::Kind::PointerMove && !events.empty() && events.back().frame == frame &&
            events.back().event.kind == eng::InputEvent::Kind::PointerMove)
            events.back().event = e;
        else
            events.push_back({frame, e});
    }
}

void RunRecorder::Finish(eng::World& world, const RunResult& result) {
    if (!record_) return;
    // Taking the record out first is what makes a second call return at once. The encoding must be
    // made before the record is moved into the session.
    RunRecord r = std::move(*record_);
    record_.reset();
    r.frames = std::uint32_t(eng::Time::Of(world).frameCount - startFrame_);
    r.ads = RunSession::Of(world).EndAdLog();
    r.result = result;
    std::string encoded = EncodeRunRecord(r);
    RunSession::Of(world).Finish({std::move(r), std::move(encoded)});
}

}  // namespace ps
