// The panel relay: actions after the delay when shown, at once when hidden, and on the animation's end.
#include <gtest/gtest.h>

#include "online/on_enable_script_leaderboard.h"
#include "online/register.h"
#include "platform/app/engine.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/register.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

// Steps a headless engine by whole frames and counts how often the relay runs each of its three
// listener lists. Showing and hiding the panel drives the first two; direct calls then cover the
// animation's end, the delayed switch of the body and the final switch-off. The counters add up
// over the whole test, so each expectation depends on the steps before it.
TEST(OnEnableScriptLeaderboardTest, ShownHiddenAndAnimationEndRunTheirLists) {
    testsupport::TempDir dir("pentashot-relay");
    eng::Engine engine(eng::EngineOptions{.headless = true, .dataDir = dir.path()},
                       [](eng::ComponentRegistry& r) {
                           eng::RegisterUiComponents(r);
                           eng::RegisterPhysicsComponents(r);
                           RegisterOnlineComponents(r);
                       });
    eng::GameObject* panel = engine.world().CreateObject("Panel");
    // Hidden before the relay is added, so the delay and the listeners are in place when the panel
    // is first shown.
    panel->SetActive(false);
    auto* body = panel->AddComponent<eng::Rigidbody2D>();
    body->bodyType = eng::RigidbodyType2D::Kinematic;
    auto* relay = panel->AddComponent<OnEnableScriptLeaderboard>();
    relay->DelayTime = 0.5f;
    int shown = 0, hidden = 0, finished = 0;
    relay->InvokeFunc.AddListener([&] { ++shown; });
    relay->InvokeDisFunc.AddListener([&] { ++hidden; });
    relay->OnAnimCompleteEvent.AddListener([&] { ++finished; });

    panel->SetActive(true);
    engine.StepFrames(10);  // 1/6 s: not yet
    EXPECT_EQ(shown, 0);
    engine.StepFrames(30);
    EXPECT_EQ(shown, 1);
    // Hidden before the delay ends: the shown list does not run late.
    panel->SetActive(false);
    EXPECT_EQ(hidden, 1);
    // No frame passes between showing and hiding; the 60 frames after it are 1 s, twice the delay,
    // so a start left pending would raise shown to 2.
    panel->SetActive(true);
    panel->SetActive(false);
    engine.StepFrames(60);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 2);

    panel->SetActive(true);
    relay->OnCompleteScene();
    EXPECT_EQ(finished, 1);
    relay->RigidBodyOn();
    // 20 frames are 1/3 s and 40 are 2/3 s: the body must turn dynamic between them, not at the
    // call.
    engine.StepFrames(20);
    EXPECT_TRUE(body->isKinematic());
    engine.StepFrames(20);
    EXPECT_FALSE(body->isKinematic());
    relay->DestroyObject();
    EXPECT_FALSE(relay->enabled());
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace ps
