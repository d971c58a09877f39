// The game's whole content folder, read with every registered type: templates, scenes, pictures,
// animations and sound cues.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_content.h"
#include "platform/anim/library.h"
#include "platform/audio/audio_system.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/render/sprite.h"

namespace ps {
namespace {

TEST_F(GameContent, EveryTemplateAndSceneLoads) {
    int templates = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(kContent / "Resources")) {
        if (entry.path().extension() != ".json") continue;
        // Templates are asked for by their path below Resources without the extension:
        // Resources/A/B.json is "A/B".
        std::string resource =
            entry.path().lexically_relative(kContent / "Resources").replace_extension().string();
        EXPECT_NO_THROW(content->Template(resource)) << resource;
        ++templates;
    }
    // With an empty folder the loop would check nothing and still pass.
    EXPECT_GT(templates, 5);
    for (const auto& scene : content->scenes()) {
        EXPECT_NO_THROW(content->SceneObjects(scene.buildIndex)) << scene.name;
    }
}

TEST_F(GameContent, EveryPictureNamedByContentIsDescribed) {
    // The fixture starts each test with fresh content, so everything is loaded here again. Without
    // these loads the library would have no picture names from templates and scenes to compare
    // with the Sprites folder, and an empty answer would prove nothing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(kContent / "Resources"))
        if (entry.path().extension() == ".json")
            content->Template(
                entry.path().lexically_relative(kContent / "Resources").replace_extension().string());
    for (const auto& scene : content->scenes())
        content->SceneObjects(scene.buildIndex);
    eng::SpriteLibrary::Of(*content).LoadDirectory(kContent / "Sprites");
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the missing names.
    EXPECT_EQ(eng::SpriteLibrary::Of(*content).Undefined(), std::vector<std::string>{});
}

TEST_F(GameContent, AnimationsLoadAndAnimateDeclaredFields) {
    auto& library = eng::AnimationLibrary::Of(*content);
    std::vector<std::string> names;
    ASSERT_NO_THROW(names = library.LoadAll());
    EXPECT_FALSE(names.empty());
    for (const auto& name : names) {
        // LoadAll also returns names that may not be clips, and those have nothing to validate.
        if (!library.HasClip(name)) continue;
        EXPECT_NO_THROW(eng::ValidateClip(*library.Clip(name), registry)) << name;
    }
}

TEST_F(GameContent, TheCueTableSynthesizes) {
    eng::AudioSystem audio;
    std::vector<std::string> warnings;
    // Problems that do not throw come back as warnings. Each one is reported below as its own
    // failure, so one run shows them all.
    ASSERT_NO_THROW(warnings = audio.LoadCues(kContent / "Audio" / "cues.json"));
    for (const std::string& warning : warnings)
        ADD_FAILURE() << warning;
    for (const char* cue : {"Shoot", "Jet Pack", "Box Blast", "Miss Bounce", "Victory Sound"})
        EXPECT_TRUE(audio.HasCue(cue)) << cue;
}

}  // namespace
}  // namespace ps
