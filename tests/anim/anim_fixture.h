/*
 * Gives each test a fresh registry, content, world and animator system, and advances them only
 * when the test calls Frames. The animation library is the shared one, so SetUp points it at the
 * test folder every time.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "anim_components.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/library.h"
#include "platform/core/content.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace animtest {

// A world over the test content folder with the animation room, stepped at a fixed frame time.
class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestComponents(registry);
        content = std::make_unique<eng::Content>(registry, ANIM_TEST_CONTENT_DIR);
        world = std::make_unique<eng::World>(content.get());
        eng::AnimationLibrary::Shared().SetDirectory(ANIM_TEST_CONTENT_DIR "/Animations");
        system = std::make_unique<eng::AnimatorSystem>(*world);
        world->AddSystem(system.get());
        Calls().clear();
    }
    // The world goes first, while the system it was handed as a raw pointer still exists; plain
    // member destruction would take the system before it.
    void TearDown() override { world.reset(); }
    // The default step is 0.1 s, so Frames(5) advances half a second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            world->Step(dt);
    }
    eng::Animator* MakeAnimator(const char* controller, eng::GameObject** object = nullptr) {
        eng::GameObject* o = world->CreateObject("Animated");
        auto* animator = o->AddComponent<eng::Animator>();
        animator->SetController(eng::AnimationLibrary::Shared().Controller(controller));
        if (object) *object = o;
        return animator;
    }

    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::AnimatorSystem> system;
};

}  // namespace animtest
