// The engine demo scene, run headless through the game's own start-up: physics contacts with sound,
// the pause button, and drag and drop on the canvas.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/demo/contact_counter.h"
#include "game/demo/demo_marble.h"
#include "game/demo/drag_item.h"
#include "game/demo/drop_slot.h"
#include "game/demo/pause_toggle.h"
#include "game/game_app.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"

namespace {

using eng::Vec2;

constexpr int kDemoScene = 3;

// Tallies contact starts on its marble apart from the demo's own counting: a marble-to-marble contact
// reaches both marbles, so each side books half of it.
class ContactTally : public eng::Component {
  public:
    // Shared by the tallies on all marbles, so a test must zero it first. Three wall hits and two
    // marble pairs give 3 + 2 * (0.5 + 0.5) = 5. Halves are exact in a double, so complete pairs
    // leave a whole number.
    static inline double total = 0;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override {
        // A contact without an object on the other side counts as a wall, in full.
        bool marble = collision.gameObject != nullptr && collision.gameObject->GetComponent<ps::DemoMarble>();
        total += marble ? 0.5 : 1.0;
    }
};

// Starts the real game on the demo scene for each test and drives it by frames and pointer input.
// Positions are looked up by object path and given in screen coordinates, the same ones PressAt
// and MoveTo are called with.
class EngineDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep runs side by side out of each other's data; a folder left
        // by an earlier run is cleared before the app starts.
        dataDir = std::filesystem::temp_directory_path() /
                  ("pentashot-demo-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        app = std::make_unique<ps::GameApp>(
            eng::EngineOptions{.headless = true, .dataDir = dataDir, .startScene = kDemoScene});
        // Loading the scene here turns an exception from it into a test failure with its message.
        ASSERT_NO_THROW(world().LoadScene(kDemoScene));
        ASSERT_EQ(world().activeSceneName(), "EngineDemo");
    }
    void TearDown() override {
        // The app is destroyed before the folder it was given for its data is deleted.
        app.reset();
        std::filesystem::remove_all(dataDir);
    }

    eng::Engine& engine() { return app->engine(); }
    eng::World& world() { return app->engine().world(); }
    void Frames(int n) { engine().StepFrames(n); }

    // Returns null for an unknown path after recording the failure. CenterOf relies on the path
    // naming an object with a RectTransform.
    eng::GameObject* Object(const std::string& path) {
        eng::GameObject* o = world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Vec2 CenterOf(const std::string& path) {
        auto* rect = Object(path)->GetComponent<eng::ui::RectTransform>();
        return rect->screenRect().center();
    }
    // Press and release fall in different frames, so the step between them sees the pointer held
    // down. Two more frames let the effect of the release settle.
    void Click(Vec2 at) {
        engine().PressAt(at);
        Frames(1);
        engine().Release();
        Frames(2);
    }
    void Drag(Vec2 from, Vec2 to) {
        engine().PressAt(from);
        Frames(1);
        for (int i = 1; i <= 6; ++i) {
            // Six even moves with a frame after each: i = 3 is halfway, and i = 6 is exactly the
            // target, so the release happens there.
            engine().MoveTo(from + (to - from) * (float(i) / 6));
            Frames(1);
        }
        engine().Release();
        Frames(2);
    }
    std::vector<Vec2> MarblePositions() {
        std::vector<Vec2> out;
        for (auto* m : world().FindObjectsOfType<ps::DemoMarble>())
            out.push_back(m->transform().position().xy());
        return out;
    }

    // Declared before the app, so it already captures during start-up and outlives the app.
    eng::LogCapture log;
    std::filesystem::path dataDir;
    std::unique_ptr<ps::GameApp> app;
};

TEST_F(EngineDemoTest, MarblesBounceForThreeHundredFramesCountingAndSoundingTheirContacts) {
    auto marbles = world().FindObjectsOfType<ps::DemoMarble>();
    ASSERT_GE(marbles.size(), 2u);
    ContactTally::total = 0;
    // The tallies go on before the first frame is stepped here, so that they and the counter start
    // from the same contacts.
    for (auto* m : marbles)
        m->gameObject()->AddComponent<ContactTally>();
    auto* counter = world().FindObjectOfType<ps::ContactCounter>();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->label);
    auto* audio = world().GetSystem<eng::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->HasCue(counter->cue)) << "the cue table is loaded and has " << counter->cue;

    int seen = 0, soundedAtContact = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        // Counts frames in which the number of contacts rose while the cue was playing. Sound in a
        // frame without a new contact proves nothing and is left out.
        if (counter->count() > seen && audio->IsPlaying(counter->cue)) ++soundedAtContact;
        seen = counter->count();
    }

    EXPECT_GT(counter->count(), 0);
    // Compares the demo's own count with the independent tally. If the counter took a marble pair
    // from both sides, it would run ahead here.
    EXPECT_EQ(counter->count(), int(ContactTally::total)) << "each contact counted once";
    EXPECT_EQ(counter->label->text, "Contacts: " + std::to_string(counter->count()));
    EXPECT_GT(soundedAtContact, 0);
    for (auto* m : marbles) {
        Vec2 p = m->transform().position().xy();
        EXPECT_TRUE(p.x > -2.5f && p.x < 2.5f && p.y > -2.5f && p.y < 3.5f)
            << m->gameObject()->name << " left the box at (" << p.x << ", " << p.y << ")";
    }
    // Covers start-up as well as the 300 frames: a single warning or error fails the test.
    for (const eng::LogLine& line : log.lines())
        EXPECT_EQ(line.level, eng::LogLevel::Log) << line.text;
    EXPECT_TRUE(eng::SpriteLibrary::Shared().Undefined().empty()) << "a picture the scene names is missing";
}

