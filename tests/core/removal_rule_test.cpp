// Requests made from the callbacks of objects that are being removed: each one is refused, deferred or
// carried out whole, never half (a pointer left to a freed object).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "hierarchy_check.h"
#include "platform/core/log.h"
#include "world_fixture.h"

namespace coretest {
namespace {

enum class Removal { Destroy, DestroyImmediate, SceneLoad, Teardown };
enum class Move { DetachToRoot, DyingUnderLive, LiveUnderDying, DyingRootUnderLive };
enum class From { OnDisable, OnDestroy };

const char* NameOf(Removal r) {
    switch (r) {
        case Removal::Destroy:
            return "Destroy";
        case Removal::DestroyImmediate:
            return "DestroyImmediate";
        case Removal::SceneLoad:
            return "scene load";
        case Removal::Teardown:
            return "world teardown";
    }
    return "?";
}
const char* NameOf(Move m) {
    switch (m) {
        case Move::DetachToRoot:
            return "dying child to the root";
        case Move::DyingUnderLive:
            return "dying child under a live object";
        case Move::LiveUnderDying:
            return "live object under the dying parent";
        case Move::DyingRootUnderLive:
            return "dying root under a live object";
    }
    return "?";
}

struct RemovalCase {
    Removal removal;
    Move move;
    From from;
};

// Runs what the test hands it from its Awake (set before it is added), OnDisable or OnDestroy.
class Mover : public eng::Component {
  public:
    static inline std::function<void(Mover&)> onAwake;
    std::function<void()> onDisable, onDestroy;
    void Awake() override {
        if (onAwake) onAwake(*this);
    }
    void OnDisable() override {
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

class RemovalRuleTest : public WorldTest, public ::testing::WithParamInterface<RemovalCase> {};

// A tree "doomed/kid" whose root moves things from its OnDisable or OnDestroy is removed; "bystander" is
// not (in a teardown it is, but after the tree).
TEST_P(RemovalRuleTest, AMoveInvolvingTheDyingTreeIsRefused) {
    const auto [removal, move, from] = GetParam();
    eng::GameObject* bystander = world->CreateObject("bystander");
    if (removal == Removal::SceneLoad) world->DontDestroyOnLoad(bystander);
    eng::GameObject* doomed = world->CreateObject("doomed");
    eng::GameObject* kid = world->CreateObject("kid", &doomed->transform());
    eng::Ref<eng::GameObject> keptBystander = bystander, keptKid = kid;
    std::function<void()> act = [=] {
        switch (move) {
            case Move::DetachToRoot:
                kid->transform().SetParent(nullptr);
                break;
            case Move::DyingUnderLive:
                kid->transform().SetParent(&bystander->transform());
                break;
            case Move::LiveUnderDying:
                bystander->transform().SetParent(&doomed->transform());
                break;
            case Move::DyingRootUnderLive:
                doomed->transform().SetParent(&bystander->transform());
                break;
        }
    };
    Mover* mover = doomed->AddComponent<Mover>();
    (from == From::OnDisable ? mover->onDisable : mover->onDestroy) = act;

    eng::LogCapture log;
    switch (removal) {
        case Removal::Destroy:
            world->Destroy(doomed);
            Frames(1);
            break;
        case Removal::DestroyImmediate:
            world->DestroyImmediate(doomed);
            break;
        case Removal::SceneLoad:
            world->LoadScene(0);
            break;
        case Removal::Teardown:
            world.reset();
            break;
    }
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "is being removed"))
        << "the move is refused, and says so";
    if (removal == Removal::Teardown) return;
    EXPECT_EQ(HierarchyFault(*world), "");
    EXPECT_FALSE(keptKid) << "the dying child went with its tree";
    ASSERT_TRUE(keptBystander);
    EXPECT_EQ(bystander->transform().childCount(), 0);
    EXPECT_EQ(bystander->transform().parent(), nullptr);
}

std::vector<RemovalCase> AllRemovalCases() {
    std::vector<RemovalCase> cases;
    for (Removal removal :
         {Removal::Destroy, Removal::DestroyImmediate, Removal::SceneLoad, Removal::Teardown})
        for (Move move :
             {Move::DetachToRoot, Move::DyingUnderLive, Move::LiveUnderDying, Move::DyingRootUnderLive})
            for (From from : {From::OnDisable, From::OnDestroy})
                cases.push_back({removal, move, from});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRemoval, RemovalRuleTest, ::testing::ValuesIn(AllRemovalCases()),
                         [](const ::testing::TestParamInfo<RemovalCase>& p) {
                             std::string name = std::string(NameOf(p.param.removal)) + "_" +
                                                NameOf(p.param.move) + "_from" +
                                                (p.param.from == From::OnDisable ? "OnDisable" : "OnDestroy");
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Between frames, an Awake that asks to free its own object at once, or to load a scene, would free the
// tree the activation is still walking: the removal waits for the frame's end, the load for the next
// frame's.
TEST_F(WorldTest, RemovalsAndLoadsAskedFromACallbackBetweenFramesWait) {
    world->LoadScene(0);
    eng::LogCapture log;
    Mover::onAwake = [](Mover& m) { m.world().DestroyImmediate(m.gameObject()); };
    eng::Ref<eng::GameObject> selfRemover = world->CreateObject("selfRemover");
    selfRemover->AddComponent<Mover>();
    Mover::onAwake = [](Mover& m) { m.world().LoadScene(1); };
    eng::Ref<eng::GameObject> loader = world->CreateObject("loader");
    loader->AddComponent<Mover>();
    Mover::onAwake = nullptr;
    EXPECT_TRUE(selfRemover) << "still there while the callback that asked runs, and after";
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "'selfRemover' is removed at the end of the frame"));
    EXPECT_EQ(world->activeSceneIndex(), 0);
    EXPECT_TRUE(loader);
    EXPECT_EQ(HierarchyFault(*world), "");
    Frames(1);
    EXPECT_FALSE(selfRemover);
    EXPECT_FALSE(loader) << "scene 1 replaced the scene the loader was made in";
    EXPECT_EQ(world->activeSceneIndex(), 1);
}

// The outgoing scene's OnDestroy asks for another scene while the world itself goes: nothing is loaded,
// and the roots being removed stay the world's to remove.
TEST_F(WorldTest, ASceneAskedForDuringTeardownIsRefused) {
    world->LoadScene(4);
    Frames(1);
    eng::LogCapture log;
    world.reset();
    EXPECT_TRUE(Journal::Has("leave.OnDestroy"));
    EXPECT_FALSE(Journal::Has("Keeper.kept")) << "scene 1 was not loaded";
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "LoadScene(1)"));
}

}  // namespace
}  // namespace coretest
