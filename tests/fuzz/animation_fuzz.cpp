// Any bytes as an animation clip and as a controller (whose clips are the game's own): parsing never
// crashes and refuses only with a ContentError.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_world.h"
#include "platform/anim/clip.h"
#include "platform/anim/controller.h"
#include "platform/anim/library.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld().SetPrintLevel(eng::LogLevel::Error);
    static eng::AnimationLibrary& library = []() -> eng::AnimationLibrary& {
        eng::AnimationLibrary::Shared().SetDirectory(FUZZ_ANIMATIONS_DIR);
        return eng::AnimationLibrary::Shared();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Json json;
    try {
        json = eng::Content::ParseJson(text, "Fuzz.json");
    } catch (const eng::ContentError&) {
        return 0;
    }
    try {
        eng::AnimationClip::Parse(json, "Fuzz", "Fuzz.anim.json");
    } catch (const eng::ContentError&) {
    }
    try {
        eng::AnimatorController::Parse(json, "Fuzz", "Fuzz.controller.json", library);
    } catch (const eng::ContentError&) {
    }
    return 0;
}