TEST_F(EngineDemoTest, PauseButtonStopsTimeAndASecondClickRestartsIt) {
    // Lets the marbles get moving, so that standing still later is the work of the pause.
    Frames(30);
    auto* toggle = world().FindObjectOfType<ps::PauseToggle>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->label);
    auto* counter = world().FindObjectOfType<ps::ContactCounter>();
    EXPECT_EQ(toggle->label->text, "Pause");
    Vec2 button = CenterOf("Canvas/PauseButton");

    Click(button);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(toggle->label->text, "Resume");
    // Taken after Click has run its frames, when the pause is already in force. With time stopped
    // nothing moves the marbles, so the positions can be compared exactly.
    std::vector<Vec2> frozen = MarblePositions();
    int contacts = counter->count();
    Frames(60);
    EXPECT_EQ(MarblePositions(), frozen) << "paused marbles stay put";
    EXPECT_EQ(counter->count(), contacts);

    // Frames still run and the canvas still takes clicks at time scale 0; otherwise the game could
    // not be resumed.
    Click(button);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_EQ(toggle->label->text, "Pause");
    Frames(30);
    EXPECT_NE(MarblePositions(), frozen);
}

TEST_F(EngineDemoTest, PieceDraggedOntoTheSlotIsTakenAndChangesIt) {
    auto* slot = world().FindObjectOfType<ps::DropSlot>();
    auto* item = world().FindObjectOfType<ps::DragItem>();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(slot->image);
    ASSERT_TRUE(slot->label);
    Frames(1);
    EXPECT_EQ(slot->label->text, slot->emptyText);
    EXPECT_EQ(slot->image->color, slot->emptyColor);

    // Both centres are worked out before the drag begins, while the piece is still at home.
    Drag(CenterOf("Canvas/Item"), CenterOf("Canvas/Slot"));

    EXPECT_EQ(slot->dropCount(), 1);
    // The link is checked from both ends, since slot and piece each keep their own side of it.
    EXPECT_EQ(slot->held(), item);
    EXPECT_EQ(item->slot(), slot);
    EXPECT_EQ(slot->label->text, slot->filledText);
    EXPECT_EQ(slot->image->color, slot->filledColor);
    Vec2 itemAt = CenterOf("Canvas/Item"), slotAt = CenterOf("Canvas/Slot");
    EXPECT_NEAR(itemAt.x, slotAt.x, 1);
    EXPECT_NEAR(itemAt.y, slotAt.y, 1);
}

TEST_F(EngineDemoTest, PieceDroppedBesideTheSlotOrTakenOffItGoesHome) {
    auto* slot = world().FindObjectOfType<ps::DropSlot>();
    auto* item = world().FindObjectOfType<ps::DragItem>();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(item, nullptr);
    Frames(1);
    // Remembered before any drag, as the place to which the piece must return.
    const Vec2 home = CenterOf("Canvas/Item");
    const Vec2 field{270, 500};  // over the play field, where no control takes the drop

    Drag(home, field);
    EXPECT_EQ(slot->dropCount(), 0);
    EXPECT_EQ(item->slot(), nullptr);
    EXPECT_NEAR(CenterOf("Canvas/Item").x, home.x, 1);
    EXPECT_NEAR(CenterOf("Canvas/Item").y, home.y, 1);

    // The piece is back where it began, so the same start point picks it up again.
    Drag(home, CenterOf("Canvas/Slot"));
    ASSERT_EQ(slot->held(), item);
    // Picking the piece up from the slot and dropping it on nothing must clear both ends of the
    // link, restore the slot's text and colour, and send the piece home, not back to the slot.
    Drag(CenterOf("Canvas/Slot"), field);
    EXPECT_EQ(slot->held(), nullptr);
    EXPECT_EQ(item->slot(), nullptr);
    EXPECT_EQ(slot->label->text, slot->emptyText);
    EXPECT_EQ(slot->image->color, slot->emptyColor);
    EXPECT_NEAR(CenterOf("Canvas/Item").x, home.x, 1);
    EXPECT_NEAR(CenterOf("Canvas/Item").y, home.y, 1);
}

}  // namespace
