/*
 * Checks how the wheel's table is read: the shipped file goes through ReadTable, then texts made
 * in place go through ParseTable, a good one first and then one bad text per kind of fault. A bad
 * table must end in a TableError whose message starts with the file name the caller passed,
 * followed by the JSON path of the offending value or the parser's own words. TableWith spoils a
 * single piece of an otherwise good table, so that the reader gets as far as that piece.
 */
#include <gtest/gtest.h>

#include <string>

#include "wheel_rules/table.h"

namespace wheel {
namespace {

// Eight pieces, the fourth given as `fourth`.
std::string TableWith(const std::string& fourth) {
    std::string list;
    // The comma goes before each piece but the first, and index 3 is the fourth piece, which is
    // why the expected paths below end in /PiecesOfWheel/3.
    for (int i = 0; i < kPieceCount; ++i)
        list +=
            (i ? "," : "") + (i == 3 ? fourth : std::string(R"({"rewardCategory":"Gold","rewardAmount":5})"));
    return R"({"FortuneWheel.GameController":{"PiecesOfWheel":[)" + list + "]}}";
}

TEST(WheelTable, TheGamesTableReads) {
    // The expectations below are the values of the content in the source tree, so a change to
    // LuckyWheel.json has to be matched here.
    const Table shipped = ReadTable(std::string(PENTASHOT_SOURCE_CONTENT_DIR) + "/Daily/LuckyWheel.json");
    ASSERT_EQ(shipped.pieces.size(), std::size_t(kPieceCount));
    EXPECT_EQ(shipped.pieces[1].category, Category::Money);
    EXPECT_EQ(shipped.pieces[1].amount, 20);
    EXPECT_EQ(shipped.pieces[1].chance, 30);
    EXPECT_EQ(shipped.pieces[7].category, Category::None);
    EXPECT_FALSE(shipped.controlled);
    EXPECT_TRUE(shipped.IsPoints(5));
    EXPECT_FALSE(shipped.IsPoints(4));
}

TEST(WheelTable, ReadsCategoriesByNameOrIndexAndTheControlledFlag) {
    // Category 8 and the name Money must give the same value, a negative chance is kept as it
    // stands, and a key the table has no use for, such as backgroundColor, is no error.
    const Table t = ParseTable(R"({"FortuneWheel.GameController":{"controlResultReward":true,
        "PiecesOfWheel":[{"rewardCategory":8,"rewardAmount":3,"rewardChance":-4},{"rewardCategory":"Life"},
        {},{},{},{},{},{"rewardCategory":"Gem4","backgroundColor":"#ffffff"}]}})",
                               "wheel.json");
    EXPECT_TRUE(t.controlled);
    EXPECT_EQ(t.pieces[0].category, Category::Money);
    EXPECT_EQ(t.pieces[0].amount, 3);
    EXPECT_EQ(t.pieces[0].chance, -4);
    EXPECT_EQ(t.pieces[1].category, Category::Life);
    EXPECT_EQ(t.pieces[2].category, Category::None);  // what a piece leaves out is no prize
    EXPECT_EQ(t.pieces[2].amount, 0);
    EXPECT_EQ(t.pieces[7].category, Category::Gem4);
    EXPECT_STREQ(CategoryName(Category::Gem4), "Gem4");
}

TEST(WheelTable, ABadTableNamesTheFileAndThePlace) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The numbers probe different limits: 4294967296 is 2^32, one past 32 unsigned bits,
    // 18446744073709551615 is 2^64-1 and would turn into -1 if cast to a signed type, and 1e20 is
    // a floating-point number to the parser, so it is refused for its type and not its range. The
    // last case has an empty list too, yet the flag is what is reported: it is checked before the
    // pieces are counted.
    const Case cases[] = {
        {"{\"FortuneWheel.GameController\": [",
         "wheel.json: [json.exception.parse_error.101] parse error at line 1"},
        {TableWith(R"({"rewardAmount":3333E333333})"),
         "wheel.json: [json.exception.out_of_range.406] number overflow"},
        {"{}", "wheel.json: /FortuneWheel.GameController: missing"},
        {R"({"FortuneWheel.GameController":{}})",
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel: expected a list"},
        {R"({"FortuneWheel.GameController":{"PiecesOfWheel":[{}]}})",
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel: the wheel has 8 pieces, not 1"},
        {TableWith("5"), "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3: expected an object"},
        {TableWith(R"({"rewardCategory":"Gems"})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardCategory: unknown category 'Gems'"},
        {TableWith(R"({"rewardCategory":9})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardCategory: out of range 0..8"},
        {TableWith(R"({"rewardAmount":"20"})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardAmount: expected an integer"},
        {TableWith(R"({"rewardAmount":4294967296})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardAmount: out of range"},
        {TableWith(R"({"rewardAmount":18446744073709551615})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardAmount: out of range"},
        {TableWith(R"({"rewardChance":1e20})"),
         "wheel.json: /FortuneWheel.GameController/PiecesOfWheel/3/rewardChance: expected an integer"},
        {R"({"FortuneWheel.GameController":{"controlResultReward":1,"PiecesOfWheel":[]}})",
         "wheel.json: /FortuneWheel.GameController/controlResultReward: expected true or false"},
    };
    for (const Case& c : cases) {
        try {
            ParseTable(c.text, "wheel.json");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TableError& e) {
            // rfind with position 0 can match only at the start, so this is a test for a prefix:
            // the parser's messages go on with details that are not pinned.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(ReadTable("/nonexistent/wheel.json"), TableError);
}

}  // namespace
}  // namespace wheel
