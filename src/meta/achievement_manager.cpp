/*
 * Turns a list of goals into entries on screen, measures each against the progress record and pays
 * its reward. Awake loads and filters the goals; OnEnable only sets a flag, the next Update builds
 * the entries and OnDisable destroys them, so each showing measures afresh. Build passes each
 * entry to Evaluate, which wires the claim button of a completed, unclaimed goal to RecieveReward.
 * Both look at the same stored claim flag, named by ClaimKey, to tell whether a goal was paid.
 */
#include "meta/achievement_manager.h"

#include <charconv>
#include <set>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "progress/displayed_text.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "rules/level_tables_file.h"

namespace ps {

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float: 10
// gives "10" and 2.5 gives "2.5", where std::to_string would give "10.000000". The latter is only
// the fallback for a number too long for the buffer.
std::string Plain(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(v);
}

// Child `index` of an entry, or null (with an error) when the template has too few.
eng::GameObject* Part(eng::GameObject& entry, int index) {
    if (index < entry.transform().childCount()) return entry.transform().GetChild(index)->gameObject();
    eng::Debug::LogError("AchievementManager: the entry template has no child " + std::to_string(index));
    return nullptr;
}

// Null when the child is missing, which Part logs, or when it lacks the component, which goes
// unlogged. Callers need just one null test.
template <class T>
T* PartOf(eng::GameObject& entry, int index) {
    eng::GameObject* part = Part(entry, index);
    return part != nullptr ? part->GetComponent<T>() : nullptr;
}

}  // namespace

void AchievementManager::Awake() {
    if (!goalsFile.empty())
        if (auto error = LoadFieldsFile(*this, eng::Paths::content() / goalsFile))
            eng::Debug::LogError("AchievementManager: " + *error);
    // Runs after a failed load too, so goals set on the object pass the same checks as goals from
    // the file.
    CheckGoals();
}

void AchievementManager::CheckGoals() {
    std::set<int> ids;
    std::vector<Achievements> kept;
    for (std::size_t i = 0; i < achievementsDataBase.size(); ++i) {
        const Achievements& goal = achievementsDataBase[i];
        std::string where = goalsFile + ": goal " + std::to_string(i) + " (\"" + goal.title + "\")";
        // The position counts in the unfiltered list. If goal 1 of three goals without ids is
        // dropped, goal 2 still gets id 2, so its stored claim still matches.
        int id = goal.id >= 0 ? goal.id : int(i);
        // Evaluate divides by this amount. Written as a negated comparison, the test rejects NaN
        // as well as 0 and negatives.
        if (!(goal.variableAmount > 0)) {
            eng::Debug::LogError("AchievementManager: " + where + " needs a target above 0");
            continue;
        }
        // Comes after the target test, so a goal rejected there does not take up its id. Of two
        // goals with one id the earlier stays.
        if (!ids.insert(id).second) {
            eng::Debug::LogError("AchievementManager: " + where + " has the id " + std::to_string(id) +
                                 " of an earlier goal");
            continue;
        }
        kept.push_back(goal);
        // Fixes the id in the kept copy, as positions in the shortened list may differ from those
        // in the file.
        kept.back().id = id;
    }
    achievementsDataBase = std::move(kept);
}

// A goal with id 3 is stored under "Achievements3"; the index counts only while the id is
// negative.
std::string AchievementManager::ClaimKey(const Achievements& goal, int index) {
    return std::string(kClaimKey) + std::to_string(goal.id >= 0 ? goal.id : index);
}

// Built at the first frame step after showing: a scene that brings the progress record along loads it in
// its first Start, which runs after this object is shown.
void AchievementManager::OnEnable() {
    buildPending_ = true;
}

void AchievementManager::Update() {
    if (!buildPending_) return;
    buildPending_ = false;
    Build();
}

void AchievementManager::OnDisable() {
    // Hiding before the next Update cancels the build, so no entries appear under a hidden list.
    buildPending_ = false;
    for (eng::Transform* child : transform().children())
        world().Destroy(child->gameObject());
}

void AchievementManager::LoadLevel() {
    world().LoadScene(1);
}

