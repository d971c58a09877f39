/*
 * Simulates an ad network inside the game, with house-ad panels and unscaled timers. Load and Show
 * change a unit's state and queue events; Poll finishes initialisation and due loads, passes the
 * queued events to the listener, and then draws the views. A loading unit becomes Ready or Idle,
 * and a shown one returns to Idle when its panel closes, with showing_ naming the single ad on
 * screen. Scripted outcomes are used up before the configured rates decide.
 */
#include "flow/ads/local_ads_service.h"

#include "flow/ads/ad_slot.h"
#include "flow/ads/ad_view.h"
#include "flow/ads/house_ad_panel.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ps {
namespace {

// The error codes a real network would give: no fill, and a display that failed.
constexpr int kNoFill = 204;
constexpr int kDisplayFailed = -23;

// Searching backwards from position 0 can match only at the front, so this is a prefix test:
// "ENTER_A" passes and "MY_ENTER_A" does not.
bool IsPlaceholder(const std::string& unitId) {
    return unitId.rfind("ENTER_", 0) == 0;
}

}  // namespace

// The seed is read from the member because the parameter has been moved from, so settings_ must be
// declared before random_.
LocalAdsService::LocalAdsService(eng::World& world, LocalAdSettings settings)
    : world_(world), settings_(std::move(settings)), random_(settings_.seed) {}

LocalAdsService::~LocalAdsService() = default;

void LocalAdsService::ScriptLoads(const std::string& unitId, std::vector<LoadOutcome> outcomes) {
    auto& queue = scriptedLoads_[unitId];
    queue.insert(queue.end(), outcomes.begin(), outcomes.end());
}

// One queue serves all units, unlike the scripted loads, so outcomes are taken in the order of the
// shows.
void LocalAdsService::ScriptShows(std::vector<ShowOutcome> outcomes) {
    scriptedShows_.insert(scriptedShows_.end(), outcomes.begin(), outcomes.end());
}

int LocalAdsService::loadsAsked(const std::string& unitId) const {
    auto it = units_.find(unitId);
    return it == units_.end() ? 0 : it->second.loads;
}

eng::GameObject* LocalAdsService::shownPanel() const {
    return panel_.get();
}

bool LocalAdsService::Chance(float rate) {
    // Rates of 0 and 1 are answered without a draw, which makes them exact and leaves the random
    // sequence where it was.
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<float>(0, 1)(random_) < rate;
}

// Only queues, so the listener never runs in the middle of a state change here.
void LocalAdsService::Emit(AdEventKind kind, const std::string& unitId, int errorCode) {
    events_.push_back({kind, unitId, errorCode});
}

void LocalAdsService::Initialize(std::function<void()> onInitialized) {
    onInitialized_ = std::move(onInitialized);
    initPending_ = true;
}

bool LocalAdsService::NextLoadFills(const std::string& unitId, bool countsAsLoad) {
    if (auto& script = scriptedLoads_[unitId]; !script.empty()) {
        bool fills = script.front() == LoadOutcome::Fill;
        script.pop_front();
        return fills;
    }
    // The count is shared by all units: with failFirstLoads at 2, the first two unscripted loads
    // fail whichever units ask.
    if (loadsFailed_ < settings_.failFirstLoads) {
        if (countsAsLoad) ++loadsFailed_;
        return false;
    }
    return Chance(settings_.fillRate);
}

void LocalAdsService::Load(const std::string& unitId) {
    Unit& unit = units_[unitId];
    unit.loads += 1;
    // Returns before NextLoadFills, so an ignored request uses up no scripted outcome, though it
    // has been counted. A Ready unit is not held back: it goes to Loading and is not ready again
    // until that load fills.
    if (unit.state == Unit::State::Loading || unit.state == Unit::State::Showing) return;
    bool fills = NextLoadFills(unitId, true);
    unit.state = Unit::State::Loading;
    unit.willFill = fills;
    unit.loadDoneAt = eng::Time::unscaledTime() + settings_.loadSeconds;
}

bool LocalAdsService::IsReady(const std::string& unitId) const {
    auto it = units_.find(unitId);
    return it != units_.end() && it->second.state == Unit::State::Ready;
}

