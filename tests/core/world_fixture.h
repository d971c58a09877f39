/*
 * Builds a fresh registry, content and world for each test and steps the world by hand. The
 * components are registered before the content is built on the registry, and the world gets a
 * plain pointer to the content, so the content must outlive it.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/content.h"
#include "platform/core/world.h"
#include "test_components.h"

namespace coretest {

// A world over the test content folder, stepped at a fixed frame time.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestComponents(registry);
        content = std::make_unique<eng::Content>(registry, CORE_TEST_CONTENT_DIR);
        world = std::make_unique<eng::World>(content.get());
        // Cleared last, so setup leaves no entries behind.
        Journal::Clear();
    }
    void TearDown() override {
        world.reset();
        Keeper::instance.reset();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            world->Step(dt);
    }
    eng::GameObject& Template(const char* path) { return content->Template(path); }

    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
    std::unique_ptr<eng::World> world;
};

}  // namespace coretest
