// Links handed to the desktop are web pages and mail drafts only; headless runs record what they ask.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/desktop/desktop.h"
#include "support/temp_dir.h"

namespace {

// Checks which links may be handed to the desktop, what a headless engine does with such requests,
// and how a world without a DesktopRoom answers. The headless engine hands out a RecordingDesktop,
// which keeps the clipboard text and the accepted links for the test to read back.
TEST(Desktop, OpensOnlyWebPagesAndMailDrafts) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org/app?id=games.pentashot", true},
        {"HTTP://127.0.0.1:8788/login", true},
        {"mailto:?subject=Hello&body=Hello%2C%20This%20is", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"pentashot://link", false},
        {"https://", false},
        {"https://a.org/ --new-window", false},
        {"https://a.org/\nhttps://b.org/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::IsOpenableLink(c.url), c.openable) << c.url;
}

TEST(Desktop, HeadlessEngineRecordsWhatItIsAsked) {
    testsupport::TempDir dir;
    eng::EngineOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    eng::Engine engine(options, nullptr);
    auto desktop = engine.MakeDesktop();
    auto* recording = dynamic_cast<eng::RecordingDesktop*>(desktop.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_TRUE(desktop->SetClipboardText("Hello"));
    EXPECT_TRUE(desktop->OpenLink("mailto:?body=Hello"));
    EXPECT_FALSE(desktop->OpenLink("file:///tmp/x"));
    EXPECT_EQ(recording->clipboard(), "Hello");
    // The refused file link must leave no trace, so the list holds the mail draft alone.
    EXPECT_EQ(recording->openedLinks(), std::vector<std::string>{"mailto:?body=Hello"});
}

TEST(Desktop, WorldWithoutTheRoomSaysSo) {
    testsupport::TempDir dir;
    eng::EngineOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    eng::Engine engine(options, nullptr);
    // Of throws until the room is added as a system; the same call succeeds two lines on.
    EXPECT_THROW(eng::DesktopRoom::Of(engine.world()), std::logic_error);
    engine.AddSystem(std::make_unique<eng::DesktopRoom>(engine.MakeDesktop()));
    EXPECT_NO_THROW(eng::DesktopRoom::Of(engine.world()).SetClipboardText("x"));
}

}  // namespace
