// The game's whole content folder, read with every registered type.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/register_all.h"
#include "platform/core/content.h"
#include "platform/core/files.h"

namespace ps {

// Gives content tests a registry with the game's components, a content reader over the source
// folder, and configured engine paths.
inline const std::filesystem::path kContent = PENTASHOT_SOURCE_CONTENT_DIR;

class GameContent : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents(registry);
        content = std::make_unique<eng::Content>(registry, kContent);
    }
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
};

}  // namespace ps
