/*
 * Sets up a small world for the field tests, with a LevelLoader, a container object for the
 * bricks, an in-memory store and a temporary folder for wave files. SetUp registers the
 * components, then builds the content and the world, and gives the world its paths and preferences
 * before any object is created. Tests write a wave with WriteWave, hand the returned number to the
 * loader and inspect the copies through Children and MarkOf. TearDown destroys the world first,
 * since it works with the other members.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "field/level_loader.h"
#include "field/register.h"
#include "field/save_load_system.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/world.h"
#include "platform/render/register.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "progress/register.h"
#include "rules/level_data.h"
#include "rules/play_state.h"
#include "rules/register.h"
#include "rules/wave_files.h"

namespace ps {

// Records which template an object was copied from.
class TemplateMark : public eng::Behaviour {
  public:
    std::string from;
    // The field table ties the name "from" to the member, so a template in the content can set it.
    static constexpr auto fields = std::tuple{eng::Field{"from", &TemplateMark::from}};
};

inline std::string MarkOf(const eng::GameObject& object) {
    // An object without a mark gives "(none)", so a comparison fails with readable text instead of
    // following a null pointer.
    auto* mark = object.GetComponent<TemplateMark>();
    return mark ? mark->from : "(none)";
}

// A world over tests/field/content, an in-memory store, and a temporary streaming assets folder.
class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::RegisterRenderComponents(registry);
        RegisterRulesComponents(registry);
        RegisterFieldComponents(registry);
        RegisterProgressComponents(registry);
        registry.Add<TemplateMark>("TemplateMark");
        content = std::make_unique<eng::Content>(registry, FIELD_TEST_CONTENT_DIR);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep tests that run in parallel out of each
        // other's folders.
        temp = std::filesystem::temp_directory_path() / ("pentashot-field-" + std::to_string(::getpid()) +
                                                         "-" + info->test_suite_name() + "-" + info->name());
        // Process ids are reused, so a folder left by an earlier run is cleared first.
        std::filesystem::remove_all(temp);
        std::filesystem::create_directories(temp / "StreamingAssets");
        store = eng::KeyValueStore::InMemory();
        world = std::make_unique<eng::World>(content.get());
        eng::Paths::Of(*world) = {FIELD_TEST_CONTENT_DIR, temp / "StreamingAssets", temp};
        eng::PlayerPrefs::Install(*world, store.get());
        world->AddSystem(&play);
        container = world->CreateObject("Cube Container");
        loader = world->CreateObject("Level Loader")->AddComponent<LevelLoader>();
    }
    void TearDown() override {
        world.reset();
        std::error_code ec;
        // With an error code this overload does not throw, so a failed cleanup does not fail the
        // test.
        std::filesystem::remove_all(temp, ec);
    }

    // Writes wave `wave`'s file into the streaming assets folder; returns the wave for LevelLoader.Load.
    int WriteWave(int wave, const std::string& text) {
        eng::Files::WriteText(temp / "StreamingAssets" / SnapshotFileName(wave), text);
        return wave;
    }
    // Turns the description into snapshot XML and leaves the writing to the text overload.
    int WriteWave(int wave, const BuildingInfo& info) { return WriteWave(wave, WriteSnapshotXml(info)); }

    // A progress record whose frontier is `frontier`.
    GameData* Progress(int frontier) {
        GameData* game = world->CreateObject("Game Data")->AddComponent<GameData>();
        game->mainGameDB.currentLevel = frontier;
        return game;
    }

    // Returns direct children only, in the order the transform holds them.
    std::vector<eng::GameObject*> Children(const eng::GameObject& root) const {
        std::vector<eng::GameObject*> out;
        for (eng::Transform* t : root.transform().children())
            out.push_back(t->gameObject());
        return out;
    }

    // Members are destroyed in reverse order, so the world goes before the play state, store,
    // content and registry it was given. Keep it declared after them.
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
    std::filesystem::path temp;
    std::unique_ptr<eng::KeyValueStore> store;
    PlayState play;
    std::unique_ptr<eng::World> world;
    // The world owns both objects, so these pointers are dead once it has been reset.
    eng::GameObject* container = nullptr;
    LevelLoader* loader = nullptr;
};

}  // namespace ps
