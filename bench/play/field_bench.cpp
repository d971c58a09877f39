// The busy frame of the playable loop (60 bricks, 50 marbles in flight) with every kind of special brick,
// pickup and hazard in the wave: update and physics together, not drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "busy_level.h"
#include "field/snapshot.h"
#include "field/special_bricks.h"
#include "field/velocity_grenade.h"
#include "game/game_app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/renderer.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "rules/level_data.h"
#include "rules/play_state.h"

namespace ps {
namespace {

// Opens the level on 60 grid bricks, 3 pickups and 7 hazards, launches 50 marbles into it and
// times whole engine steps. The constructor's order matters: the records go to OpenBusyLevel,
// which leaves a level already running, and just then are there live objects whose hits can be
// raised. The shot size, the marbles and the untimed settling frames follow, so that the timed
// loop starts in the middle of play.
struct BusyFieldWave {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pentashot-field-bench";
    std::unique_ptr<GameApp> app;

    // `shot` is the shot size the pickups serve: 3 as at a level's start, or so many that they never
    // run out and every marble is boosted, over and over (the worst case).
    explicit BusyFieldWave(int shot) {
        BuildingInfo wave;
        const char* tags[] = {"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"};
        const char* names[] = {"RedBlock", "BlueBlock", "YellowBlock", "GreenBlock"};
        // Every tenth cell a special brick, in turn.
        const char* specials[][2] = {{"GoldBlock", "SpecialBlock"},
                                     {"CoinMultiplierBlock", "Multiplier"},
                                     {"BombBlock", "SpecialBlock"},
                                     {"BreakableRock", "Rock"}};
        for (int i = 0; i < 60; ++i) {
            // Nine columns, 0.7 apart. For i = 59, col = 5 and row = 6, so the last brick is at
            // (0.7, 0.4), and the pickups below start at y = -0.5, under the grid.
            int col = i % 9, row = i / 9;
            eng::Vec3 at{-2.8f + 0.7f * float(col), 4.6f - 0.7f * float(row), 0};
            // True for i = 5, 15, ... 55. The tens digit modulo 4 then picks the kind: gold,
            // multiplier, bomb, rock, gold, multiplier. The other 54 cells get plain bricks.
            if (i % 10 == 5)
                wave.cubeList.emplace_back(specials[(i / 10) % 4][0], at, eng::Quat::identity(),
                                           specials[(i / 10) % 4][1]);
            else
                wave.cubeList.emplace_back(names[i % 4], at, eng::Quat::identity(), tags[i % 4]);
        }
        // Adds one record at z = 0, turned by `degrees` about z; the cannons use this to face
        // sideways.
        auto place = [&](const char* name, const char* tag, eng::Vec2 at, float degrees = 0) {
            wave.cubeList.emplace_back(name, eng::Vec3{at.x, at.y, 0}, eng::Quat::Euler({0, 0, degrees}),
                                       tag);
        };
        place("BombDoubler", "Pickup", {-2, -0.5f});
        place("SpeedBooster", "Pickup", {0, -1});
        place("ExtraMarble", "Pickup", {2, -0.5f});
        place("Antagonist", "Hurdle", {-2.8f, 0.5f});
        place("Cannon", "Hurdle", {2.8f, 0.5f}, 90);
        place("LeftCannon", "Hurdle", {-2.8f, -1.5f}, -90);
        place("FallingSpike", "Hurdle", {1.5f, 6.5f});
        place("FallingSpikes", "Hurdle", {0, 6.8f});
        place("MovingBlocker", "Hurdle", {0, 0.3f});
        place("MovingBlocker2", "Hurdle", {0, -2});
        app = bench::OpenBusyLevel(dir, wave);
        eng::World& world = app->engine().world();
        // Piggies and multipliers that last.
        for (GoldBlockScript* p : world.FindObjectsOfType<GoldBlockScript>())
            p->currentHits = 100000;
        // Gold and multiplier bricks have their hits raised here, on the live components; bombs
        // and rocks are left as OpenBusyLevel gave them.
        for (CoinMultiplierBlockScript* m : world.FindObjectsOfType<CoinMultiplierBlockScript>())
            m->currentHits = 100000;
        PlayState::Of(world).projectedMarbleCount = shot;
        for (int i = 0; i < 50; ++i) {
            eng::GameObject* m = world.Instantiate(
                "Prefabs/MarbleRed", {eng::Random::Range(-3.f, 3.f), eng::Random::Range(-3.f, -0.5f), 1}, {});
            // Between 20 and 160 degrees, so each marble sets off upwards, towards the bricks, at
            // speed 12. At 90 degrees the velocity is (0, 12).
            float a = eng::Random::Range(20.f, 160.f) * eng::mathf::Deg2Rad;
            m->GetComponent<eng::Rigidbody2D>()->SetVelocity(eng::Vec2{std::cos(a), std::sin(a)} * 12.f);
        }
        // Switched off before the settling frames, so neither they nor the timed ones draw.
        world.GetSystem<eng::Renderer>()->SetDrawFrames(false);
        // At OpenBusyLevel's frame time of 0.02 s this is 4 s of game time.
        app->engine().StepFrames(200);  // settle: hazards firing, spikes falling
    }
    // The app is closed first, while the folder with its store and wave file still exists.
    ~BusyFieldWave() {
        app.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_BusyFieldFrame_UpdateAndPhysics(benchmark::State& state) {
    BusyFieldWave busy(int(state.range(0)));
    for (auto _ : state)
        busy.app->engine().Step();
    eng::World& world = busy.app->engine().world();
    // The counters are read once after the loop, so they describe the state at the end of the run
    // and not an average; `substeps` is that of the last step.
    state.counters["marbles"] = world.CountObjectsOfType<VelocityGrenade>();
    state.counters["enemies"] = double(world.FindGameObjectsWithTag("Enemy").size());
    eng::Physics2D* physics = world.GetSystem<eng::Physics2D>();
    state.counters["bodies"] = physics->bodyCount();
    state.counters["contacts"] = physics->contactCount();
    state.counters["touching"] = physics->touchingCount();
    state.counters["substeps"] = physics->lastSubSteps();
}
BENCHMARK(BM_BusyFieldFrame_UpdateAndPhysics)
    ->Arg(3)
    ->Arg(1000000)
    ->ArgName("shot")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