void AchievementManager::Build() {
    if (!achievementPrefab) return;
    for (std::size_t i = 0; i < achievementsDataBase.size(); ++i) {
        const Achievements& goal = achievementsDataBase[i];
        eng::GameObject* entry = world().Instantiate(*achievementPrefab, &transform());
        if (entry == nullptr) return;
        entry->transform().SetLocalScale({1, 1, 1});
        if (auto* t = PartOf<eng::ui::Text>(*entry, 0)) t->text = goal.title;
        if (auto* t = PartOf<eng::ui::Text>(*entry, 1)) t->text = goal.description;
        if (auto* image = PartOf<eng::ui::Image>(*entry, 3)) image->sprite = goal.achievementImage;
        if (auto* image = PartOf<eng::ui::Image>(*entry, 5)) image->sprite = goal.rewardImage;
        Evaluate(goal, int(i), *entry);
    }
}

// Writes amount and target, then sets the bar to their ratio: 30 of 50 reads "30 / 50" at 0.6,
// while 60 of 50 is cut from 1.2 to 1 and reads "Complete". Without a record the amount is 0.
void AchievementManager::Evaluate(const Achievements& goal, int index, eng::GameObject& entry) {
    const MainGameData* record = StoredProgress(world());
    float v = record != nullptr ? Achievements::Measure(goal.affectingVariable, *record) : 0;
    auto* text = PartOf<eng::ui::Text>(entry, 7);
    if (text != nullptr) text->text = Plain(v) + " / " + Plain(goal.variableAmount);
    float x = v / goal.variableAmount;
    if (x >= 1) {
        x = 1;
        if (text != nullptr) text->text = "Complete";
        eng::GameObject* claim = Part(entry, 8);
        // A goal already claimed skips this block and keeps its full bar and "Complete"; an
        // unclaimed one shows the button in their place.
        if (eng::PlayerPrefs::GetInt(ClaimKey(goal, index), 0) == 0 && claim != nullptr) {
            if (auto* button = claim->GetComponent<eng::ui::Button>()) {
                // The handler runs later, so it holds a reference that can turn null with the
                // entry and its own copy of the goal, independent of the list.
                eng::Ref<eng::GameObject> ref = &entry;
                Achievements copy = goal;
                button->onClick.Replace([this, copy, ref, index] {
                    if (eng::GameObject* e = ref.get()) RecieveReward(copy, *e, index);
                });
            }
            if (eng::GameObject* slider = Part(entry, 6)) slider->SetActive(false);
            if (text != nullptr) text->gameObject()->SetActive(false);
            claim->SetActive(true);
        }
    }
    if (auto* slider = PartOf<eng::ui::Slider>(entry, 6)) slider->SetValueWithoutNotify(x);
}

void AchievementManager::RecieveReward(const Achievements& achieve, eng::GameObject& achieveGO, int i) {
    MainGameData* record = StoredProgress(world());
    std::string key = ClaimKey(achieve, i);
    // A goal pays once, however often its button is pressed.
    if (record == nullptr || eng::PlayerPrefs::GetInt(key, 0) != 0) return;
    if (achievementRewardText) achievementRewardText->text = "0" + std::to_string(achieve.rewardAmount);
    if (achievementBlackScreen) achievementBlackScreen->SetActive(true);
    if (achievementBoxFX) achievementBoxFX->SetActive(true);
    eng::PlayerPrefs::SetInt(key, 1);
    record->timeBoosterCount += achieve.rewardAmount;
    SaveProgress(world());
    if (eng::GameObject* boosters = world().FindWithTag("BoosterText"))
        SetDisplayedText(*boosters, std::to_string(record->timeBoosterCount));
    // Reverses the swap made in Evaluate: the bar, already at 1, and the "Complete" text come back
    // in place of the button.
    if (eng::GameObject* slider = Part(achieveGO, 6)) slider->SetActive(true);
    if (eng::GameObject* text = Part(achieveGO, 7)) text->SetActive(true);
    if (eng::GameObject* claim = Part(achieveGO, 8)) claim->SetActive(false);
}

}  // namespace ps
