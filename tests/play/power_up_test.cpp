// Power-ups from stock and from the purchase panel, in the level scene: loading, firing, cancelling,
// and buying with coins.
#include "field/velocity_grenade.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "play_fixture.h"
#include "progress/game_data.h"
#include "rules/colours.h"

namespace ps::test {
namespace {

// Tests of loading, firing, cancelling and buying. Open must run first in each test, because the
// other helpers read the scene it builds. Every activation takes one from stock at once, so the
// tests check the stock right after loading as well as after a shot or a cancel.
class PowerUps : public PlayTest {
  protected:
    // The wave file is written before OpenLevel runs the first frame, and `stored` goes to the
    // store just as early. Equal limits leave the hit draw a single value, 9.
    void Open(std::map<std::string, int> stored) {
        WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4}), BrickAt("GreenSquare", {2.5f, 4})});
        LevelSetup setup;
        setup.minHits = setup.maxHits = 9;
        setup.stored = std::move(stored);
        OpenLevel(setup);
        StartPlay();
    }
    // The progress held in memory by this world's GameData. It changes at once, while the
    // key-value store is read separately through PlayerPrefs.
    MainGameData& stored() { return GameData::gameInstance(world())->mainGameDB; }
    bool Idle() { return play().marbleState == MarbleState::idle; }
    // Activation holds the shot until its title has played.
    void WaitForTitle() {
        // A failed ASSERT returns from this helper only, so the test goes on after the failure is
        // recorded.
        ASSERT_TRUE(StepUntil([&] { return Idle(); }, 200));
    }
    // The order of the count texts as the tests use it: 0 hammer, 1 X-ray, 2 bomb, 3 rainbow.
    std::string CountShown(int n) { return gm().powerCountTexts[std::size_t(n)]->text; }
    int Marbles(std::string_view tag) {
        int n = 0;
        // An object waiting for removal can still be found in the world, so it is left out of the
        // count.
        for (VelocityGrenade* m : world().FindObjectsOfType<VelocityGrenade>(true))
            if (m->gameObject()->CompareTag(tag) && !m->gameObject()->pendingRemoval()) ++n;
        return n;
    }
    // A click on a control of the level scene, through the pointer.
    void Click(const std::string& path) {
        eng::GameObject* control = Find(path);
        ASSERT_NE(control, nullptr) << path;
        // The press and the release each get a frame of their own, so the control sees both ends
        // of the click.
        engine().PressAt(control->GetComponent<eng::ui::RectTransform>()->screenRect().center());
        Step();
        Release();
        Step();
    }
    // A point 3 units above the aimer and 0.02 to the right: an aimer at (0, -4) gives (0.02, -1).
    eng::Vec2 Up() {
        eng::Vec3 a = aimer().transform().position();
        return {a.x + 0.02f, a.y + 3.f};
    }
};

TEST_F(PowerUps, ARainbowFromStockFiresAVolleyWithoutAmmunitionAndGivesTheWheelBack) {
    Open({{"rainbowCount", 1}});
    // Colour 3 is green. It is chosen before loading so that the return from the rainbow index to
    // 3 shows, and its volleys are noted to prove that none is spent.
    play().colorMarbleNum = 3;
    int green = play().greenClicked;
    aimer().RainbowMarblePowerUp();
    EXPECT_EQ(play().colorMarbleNum, kRainbowMarbleIndex);
    EXPECT_EQ(stored().rainbowCount, 0);
    EXPECT_EQ(CountShown(3), "0");
    EXPECT_EQ(play()._rainbowMarbleUsedCount, 1);
    EXPECT_TRUE(Shown("PowerShowUp"));
    EXPECT_FALSE(Shown("ColourWheel"));
    EXPECT_EQ(Find("PowerShowUp")->GetComponent<eng::SpriteRenderer>()->sprite.name(), "Rainbow");
    EXPECT_TRUE(Shown("Canvas/BottomBar/CancelPanel"));
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    EXPECT_EQ(Played("Superpower Select"), 1);
    WaitForTitle();

    PressWorld(Up());
    Step();
    // The volley exists one frame after the press, before any release, and by then the wheel
    // already has its own colour back.
    EXPECT_EQ(Marbles(kRainbowTag), play().projectedMarbleCount);
    EXPECT_EQ(play().colorMarbleNum, 3);
    EXPECT_EQ(play().greenClicked, green);
    MoveWorld(Up());
    Step();
    Release();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }, 2000));
    EXPECT_FALSE(aimer().canGenerateRainbow);
}

