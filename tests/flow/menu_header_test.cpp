// The menu header's points: the client's balance and its pulse, and the controls that lead to the online
// panels and back. No server here: the client is offline and the balance is set by hand.
#include <gtest/gtest.h>

#include <string>

#include "flow/scenes.h"
#include "flow_fixture.h"
#include "online/playfab_game_controller.h"
#include "platform/anim/animator.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/graphics.h"

namespace ps::test {
namespace {

// Plays the menu header and the online scene by taps on object paths, then reads the result back
// from the world: label texts, shown panels, the current scene and the recording desktop. Tests
// that begin in the menu call OpenMenu first, because client() dereferences an instance that only
// OpenMenu checks. A tap takes effect over the following frames, so scene changes are awaited with
// ReachScene and smaller updates with Step.
class MenuHeaderTest : public FlowTest {
  protected:
    void OpenMenu() {
        LoadScene(kMenuScene);
        ASSERT_TRUE(ReachScene(kMenuScene));
        ASSERT_NE(PlayfabGameController::Instance(world()), nullptr) << "the menu places the online client";
    }
    PlayfabGameController& client() { return *PlayfabGameController::Instance(world()); }
    std::string SatText() { return Find("Canvas/Header/Sats/SatValue")->GetComponent<eng::ui::Text>()->text; }
    bool Pulsing() { return Find("Canvas/Header/Sats/SatValue")->GetComponent<eng::Animator>()->enabled(); }
};

TEST_F(MenuHeaderTest, TheHeaderShowsTheBalanceAndPulsesOnlyWhileThereIsOne) {
    OpenMenu();
    EXPECT_TRUE(client().offline()) << "no server configured";
    EXPECT_FALSE(log_->Contains("PlayFab")) << "offline by configuration is not a failed login";
    EXPECT_EQ(SatText(), "0 sats");
    EXPECT_FALSE(Pulsing());
    client().Totalsats = 42;
    // The balance is a plain field, so the header shows a new value only once a frame has run: 42
    // becomes "42 sats" and the animator is switched on.
    Step();
    EXPECT_EQ(SatText(), "42 sats");
    EXPECT_TRUE(Pulsing());
    // Going back to zero proves that the pulse is switched off again, which the first check on a
    // fresh menu cannot show.
    client().Totalsats = 0;
    Step();
    EXPECT_EQ(SatText(), "0 sats");
    EXPECT_FALSE(Pulsing());
}

TEST_F(MenuHeaderTest, EachControlOpensItsPanelInTheOnlineScreenAndItsCloseControlLeadsBack) {
    struct Case {
        const char* control;
        const char* panel;
        const char* close;
    };
    const Case cases[] = {
        {"RedeemButton", "Canvas/WithdrawPanel", "Canvas/WithdrawPanel/CloseButton"},
        {"InviteButton", "Canvas/SharePanel", "Canvas/SharePanel/CloseButton"},
        {"LeadersButton", "Canvas/LeaderboardPanel", "Canvas/LeaderboardPanel/CloseButton"},
    };
    OpenMenu();
    // The menu is not reloaded between rounds: each case starts from the menu that the previous
    // close control led back to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Tap(std::string("Canvas/Header/Sats/") + c.control);
        ASSERT_TRUE(ReachScene(kOnlineScene));
        Step(2);
        EXPECT_TRUE(Shown(c.panel));
        Tap(c.close);
        // Checked before waiting for the menu, since this path belongs to the online scene.
        EXPECT_FALSE(Shown(c.panel));
        ASSERT_TRUE(ReachScene(kMenuScene)) << "back to the menu";
        EXPECT_EQ(client().requestedPanel(), PlayfabGameController::PanelRequest::None);
    }
    Tap("Canvas/Header/Sats/WheelButton");
    EXPECT_TRUE(ReachScene(kDailyScene)) << "the wheel is the daily screen's";
}

TEST_F(MenuHeaderTest, TheOnlineScreensInvitePanelOpensItsLocksSharesAndClosesThere) {
    // Stored before the scene loads, so that the panel finds the count when it opens.
    Store({{"TotalInvited", 3}});
    LoadScene(kOnlineScene);
    ASSERT_TRUE(ReachScene(kOnlineScene));
    Step(2);
    EXPECT_FALSE(Shown("Canvas/Loading")) << "no login to wait for";
    Tap("Canvas/InviteButton");
    Step(2);
    ASSERT_TRUE(Shown("Canvas/SharePanel"));
    EXPECT_EQ(Find("Canvas/SharePanel/Invited/Count")->GetComponent<eng::ui::Text>()->text, "3");
    EXPECT_FALSE(Shown("Canvas/SharePanel/Reward0/Lock"));  // 1 friend
    // The threshold is inclusive: 3 invited opens the locks for 1 and 3 and leaves the one for 5.
    EXPECT_FALSE(Shown("Canvas/SharePanel/Reward1/Lock"));  // 3 friends
    EXPECT_TRUE(Shown("Canvas/SharePanel/Reward2/Lock"));   // 5 friends

    Tap("Canvas/SharePanel/ShareButton");
    // A cast to a reference throws if the desktop is not the recording one, so the test fails
    // here.
    auto& desktop = dynamic_cast<eng::RecordingDesktop&>(eng::DesktopRoom::Of(world()));
    EXPECT_EQ(desktop.clipboard(),
              "Hello, This is PentaShot\n\nhttps://play.google.com/store/apps/details?id=org.pentashot.game")
        << "the deployment's defaults";
    ASSERT_EQ(desktop.openedLinks().size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix test; the body's text
    // is left open.
    EXPECT_EQ(desktop.openedLinks()[0].rfind("mailto:?subject=Hello%2C%20This%20is%20PentaShot&body=", 0),
              0u);
    EXPECT_TRUE(Shown("Canvas/SharePanel/Copied"));

    Tap("Canvas/SharePanel/CloseButton");
    EXPECT_FALSE(Shown("Canvas/SharePanel"));
    // A few frames give a wrongly requested scene change time to happen before the scene is
    // checked.
    Step(5);
    EXPECT_TRUE(SceneIs(kOnlineScene)) << "opened here, it closes here";
}

TEST_F(MenuHeaderTest, TheHelpControlExplainsSatsInTheGameAndOpensNoPage) {
    OpenMenu();
    Tap("Canvas/Header/Sats/HelpButton");
    auto& desktop = dynamic_cast<eng::RecordingDesktop&>(eng::DesktopRoom::Of(world()));
    EXPECT_TRUE(desktop.openedLinks().empty()) << "there is no page of ours to open";
    ASSERT_TRUE(Shown("Canvas/SatsHelpPanel"));
    EXPECT_NE(Find("Canvas/SatsHelpPanel/Message")->GetComponent<eng::ui::Text>()->text.find("CASH OUT"),
              std::string::npos);
    Tap("Canvas/SatsHelpPanel/OkButton");
    EXPECT_FALSE(Shown("Canvas/SatsHelpPanel"));
}

}  // namespace
}  // namespace ps::test
