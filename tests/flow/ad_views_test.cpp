// The house banner and medium rectangle drawn by the local ads service: where each screen places them,
// that they take only their own taps, and that they show only when their load filled.
#include "flow/ads/home_screen.h"
#include "flow/ads/local_ads_service.h"
#include "flow/flow_services.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "play/trajectory_preview.h"

namespace ps::test {
namespace {

// The lookups ask the service again on every call and give null while no view is drawn for the
// unit, which is how the tests below tell drawn from not drawn.
class AdViews : public FlowTest {
  protected:
    HomeScreen& home() { return *HomeScreen::instance(world()); }
    const DeploymentSettings& settings() { return FlowServices::Of(world()).settings(); }
    eng::GameObject* Banner() { return ads().drawnView(settings().bannerAdUnitId); }
    eng::GameObject* MRec() { return ads().drawnView(settings().mrecAdUnitId); }
    static eng::Rect RectOf(eng::GameObject* o) {
        return o->GetComponent<eng::ui::RectTransform>()->screenRect();
    }
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        // Half a pixel of slack in each direction lets neighbours share an edge: a common strip
        // 200 wide and 0.4 high is no overlap.
        eng::Rect both = a.Intersect(b);
        return both.width > 0.5f && both.height > 0.5f;
    }
    void OpenMenu() {
        // Marks the store as past its first run before the scene loads, so no guide lies over the
        // menu.
        Store({});
        LoadScene(kMenuScene);
        ASSERT_TRUE(StepUntil([&] { return Banner() != nullptr; }, 60)) << "the menu shows its banner";
    }
    // Every button the player can press on screen is clear of the banner.
    void ExpectNoButtonUnder(eng::GameObject* banner) {
        const eng::Rect at = RectOf(banner);
        for (auto* button : world().FindObjectsOfType<eng::ui::Button>()) {
            // The banner's own controls lie inside its rectangle by design and would fail the
            // check.
            if (button->gameObject()->transform().IsChildOf(&banner->transform())) continue;
            EXPECT_FALSE(Overlap(at, RectOf(button->gameObject()))) << button->gameObject()->name;
        }
    }
};

TEST_F(AdViews, EachMenuScreenDrawsTheBannerWhereItsButtonsAreFree) {
    OpenMenu();
    eng::Rect strip = RectOf(Banner());
    EXPECT_NEAR(strip.y, 0, 0.5f) << "the home screen's bottom strip";
    EXPECT_NEAR(strip.width, 540, 0.5f);
    ExpectNoButtonUnder(Banner());

    Tap("Canvas/Home/StartButton");
    Step(2);
    ASSERT_NE(Banner(), nullptr) << "the map has its own place for it";
    EXPECT_GT(RectOf(Banner()).y, 760) << "under the header and its points strip";
    ExpectNoButtonUnder(Banner());

    home().HideBanner();
    Step();
    EXPECT_EQ(Banner(), nullptr);
    home().ShowBanner();
    Step();
    EXPECT_NE(Banner(), nullptr);
}

TEST_F(AdViews, InALevelTheBannerTakesItsOwnTapsOnlyAndTheMediumRectangleStaysOff) {
    // SetUp has already run with empty settings by the time a test body starts, and it is what
    // writes settings.json. The engine is therefore taken down and built again to read the new
    // unit.
    TearDown();
    settingsJson_ = R"({"mrecAdUnitId": "0d1e2f3a4b5c6d7e"})";
    SetUp();
    OpenMenu();
    // One toggle turns the rectangle on and nothing here turns it off again. Seeing it drawn in
    // the menu first proves that its load filled, so its absence in the level comes from the level
    // and not from an empty load.
    home().ToggleMRecVisibility();
    Step();
    ASSERT_NE(MRec(), nullptr) << "a filled medium rectangle shows in the menu";

    OpenLevel(2);
    Tap("Canvas/StartPanel/StartButton");
    ASSERT_EQ(play().marbleState, MarbleState::idle);
    ASSERT_TRUE(StepUntil([&] { return Banner() != nullptr; }, 10)) << "the banner follows into the level";
    EXPECT_EQ(MRec(), nullptr) << "the level keeps it off its play field";
    ExpectNoButtonUnder(Banner());
    const eng::Rect banner = RectOf(Banner());
    eng::Camera* camera = eng::Camera::main();
    // Screen y counts upwards, so these are the bottom left, top right and top left corners; the
    // two top ones lie nearest the field.
    for (eng::Vec2 corner : {banner.min(), banner.max(), eng::Vec2{banner.x, banner.max().y}})
        EXPECT_FALSE(InAimRegion(camera->ScreenToWorldPoint(eng::Vec3(corner)).xy()))
            << "clear of the aim region";

    // A tap on the banner is its click, not a shot.
    Tap("Canvas/BannerSlot/HouseBanner(Clone)");
    Step();
    EXPECT_TRUE(log_->Contains("Banner ad clicked"));
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    // A press just above it is the field's.
    engine().PressAt({banner.center().x, 260});
    Step();
    // The press is held here because aim lasts from press to release; a Tap would let go and move
    // past the state under test.
    EXPECT_EQ(play().marbleState, MarbleState::aim);
    engine().Release();
    Step();
}

struct FillCase {
    const char* settings;
    bool banner, mrec;
};

TEST_F(AdViews, AViewShowsOnlyWhenItsLoadFilledAsTheSettingsScriptIt) {
    // The last two rows differ by a single scripted failure and flip both views: with four
    // failures neither is drawn within the second stepped below, with three both are.
    const FillCase cases[] = {
        {R"({})", true, false},  // the medium rectangle's default unit is a placeholder: never fills
        {R"({"adFillRate": 0})", false, false},
        {R"({"adFailFirstLoads": 4, "mrecAdUnitId": "0d1e2f3a4b5c6d7e"})", false, false},
        {R"({"adFailFirstLoads": 3, "mrecAdUnitId": "0d1e2f3a4b5c6d7e"})", true, true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.settings);
        TearDown();
        settingsJson_ = c.settings;
        SetUp();
        Store({});
        LoadScene(kMenuScene);
        home().ToggleMRecVisibility();
        StepSeconds(1);
        EXPECT_EQ(Banner() != nullptr, c.banner);
        EXPECT_EQ(MRec() != nullptr, c.mrec);
        EXPECT_TRUE(ads().IsViewShown(settings().bannerAdUnitId)) << "shown as toggled, drawn only if filled";
        // SetUp makes a new log capture for each row, so a message from an earlier row can't
        // satisfy this.
        if (!c.banner) {
            EXPECT_TRUE(log_->Contains("Banner ad failed to load with error code: 204"));
        }
    }
}

}  // namespace
}  // namespace ps::test