void LocalAdsService::Show(const std::string& unitId, AdFormat format) {
    auto it = units_.find(unitId);
    // A refused show queues no event, so callers check IsReady first.
    if (it == units_.end() || it->second.state != Unit::State::Ready || !showing_.empty()) return;
    ShowOutcome outcome = ShowOutcome::Watch;
    if (!scriptedShows_.empty()) {
        outcome = scriptedShows_.front();
        scriptedShows_.pop_front();
    } else if (Chance(settings_.displayFailureRate)) {
        outcome = ShowOutcome::DisplayFail;
    } else if (Chance(settings_.earlyCloseRate)) {
        // Drawn only when the display did not fail: rates of 0.1 for failure and 0.5 for early
        // close make about 0.9 x 0.5 = 45% of shows close early.
        outcome = ShowOutcome::CloseEarly;
    }
    if (outcome != ShowOutcome::DisplayFail) {
        // The state is set before the panel opens because PanelClosed depends on showing_ and
        // showingFormat_.
        it->second.state = Unit::State::Showing;
        showing_ = unitId;
        showingFormat_ = format;
        if (OpenPanel(format, outcome == ShowOutcome::CloseEarly)) {
            Emit(AdEventKind::Displayed, unitId);
            return;
        }
        // An ad that cannot be put on screen (its panel template missing) failed to display: it pays nothing.
        showing_.clear();
    }
    // Reached both by a chosen display failure and by a panel that would not open; the unit needs
    // a new load before its next show.
    units_[unitId].state = Unit::State::Idle;
    Emit(AdEventKind::DisplayFailed, unitId, kDisplayFailed);
}

bool LocalAdsService::OpenPanel(AdFormat format, bool closesEarly) {
    eng::GameObject* panel = world_.Instantiate(settings_.panelTemplate, {}, eng::Quat::identity());
    HouseAdPanel* ad = panel ? panel->GetComponent<HouseAdPanel>() : nullptr;
    if (ad == nullptr) {
        eng::Debug::LogWarning("LocalAdsService: no house ad panel at " + settings_.panelTemplate);
        // A template without a HouseAdPanel has still produced an object, which must not stay in
        // the world.
        if (panel != nullptr) world_.Destroy(panel);
        return false;
    }
    world_.DontDestroyOnLoad(panel);
    panel_ = panel;
    // With adSeconds at 10 an early close comes at 5, before the countdown ends, so no reward
    // follows; -1 turns it off.
    float closeAfter = closesEarly ? settings_.adSeconds / 2 : -1;
    ad->Begin(settings_.adSeconds, format != AdFormat::Interstitial, closeAfter, settings_.autoClose,
              [this](bool over) { PanelClosed(over); });
    return true;
}

void LocalAdsService::PanelClosed(bool countdownOver) {
    if (showing_.empty()) return;
    // Takes the id and empties showing_ in one step, so a repeated close returns at the test
    // above.
    std::string unitId = std::exchange(showing_, {});
    units_[unitId].state = Unit::State::Idle;
    panel_ = nullptr;
    // The reward must be queued ahead of Hidden, because HomeScreen ends a pending intent as
    // unpaid when Hidden arrives.
    if (countdownOver && showingFormat_ != AdFormat::Interstitial) Emit(AdEventKind::RewardReceived, unitId);
    Emit(AdEventKind::RevenuePaid, unitId);
    Emit(AdEventKind::Hidden, unitId);
}

void LocalAdsService::CreateView(const std::string& unitId, AdViewFormat format) {
    View& view = views_[unitId];
    // A repeated call queues no second event and keeps the first fill result.
    if (view.created) return;
    view.created = true;
    view.format = format;
    // A view fails while the first loads are set to fail, without counting as one of them.
    view.filled = !IsPlaceholder(unitId) && NextLoadFills(unitId, false);
    Emit(view.filled ? AdEventKind::Loaded : AdEventKind::LoadFailed, unitId, view.filled ? 0 : kNoFill);
}

void LocalAdsService::SetViewShown(const std::string& unitId, bool shown) {
    // May come before CreateView, which leaves this flag alone, so an early request still counts
    // once the view exists.
    views_[unitId].shown = shown;
}

bool LocalAdsService::IsViewShown(const std::string& unitId) const {
    auto it = views_.find(unitId);
    return it != views_.end() && it->second.shown;
}

