#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/files.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

// A world over an in-memory store that outlives it, so a test can "restart the application".
class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = eng::KeyValueStore::InMemory();
        Restart();
    }
    void TearDown() override { world.reset(); }
    void Restart() {
        world.reset();
        world = std::make_unique<eng::World>();
        eng::Paths::Of(*world) = {PENTASHOT_SOURCE_CONTENT_DIR, PENTASHOT_SOURCE_CONTENT_DIR,
                                  PENTASHOT_SOURCE_CONTENT_DIR};
        eng::PlayerPrefs::Install(*world, store.get());
    }

    // A progress object with the given starting contents; it wakes at once and starts at the next frame.
    GameData* MakeGameData(const MainGameData& starting = {}, const char* name = "Game Data") {
        eng::GameObject* object = world->CreateObject(name);
        object->SetActive(false);
        auto* game = object->AddComponent<GameData>();
        game->mainGameDB = starting;
        object->SetActive(true);
        return game;
    }
    RelicLevelDatabase* MakeRelicTable(std::vector<DataBase> relics) {
        eng::GameObject* object = world->CreateObject("Relic Table");
        object->SetActive(false);
        auto* table = object->AddComponent<RelicLevelDatabase>();
        table->tablesFile = "";
        table->relicDB = std::move(relics);
        object->SetActive(true);
        return table;
    }
    void Frame() { world->Step(0.02f); }
    int Stored(std::string_view key) const { return store->GetInt(key, -999); }

    std::unique_ptr<eng::KeyValueStore> store;
    std::unique_ptr<eng::World> world;
};

}  // namespace ps
