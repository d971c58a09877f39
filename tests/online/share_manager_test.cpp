// The invitation panel: the count and its locks, and what a share hands to the desktop.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/online_settings.h"
#include "online/register.h"
#include "online/share_manager.h"
#include "platform/app/engine.h"
#include "platform/desktop/desktop.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/register.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

// Runs the invitation panel in a headless engine whose desktop records the clipboard and opened
// links instead of acting on them. SetUp builds the engine and gives the settings the product
// name, store address and package id from which the expected texts are made. A test then calls
// Panel to build the scene, acts on the manager it returns, and reads the outcome from the panel's
// objects, the stored preferences or the recording desktop. Panel must come before LocksShown,
// which reads the share_ pointer that Panel sets.
class ShareManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{.headless = true, .dataDir = dir_.path()},
                                                [](eng::ComponentRegistry& r) {
                                                    eng::RegisterUiComponents(r);
                                                    RegisterOnlineComponents(r);
                                                });
        auto desktop = std::make_unique<eng::RecordingDesktop>();
        // The plain pointer is taken before ownership moves through the room into the engine; it
        // is for looking only and is valid as long as the engine keeps the desktop.
        desktop_ = desktop.get();
        engine_->AddSystem(std::make_unique<eng::DesktopRoom>(std::move(desktop)));
        settings_ = engine_->AddSystem(std::make_unique<OnlineSettings>());
        settings_->productName = "PentaShot";
        settings_->storeDetailsAddress = "https://store.example/apps/details";
        settings_->packageId = "org.pentashot.game";
    }
    // A share panel with one lock per threshold.
    ShareManager& Panel(const std::vector<int>& thresholds, std::size_t locks) {
        eng::World& world = engine_->world();
        share_ = world.CreateObject("SharePanel")->AddComponent<ShareManager>();
        share_->TotalInvitedTxt = world.CreateObject("Count")->AddComponent<eng::ui::Text>();
        // A text no count can produce, so an expected "0" proves that the panel wrote it.
        share_->TotalInvitedTxt->text = "-";
        share_->CopiedNotice = world.CreateObject("Copied");
        share_->CopiedNotice->SetActive(false);
        // The number of locks is separate from the number of thresholds, so a test can make the
        // two lists differ in length.
        for (std::size_t i = 0; i < locks; ++i)
            share_->Locks.push_back(world.CreateObject("Lock" + std::to_string(i)));
        share_->RewardSats = thresholds;
        return *share_;
    }
    std::vector<bool> LocksShown() const {
        std::vector<bool> shown;
        for (const auto& lock : share_->Locks)
            shown.push_back(lock->activeSelf());
        return shown;
    }

    // Declared before the engine, so it is destroyed after it: the data directory outlives the
    // engine that uses it.
    testsupport::TempDir dir_{"pentashot-share"};
    std::unique_ptr<eng::Engine> engine_;
    eng::RecordingDesktop* desktop_ = nullptr;
    OnlineSettings* settings_ = nullptr;
    ShareManager* share_ = nullptr;
};

TEST_F(ShareManagerTest, TheInvitationCountOpensEachLockAtItsThreshold) {
    struct Case {
        std::optional<int> invited;  // nullopt: never stored
        std::vector<int> thresholds;
        std::size_t locks;
        std::string count;
        std::vector<bool> lockedAfter;
    };
    const Case cases[] = {
        {std::nullopt, {1, 3, 5}, 3, "0", {true, true, true}},
        {std::nullopt, {0, 1}, 2, "0", {false, true}},  // a threshold of 0 is open from the start
        {3, {1, 3, 5}, 3, "3", {false, false, true}},
        {7, {1, 3, 5}, 3, "7", {false, false, false}},
        {7, {1}, 2, "7", {false, true}},  // a lock with no threshold has nothing to open it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + " invited, " + std::to_string(c.thresholds.size()) + " thresholds");
        // The stored count carries over from one case to the next, so a case without a count has
        // to delete the key rather than leave it alone.
        if (c.invited)
            eng::PlayerPrefs::SetInt(ShareManager::kInvitedKey, *c.invited);
        else
            eng::PlayerPrefs::DeleteKey(ShareManager::kInvitedKey);
        // Each case adds a fresh panel to the same world, and share_ then points to the newest, so
        // locks opened by an earlier case do not count.
        Panel(c.thresholds, c.locks).UpdateStatus();
        EXPECT_EQ(share_->TotalInvitedTxt->text, c.count);
        // A lock opens when the count reaches its threshold, equality included: with 3 invited and
        // thresholds 1, 3 and 5, the first two locks are hidden and the third stays.
        EXPECT_EQ(LocksShown(), c.lockedAfter);
        EXPECT_EQ(eng::PlayerPrefs::HasKey(ShareManager::kInvitedKey), c.invited.has_value())
            << "the count is read, never written";
    }
}

TEST_F(ShareManagerTest, AShareCopiesTheInvitationAndOpensAMailDraftOfIt) {
    ShareManager& share = Panel({1}, 1);
    share.copiedSeconds = 1;
    share.ShareBtn();
    const std::string url = "https://store.example/apps/details?id=org.pentashot.game";
    // The clipboard gets the plain text, while the mail link carries the same text
    // percent-encoded, each line break as %0A.
    EXPECT_EQ(desktop_->clipboard(), "Hello, This is PentaShot\n\n" + url);
    ASSERT_EQ(desktop_->openedLinks().size(), 1u);
    EXPECT_EQ(desktop_->openedLinks()[0],
              "mailto:?subject=Hello%2C%20This%20is%20PentaShot"
              "&body=Hello%2C%20This%20is%20PentaShot%0A%0A"
              "https%3A%2F%2Fstore.example%2Fapps%2Fdetails%3Fid%3Dorg.pentashot.game");
    EXPECT_TRUE(share.CopiedNotice->activeSelf());
    // 120 frames are 2 s, well past the one second set for the notice.
    engine_->StepFrames(120);
    EXPECT_FALSE(share.CopiedNotice->activeSelf()) << "the confirmation goes away by itself";
}

TEST_F(ShareManagerTest, TheMailDraftKeepsAmpersandQuestionMarkHashAndNonAsciiInsideTheirParts) {
    // The name holds characters that would end or split a part of the link if left bare, and a
    // two-byte UTF-8 letter, which is encoded byte by byte as %C3%A9.
    settings_->productName = "Penta&Shot?#\xC3\xA9";  // é
    settings_->packageId = "org.penta&shot";
    Panel({}, 0).ShareBtn();
    // The package id is encoded once for the store address, so its ampersand is already %26 here.
    // The mail body encodes that whole address again, turning the percent sign into %25 and the
    // result into %2526; decoding the body once gives back the working address.
    EXPECT_EQ(
        desktop_->clipboard(),
        "Hello, This is Penta&Shot?#\xC3\xA9\n\nhttps://store.example/apps/details?id=org.penta%26shot");
    ASSERT_EQ(desktop_->openedLinks().size(), 1u);
    const std::string& link = desktop_->openedLinks()[0];
    EXPECT_EQ(link,
              "mailto:?subject=Hello%2C%20This%20is%20Penta%26Shot%3F%23%C3%A9"
              "&body=Hello%2C%20This%20is%20Penta%26Shot%3F%23%C3%A9%0A%0A"
              "https%3A%2F%2Fstore.example%2Fapps%2Fdetails%3Fid%3Dorg.penta%2526shot");
    EXPECT_TRUE(eng::IsOpenableLink(link));
}

}  // namespace
}  // namespace ps