eng::GameObject* LocalAdsService::drawnView(const std::string& unitId) const {
    auto it = views_.find(unitId);
    return it == views_.end() ? nullptr : it->second.drawn.get();
}

AdSlot* LocalAdsService::SlotFor(AdViewFormat format) {
    // The first pass searches the existing slots; if none fits, the default template is
    // instantiated and the second pass searches again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        AdSlot* found = nullptr;
        for (AdSlot* slot : world_.FindObjectsOfType<AdSlot>()) {
            if (slot->format != format || slot->gameObject()->pendingRemoval()) continue;
            // The first match is kept unless it is a fallback and a scene's own slot turns up.
            if (found == nullptr || (found->fallback && !slot->fallback)) found = slot;
        }
        if (found != nullptr) return found;
        const std::string& path =
            format == AdViewFormat::Banner ? settings_.bannerSlotTemplate : settings_.mrecSlotTemplate;
        // Once the template is marked broken no more copies are made, but existing slots are still
        // searched on each call, so one that appears later is used.
        if (attempt == 1 || slotTemplateBroken_ ||
            world_.Instantiate(path, {}, eng::Quat::identity()) == nullptr)
            break;
    }
    if (!slotTemplateBroken_)
        eng::Debug::LogWarning("LocalAdsService: no slot for a view, and the default slot template has none");
    slotTemplateBroken_ = true;  // said once, not every frame
    return nullptr;
}

void LocalAdsService::DrawView(const std::string& unitId, View& view) {
    eng::GameObject* drawn = view.drawn.get();
    if (drawn != nullptr && drawn->pendingRemoval()) drawn = nullptr;
    // A null slot means the view should not be drawn, and any existing drawing is then removed
    // below.
    AdSlot* slot = view.created && view.shown && view.filled ? SlotFor(view.format) : nullptr;
    if (slot != nullptr && !slot->allowed) slot = nullptr;
    // Drawn where it should be: nothing to do. Elsewhere (another screen of the scene came up): move.
    if (drawn != nullptr && slot != nullptr && drawn->transform().parent() == &slot->transform()) return;
    if (drawn != nullptr) world_.Destroy(drawn);
    view.drawn = nullptr;
    if (slot == nullptr) return;
    const std::string& path =
        view.format == AdViewFormat::Banner ? settings_.bannerTemplate : settings_.mrecTemplate;
    try {
        // Kept where the template puts it within the slot (filling it), not moved to a world position.
        drawn = world_.Instantiate(world_.content().Template(path), &slot->gameObject()->transform());
    } catch (const eng::ContentError& e) {
        eng::Debug::LogError(std::string("LocalAdsService: ") + e.what());
        return;
    }
    view.drawn = drawn;
    if (AdView* ad = drawn->GetComponent<AdView>())
        ad->SetOnClick([this, unitId] { Emit(AdEventKind::Clicked, unitId); });
}

void LocalAdsService::DrawViews() {
    for (auto& [id, view] : views_)
        DrawView(id, view);
}

void LocalAdsService::Poll() {
    if (initPending_) {
        // Cleared before the callback, which may ask for loads and views; with loadSeconds at 0
        // those loads finish in this same Poll.
        initPending_ = false;
        initialized_ = true;
        if (onInitialized_) onInitialized_();
    }
    double now = eng::Time::unscaledTime();
    for (auto& [id, unit] : units_) {
        if (unit.state != Unit::State::Loading || now < unit.loadDoneAt) continue;
        // Placeholder identifiers never fill.
        bool fills = unit.willFill && !IsPlaceholder(id);
        unit.state = fills ? Unit::State::Ready : Unit::State::Idle;
        // Queuing matters here: a listener calling Load could insert into units_ while this loop
        // walks it.
        Emit(fills ? AdEventKind::Loaded : AdEventKind::LoadFailed, id, fills ? 0 : kNoFill);
    }
    while (!events_.empty()) {
        // Moved out and popped before the call because the listener may queue more events, which
        // this loop also delivers.
        AdEvent event = std::move(events_.front());
        events_.pop_front();
        if (listener_) listener_(event);
    }
    // Comes last so that views shown or hidden by listeners change in the same frame.
    DrawViews();
}

}  // namespace ps