TEST_F(PowerUps, CancellingABombGivesEverythingBack) {
    Open({{"bombCount", 2}});
    play().colorMarbleNum = 1;
    aimer().BombPowerUp();
    WaitForTitle();
    // Stock goes 2, 1, 2: loading takes the bomb and the cancel returns it, along with the used
    // count.
    EXPECT_EQ(stored().bombCount, 1);
    aimer().CanecelButton();
    EXPECT_EQ(stored().bombCount, 2);
    EXPECT_EQ(CountShown(2), "2");
    EXPECT_EQ(play()._bombUsedCount, 0);
    EXPECT_EQ(play().colorMarbleNum, 1);
    EXPECT_TRUE(Shown("ColourWheel"));
    EXPECT_FALSE(Shown("PowerShowUp"));
    EXPECT_TRUE(Shown("Canvas/BottomBar/PowerupPanel"));
    EXPECT_FALSE(aimer().canGenerateRainbow || aimer().isBombPowerUp);
}

TEST_F(PowerUps, CancellingAnXRayOrAHammerLeavesTheSelectedColourAlone) {
    Open({{"xRayCount", 1}, {"hammerCount", 1}});
    // A colour other than 0, so that a cancel which reset the selection would be noticed.
    play().colorMarbleNum = 2;
    aimer().XRayVisionPowerUp();
    WaitForTitle();
    EXPECT_TRUE(Shown("Player/Body/XRayHelmet"));
    aimer().CanecelButton();
    EXPECT_EQ(play().colorMarbleNum, 2);
    EXPECT_EQ(stored().xRayCount, 1);
    EXPECT_TRUE(Shown("Player/Body/NormalHelmet"));

    gm().HammerPowerUp();
    WaitForTitle();
    EXPECT_TRUE(play().canHammer && play().canTapOnBlock);
    // The hammer is loaded through the game manager and not the aimer, yet the same cancel undoes
    // it and clears both of its flags.
    aimer().CanecelButton();
    EXPECT_EQ(play().colorMarbleNum, 2);
    EXPECT_EQ(stored().hammerCount, 1);
    EXPECT_EQ(CountShown(0), "1");
    EXPECT_FALSE(play().canHammer || play().canTapOnBlock);
}

TEST_F(PowerUps, AnXRayReleasedOnAnEmptyVolleyIsNotSpentAndTheHelmetComesOff) {
    Open({{"xRayCount", 1}});
    // Only the selected colour is emptied, which makes the release an empty volley.
    play().colorMarbleNum = 0;
    *play().Ammunition(0) = 0;
    aimer().XRayVisionPowerUp();
    WaitForTitle();
    // The X-ray has already left the stock here, so the 1 expected below is a refund and not an
    // untouched count.
    ASSERT_EQ(stored().xRayCount, 0);
    PressWorld(Up());
    Step();
    MoveWorld(Up());
    Step();
    Release();
    ASSERT_TRUE(StepUntil([&] { return Played("Empty Volley") == 1; }, 10));
    Step();
    EXPECT_EQ(stored().xRayCount, 1);
    EXPECT_EQ(CountShown(1), "1");
    EXPECT_EQ(play()._xRayUsedCount, 0);
    EXPECT_FALSE(aimer().isXRay);
    EXPECT_TRUE(Shown("Player/Body/NormalHelmet"));
    EXPECT_FALSE(Shown("Player/Body/XRayHelmet"));
}

TEST_F(PowerUps, CancelRefundsEveryLoadedPowerUp) {
    Open({{"xRayCount", 1}, {"rainbowCount", 1}});
    aimer().XRayVisionPowerUp();
    WaitForTitle();
    // The second power-up is loaded while the first still waits for a shot. One cancel must then
    // return both, not just the latest.
    aimer().RainbowMarblePowerUp();
    WaitForTitle();
    aimer().CanecelButton();
    EXPECT_EQ(stored().xRayCount, 1);
    EXPECT_EQ(stored().rainbowCount, 1);
    EXPECT_EQ(play()._xRayUsedCount + play()._rainbowMarbleUsedCount, 0);
}

TEST_F(PowerUps, ALoadedRainbowSurvivesAnAbandonedAim) {
    Open({{"rainbowCount", 1}});
    aimer().RainbowMarblePowerUp();
    WaitForTitle();
    PressWorld(Up());
    Step();
    MoveWorld({0, -5.5f});  // out of the aim region before release
    Step();
    // Leaving the region ends the aim while the pointer is still down, but the rainbow stays
    // loaded and the cancel panel stays up.
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(aimer().canGenerateRainbow);
    EXPECT_EQ(play().colorMarbleNum, kRainbowMarbleIndex);
    EXPECT_TRUE(Shown("Canvas/BottomBar/CancelPanel"));
    Release();
    Step();
    ShootAt(Up());
    EXPECT_GT(Marbles(kRainbowTag), 0);
    // The stock went from 1 to 0 at loading. The abandoned aim neither refunded the rainbow nor
    // charged for it again.
    EXPECT_EQ(stored().rainbowCount, 0);
}

