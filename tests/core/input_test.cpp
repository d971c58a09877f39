// The input state's rules for presses that come at awkward times: between two frames, with the window's
// focus gone under them, or without the release of the press before.
#include <gtest/gtest.h>

#include "platform/core/input.h"

namespace coretest {
namespace {

using eng::InputEvent;
using eng::InputState;
using eng::KeyCode;

TEST(InputState, WhatArrivesBetweenTwoFramesIsTheNextFramesWholeTap) {
    InputState input;
    input.BeginFrame();
    input.EndFrame();
    // A key tap and a click, each pressed and released before the next frame began.
    input.Apply(InputEvent::Key(KeyCode::Escape, true));
    input.Apply(InputEvent::Key(KeyCode::Escape, false));
    input.Apply(InputEvent::PointerDown({10, 20}));
    input.Apply(InputEvent::PointerUp({10, 20}));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    ASSERT_EQ(input.fieldPointerEvents().size(), 2u);
    EXPECT_EQ(input.frameEvents().size(), 4u) << "the frame that saw them records them";
    input.EndFrame();
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape)) << "and only that frame";
    EXPECT_TRUE(input.fieldPointerEvents().empty());
}

TEST(InputState, APressWithoutItsReleaseIsCancelledNeverClickedNorShot) {
    struct Case {
        const char* name;
        InputEvent interruption;
        std::size_t events;  // the frame's pointer events after the interruption
    };
    const Case cases[] = {
        {"the window loses the focus", InputEvent::FocusChanged(false), 1},
        {"a new press comes while it is held", InputEvent::PointerDown({5, 5}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        input.BeginFrame();
        input.Apply(InputEvent::Key(KeyCode::RightArrow, true));
        input.Apply(InputEvent::PointerDown({1, 1}));
        input.BeginFrame();
        input.Apply(c.interruption);
        const auto& events = input.pointerEvents();
        ASSERT_EQ(events.size(), c.events);
        EXPECT_FALSE(events[0].down);
        EXPECT_TRUE(events[0].cancelled);
        EXPECT_FALSE(input.GetMouseButtonUp(0)) << "no release for the play field to shoot on";
        ASSERT_EQ(input.fieldPointerEvents().size(), c.events);
        EXPECT_TRUE(input.fieldPointerEvents()[0].cancelled);
    }
    // Focus lost also lets go of the keys, whose releases go elsewhere.
    InputState input;
    input.Apply(InputEvent::Key(KeyCode::RightArrow, true));
    input.BeginFrame();
    input.Apply(InputEvent::FocusChanged(false));
    EXPECT_FALSE(input.GetKey(KeyCode::RightArrow));
    input.Apply(InputEvent::FocusChanged(true));
    input.Apply(InputEvent::Key(KeyCode::RightArrow, true));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::RightArrow)) << "the first press back is a press";
}

}  // namespace
}  // namespace coretest
