// What helps the player read the field: an empty colour costs no move while others are left, the wheel
// shows the volleys left, and the colour-blind symbols on bricks and marbles.
#include <algorithm>
#include <set>

#include "field/colour_symbol.h"
#include "field/velocity_grenade.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/store/key_value_store.h"
#include "play/ammunition_display.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "rules/colours.h"

namespace ps::test {
namespace {

class PlayerAids : public PlayTest {
  protected:
    void Open(std::vector<ps::CubeInfo> wave, std::map<std::string, int> stored = {}) {
        WriteWave(1, wave);
        LevelSetup setup;
        setup.minHits = setup.maxHits = 5;
        setup.stored = std::move(stored);
        OpenLevel(setup);
        StartPlay();
    }
    eng::Vec2 Up() {
        eng::Vec3 a = aimer().transform().position();
        return {a.x + 0.02f, a.y + 3.f};
    }
    eng::TextLabel& Label(int colour) {
        return *world().FindObjectOfType<AmmunitionDisplay>()->labels[std::size_t(colour)];
    }
};

TEST_F(PlayerAids, AnEmptyShotCostsTheMoveOnlyOnceEveryColourIsSpent) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    for (int c = 0; c < kBrickColourCount; ++c)
        *play().Ammunition(c) = 0;
    int moves = play().movesNum;
    ShootAt(Up());
    Step();
    EXPECT_EQ(play().movesNum, moves - 1);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_EQ(Played("Empty Volley"), 1);
}

TEST_F(PlayerAids, TheWheelShowsTheVolleysLeftOfEachColourUnlessTheSettingHidesThem) {
    Open({BrickAt("RedSquare", {-2.5f, 4}), BrickAt("BlueSquare", {2.5f, 4})});
    play().redClicked = 2;
    play().blueClicked = 0;
    play().yellowClicked = -3;  // pressed past empty
    play().greenClicked = 4;
    Step();
    EXPECT_EQ(Label(0).text, "2");
    EXPECT_EQ(Label(1).text, "0");
    EXPECT_EQ(Label(2).text, "0");
    EXPECT_EQ(Label(3).text, "4");
    EXPECT_LT(Label(1).color.a, 0.5f);  // spent: faded
    EXPECT_EQ(Label(3).color.a, 1.f);
    ShootAt(Up());  // a red volley
    EXPECT_EQ(Label(0).text, "1");
    eng::PlayerPrefs::SetInt(kShowAmmunitionKey, 0);
    Step();
    EXPECT_FALSE(Label(0).gameObject()->activeInHierarchy());
}

// A spent selected colour says so before a shot, whatever the figures' setting; a colour with volleys
// left says nothing.
TEST_F(PlayerAids, ASpentSelectedColourSaysSoBeforeAShot) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    eng::TextLabel& notice = *world().FindObjectOfType<AmmunitionDisplay>()->emptyNotice;
    play().colorMarbleNum = 1;
    play().blueClicked = 2;
    Step();
    EXPECT_FALSE(notice.gameObject()->activeInHierarchy());
    play().blueClicked = 0;
    eng::PlayerPrefs::SetInt(kShowAmmunitionKey, 0);
    Step();
    ASSERT_TRUE(notice.gameObject()->activeInHierarchy());
    EXPECT_EQ(notice.text, "No blue marbles left: turn the wheel");
    // With the wheel at the view's right edge the line reads leftwards from inside it, and the figures
    // stand inside the edge too.
    eng::Camera* camera = eng::Camera::main();
    float right = camera->transform().position().x + camera->orthographicSize * camera->aspect();
    eng::GameObject* wheel = world().FindObjectOfType<AmmunitionDisplay>()->wheel.get();
    wheel->transform().SetPosition({right - 0.1f, wheel->transform().position().y, 0});
    Step();
    EXPECT_EQ(notice.alignment, eng::TextAlignment::MiddleRight);
    EXPECT_LE(notice.transform().position().x, right);
    EXPECT_LT(Label(0).transform().position().x, right - 0.2f);
    play().colorMarbleNum = 0;
    play().redClicked = 3;
    Step();
    EXPECT_FALSE(notice.gameObject()->activeInHierarchy());
}

TEST_F(PlayerAids, ColourBlindSymbolsAreDrawnOnBricksAndMarblesOfEachColour) {
    std::vector<ps::CubeInfo> wave;
    const char* tags[] = {"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"};
    for (int c = 0; c < 4; ++c)
        wave.push_back(BrickAt(tags[c], {-2.1f + 1.4f * float(c), 3}));
    auto symbolPixels = [&](bool on) {
        eng::PlayerPrefs::SetInt(kColourBlindSymbolsKey, on ? 1 : 0);
        Open(wave, {{"CalledNPC1", 1}});  // the guide has spoken: nothing covers the field
        Step(60);                         // the scene's curtain opens
        auto* renderer = world().GetSystem<eng::Renderer>();
        renderer->DrawFrame();
        eng::Image frame = renderer->Capture();
        if (on) renderer->SaveScreenshot(std::filesystem::temp_directory_path() / "pentashot-symbols.png");
        std::vector<int> luma;  // the brightest channel
        for (int c = 0; c < 4; ++c) {
            // The symbol's centre: a third of a tile up and left of the brick's.
            eng::Vec2 at{-2.1f + 1.4f * float(c) - 0.21f, 3 + 0.21f};
            eng::Vec2 s = eng::Camera::main()->WorldToScreenPoint({at.x, at.y, 0}).xy();
            const std::uint8_t* p = frame.At(int(s.x), frame.height - 1 - int(s.y));
            luma.push_back(std::max({int(p[0]), int(p[1]), int(p[2])}));
        }
        return luma;
    };
    std::vector<int> plain = symbolPixels(false);
    TearDown();
    SetUp();
    std::vector<int> marked = symbolPixels(true);
    for (int c = 0; c < 4; ++c) {
        EXPECT_GT(plain[std::size_t(c)], 150) << tags[c];  // the brick's own tint
        EXPECT_LT(marked[std::size_t(c)], 70) << tags[c];  // the symbol's dark face
    }
    // A distinct picture for every colour and for the rainbow marble.
    std::set<std::string> pictures;
    for (const char* marble : {"MarbleRed", "MarbleBlue", "MarbleYellow", "MarbleGreen", "MarbleRainbow"}) {
        eng::GameObject* m = world().Instantiate(std::string("Prefabs/") + marble, {4, -3, 0}, {});
        Step();
        eng::Transform* symbol = m->transform().Find("Symbol");
        ASSERT_NE(symbol, nullptr) << marble;
        pictures.insert(symbol->gameObject()->GetComponent<eng::SpriteRenderer>()->sprite.name());
    }
    EXPECT_EQ(pictures.size(), 5u);
    eng::PlayerPrefs::SetInt(kColourBlindSymbolsKey, 0);
}

}  // namespace
}  // namespace ps::test