TEST_F(PowerUps, AnEmptyStockOpensThePurchasePanelAndTooFewCoinsTheCoinStore) {
    Open({{"hammerCount", 0}, {"coinCount", 40}});
    gm().HammerPowerUp();
    EXPECT_FALSE(play().canHammer);
    EXPECT_TRUE(Shown("Canvas/BuyPowerUpPanel"));
    EXPECT_EQ(gm().powerTitle->text, "Hammer");
    EXPECT_EQ(gm().buyPowerUpCoinText1->text, "50");
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    // The first offer costs 50 and the player has 40, so the coin store replaces the purchase
    // panel, and stock and coins stay as they were.
    gm().BuyPowerUp(1);
    EXPECT_FALSE(Shown("Canvas/BuyPowerUpPanel"));
    EXPECT_TRUE(Shown("Canvas/CoinStorePanel"));
    EXPECT_TRUE(Shown("Canvas/BlackScreen_Touch"));
    EXPECT_EQ(stored().hammerCount, 0);
    EXPECT_EQ(play().coinNum, 40);
    gm().CloseCoinStorePanel();
    EXPECT_TRUE(Idle());
}

TEST_F(PowerUps, BuyingThreeBombsAt120Of200CoinsStoresStockAndCoinsAtOnce) {
    Open({{"bombCount", 0}, {"coinCount", 200}});
    aimer().BombPowerUp();
    ASSERT_TRUE(Shown("Canvas/BuyPowerUpPanel"));
    EXPECT_EQ(gm().buyPowerUpCoinText2->text, "120");
    gm().buyPowerUpCoinText2->text = "1";  // what a button shows is not the price
    gm().BuyPowerUp(2);
    // The second offer adds 3 bombs to 0 and takes 120 from 200, leaving 80. The memory copy and
    // the play state must agree before any frame has run.
    EXPECT_EQ(stored().bombCount, 3);
    EXPECT_EQ(CountShown(2), "3");
    EXPECT_EQ(play().coinNum, 80);
    EXPECT_EQ(stored().coinCount, 80);
    Step();  // the store commits the frame's writes
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("bombCount", -1), 3);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("coinCount", -1), 80);
    EXPECT_FALSE(Shown("Canvas/BuyPowerUpPanel"));
    EXPECT_FALSE(Shown("Canvas/BlackScreen_Touch"));
    EXPECT_TRUE(Idle());
}

TEST_F(PowerUps, ANegativePriceOrAnotherButtonSellsNothing) {
    Open({{"rainbowCount", 0}, {"coinCount", 200}});
    // Were this price accepted, buying would add coins: 200 - (-10) = 210.
    gm().rainbowCoinCost1 = -10;
    gm().ActivateBuyPowerUpPanel(3);
    gm().BuyPowerUp(1);
    // The offers are numbered 1 and 2, so 0 and 3 fall just outside them on either side.
    gm().BuyPowerUp(0);
    gm().BuyPowerUp(3);
    EXPECT_EQ(stored().rainbowCount, 0);
    EXPECT_EQ(play().coinNum, 200);
    EXPECT_TRUE(log().Contains("has no price"));
}

TEST_F(PowerUps, ThePanelsButtonsBuyAndCancelThroughThePointer) {
    Open({{"xRayCount", 0}, {"coinCount", 100}});
    Click("Canvas/BottomBar/PowerupPanel/XRayButton");
    ASSERT_TRUE(Shown("Canvas/BuyPowerUpPanel"));
    EXPECT_EQ(gm().powerTitle->text, "X Ray");
    Click("Canvas/BuyPowerUpPanel/BuyThree");
    EXPECT_EQ(stored().xRayCount, 3);
    // Three X-rays cost 80 of the 100 coins.
    EXPECT_EQ(play().coinNum, 20);
    EXPECT_TRUE(Idle());
    // With stock in hand the same button loads an X-ray instead of opening the purchase panel.
    Click("Canvas/BottomBar/PowerupPanel/XRayButton");
    EXPECT_TRUE(aimer().isXRay);
    WaitForTitle();
    Click("Canvas/BottomBar/CancelPanel/CancelButton");
    EXPECT_FALSE(aimer().isXRay);
    // Loading brought the stock from 3 to 2, and the cancel brought it back to 3.
    EXPECT_EQ(stored().xRayCount, 3);
}

}  // namespace
}  // namespace ps::test
