// The store and hearts screen (scene 5): purchases at the content's prices, the free packs, and the heart
// refill on a scripted network clock.
#include "meta/store_script.h"
#include "meta_fixture.h"
#include "platform/ui/rect_transform.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

// Path of the scrolled panel. It is also the prefix of the offer buttons' paths, and
// SectionButtonsScrollTheStore reads its position.
const std::string kOffers = "Canvas/Scroll/Content";
const std::string kHeartText = "Canvas/Hearts/HeartText";
const std::string kResetText = "Canvas/Hearts/ResetText";

// A purchase has to show up in two places, the live record that the scene works on and the saved
// value. The fixture gives a way to read both, so a test can tell a change in memory from one that
// was stored.
class StoreTest : public MetaTest {
  protected:
    // Looked up again at each call, so the result is the current scene's component even after a
    // second Open. The lookup is dereferenced at once, so the store scene has to be open first.
    StoreScript& store() { return *Find("Store")->GetComponent<StoreScript>(); }
    // A reference to the live record: a test that assigns to it changes the count behind the
    // script's back, as a lost level would.
    MainGameData& record() { return GameData::gameInstance(world())->mainGameDB; }
    int Record(const char* field) { return StoredInt(field); }
    // The refill tests step past this wait before they read the reset text of a freshly opened
    // scene.
    void PastTheStartUpWait() { Step(320); }
};

TEST_F(StoreTest, TheExactPriceLeavesNoCoinsAndTooFewBuyNothing) {
    Store({{"coinCount", 100}, {"heartCount", 5}});
    Open(kStoreScene);
    EXPECT_EQ(TextAt("Canvas/TopPanel/CoinText"), "100");
    Tap(kOffers + "/Hearts/Offer0");  // 1 heart for 100 coins
    EXPECT_EQ(Record("coinCount"), 0);
    EXPECT_EQ(Record("heartCount"), 6);
    EXPECT_EQ(TextAt("Canvas/TopPanel/CoinText"), "0");
    EXPECT_EQ(TextAt(kHeartText), "6");
    // The first tap took 100 - 100 = 0 coins and gave 5 + 1 = 6 hearts. This second tap finds no
    // coins, so neither count may move, and the coins must not go below zero.
    Tap(kOffers + "/Hearts/Offer0");
    EXPECT_EQ(Record("coinCount"), 0);
    EXPECT_EQ(Record("heartCount"), 6);
}

// The two member pointers let one test body serve three buy methods and four stocks: buy picks the
// method to call, stock the counter it should raise.
struct PurchaseCase {
    const char* name;
    void (StoreScript::*buy)(int);
    int offer;
    int coins;  // before
    int coinsAfter;
    int MainGameData::*stock;
    int stockAfter;  // from 1
};

class Purchases : public StoreTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, PayTheTablePrice) {
    const PurchaseCase& c = GetParam();
    // Every stock starts at 1, so stockAfter is 1 plus what the offer grants. The Boosters row
    // pays 200 - 50 = 150 coins and goes from 1 to 6, a grant of 5.
    Store({{"coinCount", c.coins},
           {"timeBoosterCount", 1},
           {"bombCount", 1},
           {"xRayCount", 1},
           {"heartCount", 1}});
    // The counts are stored before the scene opens, because the script has to start from them.
    Open(kStoreScene);
    (store().*c.buy)(c.offer);
    EXPECT_EQ(Record("coinCount"), c.coinsAfter);
    EXPECT_EQ(record().*c.stock, c.stockAfter);
    // The key comes from the same member pointer, so the saved value checked belongs to the
    // counter checked above. No step lies between the purchase and this read, so a save put off to
    // a later frame would fail here.
    EXPECT_EQ(Record(std::string(MainGameData::KeyOf(c.stock)).c_str()), c.stockAfter);  // saved at once
}

