/*
 * Loads scenes by index and checks which objects exist and which scene is active afterwards.
 * Outside a frame LoadScene acts before it returns; asked for during a frame it waits for the
 * frame's end, and asked for during another load it runs after that one. LoadSceneAsync returns an
 * operation to poll, and the scene changes at a later frame. The Keeper object outlives scene
 * changes, so several tests attach their helper components to it.
 */
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace coretest {
namespace {

TEST_F(WorldTest, SceneLoadReplacesObjectsButKeepsLongLivedOnes) {
    world->LoadScene(0);
    ASSERT_NE(world->Find("Board"), nullptr);
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    auto* board = world->Find("Board")->GetComponent<Recorder>();
    EXPECT_EQ(board->buddy.get(), world->Find("Board/Slot")) << "scene references resolve by path";
    auto* slot = world->Find("Board/Slot")->GetComponent<Recorder>();
    EXPECT_EQ(slot->number, 9) << "the placed template's component takes the scene's override";
    EXPECT_EQ(slot->label, "brick") << "and keeps the template's other values";
    EXPECT_EQ(world->Find("Board/Slot")->transform().position(), (eng::Vec3{2, 0, 0}));

    Frames(1);
    world->LoadScene(1);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(world->Find("Board"), nullptr);
    EXPECT_NE(world->Find("Other"), nullptr);
    // The second keeper's removal waits for the end of a frame, so the count is right only after
    // this one.
    Frames(1);
    EXPECT_EQ(world->CountObjectsOfType<Keeper>(), 1) << "the scene's second keeper removed itself";
    EXPECT_EQ(Keeper::instance.get(), first);
    EXPECT_TRUE(Journal::Has("Keeper.duplicate"));
}

TEST_F(WorldTest, SceneLoadAskedDuringAFrameHappensAtItsEnd) {
    world->LoadScene(0);
    struct Asker : eng::Component {
        bool sawOldScene = false;
        void Update() override {
            world().LoadScene(1);
            // The old Board is still found right after the call, which shows that the load was put
            // off.
            sawOldScene = world().Find("Board") != nullptr;
        }
    };
    auto* keeperObject = Keeper::instance->gameObject();
    // Attached to the keeper because the load removes ordinary objects, and the flag has to be
    // read after it.
    keeperObject->AddComponent<Asker>();
    Frames(1);
    EXPECT_TRUE(keeperObject->GetComponent<Asker>()->sawOldScene);
    EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(WorldTest, AsyncSceneLoadIsPolledUntilDone) {
    world->LoadScene(0);
    struct Loader : eng::Component {
        long long doneAtFrame = -1;
        bool doneAtOnce = true;
        eng::Routine Go() {
            eng::AsyncOperation op = world().LoadSceneAsync(1);
            doneAtOnce = op.isDone();
            co_await op;
            doneAtFrame = eng::Time::frameCount();
        }
    };
    auto* loader = Keeper::instance->gameObject()->AddComponent<Loader>();
    Frames(1);
    // The routine runs at once up to co_await, so doneAtOnce is already set on the next line.
    // Frame 1 is over: frame 2 loads in the background, frame 3 ends with the new scene, and the
    // routine sees the flag in frame 4.
    loader->StartCoroutine(loader->Go());
    EXPECT_FALSE(loader->doneAtOnce);
    Frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 0) << "still loading in the background";
    Frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(loader->doneAtFrame, -1) << "the done flag is polled in the next frame";
    Frames(1);
    EXPECT_EQ(loader->doneAtFrame, 4);
}

// A load asked for while a scene loads runs after that load, never inside it (the outer load would go on
// with objects the inner one removed).
TEST_F(WorldTest, SceneLoadAskedFromAwakeFollowsTheLoadInProgress) {
    // An object of scene 3 asks for scene 1 while it wakes. Both loads are finished when this call
    // returns.
    world->LoadScene(3);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_NE(world->Find("Other"), nullptr);
    EXPECT_EQ(world->Find("Board"), nullptr);
    // Scene 3 was complete before it went: every object woke, then every one was removed.
    for (const char* line : {"board.Awake", "slot.Awake", "board.OnDestroy", "slot.OnDestroy"})
        EXPECT_TRUE(Journal::Has(line)) << line;
    Frames(2);
    EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(WorldTest, SceneLoadAskedFromAnOutgoingObjectFollowsTheLoadInProgress) {
    world->LoadScene(4);
    Frames(1);
    world->LoadScene(0);  // the outgoing Hopper asks for scene 1 from its OnDestroy
    EXPECT_TRUE(Journal::Has("leave.OnDestroy"));
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(world->Find("Board"), nullptr) << "scene 0 came and went before scene 1";
    EXPECT_EQ(world->Find("Stay"), nullptr);
    EXPECT_NE(world->Find("Other"), nullptr);

    // The same inside a frame: the load at the frame's end is followed by the one it caused.
    world->LoadScene(4);
    // The Hopper of scene 4 is back in place, so removing it will ask for scene 1 again.
    Frames(1);
    struct Asker : eng::Component {
        // Asks for scene 0 at every Update, and the keeper carries it across loads. Only one frame
        // is run, since the next would ask once more.
        void Update() override { world().LoadScene(0); }
    };
    Keeper::instance->gameObject()->AddComponent<Asker>();
    Frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(world->Find("Board"), nullptr);
}

TEST_F(WorldTest, AnAsyncLoadAskedByAnAsyncLoadedSceneRunsNext) {
    eng::AsyncOperation first = world->LoadSceneAsync(6);
    // An async load takes two frames: one in the background, and one that ends with the scene in
    // place. The load that scene 6 asks for takes two more.
    Frames(2);
    EXPECT_TRUE(first.isDone());
    EXPECT_EQ(world->activeSceneIndex(), 6);
    Frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 6) << "the second load has its frame in the background too";
    Frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_NE(world->Find("Other"), nullptr);
}

TEST_F(WorldTest, ASceneThatKeepsAskingForItselfDoesNotHangTheFrame) {
    world->LoadScene(5);
    // Scene 5 asks for itself each time it loads. If such requests were all served within one
    // frame, this call would never return.
    Frames(3);
    EXPECT_EQ(world->activeSceneIndex(), 5);
    // Just one Hopper is left, so each reload removed the objects of the one before.
    EXPECT_EQ(world->CountObjectsOfType<Hopper>(), 1);
}

TEST_F(WorldTest, ABrokenSceneLeavesTheCurrentOneInPlace) {
    world->LoadScene(0);
    // The error reaches the caller before any object of the current scene is removed, so Board is
    // still there.
    EXPECT_THROW(world->LoadScene(7), eng::ContentError);
    EXPECT_NE(world->Find("Board"), nullptr);
}

}  // namespace
}  // namespace coretest