// Prices from content/Store/StorePrices.json.
INSTANTIATE_TEST_SUITE_P(Offers, Purchases,
                         ::testing::Values(PurchaseCase{"Hearts", &StoreScript::ExtraHeartsBuyButton, 1, 250,
                                                        0, &MainGameData::heartCount, 4},
                                           PurchaseCase{"HeartsShort", &StoreScript::ExtraHeartsBuyButton, 1,
                                                        249, 249, &MainGameData::heartCount, 1},
                                           PurchaseCase{"Boosters", &StoreScript::TimeBoosterBuyButton, 0,
                                                        200, 50, &MainGameData::timeBoosterCount, 6},
                                           PurchaseCase{"BoostersShort", &StoreScript::TimeBoosterBuyButton,
                                                        1, 599, 599, &MainGameData::timeBoosterCount, 1},
                                           PurchaseCase{"Package", &StoreScript::PackagesBuyButton, 1, 1000,
                                                        0, &MainGameData::bombCount, 5},
                                           PurchaseCase{"PackageXRay", &StoreScript::PackagesBuyButton, 0,
                                                        300, 0, &MainGameData::xRayCount, 2},
                                           PurchaseCase{"PackageShort", &StoreScript::PackagesBuyButton, 0,
                                                        299, 299, &MainGameData::bombCount, 1},
                                           PurchaseCase{"PastTheTable", &StoreScript::PackagesBuyButton, 2,
                                                        5000, 5000, &MainGameData::bombCount, 1},
                                           PurchaseCase{"NegativeIndex", &StoreScript::ExtraHeartsBuyButton,
                                                        -1, 5000, 5000, &MainGameData::heartCount, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StoreTest, PacksGrantAndAreSavedAtOnce) {
    Store({{"coinCount", 10}, {"heartCount", 3}});
    Open(kStoreScene);
    // Pack 2 gives 5 hearts and 1200 coins: 3 becomes 8 and 10 becomes 1210.
    store().GetPack2();
    EXPECT_EQ(Record("heartCount"), 8);
    EXPECT_EQ(Record("coinCount"), 1210);
    store().GetPack1();
    // Pack 1 gives 3 hearts and 500 coins, and GetCoins adds its argument: 1210 + 500 + 40 = 1750.
    store().GetCoins(40);
    EXPECT_EQ(Record("heartCount"), 11);
    EXPECT_EQ(Record("coinCount"), 1750);
    EXPECT_EQ(TextAt("Canvas/TopPanel/CoinText"), "1750");
}

// The packs cost no coins: their limit in the price file is all that stands between a tap and a free grant.
TEST_F(StoreTest, EachFreePackIsTakenOnlyUpToItsLimitEvenAcrossVisits) {
    Store({{"coinCount", 0}, {"heartCount", 0}});
    Open(kStoreScene);
    // Ten rounds must end where one does: 500 + 1200 = 1700 coins and 3 + 5 = 8 hearts, one grant
    // of each pack.
    for (int tap = 0; tap < 10; ++tap) {
        store().GetPack1();
        store().GetPack2();
    }
    EXPECT_EQ(Record("coinCount"), 1700);
    EXPECT_EQ(Record("heartCount"), 8);
    // Opening the scene again builds a new visit. The count of packs taken has to outlast the old
    // one, or both packs would pay out a second time here.
    Open(kStoreScene);
    store().GetPack1();
    store().GetPack2();
    EXPECT_EQ(Record("coinCount"), 1700);
    EXPECT_EQ(Record("heartCount"), 8);
}

TEST_F(StoreTest, AWrongOfferIndexIsReported) {
    Store({{"coinCount", 5000}});
    Open(kStoreScene);
    // The method is called directly, since the index is its argument and 7 lies past the end of
    // the booster offers.
    store().TimeBoosterBuyButton(7);
    EXPECT_TRUE(log().Contains("there is no time booster offer 7"));
}

TEST_F(StoreTest, SectionButtonsScrollTheStore) {
    Open(kStoreScene);
    auto* content = Get<eng::ui::RectTransform>(kOffers);
    float top = content->anchoredPosition().y;
    Tap("Canvas/ToCoins");
    // The scroll shows in the panel's position after the tap, so the test gives it two steps
    // before comparing with the position noted earlier.
    Step(2);
    EXPECT_GT(content->anchoredPosition().y, top);
}

TEST_F(StoreTest, HeartsRefillAfterTheirTimeOnTheNetworkClock) {
    // The scene opens at 09:59 with full hearts and the loss comes at 10:00. A stored start of
    // 10:00:00 therefore proves that the refill is timed from the loss and not from the opening.
    time().SetServerTime(Day15(9, 59, 0));
    Store({{"heartCount", 5}});
    Open(kStoreScene);
    PastTheStartUpWait();
    EXPECT_EQ(TextAt(kResetText), "Ready!!!");
    ServerAt(Day15(10, 0, 0));
    record().heartCount = 4;  // a level was lost
    // The script compares the count in its own update, so the start time is written on this step,
    // not by the assignment above.
    Step();
    EXPECT_EQ(StoredString("HeartTime"), "10:00:00");
    EXPECT_EQ(TextAt(kResetText), "0H30M00S");
    EXPECT_EQ(TextAt(kHeartText), "4");
    record().heartCount = 2;  // spending more does not restart the refill
    ServerAt(Day15(10, 29, 59));
    // Started at 10:00:00 and 30 minutes long, the refill has one second left at 10:29:59. Had the
    // second loss restarted it, the text would show about half an hour.
    EXPECT_EQ(TextAt(kResetText), "0H00M01S");
    ServerAt(Day15(10, 30, 0));
    // The refill sets the count to five whatever it was: here 2 becomes 5 in one go, not 3.
    EXPECT_EQ(Record("heartCount"), 5);
    EXPECT_EQ(TextAt(kResetText), "Ready!!!");
    // An empty start time means that no refill is running. It differs from "<absent>", which
    // stands for a key that was not written.
    EXPECT_EQ(StoredString("HeartTime"), "");
}

TEST_F(StoreTest, EveryCountBelowFiveRefillsToExactlyFive) {
    for (int hearts = 0; hearts <= 4; ++hearts) {
        SCOPED_TRACE(hearts);
        // A new boot for each count keeps the passes apart, and the empty HeartTime stored below
        // makes each begin with no refill under way.
        Boot();
        time().SetServerTime(Day15(12, 0, 0));
        Store({{"heartCount", hearts}}, {{"HeartTime", ""}});
        Open(kStoreScene);
        EXPECT_EQ(StoredString("HeartTime"), "12:00:00");
        // 1800 seconds are the whole 30 minutes, so the clock stands exactly on the end of the
        // refill.
        ServerAdvance(1800);
        EXPECT_EQ(Record("heartCount"), 5);
    }
}

TEST_F(StoreTest, AboveFiveNoRefillRuns) {
    time().SetServerTime(Day15(12, 0, 0));
    Store({{"heartCount", 6}});
    Open(kStoreScene);
    PastTheStartUpWait();
    EXPECT_EQ(TextAt(kResetText), "");
    // With six hearts the script must not even write a start time, so the key is still missing
    // after the wait.
    EXPECT_EQ(StoredString("HeartTime"), "<absent>");
    EXPECT_EQ(TextAt(kHeartText), "6");
}

TEST_F(StoreTest, HeartsBoughtDuringARefillAreNotCutBack) {
    time().SetServerTime(Day15(12, 0, 0));
    Store({{"heartCount", 4}, {"coinCount", 250}});
    Open(kStoreScene);
    // The refill has to be running already, or the rest of the test would prove nothing.
    ASSERT_EQ(StoredString("HeartTime"), "12:00:00");
    store().ExtraHeartsBuyButton(1);
    Step();
    EXPECT_EQ(Record("heartCount"), 7);
    ServerAdvance(1800);
    // The purchase made it 4 + 3 = 7. When the time is up the refill must end and clear its start,
    // but leave a count above five as it is.
    EXPECT_EQ(Record("heartCount"), 7);
    EXPECT_EQ(StoredString("HeartTime"), "");
}

TEST_F(StoreTest, ARestartInTheMiddleResumesTheRefill) {
    time().SetServerTime(Day15(23, 50, 0));
    Store({{"heartCount", 3}});
    Open(kStoreScene);
    // 600 seconds after 23:50 is 00:00 of the next day, so the stored time of day is now later
    // than the clock's.
    ServerAdvance(600);  // past midnight
    Boot();
    Open(kStoreScene);
    PastTheStartUpWait();
    EXPECT_EQ(StoredString("HeartTime"), "23:50:00");
    EXPECT_EQ(Record("heartCount"), 3);
    // Ten of the 30 minutes are gone, and the start-up wait takes some seconds more. That leaves
    // 19 minutes and a number of seconds that the test does not fix, so it compares the first four
    // characters.
    EXPECT_EQ(TextAt(kResetText).substr(0, 4), "0H19");
    // The last argument moves the date on by one day: 23:50 plus 30 minutes is 00:20 on the 16th.
    ServerAt(Day15(0, 20, 0, 1));
    EXPECT_EQ(Record("heartCount"), 5);
}

TEST_F(StoreTest, WithoutNetworkTimeNothingRefills) {
    time().SetOnline(false);
    Store({{"heartCount", 3}}, {{"HeartTime", "10:00:00"}, {"HeartTimeDate", "2024-03-14"}});
    Open(kStoreScene);
    PastTheStartUpWait();
    // However many frames pass, a stored start cannot be judged without a network time. It must
    // stay as it was, so that the refill can still be settled once a time is known.
    Step(600);
    EXPECT_EQ(Record("heartCount"), 3);
    EXPECT_EQ(StoredString("HeartTime"), "10:00:00");
    EXPECT_EQ(TextAt(kResetText), "");
}

}  // namespace
}  // namespace ps::test
